// Files and runs of the real binary for the tests: a fresh folder per test, a file's bytes,
// and the binary run through the shell with its streams redirected to files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh, empty folder for one test's files, apart from those of tests running beside it.
inline std::filesystem::path scratch(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("vornham-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Runs the binary with `args`, standard input from the file `input`, and standard output and
// error caught in files, so that both count as redirected.
inline ProgramResult runProgram(const std::vector<std::string>& args,
                                const std::string& input = "/dev/null") {
    std::filesystem::path dir = scratch("run");
    std::string command = shellQuoted(VORNHAM_BINARY);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " <" + shellQuoted(input) + " >" + shellQuoted((dir / "out").string()) + " 2>" +
               shellQuoted((dir / "err").string());
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(dir / "out"), fileText(dir / "err")};
}
