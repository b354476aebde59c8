/*
 * Reads the external to-do list and rewrites it as a whole: the contents are loaded, an edit
 * changes them in memory, and the result replaces the file. The functions on lines work on the
 * bytes alone and touch no file. Failures are described in a string the caller may leave null.
 */
#include "ui/ToDoFile.h"

#include "platform/core/ReplaceFile.h"

#include <fstream>
#include <iterator>

namespace
{

// True also for a missing file, with exists false, so each caller decides what absence means: an
// error when reading, empty contents when rewriting.
bool IsRegularFile(const std::filesystem::path& path, bool& exists, std::string* error)
{
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    exists = std::filesystem::exists(status);
    if (!exists || std::filesystem::is_regular_file(status))
        return true;
    if (error != nullptr)
        *error = path.string() + " is not a regular file";
    return false;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad())
    {
        if (error != nullptr)
            *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::string> ReadExternalToDoFile(const std::filesystem::path& path, std::string* error)
{
    bool exists = false;
    if (!IsRegularFile(path, exists, error))
        return std::nullopt;
    if (!exists)
    {
        if (error != nullptr)
            *error = path.string() + " does not exist";
        return std::nullopt;
    }
    return ReadBytes(path, error);
}

bool RewriteExternalToDoFile(const std::filesystem::path& path, const std::function<void(std::string&)>& edit,
                             std::string* error)
{
    bool exists = false;
    if (!IsRegularFile(path, exists, error))
        return false;
    std::string bytes;
    if (exists)
    {
        // A failed read returns before edit runs, so an existing list is not replaced by one built
        // from nothing.
        std::optional<std::string> present = ReadBytes(path, error);
        if (!present)
            return false;
        bytes = std::move(*present);
    }
    edit(bytes);
    return platform::ReplaceFileContents(path, bytes, error);
}

// The views point into the caller's bytes and must not outlive them. An empty line in the middle
// is kept, while a final "\n" adds none: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> ToDoFileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty())
    {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // npos + 1 wraps to 0, which would remove nothing and loop for ever on a last line without
        // "\n".
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

void RemoveToDoLines(std::string& bytes, std::string_view line)
{
    std::string kept;
    for (std::string_view present : ToDoFileLines(bytes))
    {
        if (present == line)
            continue;
        kept += present;
        kept += '\n';
    }
    // Assigned only after the loop, as the views read there point into bytes. Every kept line now
    // ends in "\n": "a\r\nb" without "a" becomes "b\n".
    bytes = std::move(kept);
}

void AppendToDoLines(std::string& bytes, std::string_view lines)
{
    // Ends an unfinished last line first, or the new text would run on from it.
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += '\n';
    bytes += lines;
}
