#include "common/XmlEscape.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace
{

// The blanks the reader trims from the ends of a value besides line
// breaks, which are always written as references.
constexpr std::string_view TrimmedBlanks = " \t\v\f";

constexpr std::array<std::pair<std::string_view, char>, 5> NamedEntities = {{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
}};

// The character of a reference's name (what lies between '&' and ';').
std::optional<char> ReferencedCharacter(std::string_view name)
{
    for (const auto& [entity, character] : NamedEntities)
    {
        if (name == entity)
        {
            return character;
        }
    }
    if (name.size() < 2 || name.front() != '#')
    {
        return std::nullopt;
    }
    name.remove_prefix(1);
    int base = 10;
    if (name.front() == 'x' || name.front() == 'X')
    {
        base = 16;
        name.remove_prefix(1);
    }
    // Texts are 8-bit: a code above 255 has no character here.
    unsigned code = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), code, base);
    if (name.empty() || error != std::errc() || end != name.data() + name.size() || code == 0 || code > 255)
    {
        return std::nullopt;
    }
    return static_cast<char>(code);
}

} // namespace

std::string DecodeXmlText(std::string_view text)
{
    // Longer than any reference this reads ("&#x000FF;" and the like).
    constexpr std::size_t LongestName = 10;
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t next = 0;
    while (next < text.size())
    {
        const char c = text[next];
        if (c == '&')
        {
            const std::size_t semicolon = text.find(';', next + 1);
            if (semicolon != std::string_view::npos && semicolon - next - 1 <= LongestName)
            {
                if (const auto character = ReferencedCharacter(text.substr(next + 1, semicolon - next - 1)))
                {
                    decoded += *character;
                    next = semicolon + 1;
                    continue;
                }
            }
        }
        decoded += c;
        ++next;
    }
    return decoded;
}

std::string EscapeXml(std::string_view text)
{
    // The reader trims what a value starts and ends with: blanks there go
    // as references, which it keeps.
    const std::size_t first = text.find_first_not_of(TrimmedBlanks);
    const std::size_t last = text.find_last_not_of(TrimmedBlanks);
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const char c = text[at];
        if ((first == std::string_view::npos || at < first || at > last) &&
            TrimmedBlanks.find(c) != std::string_view::npos)
        {
            escaped += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            continue;
        }
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        // The reader joins lines and trims them: a line break in a text
        // would be lost.
        case '\r':
            escaped += "&#13;";
            break;
        case '\n':
            escaped += "&#10;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
