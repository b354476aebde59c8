#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Model files are Windows-1252 text; the text view holds UTF-8. A file keeps
// the line ends it has: new lines take the kind its first line end is.
struct ModelFileText
{
    std::string utf8;
    bool crlf = true;
};

// Nothing when the file cannot be read.
std::optional<ModelFileText> ReadModelFile(const std::filesystem::path& file);
// Written in Windows-1252 by temporary file and rename; `error` says why not.
bool WriteModelFile(const std::filesystem::path& file, const std::string& utf8, std::string* error = nullptr);

// The file of a stored model path the library gives (index lines and type
// lists come from other people): only a file below the program folder;
// empty otherwise or when there is none.
std::filesystem::path LibraryModelFile(const std::string& stored);
// The same for a folder of the library.
std::filesystem::path LibraryFolder(const std::string& stored);
