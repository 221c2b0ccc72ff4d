// Files through the C library's streams, written whole or not at all. The native programs use
// these rather than the C++ ones, whose locales and formatting would otherwise be most of a
// static program's size.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file, closed when it goes.
using File = std::unique_ptr<std::FILE, CloseFile>;

// A file that replaces the one at a path only once it is complete: its bytes go to a
// temporary beside the target (see folders.h) and commit() renames it into place, so that the
// path holds the old file or the new one whole, never part of one. A symbolic link at the path
// is followed (the file it names is replaced, the link stays), an existing file keeps its
// permission bits, a file this process may not write is not replaced, and the leftovers of an
// earlier write of the same target that was killed are removed when the next one starts. A
// device or a pipe at the path (/dev/null, a named pipe) is written straight: there is no old
// file there to keep.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Not committed: the temporary is removed.
    ~PendingFile() { discard(); }

    // Starts the file that is to replace the one at `path`: an empty string, or the system's
    // reason why it cannot be started (a missing or read-only folder, a read-only file, a
    // folder at the path, no descriptors left). Call once.
    std::string open(const std::string& path);

    // Writes `bytes` (buffered) or puts through what is held back: false when they could not
    // all be written, the reason then in error(). After a failure every call fails.
    bool write(std::string_view bytes);
    bool flush();
    // The system's reason for the first failure; empty while all is well.
    const std::string& error() const { return error_; }
    // Where the bytes go until commit: the temporary, or the device itself.
    const std::string& writingTo() const { return writing_; }

    // Puts the bytes on the disk and renames the file into place: an empty string, or the
    // reason it could not be (the first failure of a write included), the temporary then
    // removed and the old file left as it was.
    std::string commit();
    // Drops the file: the temporary is removed and the target left as it was.
    void discard();

private:
    std::FILE* file_ = nullptr;
    std::string target_;   // the name the links end at
    std::string writing_;  // the temporary, or the target for a device
    bool straight_ = false;
    std::string error_;
};

// Writes `bytes` as the whole file at `path`, replacing what was there, as PendingFile does:
// an empty string, or the system's words for why it could not be written (the old file then
// left as it was, and no new file where there was none).
std::string writeWholeFile(const std::string& path, std::string_view bytes);
