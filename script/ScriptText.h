#pragma once

#include <string_view>

// Trimming as the script compiler does it: lines lose their blanks (and the
// carriage return of a stored line end), whole texts their line breaks too.
inline std::string_view TrimAny(std::string_view text, std::string_view characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

inline std::string_view TrimBlanks(std::string_view text)
{
    return TrimAny(text, " \t\r");
}

inline std::string_view TrimBlanksAndLines(std::string_view text)
{
    return TrimAny(text, " \t\r\n");
}
