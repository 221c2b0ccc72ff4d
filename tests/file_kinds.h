// Things at a file's name that are not regular files, made for the tests that a reader never
// takes them and never waits on them: a folder, and on POSIX hosts a FIFO, a socket and links
// to a device and to a folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

struct NotRegularFile {
    const char* kind;
    std::function<void(const std::filesystem::path&)> make;
};

// A writer of a FIFO at `fifo` (nothing when there is none), waiting in a thread of its own
// for a reader to open it and closing it at once: a reader that does open the FIFO then reads
// its end instead of waiting for ever, so that a test of one that must not open it fails rather
// than hangs. Gone, it opens the FIFO itself (without waiting) to let the writer go.
class WaitingWriter {
public:
    explicit WaitingWriter(const std::filesystem::path& fifo) : fifo_(fifo) {
#ifndef _WIN32
        if (!std::filesystem::is_fifo(fifo_)) return;
        writer_ = std::thread([name = fifo_.string()] {
            const int fd = open(name.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) close(fd);
        });
#endif
    }
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;
    ~WaitingWriter() {
#ifndef _WIN32
        if (!writer_.joinable()) return;
        // Held open until the writer is done, so that it cannot start after and wait again.
        const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (reader >= 0) close(reader);
#endif
    }

private:
    std::filesystem::path fifo_;
    std::thread writer_;
};

#ifndef _WIN32
inline void makeSocket(const std::filesystem::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
}
#endif

// Each kind, made at a name in a folder of the test's own; a test keeps a WaitingWriter on it
// while a reader may open it.
inline std::vector<NotRegularFile> notRegularFiles() {
    namespace fs = std::filesystem;
    return {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
#ifndef _WIN32
        {"a FIFO", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }},
        {"a socket", makeSocket},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"a link to a folder",
         [](const fs::path& p) {
        fs::create_directory(p.string() + ".target");
        fs::create_directory_symlink(p.filename().string() + ".target", p);
         }},
#endif
        };
}
