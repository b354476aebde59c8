/*
 * Works on a whole model text as one string, without regard to case: one function turns a model
 * name into a line number counted from 0, the other strips a fixed set of bracketed markers.
 */
#include "editor/ModelTextEdits.h"

#include "platform/core/Strings.h"

#include <algorithm>

std::string GotoModelName;

std::optional<int> FindModelLine(std::string_view text, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    // Positions found in this copy are used on the original text below, so lower-casing must not
    // shift any byte.
    const std::string lowerText = platform::ToLower(text);
    const std::string lowerName = platform::ToLower(name);
    for (std::size_t found = lowerText.find("name"); found != std::string::npos;
         found = lowerText.find("name", found + 1))
    {
        std::size_t at = found + 4;
        while (at < lowerText.size() && static_cast<unsigned char>(lowerText[at]) <= 32)
            ++at;
        if (lowerText.compare(at, lowerName.size(), lowerName) != 0)
            continue;
        const std::size_t after = at + lowerName.size();
        // The name has to be followed by a control character, such as a line break, or the end of
        // the text: "ab" is not found in "name abc" or "name ab 2".
        if (after < lowerText.size() && static_cast<unsigned char>(lowerText[after]) >= 32)
            continue;
        // Lines end in "\n" or "\r\n" alike; a lone "\r" ends one too.
        int line = 0;
        for (std::size_t i = 0; i < found; ++i)
        {
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                ++line;
        }
        return line;
    }
    return std::nullopt;
}

std::string CleanModelText(std::string text)
{
    for (std::string_view marker : {"[d3d]", "[left]", "[right]", "[front]", "[back]"})
    {
        std::size_t at = 0;
        // After an erase the following text has moved up to `at`, so the search resumes there
        // without a step: "[d3d][D3D]x" becomes "x".
        while ((at = platform::FindNoCase(text, marker, at)) != std::string::npos)
            text.erase(at, marker.size());
    }
    return text;
}
