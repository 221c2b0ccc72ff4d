// Files through the C library's streams. The native programs use these rather than the C++
// ones, whose locales and formatting would otherwise be most of a static program's size.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file, closed when it goes; closeWhole closes it and says whether all went well.
using File = std::unique_ptr<std::FILE, CloseFile>;

// Closes `file` (not null): false when a write to it had failed (its error indicator is set)
// or the close itself failed.
bool closeWhole(File file);

// Writes `bytes` as the whole file at `path`, replacing what was there: an empty string, or
// the system's words for why it could not be opened, written or closed.
std::string writeWholeFile(const std::string& path, std::string_view bytes);
