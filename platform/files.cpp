// Whole files through the C library's streams, put in place by the host's folder calls.
#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/folders.h"

namespace {

std::string systemReason() { return std::strerror(errno); }

constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

// Letters and digits of one case (Windows's names do not tell the cases apart), from the
// clock's nanoseconds mixed so that names made a moment apart differ in every letter.
std::string temporaryName(const std::string& target) {
    auto bits = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9ULL;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EBULL;
    std::string name = target + TEMPORARY_MARK;
    for (std::size_t i = 0; i < TEMPORARY_LETTERS; ++i, bits /= sizeof LETTERS - 1)
        name += LETTERS[bits % (sizeof LETTERS - 1)];
    return name;
}

std::string PendingFile::open(const std::string& path) {
    const FileTarget target = fileTarget(path);
    if (!target.error.empty()) return target.error;
    if (target.kind == FileTarget::Kind::folder) return std::strerror(EISDIR);
    target_ = target.path;
    if (target.kind == FileTarget::Kind::device) {
        file_ = std::fopen(target_.c_str(), "wb");
        if (!file_) return systemReason();
        straight_ = true;
        writing_ = target_;
        return {};
    }
    removeLeftoverTemporaries(target_);
    OpenedTemporary made;
    const std::string why = openTemporaryBeside(target_, made);
    if (!why.empty()) return why;
    file_ = made.file;
    writing_ = made.path;
    return {};
}

bool PendingFile::write(std::string_view bytes) {
    if (!error_.empty() || !file_) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    error_ = systemReason();
    return false;
}

bool PendingFile::flush() {
    if (!error_.empty() || !file_) return false;
    if (std::fflush(file_) == 0) return true;
    error_ = systemReason();
    return false;
}

std::string PendingFile::commit() {
    if (!file_) return error_;
    bool inPlace = straight_;
    // Renamed while still open: the lock that keeps other runs from taking it for a leftover
    // goes only with the close.
    if (flush() && !straight_) {
        std::string why = syncToDisk(file_);
        if (why.empty()) why = replaceFile(writing_, target_);
        if (why.empty()) inPlace = true;
        else error_ = why;
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed && error_.empty()) error_ = systemReason();
    if (!inPlace) std::remove(writing_.c_str());
    return error_;
}

void PendingFile::discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    if (!straight_) std::remove(writing_.c_str());
}

std::string writeWholeFile(const std::string& path, std::string_view bytes) {
    PendingFile file;
    const std::string why = file.open(path);
    if (!why.empty()) return why;
    file.write(bytes);
    return file.commit();
}
