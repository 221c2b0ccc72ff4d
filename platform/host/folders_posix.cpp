// Folders and file names on POSIX systems: through the C++ library's file system, and through
// the system's calls where a file's identity, permissions, locks and syncing are concerned.
#include "platform/host/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As the system resolves a name: more links in a row than this is a loop.
constexpr int MOST_LINKS = 40;

std::string systemReason() { return std::strerror(errno); }

// The folder a file at `path` is in, "." for a bare name.
std::string folderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

FileTarget::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileTarget::Kind::regular;
    return S_ISDIR(mode) ? FileTarget::Kind::folder : FileTarget::Kind::device;
}

}  // namespace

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

FileTarget fileTarget(const std::string& path) {
    // What the links end at first: a device or a pipe keeps the name it was given, which is
    // how it is reached (/dev/stdout names a pipe by a link that is no path).
    struct stat named {};
    if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return {path, kindOf(named.st_mode), {}};
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return {at, FileTarget::Kind::missing, {}};
            return {at, FileTarget::Kind::missing, systemReason()};
        }
        if (!S_ISLNK(st.st_mode)) return {at, kindOf(st.st_mode), {}};
        if (links == MOST_LINKS) return {at, FileTarget::Kind::missing, std::strerror(ELOOP)};
        std::error_code ec;
        const fs::path named = fs::read_symlink(at, ec);
        if (ec) return {at, FileTarget::Kind::missing, ec.message()};
        at = named.is_absolute() ? named.string() : (fs::path(at).parent_path() / named).string();
    }
}

std::string whyNotWritable(const std::string& path) {
    const FileTarget target = fileTarget(path);
    if (!target.error.empty()) return target.error;
    switch (target.kind) {
        case FileTarget::Kind::folder: return std::strerror(EISDIR);
        case FileTarget::Kind::device:
            return access(target.path.c_str(), W_OK) == 0 ? std::string() : systemReason();
        case FileTarget::Kind::regular:
            if (access(target.path.c_str(), W_OK) != 0) return systemReason();
            break;
        case FileTarget::Kind::missing: break;
    }
    return access(folderOf(target.path).c_str(), W_OK | X_OK) == 0 ? std::string() : systemReason();
}

std::string openTemporaryBeside(const std::string& target, OpenedTemporary& made) {
    struct stat existing {};
    const bool replacing = stat(target.c_str(), &existing) == 0;
    if (replacing && access(target.c_str(), W_OK) != 0) return systemReason();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return systemReason();
        // The lock says "in use" to removeLeftoverTemporaries of another run; one that took the
        // name as a leftover between the open and the lock has removed it (no links left).
        struct stat opened {};
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || opened.st_nlink == 0) {
            close(fd);
            continue;
        }
        if (replacing) {
            // Only the superuser may give a file away, and others only to a group they are
            // in; a file that stays its maker's does not take the set-ID bits meant for
            // another owner. The bits are set after, as a change of owner clears some.
            const bool sameOwner = fchown(fd, existing.st_uid, existing.st_gid) == 0 ||
                                   fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
            if (fchmod(fd, existing.st_mode & (sameOwner ? 07777 : 0777)) != 0) {
                const std::string why = systemReason();
                unlink(name.c_str());
                close(fd);
                return why;
            }
        }
        made.file = fdopen(fd, "wb");
        if (!made.file) {
            const std::string why = systemReason();
            unlink(name.c_str());
            close(fd);
            return why;
        }
        made.path = name;
        return {};
    }
    return std::strerror(EEXIST);
}

void removeLeftoverTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = fs::path(target).filename().string() + TEMPORARY_MARK;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + TEMPORARY_LETTERS || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer still at work holds its lock.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(listing);
}

std::string syncToDisk(std::FILE* file) { return fsync(fileno(file)) == 0 ? std::string() : systemReason(); }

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
