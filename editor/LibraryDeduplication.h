#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Takes the older definition of every duplicate the report lists out of its
// model file, into a log beside it (the file's extension replaced by ".bak";
// below the cache folder when the program folder cannot be written to). The
// report is the text of a check just run: a report file lying in the library
// may be anyone's. No file outside the library root is opened for rewriting,
// through a symbolic link either. False, with the reason, when a model file
// cannot be read or written.
bool DeduplicateLibrary(const std::filesystem::path& libraryRoot, std::string_view report,
                        std::string& error);
