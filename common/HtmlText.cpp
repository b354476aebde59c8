/*
 * Copies the text byte by byte into a second string, putting an entity wherever the table lists
 * the byte. Ampersands and angle brackets are not escaped, so markup already in the text survives.
 */
#include "common/HtmlText.h"

#include <array>
#include <string_view>

namespace
{

struct Entity
{
    char letter;
    std::string_view name;
};

constexpr std::array<Entity, 10> AccentedLetters{{
    {'\xE0', "&agrave;"},
    {'\xE1', "&aacute;"},
    {'\xE8', "&egrave;"},
    {'\xE9', "&eacute;"},
    {'\xEC', "&igrave;"},
    {'\xED', "&iacute;"},
    {'\xF2', "&ograve;"},
    {'\xF3', "&oacute;"},
    {'\xF9', "&ugrave;"},
    {'\xFA', "&uacute;"},
}};

std::string_view EntityFor(char c)
{
    for (const Entity& entity : AccentedLetters)
    {
        if (entity.letter == c)
            return entity.name;
    }
    // An empty name tells the caller to keep the byte.
    return {};
}

} // namespace

void ReplaceAccentedLetters(std::string& text)
{
    // Built aside because one byte can grow to eight.
    std::string replaced;
    replaced.reserve(text.size());
    for (const char c : text)
    {
        const std::string_view entity = EntityFor(c);
        if (entity.empty())
            replaced += c;
        else
            replaced += entity;
    }
    text = std::move(replaced);
}
