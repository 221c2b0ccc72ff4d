// Folders and file names through the system's own calls, in the same code page as the
// command line's arguments and the C library's file names.
#include "platform/folders.h"

#include "platform/win32/windows_api.h"

#include <cctype>
#include <optional>
#include <vector>

namespace {

// The system's words for its last error, on one line.
std::string lastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == '.' ||
                              words.back() == ' '))
        words.pop_back();
    for (char& c : words)
        if (c == '\r' || c == '\n') c = ' ';
    return words;
}

bool separator(char c) { return c == '\\' || c == '/'; }

bool isFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The volume serial number and file index of what is at `path` (a folder too), or nothing when
// it cannot be opened to look.
std::optional<std::string> volumeAndIndex(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
        const std::string error = GetLastError() == ERROR_ALREADY_EXISTS ? "'" + step + "' is a file, not a folder"
                                                                         : lastError();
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
