// The real binary when the host lets it down: no display to open a window on, a shot that
// cannot be written, a standard output that is closed or whose reader goes away while a fault
// report is written, stop signals at every stage with the streams on a terminal, and a
// standard output that is the desktop session's log. The files a run writes (shots, the
// capture, the recording) with a standard stream closed, a run that never starts, a disk that
// fills up, too few descriptors and stop signals: each is whole or not there at all. With the window back end as a module:
// what a headless and a window run map, and a module that is missing or does not load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// How a child ended: its exit status, or nullopt when a signal killed it or it had to be
// killed because it did not end within the time allowed.
struct Ended {
    std::optional<int> status;
    std::string how;
    bool reached = true;  // for a stop at a stage: the run got there before the signal
};

Ended waitFor(pid_t child, std::chrono::seconds allowed) {
    const auto until = steady_clock::now() + allowed;
    int raw = 0;
    pid_t got = 0;
    while ((got = waitpid(child, &raw, WNOHANG)) == 0 && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(10));
    if (got != child) {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
        return {std::nullopt, "still running, killed"};
    }
    if (WIFSIGNALED(raw)) return {std::nullopt, "killed by signal " + std::to_string(WTERMSIG(raw))};
    return {WEXITSTATUS(raw), "exit " + std::to_string(WEXITSTATUS(raw))};
}

// Starts the binary (or a copy of it at `program`) with `args`; `prepare` runs in the child
// before the exec to set up its streams and environment.
pid_t start(const std::vector<std::string>& args, const std::function<void()>& prepare,
            const std::string& program = VORNHAM_BINARY) {
    pid_t child = fork();
    if (child != 0) return child;
    prepare();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Points a standard stream at a file.
void redirect(int fd, const fs::path& path, int flags) {
    int opened = open(path.c_str(), flags, 0644);
    if (opened < 0) _exit(126);
    dup2(opened, fd);
    close(opened);
}

// A headless run whose redirected input (dir/in) ends inside the intro line, so that its
// fault report goes into the pipe `ends`; standard error goes to dir/err. The caller closes
// its own ends of the pipe.
pid_t startReportingIntoPipe(const TempFolder& dir, const int (&ends)[2]) {
    return start({"--headless"}, [&] {
        redirect(STDIN_FILENO, dir / "in", O_RDONLY);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
    });
}

}  // namespace

