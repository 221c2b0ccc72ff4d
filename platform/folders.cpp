// Folders and file names through the C++ library's file system; kinds of file and reading
// them through POSIX calls.
#include "platform/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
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

std::string configurationFile(const std::string& name, const EnvironmentVariable& variable) {
    // A relative value is to be ignored, as the configuration folder's convention says.
    const char* config = variable("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + name;
    const char* home = variable("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/" + name;
    return {};
}

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() { close(fd); }
};

FileRead failed(int error) { return {FileRead::Kind::failed, {}, std::strerror(error)}; }

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t limit) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and a socket cannot be
    // opened at all.
    struct stat about {};
    if (stat(path.c_str(), &about) != 0) return errno == ENOENT ? FileRead{} : failed(errno);
    if (!S_ISREG(about.st_mode)) return {FileRead::Kind::notRegular, {}, {}};
    // Something else may take its place before the open: that waits on nothing either, and is
    // caught by looking again at what was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead{} : failed(errno);
    const Descriptor opened{fd};
    if (fstat(fd, &about) != 0) return failed(errno);
    if (!S_ISREG(about.st_mode)) return {FileRead::Kind::notRegular, {}, {}};
    FileRead read{FileRead::Kind::whole, {}, {}};
    std::array<char, 4096> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got == 0) return read;
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (read.bytes.size() > limit) return {FileRead::Kind::tooLong, {}, {}};
    }
}

bool readOnlyFile(const std::string& path) {
    struct stat about {};
    if (stat(path.c_str(), &about) != 0) return false;
    // The administrator may write anything: the owner's permission is what the player set.
    return (about.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0;
}
