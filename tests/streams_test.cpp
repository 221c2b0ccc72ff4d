// Which standard streams count as redirected: files, pipes and sockets do, the console does
// not, and neither does the session's log that the service manager names in JOURNAL_STREAM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

// A descriptor of some kind, closed at the end.
class Descriptor {
public:
    explicit Descriptor(int fd, int other = -1) : fd_(fd), other_(other) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
        if (other_ >= 0) close(other_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
    int other_;
};

// "DEVICE:INODE" of the open descriptor, as the service manager writes JOURNAL_STREAM.
std::string journalName(int fd) {
    struct stat st {};
    EXPECT_EQ(fstat(fd, &st), 0);
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

Descriptor socketEnd() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    return Descriptor(ends[0], ends[1]);
}

Descriptor pipeEnd() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    return Descriptor(ends[1], ends[0]);
}

Descriptor fileEnd() {
    char name[] = "/tmp/vornham-streams-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    unlink(name);
    return Descriptor(fd);
}

Descriptor terminalEnd() {
    int master = -1, slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    return Descriptor(slave, master);
}

Descriptor nullDevice() { return Descriptor(open("/dev/null", O_WRONLY)); }

}  // namespace

TEST(StandardStreams, FilesPipesAndSocketsAreRedirectedTheConsoleIsNot) {
    const struct {
        const char* kind;
        std::function<Descriptor()> make;
        bool redirected;
    } cases[] = {
        {"regular file", fileEnd, true},
        {"pipe", pipeEnd, true},
        {"socket", socketEnd, true},
        {"terminal", terminalEnd, false},
        {"/dev/null", nullDevice, false},
    };
    for (const auto& c : cases) {
        Descriptor d = c.make();
        EXPECT_EQ(isRedirected(d.fd(), nullptr), c.redirected) << c.kind;
    }
    Descriptor closed = fileEnd();
    const int number = dup(closed.fd());
    close(number);
    EXPECT_FALSE(isRedirected(number, nullptr)) << "a closed descriptor";
}

TEST(StandardStreams, TheSessionLogNamedInJournalStreamCountsAsTheConsole) {
    Descriptor log = socketEnd();
    Descriptor other = socketEnd();
    Descriptor file = fileEnd();
    const std::string name = journalName(log.fd());
    EXPECT_FALSE(isRedirected(log.fd(), name.c_str()));
    // Another stream of the same kind is still redirected, and so is a file or pipe.
    EXPECT_TRUE(isRedirected(other.fd(), name.c_str()));
    EXPECT_TRUE(isRedirected(file.fd(), name.c_str()));
    EXPECT_FALSE(isRedirected(file.fd(), journalName(file.fd()).c_str()));
    // A value that does not name exactly one device and inode names nothing.
    const std::string device = name.substr(0, name.find(':'));
    const std::string inode = name.substr(name.find(':') + 1);
    for (const std::string& bad : {std::string(""), device, ":" + inode, device + ":",
                                   device + ":" + inode + "x", " " + name, device + ":-" + inode,
                                   device + ":" + inode + ":" + inode, inode + ":" + device}) {
        EXPECT_TRUE(isRedirected(log.fd(), bad.c_str())) << "'" << bad << "'";
    }
}
