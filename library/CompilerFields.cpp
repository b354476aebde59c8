#include "library/CompilerFields.h"

#include "platform/core/Strings.h"

#include <algorithm>

namespace
{

bool IsFieldBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Trimmed in place: most lines are already, and a keyword is tried against
// every line many times.
void Trim(std::string& line)
{
    std::size_t last = line.size();
    while (last > 0 && IsFieldBlank(line[last - 1]))
        --last;
    line.erase(last);
    std::size_t first = 0;
    while (first < line.size() && IsFieldBlank(line[first]))
        ++first;
    line.erase(0, first);
}

void CutAfterFirstOf(std::string& line, std::string_view separators)
{
    const std::size_t separator = line.find_first_of(separators);
    if (separator == std::string::npos)
        line.clear();
    else
        line.erase(0, separator + 1);
    Trim(line);
}

} // namespace

bool StripKeyword(std::string& line, std::string_view keyword)
{
    Trim(line);
    if (line.size() < keyword.size() || !platform::EqualsNoCase(std::string_view(line).substr(0, keyword.size()), keyword))
        return false;
    line.erase(0, keyword.size());
    Trim(line);
    return true;
}

double ReadFloatField(std::string& line, double scale)
{
    const double value = platform::ParseDouble(line) * scale;
    CutAfterFirstOf(line, std::string_view(":/,\t ", 5));
    return value;
}

double ReadNumberField(std::string& line, double scale, bool floatMode, bool forceInteger)
{
    if (floatMode && !forceInteger)
        return ReadFloatField(line, scale);
    const double value = platform::ParseInt(line) * scale;
    CutAfterFirstOf(line, std::string_view(":/,.\t ", 6));
    return value;
}

std::string QuotedText(std::string_view text)
{
    const std::size_t first = text.find('"');
    const std::size_t second = first == std::string_view::npos ? first : text.find('"', first + 1);
    if (second == std::string_view::npos)
        return {};
    return std::string(text.substr(first + 1, second - first - 1));
}

std::int32_t WholeNumber(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}