// One line of ours, and none of the toolkit's: without a runtime folder the compositor's
// library would add one of its own.
TEST(HostFaults, WithoutADisplayTheWindowRunSaysOneLineAboutHeadlessAndExits1) {
    // Built without the window, the binary gives the same answer for another reason.
    for (bool runtimeFolder : {true, false}) {
        TempFolder dir;
        const pid_t child = start({"--keys", "<Enter>x"}, [&] {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
            // An empty runtime folder: no compositor's socket to be found by its default name.
            if (runtimeFolder) setenv("XDG_RUNTIME_DIR", (dir / "").c_str(), 1);
            else unsetenv("XDG_RUNTIME_DIR");
            setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            redirect(STDOUT_FILENO, dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
            redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
        });
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        EXPECT_EQ(ended.status, 1) << ended.how;
        const std::string err = fileText(dir / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("vornham: ", 0), 0u) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        // One remark in brackets at most.
        EXPECT_LE(std::count(err.begin(), err.end(), '('), 1) << err;
        EXPECT_EQ(fileText(dir / "out"), "");
    }
}

TEST(HostFaults, AShotThatCannotBeWrittenIsOneLineAndTheRunGoesOnToTheNextShot) {
    TempFolder dir;
    // A folder that does not exist, a path that is a folder itself, and a full disk.
    for (const std::string& bad :
         {std::string("/nonexistent/dir/a.png"), (dir / "").string(), std::string("/dev/full")}) {
        const fs::path good = dir / "later.png";
        fs::remove(good);
        const pid_t child =
            start({"--headless", "--keys", "<Enter><shot:" + bad + "><Up><shot:" + good.string() + ">x"},
                  [&] {
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            redirect(STDOUT_FILENO, dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
            redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
            });
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        EXPECT_EQ(ended.status, 1) << ended.how << " for " << bad;
        const std::string err = fileText(dir / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(bad), std::string::npos) << err;
        EXPECT_EQ(fileText(good).substr(1, 3), "PNG") << "the run did not go on after " << bad;
        EXPECT_EQ(fileText(dir / "out"), "");
    }
}

// Redirected input that ends inside the intro's line: the run ends with the report of fault
// 62, written to standard output, which here is no use to anyone.
TEST(HostFaults, AFaultReportToAClosedStandardOutputEndsTheRunNormally) {
    TempFolder dir;
    writeFile(dir / "in", "abc");
    const pid_t child = start({"--headless"}, [&] {
        redirect(STDIN_FILENO, dir / "in", O_RDONLY);
        close(STDOUT_FILENO);
        redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
    });
    const Ended ended = waitFor(child, std::chrono::seconds(30));
    EXPECT_EQ(ended.status, 0) << ended.how;
    EXPECT_EQ(fileText(dir / "err"), "");
}

TEST(HostFaults, AFaultReportIntoAPipeWhoseReaderHasGoneEndsTheRunNormally) {
    TempFolder dir;
    writeFile(dir / "in", "abc");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = startReportingIntoPipe(dir, ends);
    // The reader is gone before the first byte is written.
    close(ends[0]);
    close(ends[1]);
    const Ended ended = waitFor(child, std::chrono::seconds(30));
    EXPECT_EQ(ended.status, 0) << ended.how;
    EXPECT_EQ(fileText(dir / "err"), "");
}

TEST(HostFaults, AFaultReportIntoAPipeWhoseReaderStopsAfterOneByteEndsTheRunNormally) {
    TempFolder dir;
    writeFile(dir / "in", "abc");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        close(ends[1]);
        redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        execlp("head", "head", "-c", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    const pid_t child = startReportingIntoPipe(dir, ends);
    close(ends[0]);
    close(ends[1]);
    const Ended ended = waitFor(child, std::chrono::seconds(30));
    waitFor(reader, std::chrono::seconds(10));
    EXPECT_EQ(ended.status, 0) << ended.how;
    EXPECT_EQ(fileText(dir / "err"), "");
}

namespace {

// The environment of a window run on SDL's dummy drivers, whose settings go to `config`.
void dummyWindow(const fs::path& config) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

// Runs the binary on a terminal (standard input, output and error on a pseudo-terminal, so
// that the key prompt is shown) with a key script that takes a shot where it is to be
// stopped and then waits; once the shot is there, sends the signal. The run is a window on
// SDL's dummy drivers: a headless run on a terminal never waits (its pauses take no time).
Ended stopOnATerminal(const std::string& keysUpToTheStop, int signal) {
    TempFolder dir;
    const fs::path shot = dir / "here.png";
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        dummyWindow(dir / "config");
        const std::string keys = keysUpToTheStop + "<shot:" + shot.string() + "><pause:60000>";
        execl(VORNHAM_BINARY, VORNHAM_BINARY, "--keys", keys.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return {std::nullopt, "no pseudo-terminal"};
    fcntl(master, F_SETFL, O_NONBLOCK);
    // The shot is written when the game waits at the stage; a size that stays put means the
    // writing is over.
    const auto until = steady_clock::now() + std::chrono::seconds(30);
    std::uintmax_t size = 0;
    std::error_code ec;
    while (steady_clock::now() < until) {
        char drain[256];
        while (read(master, drain, sizeof drain) > 0) {
        }
        std::uintmax_t now = fs::file_size(shot, ec);
        if (!ec && now > 0 && now == size) break;
        size = ec ? 0 : now;
        std::this_thread::sleep_for(milliseconds(100));
    }
    kill(child, signal);
    Ended ended = waitFor(child, std::chrono::seconds(10));
    close(master);
    ended.reached = size > 0;
    return ended;
}

}  // namespace

// The run ends as closing the window does; its status tells of the signal, as a shell would.
TEST(HostFaults, StopSignalsAtEveryStageOnATerminalEndTheRunWith128PlusTheSignal) {
    const struct {
        const char* stage;
        const char* keys;
    } stages[] = {
        {"intro", ""},
        {"corridor", "<Enter>"},
        {"briefcase", "<Enter>b<Right>"},
        {"key prompt after a break", "abc<Ctrl+C>"},
    };
    for (int signal : {SIGINT, SIGTERM}) {
        for (const auto& s : stages) {
            const Ended ended = stopOnATerminal(s.keys, signal);
            EXPECT_TRUE(ended.reached) << s.stage;
            EXPECT_EQ(ended.status, 128 + signal) << s.stage << ", signal " << signal << ": " << ended.how;
        }
    }
}

// Started from a desktop menu, standard output is the session's log, a socket the service
// manager names in JOURNAL_STREAM. It counts as the console, as a terminal does: a break
// shows on the game screen and waits at the key prompt (where the shot is taken) instead of
// going into the log. Any other socket is redirected as before.
TEST(HostFaults, StandardOutputThatIsTheSessionLogCountsAsTheConsole) {
    for (bool named : {true, false}) {
        TempFolder dir;
        const fs::path shot = dir / "prompt.png";
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        struct stat st {};
        ASSERT_EQ(fstat(ends[1], &st), 0);
        const std::string journal = named ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                                          : std::string("1:2");
        const pid_t child = start({"--headless", "--keys", "abc<Ctrl+C><shot:" + shot.string() + ">x"}, [&] {
            setenv("JOURNAL_STREAM", journal.c_str(), 1);
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
            redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
        });
        close(ends[1]);
        std::string out;
        char buffer[256];
        for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(got));
        close(ends[0]);
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        EXPECT_EQ(ended.status, 0) << ended.how;
        EXPECT_EQ(out, named ? "" : "*Break*")
            << "JOURNAL_STREAM " << (named ? "names" : "does not name") << " the socket";
        EXPECT_EQ(fs::exists(shot), named) << "the key prompt " << (named ? "did not wait" : "waited");
        EXPECT_EQ(fileText(dir / "err"), "");
    }
}

namespace {

// The standard streams of a child: each on the null device, or closed.
void nullStreamsBut(int closed) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fd == closed) close(fd);
        else redirect(fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

// The names in `folder` other than `but`.
std::set<std::string> filesIn(const fs::path& folder, const std::set<std::string>& but = {}) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!but.count(entry.path().filename().string())) names.insert(entry.path().filename().string());
    return names;
}

bool isWholeGif(const std::string& bytes) {
    return bytes.size() > 13 && bytes.compare(0, 6, "GIF89a") == 0 && bytes.back() == '\x3B';
}

}  // namespace

// A stream closed at the start is the null device before the run opens anything, so none of
// the run's files takes its place: the game's output (the *Break* of a break) and a message
// stay out of them, and the recording is never read as the keys. Each run with a stream
// closed leaves what the same run with that stream on the null device leaves.
TEST(HostFaults, AStandardStreamClosedAtTheStartIsNeverOneOfTheRunsFiles) {
    const struct {
        const char* stream;
        int fd;
        const char* keys;
        const char* recording;
    } cases[] = {
        {"output", STDOUT_FILENO, "ab<Ctrl+Break>", "ab<Ctrl+Break>"},
        {"error", STDERR_FILENO, "<Enter><shot:/nonexistent/dir/a.png><Up>x", "<Enter><Up>x"},
        {"input", STDIN_FILENO, "<Enter><Up>x", "<Enter><Up>x"},
    };
    for (const auto& c : cases) {
        std::string recorded[2], captured[2];
        std::optional<int> status[2];
        for (int closing : {0, 1}) {
            TempFolder dir;
            std::vector<std::string> args{"--headless", "--clock",  "12:00:00.00",           "--keys",
                                          c.keys,       "--record", (dir / "r.txt").string()};
#if VORNHAM_CAPTURE
            args.insert(args.end(), {"--capture", (dir / "c.gif").string()});
#endif
            const pid_t child = start(args, [&] { nullStreamsBut(closing ? c.fd : -1); });
            const Ended ended = waitFor(child, std::chrono::seconds(30));
            status[closing] = ended.status;
            recorded[closing] = fileText(dir / "r.txt");
            captured[closing] = fileText(dir / "c.gif");
        }
        EXPECT_EQ(recordedKeys(recorded[1]), c.recording) << "standard " << c.stream << " closed";
        EXPECT_EQ(recorded[1], recorded[0]) << "standard " << c.stream << " closed";
        EXPECT_EQ(captured[1], captured[0]) << "standard " << c.stream << " closed";
        EXPECT_EQ(status[1], status[0]) << "standard " << c.stream << " closed";
#if VORNHAM_CAPTURE
        EXPECT_TRUE(isWholeGif(captured[1])) << "standard " << c.stream << " closed";
#endif
    }
}

// Without a display the window run never starts: the files it would have written are not
// touched, not even emptied, and no temporary is left beside them.
TEST(HostFaults, ARunThatNeverStartsLeavesTheFilesItWouldWriteAsTheyWere) {
    const struct {
        const char* name;
        std::vector<std::string> options;  // FOLDER/ stands for the test's folder
    } cases[] = {
        {"recording and capture", {"--record", "FOLDER/keep.rec", "--capture", "FOLDER/keep.gif"}},
        {"the keys file recorded over", {"--keys-file", "FOLDER/keep.rec", "--record", "FOLDER/keep.rec"}},
        {"a bad option after them", {"--record", "FOLDER/keep.rec", "--headless", "--bogus"}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        writeFile(dir / "keep.rec", "<Enter><Up>x\n");
        writeFile(dir / "keep.gif", "GIF89a, the player's own");
        std::vector<std::string> args;
        for (std::string option : c.options) {
            if (option.rfind("FOLDER/", 0) == 0) option = (dir / option.substr(7)).string();
            args.push_back(option);
        }
        const pid_t child = start(args, [&] {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
            setenv("XDG_RUNTIME_DIR", (dir / "").c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
            nullStreamsBut(-1);
        });
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        EXPECT_NE(ended.status, 0) << c.name << ": " << ended.how;
        EXPECT_EQ(fileText(dir / "keep.rec"), "<Enter><Up>x\n") << c.name;
        EXPECT_EQ(fileText(dir / "keep.gif"), "GIF89a, the player's own") << c.name;
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"keep.gif", "keep.rec"})) << c.name;
    }
}

