#pragma once

#include <filesystem>
#include <string>

// Takes the older definition of every duplicate the report lists out of its
// model file, into a log beside it (the file's extension replaced by ".bak";
// below the cache folder when the program folder cannot be written to). No
// file outside the library root is opened. False, with the reason, when the
// report or a model file cannot be read or written.
bool DeduplicateLibrary(const std::filesystem::path& libraryRoot, const std::filesystem::path& report,
                        std::string& error);
