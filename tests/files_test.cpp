// Files written whole or not at all: a new file or one replaced shows only once it is
// complete, a file dropped leaves the old one and no temporary, the leftovers of a write that
// was killed go at the next write of the same file, and a link, the permission bits and a
// device at the path are honoured. Run natively and, cross-built, under Wine.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/folders.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

TEST(WholeFiles, AFileShowsAtItsPathOnlyOnceItIsComplete) {
    for (bool existing : {false, true}) {
        TempFolder dir;
        const fs::path path = dir / "shot.png";
        if (existing) writeFileText(path, "old");
        PendingFile file;
        ASSERT_EQ(file.open(path.string()), "");
        EXPECT_TRUE(file.write("new ") && file.write("bytes") && file.flush());
        EXPECT_EQ(fileText(path), existing ? "old" : "") << "in place before it was complete";
        EXPECT_EQ(fileText(file.writingTo()), "new bytes");
        EXPECT_EQ(fs::path(file.writingTo()).parent_path(), dir.path()) << "not beside its place";
        EXPECT_EQ(file.commit(), "");
        EXPECT_EQ(fileText(path), "new bytes");
        EXPECT_EQ(dir.files(), std::vector<std::string>{"shot.png"});
    }
}

TEST(WholeFiles, AFileDroppedUnfinishedLeavesTheOldOneAndNoTemporary) {
    for (bool existing : {false, true}) {
        for (bool byDiscard : {false, true}) {
            TempFolder dir;
            const fs::path path = dir / "keys.txt";
            if (existing) writeFileText(path, "old");
            {
                PendingFile file;
                ASSERT_EQ(file.open(path.string()), "");
                file.write("partial");
                if (byDiscard) file.discard();
            }
            const char* how = byDiscard ? "discarded" : "gone without a commit";
            EXPECT_EQ(dir.files(),
                      existing ? std::vector<std::string>{"keys.txt"} : std::vector<std::string>{})
                << how;
            if (existing) {
                EXPECT_EQ(fileText(path), "old") << how;
            }
        }
    }
}

// The temporaries of a run that was killed are removed at the next write of the same file;
// one that a run is still writing, and any other file, stay.
TEST(WholeFiles, TheLeftoversOfAKilledWriteGoAtTheNextWriteOfTheSameFile) {
    TempFolder dir;
    const std::string target = (dir / "shot.png").string();
    for (const char* left : {"shot.png.vornham-partial-abc123", "shot.png.vornham-partial-XYZ789"})
        writeFileText(dir / left, "partial");
    const std::vector<std::string> others{"other.png.vornham-partial-abc123",
                                          "shot.png.vornham-partial-abc1234", "shot.png.vornham-partial-ab12",
                                          "shot.png.bak"};
    for (const std::string& other : others) writeFileText(dir / other, "not a leftover of shot.png");
    PendingFile stillWriting;
    ASSERT_EQ(stillWriting.open(target), "");
    const std::string inUse = fs::path(stillWriting.writingTo()).filename().string();
    EXPECT_EQ(inUse.rfind(std::string("shot.png") + TEMPORARY_MARK, 0), 0u) << inUse;
    EXPECT_EQ(writeWholeFile(target, "whole"), "");
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"shot.png", inUse});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected);
    EXPECT_EQ(fileText(target), "whole");
}

// Each with the system's words, and nothing left behind.
TEST(WholeFiles, APathThatCannotBeWrittenSaysWhy) {
    TempFolder dir;
    fs::create_directory(dir / "folder");
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {(dir / "none" / "a.png").string(), std::strerror(ENOENT)},
        {(dir / "folder").string(), std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeWholeFile(c.path, "bytes"), c.why) << c.path;
        EXPECT_EQ(whyNotWritable(c.path), c.why) << c.path;
    }
    EXPECT_EQ(dir.files(), std::vector<std::string>{"folder"});
    EXPECT_EQ(whyNotWritable((dir / "new.png").string()), "");
}

#ifndef _WIN32

// A write that fails (here for a file size limit, in a process of its own) keeps the old
// file, or leaves none where there was none.
TEST(WholeFiles, AWriteThatFailsLeavesTheOldFileOrNone) {
    for (bool existing : {false, true}) {
        TempFolder dir;
        const fs::path path = dir / "keep.png";
        if (existing) writeFileText(path, std::string(546, 'k'));
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(writeWholeFile(path.string(), std::string(4096, 'n')) == std::strerror(EFBIG) ? 0 : 1);
        }
        int raw = 0;
        waitpid(child, &raw, 0);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the failure was not said as EFBIG";
        EXPECT_EQ(dir.files(), existing ? std::vector<std::string>{"keep.png"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(fileText(path), std::string(546, 'k'));
        }
    }
}

// A link is followed to the file it names, however many there are in a row and whether
// they are relative or not, and stays a link; a link that names nothing yet makes the file.
TEST(WholeFiles, ALinkIsFollowedToItsFileAndStays) {
    TempFolder dir;
    fs::create_directory(dir / "dotfiles");
    writeFileText(dir / "dotfiles" / "settings", "old");
    fs::create_symlink("dotfiles/settings", dir / "relative");
    fs::create_symlink(dir / "relative", dir / "absolute");
    fs::create_symlink("dotfiles/new", dir / "dangling");
    const struct {
        const char* link;
        const char* file;
    } cases[] = {{"relative", "dotfiles/settings"},
                 {"absolute", "dotfiles/settings"},
                 {"dangling", "dotfiles/new"}};
    for (const auto& c : cases) {
        const std::string text = std::string("through ") + c.link;
        EXPECT_EQ(writeWholeFile((dir / c.link).string(), text), "") << c.link;
        EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link;
        EXPECT_EQ(fileText(dir / c.file), text) << c.link;
    }
    fs::create_symlink("loop", dir / "loop");
    EXPECT_EQ(writeWholeFile((dir / "loop").string(), "x"), std::strerror(ELOOP));
}

// An existing file keeps its permission bits; a new one gets what the umask leaves.
TEST(WholeFiles, AnExistingFileKeepsItsPermissionBits) {
    TempFolder dir;
    for (fs::perms bits : {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(0604)}) {
        const fs::path path = dir / "file";
        writeFileText(path, "old");
        fs::permissions(path, bits);
        EXPECT_EQ(writeWholeFile(path.string(), "new"), "");
        EXPECT_EQ(fs::status(path).permissions(), bits) << std::oct << static_cast<int>(bits);
        EXPECT_EQ(fileText(path), "new");
    }
    const mode_t mask = umask(022);
    EXPECT_EQ(writeWholeFile((dir / "fresh").string(), "new"), "");
    EXPECT_EQ(fs::status(dir / "fresh").permissions(), fs::perms(0644));
    umask(mask);
}

// A device or a pipe has no old file to keep: it is written straight and stays what it is.
TEST(WholeFiles, ADeviceOrAPipeIsWrittenStraight) {
    EXPECT_EQ(writeWholeFile("/dev/null", "bytes"), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(writeWholeFile("/dev/full", "bytes"), std::strerror(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(whyNotWritable("/dev/null"), "");
    // A pipe reached through a link whose text is no path, as /dev/stdout is.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string link = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(writeWholeFile(link, "through"), "");
    close(ends[1]);
    char got[16] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    close(ends[0]);
}

#endif