namespace {

// A folder where files cannot grow past `room` bytes, in one of two ways: a limit on the size
// of the files of the child process (EFBIG, which any user may set, so it runs everywhere),
// or a small file system of its own that fills up (ENOSPC; mounting one needs the
// superuser, elsewhere it is not available).
class CrampedFolder {
public:
    enum class Kind { fileSizeLimit, fullFileSystem };

    CrampedFolder(Kind kind, const TempFolder& dir, std::size_t room) : kind_(kind), path_(dir / "cramped") {
        fs::create_directory(path_);
        if (kind == Kind::fileSizeLimit) {
            limit_ = room;
            return;
        }
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") == 0;
        filler_ = path_ / "filler";
    }
    CrampedFolder(const CrampedFolder&) = delete;
    CrampedFolder& operator=(const CrampedFolder&) = delete;
    ~CrampedFolder() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }

    bool available() const { return kind_ == Kind::fileSizeLimit || mounted_; }
    const fs::path& path() const { return path_; }
    const char* name() const {
        return kind_ == Kind::fileSizeLimit ? "a file size limit" : "a full file system";
    }
    const char* reason() const {
        return kind_ == Kind::fileSizeLimit ? "File too large" : "No space left on device";
    }
    // The names of the files in it that are not its own.
    std::set<std::string> files() const { return filesIn(path_, {"filler"}); }

