// Random command lines through parseOptions: never a crash, and either one error or options
// that hold only values the program can use. Arguments are the input split at NUL bytes; a
// --keys-file names a file this target writes itself, so no other file is ever read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options.h"

namespace {

[[noreturn]] void wrong(const char* what, const std::vector<std::string>& args) {
    std::fprintf(stderr, "parseOptions: %s for:", what);
    for (const std::string& a : args) std::fprintf(stderr, " [%s]", a.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

// The file every --keys-file reads; an argument that names any other file is pointed at it
// (or at a file that does not exist, to reach the error).
const std::string& keysFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vornham-fuzz-keys-" + std::to_string(getpid()))).string();
    return path;
}

std::string confined(std::string_view value) {
    if (value.empty()) return std::string(value);
    return value.front() == '!' ? keysFile() + ".missing" : keysFile();
}

// Points every --keys-file at the confined files, whether its value is inline or follows.
std::vector<std::string> confine(std::vector<std::string> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--keys-file" && i + 1 < args.size()) {
            args[i + 1] = confined(args[i + 1]);
            ++i;
        } else if (a.starts_with("--keys-file=")) {
            args[i] = "--keys-file=" + confined(std::string_view(a).substr(12));
        }
    }
    return args;
}

void checkOptions(const Options& o, const std::vector<std::string>& args) {
    if (o.scale < 0 || o.scale > 16) wrong("scale out of range", args);
    if (o.clock) {
        const TimeOfDay& t = *o.clock;
        if (t.hours < 0 || t.hours > 23 || t.minutes < 0 || t.minutes > 59 || t.seconds < 0 ||
            t.seconds > 59 || t.hundredths < 0 || t.hundredths > 99)
            wrong("clock out of range", args);
    }
    if (o.shotDir && o.shotDir->empty()) wrong("empty shot folder", args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The part after the first "\0\0" is the content of the keys file.
    const std::size_t split = input.find(std::string_view("\0\0", 2));
    const std::string_view line = input.substr(0, split);
    const std::string_view keys = split == std::string_view::npos ? std::string_view()
                                                                  : input.substr(split + 2);
    std::ofstream(keysFile(), std::ios::binary | std::ios::trunc)
        .write(keys.data(), static_cast<std::streamsize>(keys.size()));

    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= line.size() && !line.empty()) {
        std::size_t end = line.find('\0', start);
        if (end == std::string_view::npos) end = line.size();
        args.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    args = confine(std::move(args));
    const ParsedOptions parsed = parseOptions(args);
    if (parsed.error.empty()) checkOptions(parsed.options, args);
    return 0;
}
