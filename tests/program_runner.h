// Runs of the real binary for the tests: the binary run through the shell with its streams
// redirected to files.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "platform/input/script.h"
#include "temp_folder.h"

inline std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The keys of a recording in the key notation, without its header, checks and line breaks;
// "unreadable" when it is no script.
inline std::string recordedKeys(const std::string& recording) {
    const ParsedScript parsed = parseScript(recording);
    if (parsed.error) return "unreadable";
    std::string keys;
    for (const ScriptStep& step : parsed.steps)
        if (const auto* key = std::get_if<KeyEvent>(&step)) keys += notationOf(*key);
    return keys;
}

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Runs the binary with `args`, standard input from the file `input`, and standard output and
// error caught in files, so that both count as redirected; `environment` ("NAME=value") is
// added to the tests' own.
inline ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input = "/dev/null",
                                const std::vector<std::string>& environment = {}) {
    TempFolder dir;
    std::string command;
    if (!environment.empty()) {
        command = "env";
        for (const std::string& e : environment) command += " " + shellQuoted(e);
        command += " ";
    }
    command += shellQuoted(VORNHAM_BINARY);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " <" + shellQuoted(input) + " >" + shellQuoted((dir / "out").string()) + " 2>" +
               shellQuoted((dir / "err").string());
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(dir / "out"), fileText(dir / "err")};
}