    // Once the files a case starts with are there: the file system filled up but for `room`
    // bytes (to the page).
    void fill(std::size_t room) const {
        if (!mounted_) return;
        const int fd = open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string page(4096, 'f');
        off_t size = 0;
        for (ssize_t put; (put = write(fd, page.data(), page.size())) > 0;) size += put;
        if (ftruncate(fd, std::max<off_t>(0, size - static_cast<off_t>(room))) != 0)
            ADD_FAILURE() << "cannot make room";
        close(fd);
    }
    // In the child: the limit on its files' size.
    void limitChild() const {
        if (kind_ != Kind::fileSizeLimit) return;
        const rlimit limit{limit_, limit_};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    Kind kind_;
    fs::path path_;
    fs::path filler_;
    rlim_t limit_ = RLIM_INFINITY;
    bool mounted_ = false;
};

}  // namespace

// A shot, capture or recording that runs out of room ends as a file that is not there: an
// existing one stays the old file and a new one leaves nothing, no part and no temporary. A
// capture or recording that fails ends the run at once (the keys after the failure are not
// taken, as the recording of the rest, or a shot outside, shows), with status 1 and one line
// naming the file and the system's reason.
TEST(HostFaults, AFileThatRunsOutOfRoomIsLeftAsItWasAndNoPartOfItIsWritten) {
    std::string walk;
    for (int i = 0; i < 20; ++i) walk += i % 2 ? "<Left>" : "<Up>";
    std::string steps;
    for (int i = 0; i < 200; ++i) steps += "<Up>";
    const std::string room546(546, 'k');  // as a shot of the room is
    const struct {
        const char* name;
        std::size_t room[2];  // for each kind: how far files may grow, and room left
        std::string keys;     // CRAMPED/ and FREE/ stand for the two folders
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> before;  // in the cramped folder
        const char* failing;                                      // the file the one line names
        const char* notTaken;  // a file in the free folder that the run must not reach, or ""
    } cases[] = {
        {"an existing shot rewritten",
         {2048, 0},
         "<shot:CRAMPED/keep.png>x",
         {},
         {{"keep.png", room546}},
         "CRAMPED/keep.png",
         ""},
        {"a new shot", {2048, 0}, "<shot:CRAMPED/new.png>x", {}, {}, "CRAMPED/new.png", ""},
#if VORNHAM_CAPTURE
        {"a capture midway",
         {8192, 8192},
         "<Enter>" + walk + "x",
         {"--capture", "CRAMPED/c.gif", "--record", "FREE/r.txt"},
         {{"c.gif", "GIF89a, the player's own"}},
         "CRAMPED/c.gif",
         ""},
#endif
        {"a recording midway",
         {600, 0},
         "<Enter>" + steps + "<shot:FREE/after.png>x",
         {"--record", "CRAMPED/r.txt"},
         {{"r.txt", "<Enter>\n"}},
         "CRAMPED/r.txt",
         "after.png"},
    };
    for (CrampedFolder::Kind kind :
         {CrampedFolder::Kind::fileSizeLimit, CrampedFolder::Kind::fullFileSystem}) {
        for (const auto& c : cases) {
            TempFolder dir;
            const fs::path free = dir / "free";
            fs::create_directory(free);
            const CrampedFolder cramped(kind, dir, c.room[0]);
            if (!cramped.available()) {
                std::printf("(%s: no file system of its own to fill without the superuser)\n", c.name);
                continue;
            }
            const auto placed = [&](std::string text) {
                for (const auto& [mark, folder] : {std::pair{"CRAMPED/", cramped.path()}, {"FREE/", free}})
                    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                        text.replace(at, std::strlen(mark), (folder / "").string());
                return text;
            };
            for (const auto& [name, content] : c.before) writeFile(cramped.path() / name, content);
            cramped.fill(c.room[1]);
            std::vector<std::string> args{"--headless", "--clock", "12:00:00.00", "--keys", placed(c.keys)};
            for (const std::string& option : c.options) args.push_back(placed(option));
            const pid_t child = start(args, [&] {
                cramped.limitChild();
                redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
                redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
                redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
            });
            const Ended ended = waitFor(child, std::chrono::seconds(60));
            const std::string what = std::string(c.name) + " with " + cramped.name();
            EXPECT_EQ(ended.status, 1) << what << ": " << ended.how;
            const std::string err = fileText(dir / "err");
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
            EXPECT_NE(err.find(placed(c.failing)), std::string::npos) << what << ": " << err;
            EXPECT_NE(err.find(cramped.reason()), std::string::npos) << what << ": " << err;
            std::set<std::string> expected;
            for (const auto& [name, content] : c.before) {
                expected.insert(name);
                EXPECT_EQ(fileText(cramped.path() / name), content) << what << ": " << name << " was changed";
            }
            EXPECT_EQ(cramped.files(), expected) << what;
            if (*c.notTaken) {
                EXPECT_FALSE(fs::exists(free / c.notTaken)) << what << ": the run went on";
            }
            if (fs::exists(free / "r.txt")) {
                // The keys up to the failure, recorded whole: fewer than the script's.
                const std::string recorded = fileText(free / "r.txt");
                EXPECT_EQ(recordedKeys(recorded).rfind("<Enter>", 0), 0u) << what << ": " << recorded;
                EXPECT_EQ(recorded.find('x'), std::string::npos) << what << ": the run went on: " << recorded;
            }
        }
    }
}

