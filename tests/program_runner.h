// Runs of the real binary for the tests: the binary run through the shell with its streams
// redirected to files.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_folder.h"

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
    TempFolder dir;
    std::string command = shellQuoted(VORNHAM_BINARY);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " <" + shellQuoted(input) + " >" + shellQuoted((dir / "out").string()) + " 2>" +
               shellQuoted((dir / "err").string());
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(dir / "out"), fileText(dir / "err")};
}
