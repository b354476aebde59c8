#include "trains/Timetable.h"

#include "common/DeleteChain.h"
#include "common/StatusText.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

#include <string_view>

namespace
{

// Blanks, tabs and line ends alike.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void EraseAll(std::string& text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
}

// Groups from "{" to "}" are comments; an unclosed one runs to the end.
void EraseComments(std::string& text)
{
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open))
    {
        const std::size_t close = text.find('}', open);
        text.erase(open, close == std::string::npos ? std::string::npos : close + 1 - open);
    }
}

} // namespace

cTimetable::cTimetable(std::string routeName) : routeName_(std::move(routeName)) {}

cTimetable::~cTimetable()
{
    DeleteChain(next_, &cTimetable::next_);
}

bool cTimetable::HasEntry(const std::string& route, const std::string& location) const
{
    if (location.empty())
        return false;
    const cTimetable* entry = this;
    while (entry && !platform::EqualsNoCase(entry->routeName_, route))
        entry = entry->next_;
    if (!entry)
        return false;
    const int found = FindTimetableLine(entry->text_, location);
    if (found < 0)
        return false;

    // The line as FindTimetableLine matched it: blanks and line ends before
    // it skipped, then the location itself.
    std::string_view line(entry->text_);
    line.remove_prefix(static_cast<std::size_t>(found));
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    line.remove_prefix(location.size());
    line = line.substr(0, line.find('\n'));
    std::string departures(line);
    EraseAll(departures, "[up]");
    EraseAll(departures, "[dn]");
    EraseComments(departures);
    return !TrimBlanks(departures).empty();
}

void cTimetable::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        ShowStatus("Storing Timetable");
        for (cTimetable* entry = this; entry; entry = entry->next_)
        {
            archive << std::uint8_t{1} << entry->text_ << entry->routeName_;
            archive << static_cast<std::uint8_t>(entry->next_ ? 1 : 0);
        }
        return;
    }

    ShowStatus("Loading Timetable");
    cTimetable* entry = this;
    while (entry->next_)
        entry = entry->next_;
    if (!entry->routeName_.empty())
    {
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
    for (;;)
    {
        std::uint8_t marker = 0;
        std::uint8_t another = 0;
        archive >> marker >> entry->text_ >> entry->routeName_ >> another;
        if (another == 0)
            return;
        entry->next_ = new cTimetable("");
        entry = entry->next_;
    }
}

int FindTimetableLine(const std::string& text, const std::string& key)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t lineFeed = text.find('\n', start + 1);
        const std::size_t end = lineFeed == std::string::npos ? text.size() : lineFeed;
        const std::string_view line = TrimBlanks(std::string_view(text).substr(start, end - start));
        if (line.substr(0, key.size()) == key && (line.size() == key.size() || IsBlank(line[key.size()])))
            return static_cast<int>(start);
        if (lineFeed == std::string::npos)
            break;
        start = lineFeed;
    }
    return -1;
}
