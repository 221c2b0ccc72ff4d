// The few operations on folders and file names that the settings file and the command line
// need. One implementation per host system: folders.cpp (the C++ library's file system) and
// win32/folders.cpp (the system's own calls: in a static Windows program the library's file
// system brings in its conversions and with them the C++ locales, most of the program's size).
#pragma once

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

// What tells one file from another, to find one file given two names: the same text for two
// names of one file (a symbolic or hard link, "./x" and "x"), different texts for different
// files. A file that is there is known by its device and file number (on Windows the volume's
// serial number and the file's index); one not there yet by its folder's identity and its own
// name (on Windows in any case of letters); one whose folder is not there either by its
// absolute name.
std::string fileIdentity(const std::string& path);
