/*
 * Rewrites the text in place in one pass from left to right, testing the character behind each
 * match and going on past what was inserted.
 */
#include "features/ReplaceWord.h"

#include "platform/core/Strings.h"

namespace
{

bool EndsWord(const std::string& text, std::size_t end)
{
    if (end >= text.size())
        return true;
    // Unsigned, since a byte above 127 could otherwise be negative and pass for a control
    // character.
    const unsigned char next = static_cast<unsigned char>(text[end]);
    return next <= ' ' || next == ',' || next == '>';
}

} // namespace

bool ReplaceWord(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return false;
    bool replaced = false;
    std::size_t position = 0;
    for (std::size_t found = platform::FindNoCase(text, from, position); found != std::string::npos;
         found = platform::FindNoCase(text, from, position))
    {
        if (EndsWord(text, found + from.size()))
        {
            text.replace(found, from.size(), to);
            // Past the inserted text: replacing "A" by "AA" would otherwise match its own output
            // without end.
            position = found + to.size();
            replaced = true;
        }
        else
        {
            // One character on, so that an occurrence overlapping this one
            // is still found.
            position = found + 1;
        }
    }
    return replaced;
}
