#include "editor/LibraryDeduplication.h"

#include "editor/LibraryCheck.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <fstream>
#include <optional>
#include <system_error>

namespace
{

constexpr std::string_view DuplicateRedFont = "<font color=\"red\">";
constexpr std::string_view CellEnd = "</td>";

struct DuplicateRow
{
    std::string name;
    // The older file, and the one it was found against.
    std::string older;
    std::string other;
};

std::string Without(std::string text, std::initializer_list<std::string_view> pieces)
{
    for (const std::string_view piece : pieces)
        platform::ReplaceAll(text, piece, "");
    return text;
}

std::string CellText(const std::string& cell)
{
    return UnescapeHtml(TrimmedText(Without(cell, {"<tr>", "<td style=\"background-color: #ccccff\">", "<td>",
                                                   "</td>", "</tr>", DuplicateRedFont, "</font>"})));
}

// Only duplicate rows: their first cell is a model name, which the check
// writes in lower case; syntax rows and the legend carry the red font too.
std::optional<DuplicateRow> ReadDuplicateRow(const std::string& line)
{
    if (line.rfind("<tr>", 0) != 0 || line.find(DuplicateRedFont) == std::string::npos)
        return std::nullopt;
    const std::size_t first = line.find(CellEnd);
    const std::size_t second =
        first == std::string::npos ? first : line.find(CellEnd, first + CellEnd.size());
    if (second == std::string::npos)
        return std::nullopt;
    const std::string name = CellText(line.substr(0, first));
    if (name.empty() || name != platform::ToLower(name))
        return std::nullopt;
    const std::string middle = line.substr(first + CellEnd.size(), second - first - CellEnd.size());
    const std::string rest = line.substr(second + CellEnd.size());
    const bool middleRed = middle.find(DuplicateRedFont) != std::string::npos;
    DuplicateRow row{name, CellText(middleRed ? middle : rest), CellText(middleRed ? rest : middle)};
    if (row.older.empty())
        return std::nullopt;
    return row;
}

std::filesystem::path LogPathOf(const std::filesystem::path& libraryRoot, const std::filesystem::path& model)
{
    std::filesystem::path log = model;
    log.replace_extension(".bak");
    // The model is named as it really lies: so is the root.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(libraryRoot, error);
    const std::filesystem::path cacheCopy = CacheCopyOf(log.lexically_relative(root).string());
    return cacheCopy.empty() ? log : cacheCopy;
}

// Moves the definition out of the model text into the log text: with the
// lines between the last "[end]" before it and its "name" line (its
// comments), up to and including its own "[end]". Where one file defines
// the name twice, the second is the older copy; otherwise the first.
bool RemoveDefinition(const std::string& text, const std::string& name, int occurrence, std::string& model,
                      std::string& log)
{
    int seen = 0;
    bool removing = false;
    bool removed = false;
    std::size_t afterLastEnd = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = TrimmedText(std::string_view(text).substr(start, end - start));
        start = end + 1;
        const bool endLine = platform::EqualsNoCase(line, "[end]");
        if (removing)
        {
            log += line + "\n";
            removing = !endLine;
            continue;
        }
        if (platform::EqualsNoCase(line.substr(0, 4), "name") && line.size() > 5 &&
            platform::EqualsNoCase(TrimmedText(std::string_view(line).substr(5)), name) &&
            ++seen == occurrence)
        {
            log += model.substr(afterLastEnd);
            model.resize(afterLastEnd);
            log += line + "\n";
            removing = !endLine;
            removed = true;
            continue;
        }
        model += line + "\n";
        if (endLine)
            afterLastEnd = model.size();
    }
    return removed;
}

bool AppendToLog(const std::filesystem::path& log, const std::string& text, std::string& error)
{
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::symlink_status(log, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    {
        error = "Can't open file " + platform::FileNameInText(log.string());
        return false;
    }
    std::filesystem::create_directories(log.parent_path(), ignored);
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << text;
    out.close();
    if (!out)
    {
        error = "Can't open file " + platform::FileNameInText(log.string());
        return false;
    }
    return true;
}

bool Deduplicate(const std::filesystem::path& libraryRoot, const DuplicateRow& row, std::string& error)
{
    // Through a link the report's path may lead anywhere: only a file that
    // really lies in the library is rewritten, and its log beside it.
    const std::optional<std::filesystem::path> file = RegularFileInside(libraryRoot, row.older);
    const std::optional<std::string> text = file ? ReadFileBytes(*file) : std::nullopt;
    if (!text)
    {
        error = "Can't open file " + row.older;
        return false;
    }
    std::string model;
    std::string log;
    const int occurrence = platform::EqualsNoCase(row.older, row.other) ? 2 : 1;
    // Run twice, the report names definitions already gone.
    if (!RemoveDefinition(*text, row.name, occurrence, model, log))
        return true;
    model += "\n## removed: " + row.name + " ##\n\n";
    // The log first: what leaves the model file is kept before it goes.
    if (!AppendToLog(LogPathOf(libraryRoot, *file), log, error))
        return false;
    std::string why;
    if (!platform::ReplaceFileContents(*file, model, &why))
    {
        error = "Can't open file " + row.older + ": " + platform::FileNameInText(why);
        return false;
    }
    return true;
}

} // namespace

bool DeduplicateLibrary(const std::filesystem::path& libraryRoot, std::string_view report, std::string& error)
{
    std::size_t start = 0;
    while (start < report.size())
    {
        std::size_t end = report.find('\n', start);
        if (end == std::string_view::npos)
            end = report.size();
        const std::optional<DuplicateRow> row =
            ReadDuplicateRow(std::string(report.substr(start, end - start)));
        start = end + 1;
        if (row && !Deduplicate(libraryRoot, *row, error))
            return false;
    }
    return true;
}