// A file that cannot be opened is said with the system's reason: a folder that is missing or
// in the way, found before the game starts (status 2), or too few descriptors left once it
// has (status 1; the recording opened before it is removed again).
TEST(HostFaults, AFileThatCannotBeOpenedSaysTheSystemsReason) {
    const struct {
        const char* name;
        rlim_t descriptors;
        std::vector<std::string> options;  // FOLDER/ stands for the test's folder
        const char* says;
        int status;
    } cases[] = {
#if VORNHAM_CAPTURE && !defined(__SANITIZE_ADDRESS__)
        // (The sanitizers' own checks need descriptors of their own.)
        {"no descriptor left for the capture",
         4,
         {"--keys", "<Enter>x", "--record", "FOLDER/n4.rec", "--capture", "FOLDER/n4.gif"},
         "cannot write the capture 'FOLDER/n4.gif': Too many open files",
         1},
#endif
        {"a keys file that is not there",
         64,
         {"--keys-file", "FOLDER/missing"},
         "--keys-file: cannot read 'FOLDER/missing': No such file or directory",
         2},
        {"a missing folder",
         64,
         {"--keys", "<Enter>x", "--record", "FOLDER/none/r.rec"},
         "--record: cannot write 'FOLDER/none/r.rec': No such file or directory",
         2},
        {"a folder",
         64,
         {"--keys", "<Enter>x", "--record", "FOLDER/"},
         "--record: cannot write 'FOLDER/': Is a directory",
         2},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        const auto placed = [&](std::string text) {
            if (const std::size_t at = text.find("FOLDER/"); at != std::string::npos)
                text.replace(at, 7, (dir / "").string());
            return text;
        };
        std::vector<std::string> args{"--headless"};
        for (const std::string& option : c.options) args.push_back(placed(option));
        const pid_t child = start(args, [&] {
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
            redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
            // Only the standard streams open (not what the test's runner left open), so that
            // the limit leaves the program the one descriptor more it starts with.
            for (int fd = 3; fd < 1024; ++fd) close(fd);
            const rlimit limit{c.descriptors, c.descriptors};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        EXPECT_EQ(ended.status, c.status) << c.name << ": " << ended.how;
        EXPECT_EQ(fileText(dir / "err"), "vornham: " + placed(c.says) + "\n") << c.name;
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"err"})) << c.name;
    }
}

