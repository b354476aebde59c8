/*
 * Checks that lower-case vowels with a grave or acute accent, given as Latin-1 bytes, become HTML
 * entities, while capitals, other accented letters and markup stay as they are.
 */
#include "common/HtmlText.h"

#include <gtest/gtest.h>

namespace
{

TEST(HtmlTextTest, ReplacesSmallAccentedVowelsOnly)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"caf\xE9", "caf&eacute;"},
        {"\xC9t\xE9", "\xC9t&eacute;"},
        {"\xE0\xE1\xE8\xE9\xEC\xED\xF2\xF3\xF9\xFA",
         "&agrave;&aacute;&egrave;&eacute;&igrave;&iacute;&ograve;&oacute;&ugrave;&uacute;"},
        {"\xE2\xEA\xF1\xFC<b>&amp;</b>", "\xE2\xEA\xF1\xFC<b>&amp;</b>"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The replacement happens in place, so it needs a copy.
        std::string text = c.text;
        ReplaceAccentedLetters(text);
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
