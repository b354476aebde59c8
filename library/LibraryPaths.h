#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Model paths are kept as the library files store them: Windows-1252 text
// with backslashes, rooted at the file system's root and without a drive.

// The stored form of a path on disk.
std::string StoredPathText(const std::filesystem::path& path);

// A folder as stored paths begin with it, without a trailing backslash;
// empty for an empty path.
std::string StoredFolderText(const std::filesystem::path& folder);

// The program folder as the library's stored paths begin with it.
std::string StoredProgramFolder();

// Where a stored model path lies on disk. Below the program folder the rest
// of the path is matched ignoring letter case, as the library's own file
// system did; a drive letter in front is dropped. A path outside the program
// folder (the index files of a program folder copied elsewhere name the
// original) is found in this program's library by what follows the library
// folder it names, never outside; the compiled models of a program folder
// that cannot be written to are found where CacheCopyOf keeps them. Empty
// when nothing there matches.
std::filesystem::path DiskPathOf(const std::string& stored);

// A stored path as DiskPathOf finds it, relative to the program folder
// (without a leading backslash): the path another installation's index
// gives a file has the one of this library's file. Empty when nothing below
// the program folder matches.
std::string StoredBelowProgramFolder(const std::string& stored);

// The folder part of a stored path, up to and including its last backslash;
// empty when it has none.
std::string StoredFolderOf(const std::string& stored);

// The folder of a stored path on disk, found as DiskPathOf finds paths, with
// a separator at its end, as the texture lookup takes the folder of a model
// file; empty when it finds none.
std::string DiskFolderOf(const std::string& stored);

// A regular file of that name below the folder (letter case ignored, names
// that would leave the folder refused): a folder of that name would open and
// then fail on the first read.
std::optional<std::filesystem::path> RegularFileUnder(const std::filesystem::path& folder, const std::string& name);

// The same, for a file about to be written: the file as it really lies, and
// nothing when a symbolic link on the way leads out of the folder.
std::optional<std::filesystem::path> RegularFileInside(const std::filesystem::path& folder,
                                                       const std::string& name);

// Where an installed program, whose folder cannot be written to, keeps a file
// that belongs below the program folder at that relative path: the same path
// below $XDG_CACHE_HOME/Tallowind (~/.cache for an unset XDG_CACHE_HOME).
// Empty for a program folder that can be written to.
std::filesystem::path CacheCopyOf(const std::string& fileName);