// A stop signal ends the run as closing the window does: the capture gets its last picture
// and its trailer, the recording every key taken, both put in place, and the status is 128
// plus the signal. SIGPIPE and SIGXFSZ are no stop signals: the run goes on through them
// (until a SIGTERM here), since a broken pipe or a file grown too large is a write that fails.
TEST(HostFaults, AStopSignalFinishesEveryFileTheRunWrites) {
    const struct {
        int signal;
        int status;
    } cases[] = {
        {SIGINT, 128 + SIGINT},   {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},
        {SIGQUIT, 128 + SIGQUIT}, {SIGPIPE, 128 + SIGTERM}, {SIGXFSZ, 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        const TempFolder config;
        const fs::path shot = dir / "here.png";
        // A window on SDL's dummy drivers waits through the pause; a headless run would not.
        std::vector<std::string> args{"--keys", "<Enter><Up><shot:" + shot.string() + "><pause:60000>",
                                      "--record", (dir / "r.txt").string()};
#if VORNHAM_CAPTURE
        args.insert(args.end(), {"--capture", (dir / "c.gif").string()});
#endif
        const pid_t child = start(args, [&] {
            dummyWindow(config.path());
            nullStreamsBut(-1);
        });
        const auto until = steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(shot) && steady_clock::now() < until)
            std::this_thread::sleep_for(milliseconds(20));
        kill(child, c.signal);
        // A signal that killed the run or stopped it would show in how it ended.
        if (c.status != 128 + c.signal) kill(child, SIGTERM);
        const Ended ended = waitFor(child, std::chrono::seconds(10));
        EXPECT_EQ(ended.status, c.status) << "signal " << c.signal << ": " << ended.how;
        EXPECT_EQ(recordedKeys(fileText(dir / "r.txt")), "<Enter><Up>") << "signal " << c.signal;
#if VORNHAM_CAPTURE
        EXPECT_TRUE(isWholeGif(fileText(dir / "c.gif"))) << "signal " << c.signal;
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"c.gif", "here.png", "r.txt"}))
            << "signal " << c.signal;
