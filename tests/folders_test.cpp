// The host's folder calls: absolute folder names, the folders above a file made, a file
// replaced by another. Run natively and, cross-built, under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
#else
constexpr char SEPARATOR = '/';
#endif

}  // namespace

TEST(Folders, AnAbsoluteNameHasNoDotsDoubledOrTrailingSeparators) {
    const std::string here = fs::current_path().string();
    // None of these folders is made here, so the names must resolve without "shots", "old" or "a"
    // being on the disk.
    const std::string shots = here + SEPARATOR + "shots";
    const struct {
        std::string given, absolute;
    } cases[] = {
        {"shots", shots},
        {"shots/", shots},
        {"shots/.", shots},
        {"./shots", shots},
        {"old/../shots", shots},
        {"a//shots", here + SEPARATOR + "a" + SEPARATOR + "shots"},
        {".", here},
        {shots, shots},
    };
    for (const auto& c : cases) EXPECT_EQ(absoluteFolder(c.given), c.absolute) << c.given;
#ifndef _WIN32
    // The root is the exception to the trailing-separator rule: its one separator is the whole
    // name and has to stay.
    EXPECT_EQ(absoluteFolder("/"), "/");
#endif
}

TEST(Folders, TheFoldersAboveAFileAreMadeUnlessAFileIsInTheWay) {
    TempFolder dir;
    // The last part stands for the file, so only a, b and c may be created.
    const std::string deep = (dir / "a" / "b" / "c" / "settings").string();
    EXPECT_EQ(makeFoldersFor(deep), "");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    EXPECT_FALSE(fs::exists(deep)) << "the file itself is not made";
    // Already there: nothing to do.
    EXPECT_EQ(makeFoldersFor(deep), "");
    // A plain file now stands where a folder is needed, once as the direct parent of "settings"
    // and once a level higher, above "sub". Both must come back as a non-empty reason, and that
    // reason must fit on one line.
    writeFileText(dir / "plain", "x");
    for (const fs::path& blocked : {dir / "plain" / "settings", dir / "plain" / "sub" / "settings"}) {
        const std::string why = makeFoldersFor(blocked.string());
        EXPECT_NE(why, "") << blocked;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST(Folders, AFileIsReplacedWholeByAnother) {
    TempFolder dir;
    writeFileText(dir / "old", "old");
    writeFileText(dir / "new", "new");
    // The source comes first and the target second. An empty string means success, after which the
    // source name is gone.
    EXPECT_EQ(replaceFile((dir / "new").string(), (dir / "old").string()), "");
    EXPECT_EQ(fileText(dir / "old"), "new");
    EXPECT_FALSE(fs::exists(dir / "new"));
    // The target already holds "new" from the step above, so reading "new" again below shows that
    // a failed replacement left it alone.
    const std::string why = replaceFile((dir / "missing").string(), (dir / "old").string());
    EXPECT_NE(why, "");
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_EQ(fileText(dir / "old"), "new");
}

TEST(Folders, TwoNamesOfOneFileHaveOneIdentity) {
    TempFolder dir;
    writeFileText(dir / "x", "x");
    writeFileText(dir / "y", "y");
    fs::create_directory(dir / "sub");
    // No rewriting of the path can turn "hard" into "x", so this pair matches only if the identity
    // comes from the file itself.
    fs::create_hard_link(dir / "x", dir / "hard");
    // Joining paths does not drop the dot, so names built on this one keep a different spelling of
    // the same folder.
    const fs::path here = dir / ".";
    struct Case {
        fs::path one, other;
        bool same;
    };
    // Not const, because the symbolic link cases are appended below where they apply.
    std::vector<Case> cases = {
        {dir / "x", dir / "x", true},
        {dir / "x", here / "x", true},
        {dir / "x", dir / "sub" / ".." / "x", true},
        {dir / "x", dir / "hard", true},
        {dir / "x", dir / "y", false},
        // Files not there yet: by their folder and name.
        {dir / "new", here / "new", true},
        {dir / "new", dir / "sub" / ".." / "new", true},
        {dir / "new", dir / "sub" / "new", false},
        {dir / "new", dir / "other", false},
        {dir / "x", dir / "x-not", false},
        // Not even the folder is there.
        {dir / "none" / "new", dir / "none" / "." / "new", true},
        {dir / "none" / "new", dir / "none" / "old", false},
#ifdef _WIN32
        {dir / "x", dir / "X", true},
        {dir / "new", dir / "NEW", true},
#else
        {dir / "x", dir / "X", false},
#endif
    };
#ifndef _WIN32
    fs::create_symlink(dir / "x", dir / "link");
    fs::create_directory_symlink(dir / "sub", dir / "folder-link");
    cases.push_back({dir / "x", dir / "link", true});
    // "new" does not exist, so the link in its folder part has to be followed before the name is
    // added.
    cases.push_back({dir / "sub" / "new", dir / "folder-link" / "new", true});
    cases.push_back({dir / "sub" / "new", dir / "folder-link" / "old", false});
#endif
    // Identities are only compared with each other, so their format is free to change. The pairs
    // expected to differ catch an identity that is too coarse.
    for (const Case& c : cases)
        EXPECT_EQ(fileIdentity(c.one.string()) == fileIdentity(c.other.string()), c.same)
            << c.one << " and " << c.other;
}
