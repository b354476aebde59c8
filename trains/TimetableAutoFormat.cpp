#include "trains/TimetableAutoFormat.h"

#include "library/ModelText.h"

namespace
{

std::string FormatLine(const std::string& text)
{
    std::string line = TrimmedText(text);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return line;
    // The hour stands in the two places before the colon; the place name
    // ends at the blanks before it.
    std::size_t left = colon >= 2 ? colon - 2 : 0;
    while (left > 0 && static_cast<unsigned char>(line[left - 1]) < '!')
        --left;
    return line.substr(0, left) + "\t*" + line.substr(line.rfind(':'));
}

} // namespace

std::string AutoFormatTimetable(const std::string& text)
{
    std::string formatted;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (start > 0)
            formatted += "\r\n";
        formatted += FormatLine(text.substr(start, end - start));
        start = end + 1;
    }
    return TrimmedText(formatted);
}
