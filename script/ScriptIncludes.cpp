/*
 * Replaces include lines in a script by the text of the files they name. ExpandScriptIncludes
 * hands the text to one IncludeExpander, whose Expand copies plain text through and calls itself
 * for the contents that ReadInclude returns. The limits on number, depth and size are kept in
 * members, so they hold across the whole recursion and not per file. ReadInclude pushes a file
 * onto open_ when it succeeds and Expand pops it, so open_ holds exactly the chain of files being
 * expanded.
 */
#include "script/ScriptIncludes.h"

#include "app/ScriptOutput.h"
#include "platform/core/Paths.h"
#include "script/ScriptText.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

constexpr std::string_view IncludeWord = "#include";
constexpr int MaxIncludeDepth = 16;
// Bytes read from include files for one script, all files together.
constexpr std::size_t MaxIncludedLength = 4 * 1024 * 1024;
constexpr int MaxIncludes = 1000;

void ReportIncludeError(const std::string& message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

// The include's file name: the rest of its line, trimmed, without one
// leading and one trailing double quote.
std::string IncludeName(std::string_view line)
{
    // Blanks are trimmed before the quotes, so a quote after leading spaces is still found. The
    // quotes need not pair up: a name with just one loses that one.
    std::string_view name = TrimBlanks(line);
    if (name.starts_with('"'))
        name.remove_prefix(1);
    if (name.ends_with('"'))
        name.remove_suffix(1);
    return std::string(name);
}

class IncludeExpander
{
public:
    explicit IncludeExpander(std::filesystem::path programFolder) : programFolder_(std::move(programFolder))
    {
    }

    // The text with its includes expanded, in the order the lines stand; false
    // when an include failed (already reported).
    bool Expand(std::string_view text, std::string& out);

private:
    std::optional<std::string> ReadInclude(const std::string& name);

    std::filesystem::path programFolder_;
    std::vector<std::filesystem::path> open_;
    int includes_ = 0;
    std::size_t length_ = 0;
};

// The word is found anywhere in the text, not just at the start of a line. With a file holding
// "x", the text "a\n#include f\nc" becomes "a\nx\n\n\nc".
bool IncludeExpander::Expand(std::string_view text, std::string& out)
{
    std::size_t from = 0;
    for (std::size_t at = text.find(IncludeWord); at != std::string_view::npos;
         at = text.find(IncludeWord, from))
    {
        out.append(text.substr(from, at - from));
        const std::size_t nameStart = at + IncludeWord.size();
        std::size_t lineEnd = text.find_first_of("\r\n", nameStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string name = IncludeName(text.substr(nameStart, lineEnd - nameStart));
        const std::optional<std::string> contents = ReadInclude(name);
        if (!contents)
            return false;
        const bool expanded = Expand(*contents, out);
        // Popped before the result is looked at, so that each successful ReadInclude is matched by
        // one pop on both paths.
        open_.pop_back();
        if (!expanded)
            return false;
        out += '\n';
        // Stops at the line end, not past it, so the include line's own terminator is copied with
        // the text that follows.
        from = lineEnd;
    }
    out.append(text.substr(from));
    return true;
}

// Pushes the file onto the chain of open includes when it can be read.
std::optional<std::string> IncludeExpander::ReadInclude(const std::string& name)
{
    if (!platform::IsSafeRelativePath(name))
    {
        ReportIncludeError("Include refused, not a file of the scripts folder: " + name);
        return std::nullopt;
    }
    // includes_ counts all attempts for the script, open_ only the present nesting. Sixteen files
    // may be open at once; an include inside the sixteenth is refused.
    if (++includes_ > MaxIncludes || static_cast<int>(open_.size()) >= MaxIncludeDepth)
    {
        ReportIncludeError("Too many includes: " + name);
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> path =
        platform::ResolveUnder(programFolder_, "scripts\\" + name);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error))
    {
        ReportIncludeError("Cannot open include file: " + name);
        return std::nullopt;
    }
    for (const std::filesystem::path& open : open_)
    {
        // Compares the files themselves rather than their spelling, so another path to the same
        // file counts too. Including a file twice in succession is allowed, as it has left open_
        // by then.
        if (std::filesystem::equivalent(open, *path, error))
        {
            ReportIncludeError("Include cycle: " + name);
            return std::nullopt;
        }
    }
    const std::uintmax_t size = std::filesystem::file_size(*path, error);
    // Subtracting from the limit avoids an overflowing sum, and the min keeps the unsigned
    // difference from wrapping. With 3 MiB already read, a file of up to 1 MiB still fits.
    if (error || size > MaxIncludedLength - std::min(length_, MaxIncludedLength))
    {
        ReportIncludeError("Script too large after includes: " + name);
        return std::nullopt;
    }
    std::ifstream file(*path, std::ios::binary);
    std::string raw(static_cast<std::size_t>(size), '\0');
    // A file that has become shorter since its size was taken fails here rather than leaving null
    // characters in the text.
    if (!file.read(raw.data(), static_cast<std::streamsize>(raw.size())))
    {
        ReportIncludeError("Cannot open include file: " + name);
        return std::nullopt;
    }
    length_ += raw.size();
    // Lines joined again, each followed by a line feed and without the
    // carriage return of a stored line end.
    std::string joined;
    joined.reserve(raw.size() + 1);
    std::size_t start = 0;
    // "a\r\nb" becomes "a\nb\n": a last line without a line feed gains one, and an empty file
    // gives empty text.
    while (start < raw.size())
    {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos)
            end = raw.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && raw[lineEnd - 1] == '\r')
            --lineEnd;
        joined.append(raw, start, lineEnd - start);
        joined += '\n';
        start = end + 1;
    }
    open_.push_back(*path);
    return joined;
}

} // namespace

std::optional<std::string> ExpandScriptIncludes(std::string text, const std::filesystem::path& programFolder)
{
    if (text.find(IncludeWord) == std::string::npos)
        return text;
    IncludeExpander expander(programFolder);
    std::string out;
    // Text gathered before the failure is dropped, so a caller never gets a half-expanded script.
    if (!expander.Expand(text, out))
        return std::nullopt;
    return out;
}
