// Folders and file names through the C++ library's file system.
#include "platform/folders.h"

#include <filesystem>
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
