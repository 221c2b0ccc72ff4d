// The few operations on folders, file names and kinds of file that the settings file and the
// command line need. One implementation per host system: folders.cpp (the C++ library's file
// system and POSIX calls) and win32/folders.cpp (the system's own calls: in a static Windows
// program the library's file system brings in its conversions and with them the C++ locales,
// most of the program's size).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The absolute name of `folder` (not empty), its "." and ".." parts and doubled separators
// taken out and no separator at its end unless it is a root; empty when it cannot be made
// (the current folder is not known).
std::string absoluteFolder(const std::string& folder);

// Makes the folder that holds `path`, and every folder above it that is missing, each one it
// makes open to the user alone where the system has such permissions. Returns an empty
// string, or one line saying why not (a file in the way, no permission).
std::string makeFoldersFor(const std::string& path);

// Whether something (a file, a folder) is at `path`.
bool pathExists(const std::string& path);

// Renames the file `from` to `to`, replacing a file already there at once. Returns an empty
// string, or one line saying why not.
std::string replaceFile(const std::string& from, const std::string& to);

// How the environment is read: std::getenv, or a table in tests. Null for a variable not set.
using EnvironmentVariable = std::function<const char*(const char*)>;

// The file `name` (a relative name, '/' between its parts) among the user's configuration
// files, by the host's convention; empty when it cannot be made:
//   POSIX: $XDG_CONFIG_HOME/name when that is an absolute path, else $HOME/.config/name when
//          HOME is one;
//   Windows: %APPDATA%\name, each '/' made '\', when APPDATA is an absolute path ("C:\..." or
//          "\\server\share...").
std::string configurationFile(const std::string& name, const EnvironmentVariable& variable);

// What reading a file whole found.
struct FileRead {
    enum class Kind {
        whole,       // `bytes` holds the whole file
        missing,     // nothing is there
        notRegular,  // a folder, a FIFO, a device, a socket: never opened to wait on
        tooLong,     // more than the limit asked for
        failed,      // the system refused; `why` says so in its words
    };
    Kind kind = Kind::missing;
    std::string bytes;
    std::string why;
};

// Reads the file at `path` (through links) when it is a regular file of at most `limit` bytes.
// Nothing that is not a regular file is ever read or waited on, even when one takes the file's
// place while it is being opened.
FileRead readRegularFile(const std::string& path, std::size_t limit);

// Whether there is a file at `path` (through links) that its owner made read-only (which holds
// for the administrator too) or that the system would not let this user write.
bool readOnlyFile(const std::string& path);
