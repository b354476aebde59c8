#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The external to-do list: a plain text file that a layout names, so that
// several people or layouts share one list. The name comes with the layout,
// from whoever made it, so only a regular file is read or written, and a
// change replaces the file whole (new file beside it, renamed over it).

// The file's bytes; none, with `error` set, when the path names no regular
// file or it cannot be read.
std::optional<std::string> ReadExternalToDoFile(const std::filesystem::path& path, std::string* error);

// `edit` changes the file's present bytes (none when the file does not exist
// yet) and the result replaces the file. False, with `error` set, when the
// path names something other than a regular file or the file cannot be read
// or replaced; the file is then as it was.
bool RewriteExternalToDoFile(const std::filesystem::path& path, const std::function<void(std::string&)>& edit,
                             std::string* error);

// The lines of the file without their line ends ("\n" or "\r\n").
std::vector<std::string_view> ToDoFileLines(std::string_view bytes);

// Takes out every line equal to `line` (given without its line end); the
// lines kept each end with "\n".
void RemoveToDoLines(std::string& bytes, std::string_view line);

// Adds lines (each ending with "\n") at the end, after a line end for a last
// line that had none.
void AppendToDoLines(std::string& bytes, std::string_view lines);
