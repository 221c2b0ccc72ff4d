// Folders and file names through the C++ library's file system, and files told apart by the
// system's own stat.
#include "platform/folders.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string absoluteFolder(const std::string& folder) {
    std::error_code ec;
    fs::path name = fs::absolute(folder, ec).lexically_normal();
    if (ec) return {};
    // "dir/" and "dir/." name dir itself.
    if (name.filename().empty() && name.has_relative_path()) name = name.parent_path();
    return name.string();
}

bool pathExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

std::string makeFoldersFor(const std::string& path) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    std::vector<fs::path> missing;
    for (fs::path f = folder; !f.empty() && !fs::exists(f, ec); f = f.parent_path()) {
        missing.push_back(f);
        if (f == f.parent_path()) break;
    }
    fs::create_directories(folder, ec);
    if (ec) return ec.message();
    // Open to the user alone: the configuration folder's convention.
    for (const fs::path& made : missing) {
        fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) return ec.message();
    }
    return {};
}

std::string replaceFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? ec.message() : std::string();
}

namespace {

// The device and file number of what is at `path`, or nothing when it cannot be looked at.
std::optional<std::string> deviceAndNumber(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

std::string fileIdentity(const std::string& path) {
    if (auto file = deviceAndNumber(path)) return "file " + *file;
    const fs::path name = fs::path(path).lexically_normal();
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    if (auto in = deviceAndNumber(folder)) return "in " + *in + " " + name.filename().string();
    std::error_code ec;
    return "name " + fs::absolute(name, ec).lexically_normal().string();
}
