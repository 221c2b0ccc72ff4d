// Folders, file names and kinds of file through the system's own calls, in the same code page
// as the command line's arguments and the C library's file names.
#include "platform/host/folders.h"

#include "platform/host/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The system's words for its last error, on one line.
std::string lastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!words.empty() &&
           (words.back() == '\r' || words.back() == '\n' || words.back() == '.' || words.back() == ' '))
        words.pop_back();
    for (char& c : words)
        if (c == '\r' || c == '\n') c = ' ';
    return words;
}

// For the failures a file's opening meets most, the C library's words, as the other hosts
// and this one's C streams say them; the system's own for the rest.
std::string openingError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
        case ERROR_TOO_MANY_OPEN_FILES: return std::strerror(EMFILE);
        default: return lastError();
    }
}

bool separator(char c) { return c == '\\' || c == '/'; }

// The folder part of `path` with its separator ("" for a bare name).
std::string folderPart(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && !separator(path[end - 1]) && path[end - 1] != ':') --end;
    return path.substr(0, end);
}

bool isFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The volume serial number and file index of what is at `path` (a folder too), or nothing when
// it cannot be opened to look.
std::optional<std::string> volumeAndIndex(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

// File names are the same in any case of letters.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool pathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string absoluteFolder(const std::string& folder) {
    const DWORD needed = GetFullPathNameA(folder.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::vector<char> full(needed);
    const DWORD length = GetFullPathNameA(folder.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    std::string name(full.data(), length);
    // "dir\" names dir itself; "C:\" and "\\server\share\" are roots and keep theirs.
    const bool root = name.size() <= 3 || (name.rfind("\\\\", 0) == 0 &&
                                           name.find('\\', name.find('\\', 2) + 1) == name.size() - 1);
    if (!root && separator(name.back())) name.pop_back();
    return name;
}

std::string makeFoldersFor(const std::string& path) {
    std::size_t end = path.size();
    while (end > 0 && !separator(path[end - 1])) --end;
    while (end > 0 && separator(path[end - 1])) --end;
    if (end == 0) return {};
    const std::string folder = path.substr(0, end);
    // Each folder from the top down. A step that cannot be made and is no folder is not yet a
    // fault: the first steps of a network name ("\\server") are neither, and the share
    // after them is a folder. Only the last step decides; the first fault met is the one said.
    std::string why;
    for (std::size_t at = 0; at <= folder.size(); ++at) {
        if (at < folder.size() && !separator(folder[at])) continue;
        const std::string step = folder.substr(0, at);
        if (step.empty() || step.back() == ':' || separator(step.back())) continue;
        if (CreateDirectoryA(step.c_str(), nullptr)) continue;
        const std::string error =
            GetLastError() == ERROR_ALREADY_EXISTS ? "'" + step + "' is a file, not a folder" : lastError();
        if (!isFolder(step) && why.empty()) why = error;
    }
    if (isFolder(folder)) return {};
    return why.empty() ? "'" + folder + "' cannot be made" : why;
}

std::string replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? std::string() : lastError();
}

std::string fileIdentity(const std::string& path) {
    if (auto file = volumeAndIndex(path)) return "file " + *file;
    std::size_t end = path.size();
    while (end > 0 && !separator(path[end - 1]) && path[end - 1] != ':') --end;
    const std::string folder = end == 0 ? "." : path.substr(0, end);
    if (auto in = volumeAndIndex(folder)) return "in " + *in + " " + lowered(path.substr(end));
    return "name " + lowered(absoluteFolder(path));
}

FileTarget fileTarget(const std::string& path) {
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {path, FileTarget::Kind::missing, {}};
        return {path, FileTarget::Kind::missing, openingError()};
    }
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = type == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return {path, FileTarget::Kind::device, {}};
    if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {path, FileTarget::Kind::folder, {}};
    return {path, FileTarget::Kind::regular, {}};
}

std::string whyNotWritable(const std::string& path) {
    const FileTarget target = fileTarget(path);
    if (!target.error.empty()) return target.error;
    if (target.kind == FileTarget::Kind::folder) return std::strerror(EISDIR);
    if (target.kind == FileTarget::Kind::device) return {};
    if (target.kind == FileTarget::Kind::regular) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return std::strerror(EACCES);
    }
    const std::string folder = folderPart(path);
    if (!folder.empty() && !isFolder(folder)) return std::strerror(ENOENT);
    return {};
}

// Open, the temporary is in use: removeLeftoverTemporaries asks for a file alone, which a
// handle still open refuses. The handle lets others delete (rename) it, so that replaceFile
// can put it in place before it is closed.
std::string openTemporaryBeside(const std::string& target, OpenedTemporary& made) {
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return std::strerror(EACCES);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target);
        const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
        if (handle == INVALID_HANDLE_VALUE) return openingError();
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        made.file = fd < 0 ? nullptr : _fdopen(fd, "wb");
        if (!made.file) {
            if (fd < 0) CloseHandle(handle);
            else _close(fd);
            DeleteFileA(name.c_str());
            return std::strerror(EMFILE);
        }
        made.path = name;
        return {};
    }
    return std::strerror(EEXIST);
}

void removeLeftoverTemporaries(const std::string& target) {
    const std::string folder = folderPart(target);
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((target + TEMPORARY_MARK + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::string name = target.substr(folder.size()) + TEMPORARY_MARK;
    do {
        if (std::strlen(found.cFileName) != name.size() + TEMPORARY_LETTERS) continue;
        // Opened alone to be deleted on closing: a temporary that another run has open is
        // refused to us and stays.
        const std::string path = folder + found.cFileName;
        const HANDLE leftover =
            CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (leftover != INVALID_HANDLE_VALUE) CloseHandle(leftover);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string syncToDisk(std::FILE* file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return FlushFileBuffers(handle) ? std::string() : lastError();
}

namespace {

// "C:\..." or "\\server\...": a name that does not depend on the current drive or folder.
bool absolute(const char* name) {
    if (separator(name[0])) return separator(name[1]);
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':' &&
           separator(name[2]);
}

FileRead failed() { return {FileRead::Kind::failed, {}, lastError()}; }

bool notFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

struct Handle {
    HANDLE handle;
    ~Handle() { CloseHandle(handle); }
};

}  // namespace

std::string configurationFile(const std::string& name, const EnvironmentVariable& variable) {
    const char* appData = variable("APPDATA");
    if (!appData || !absolute(appData)) return {};
    std::string file = appData;
    if (!separator(file.back())) file += '\\';
    for (char c : name) file += c == '/' ? '\\' : c;
    return file;
}

FileRead readRegularFile(const std::string& path, std::size_t limit) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {FileRead::Kind::notRegular, {}, {}};
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return notFound(GetLastError()) ? FileRead{} : failed();
    const Handle opened{handle};
    // A device ("NUL", "CON") or a pipe is no file on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK) return {FileRead::Kind::notRegular, {}, {}};
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandle(handle, &about)) return failed();
    if (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {FileRead::Kind::notRegular, {}, {}};
    FileRead read{FileRead::Kind::whole, {}, {}};
    std::vector<char> chunk(4096);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) return failed();
        if (got == 0) return read;
        read.bytes.append(chunk.data(), got);
        if (read.bytes.size() > limit) return {FileRead::Kind::tooLong, {}, {}};
    }
}

bool readOnlyFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