#endif
    }
}

#if VORNHAM_WINDOW_MODULE

namespace {

// The file names of the shared objects mapped into a running process.
std::vector<std::string> mappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string name = fs::path(line.substr(slash)).filename().string();
        if (name.find(".so") != std::string::npos &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

struct MappedRun {
    std::vector<std::string> libraries;
    Ended ended;
};

// Whether a process sleeps, waiting for something.
bool sleeping(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Runs the binary with `options` on SDL's dummy drivers where it waits: a window past the
// intro to a shot and a long pause, a headless run (whose pauses take no time) at the intro
// reading a redirected standard input that stays open. Once it waits, lists what the process
// has mapped, then stops it with SIGTERM, which ends a run normally on every back end
// (status 128 + 15).
MappedRun librariesOfARun(std::vector<std::string> options) {
    TempFolder dir;
    const TempFolder config;
    const fs::path shot = dir / "here.png";
    const bool headless = std::find(options.begin(), options.end(), "--headless") != options.end();
    if (!headless)
        options.insert(options.end(), {"--keys", "<Enter><shot:" + shot.string() + "><pause:60000>"});
    int input[2];
    if (pipe(input) != 0) return {{}, {std::nullopt, "no pipe"}};
    const pid_t child = start(options, [&] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
    });
    close(input[0]);
    const auto until = steady_clock::now() + std::chrono::seconds(30);
    std::error_code ec;
    if (headless) {
        std::this_thread::sleep_for(milliseconds(200));
        while (!sleeping(child) && steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(20));
    } else {
        while (!fs::exists(shot, ec) && steady_clock::now() < until)
            std::this_thread::sleep_for(milliseconds(20));
    }
    MappedRun run{mappedLibraries(child), {}};
    kill(child, SIGTERM);
    run.ended = waitFor(child, std::chrono::seconds(10));
    close(input[1]);
    if (run.ended.status != 128 + SIGTERM) run.ended.how += "; stderr: " + fileText(dir / "err");
    return run;
}

bool maps(const MappedRun& run, const std::string& prefix) {
    return std::any_of(run.libraries.begin(), run.libraries.end(),
                       [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
}

std::string listed(const MappedRun& run) {
    std::string list;
    for (const std::string& name : run.libraries) list += " " + name;
    return list;
}

// The libraries of SDL, the window systems and the sound systems.
const char* const WINDOW_SYSTEM[] = {"vornham-window", "libSDL2",    "libX11",       "libxcb",
                                     "libXext",        "libwayland", "libxkbcommon", "libdecor",
                                     "libpulse",       "libasound",  "libpipewire",  "libdbus"};

}  // namespace

TEST(WindowModule, AHeadlessRunMapsNoWindowOrSoundSystem) {
    const MappedRun run = librariesOfARun({"--headless"});
    EXPECT_EQ(run.ended.status, 128 + SIGTERM) << run.ended.how;
    ASSERT_TRUE(maps(run, "libc.so")) << "no libraries read:" << listed(run);
    for (const char* library : WINDOW_SYSTEM)
        EXPECT_FALSE(maps(run, library)) << library << " in" << listed(run);
}

// The same reading of a window run finds the module and SDL, and a stop signal reaches the
// back end in the module: it shares the program's one stop flag.
TEST(WindowModule, AWindowRunLoadsTheModuleAndStopsOnASignal) {
    const MappedRun run = librariesOfARun({});
    EXPECT_EQ(run.ended.status, 128 + SIGTERM) << run.ended.how;
    EXPECT_TRUE(maps(run, "vornham-window.so")) << listed(run);
    EXPECT_TRUE(maps(run, "libSDL2")) << listed(run);
}

// A copy of the program in bin/ of a folder of its own, with the module beside it, in the
// installed place, missing, or a file that is no module.
TEST(WindowModule, IsFoundFromTheProgramsOwnPlaceAndAProblemWithItIsOneLine) {
    const struct {
        const char* name;
        const char* placed;  // where the module goes, from the program's folder; "" for nowhere
        bool broken;
        int status;
        const char* says;
    } cases[] = {
        {"beside the program", ".", false, 0, ""},
        {"installed", VORNHAM_WINDOW_MODULE_FOLDER, false, 0, ""},
        {"missing", "", false, 1, "no window module"},
        {"not a module", ".", true, 1, "does not load"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        const fs::path program = dir / "bin" / "vornham";
        fs::create_directories(program.parent_path());
        fs::copy_file(VORNHAM_BINARY, program);
        const fs::path module = program.parent_path() / c.placed / "vornham-window.so";
        if (*c.placed) {
            fs::create_directories(module.parent_path());
            if (c.broken) writeFile(module, "not a module\n");
            else fs::copy_file(VORNHAM_WINDOW_MODULE_PATH, module);
        }
        // Started from elsewhere, with the build tree's module in the current folder and on
        // the library path: neither is where the program looks.
        const pid_t child = start(
            {"--keys", "<Enter>x"},
            [&] {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string build = fs::path(VORNHAM_WINDOW_MODULE_PATH).parent_path().string();
            setenv("LD_LIBRARY_PATH", build.c_str(), 1);
            if (chdir(build.c_str()) != 0) _exit(125);
            redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            redirect(STDOUT_FILENO, dir / "out", O_WRONLY | O_CREAT | O_TRUNC);
            redirect(STDERR_FILENO, dir / "err", O_WRONLY | O_CREAT | O_TRUNC);
            },
            program.string());
        const Ended ended = waitFor(child, std::chrono::seconds(30));
        const std::string err = fileText(dir / "err");
        EXPECT_EQ(ended.status, c.status) << c.name << ": " << ended.how << "; " << err;
        if (c.status != 0) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
            EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
            EXPECT_NE(err.find("--headless"), std::string::npos) << c.name << ": " << err;
        }
    }
}

#endif  // VORNHAM_WINDOW_MODULE
