// The few operations on folders, file names and kinds of file that the files the program
// reads and writes need (the settings file, the shots, the recording and the capture, each
// written beside its place and renamed into it whole). One implementation per host system:
// folders.cpp (POSIX: the C++ library's file system and the system's calls) and
// win32/folders.cpp (the system's own calls: in a static Windows program the library's file
// system brings in its conversions and with them the C++ locales, most of the program's size).
#pragma once

#include <cstddef>
#include <cstdio>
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
// string, or one line saying why not. `from` may be a temporary file still open for writing.
std::string replaceFile(const std::string& from, const std::string& to);

// What tells one file from another, to find one file given two names: the same text for two
// names of one file (a symbolic or hard link, "./x" and "x"), different texts for different
// files. A file that is there is known by its device and file number (on Windows the volume's
// serial number and the file's index); one not there yet by its folder's identity and its own
// name (on Windows in any case of letters); one whose folder is not there either by its
// absolute name.
std::string fileIdentity(const std::string& path);

// What a file written at a path replaces. Symbolic links are followed to the name they end
// at, so that the file they name is written and the links stay (a link that names nothing
// yet names where the file is made; Windows's links are not followed).
struct FileTarget {
    enum class Kind {
        missing,  // nothing there yet (or the folder is missing: making the file says so)
        regular,  // a file, to be replaced whole
        folder,   // cannot be written
        device,   // a device, a pipe or a socket: written straight, there is nothing to keep
    };
    std::string path;  // the name the links end at
    Kind kind = Kind::missing;
    std::string error;  // when not empty, the system's reason that `path` cannot be looked at
};
FileTarget fileTarget(const std::string& path);

// Without changing anything, whether a file could be written at `path` as it stands: an
// empty string, or the system's reason why not (a missing or read-only folder, a read-only
// file, a folder in the way). A file that may not be written is not replaced by a new one
// either, as it would be opened for writing.
std::string whyNotWritable(const std::string& path);

// The temporaries of the file at `target` are named "TARGET.vornham-partial-" and six letters
// or digits, beside it.
inline constexpr const char* TEMPORARY_MARK = ".vornham-partial-";
inline constexpr std::size_t TEMPORARY_LETTERS = 6;
// A name of that pattern that differs from call to call (one taken is tried again). The same
// on every host: in files.cpp.
std::string temporaryName(const std::string& target);

// A new empty temporary beside `target` (a regular file or missing), open for writing and
// marked as in use by this process for as long as it is open, with the permission bits (and,
// where the system lets it, the owner) of the file at `target` when there is one, else those
// a new file gets. Returns an empty string with `file` and `path` set, or the system's reason
// (`file` then null): a folder that cannot be written, or a target this process may not
// write.
struct OpenedTemporary {
    std::FILE* file = nullptr;
    std::string path;
};
std::string openTemporaryBeside(const std::string& target, OpenedTemporary& made);

// Removes the temporaries of `target` that no process is writing any more: the leftovers of
// a run killed before it could finish one. Whatever cannot be removed is left.
void removeLeftoverTemporaries(const std::string& target);

// Asks the system to put the bytes written to `file` (already flushed) on the disk: an empty
// string, or the system's reason (a device error, a full disk found late).
std::string syncToDisk(std::FILE* file);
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
