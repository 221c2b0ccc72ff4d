// Which standard streams count as redirected: files, pipes and sockets do, the console does
// not, and neither does the session's log that the service manager names in JOURNAL_STREAM.
// Each case puts a stream of its kind in the place of this process's standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/host.h"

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

// Whether standard output counts as redirected while it is `fd` (closed when -1) and
// JOURNAL_STREAM says `journal` (unset when nullptr); the test's own streams and environment
// are put back afterwards.
bool outputRedirectedAs(int fd, const char* journal) {
    const int saved = dup(STDOUT_FILENO);
    const char* before = std::getenv("JOURNAL_STREAM");
    const std::string kept = before ? before : "";
    if (journal) setenv("JOURNAL_STREAM", journal, 1);
    else unsetenv("JOURNAL_STREAM");
    std::fflush(stdout);
    if (fd >= 0) dup2(fd, STDOUT_FILENO);
    else close(STDOUT_FILENO);
    const bool redirected = standardStreams().outputRedirected;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (before) setenv("JOURNAL_STREAM", kept.c_str(), 1);
    else unsetenv("JOURNAL_STREAM");
    return redirected;
}

}  // namespace

TEST(StandardStreams, FilesPipesAndSocketsAreRedirectedTheConsoleIsNot) {
    const struct {
        const char* kind;
        std::function<Descriptor()> make;
        bool redirected;
    } cases[] = {
        {"regular file", fileEnd, true},  {"pipe", pipeEnd, true},          {"socket", socketEnd, true},
        {"terminal", terminalEnd, false}, {"/dev/null", nullDevice, false},
    };
    for (const auto& c : cases) {
        Descriptor d = c.make();
        EXPECT_EQ(outputRedirectedAs(d.fd(), nullptr), c.redirected) << c.kind;
    }
    EXPECT_FALSE(outputRedirectedAs(-1, nullptr)) << "a closed descriptor";
}

TEST(StandardStreams, TheSessionLogNamedInJournalStreamCountsAsTheConsole) {
    Descriptor log = socketEnd();
    Descriptor other = socketEnd();
    Descriptor file = fileEnd();
    const std::string name = journalName(log.fd());
    EXPECT_FALSE(outputRedirectedAs(log.fd(), name.c_str()));
    // Another stream of the same kind is still redirected, and so is a file or pipe.
    EXPECT_TRUE(outputRedirectedAs(other.fd(), name.c_str()));
    EXPECT_TRUE(outputRedirectedAs(file.fd(), name.c_str()));
    EXPECT_FALSE(outputRedirectedAs(file.fd(), journalName(file.fd()).c_str()));
    // A value that does not name exactly one device and inode names nothing.
    const std::string device = name.substr(0, name.find(':'));
    const std::string inode = name.substr(name.find(':') + 1);
    for (const std::string& bad :
         {std::string(""), device, ":" + inode, device + ":", device + ":" + inode + "x", " " + name,
          device + ":-" + inode, device + ":" + inode + ":" + inode, inode + ":" + device}) {
        EXPECT_TRUE(outputRedirectedAs(log.fd(), bad.c_str())) << "'" << bad << "'";
    }
}
