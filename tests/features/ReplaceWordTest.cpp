#include "features/ReplaceWord.h"

#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

struct ReplaceCase
{
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    bool replaced;
};

TEST(ReplaceWordTest, ReplacesWhereTheWordEnds)
{
    const ReplaceCase cases[] = {
        // The character before is not looked at: "xA" ends in the word.
        {"A, AB, xA", "A", "B", "B, AB, xB", true},
        {"A, A", "A", "BB", "BB, BB", true},
        {"a, b", "A", "C", "C, b", true},
        {"AB", "A", "B", "AB", false},
        {"A>1 A\tA", "A", "B", "B>1 B\tB", true},
        // The new word may hold the old one or be empty without the search
        // going round in circles.
        {"A A", "A", "AA", "AA AA", true},
        {"A,A", "A", "", ",", true},
        {"AAA", "A", "", "AA", true},
        {"aa,", "aa", "x", "x,", true},
        {"aaa,", "aa", "x", "ax,", true},
        {"A", "", "B", "A", false},
        {"", "A", "B", "", false},
    };
    for (const ReplaceCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.from + " -> " + c.to);
        std::string text = c.text;
        EXPECT_EQ(ReplaceWord(text, c.from, c.to), c.replaced);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ReplaceWordTest, RenameRouteRewritesTheRouteList)
{
    NamedFeature feature("Stop");
    feature.SetRouteList("A, AB, xA");
    feature.RenameRoute("A", "B");
    EXPECT_EQ(feature.GetRouteList(), "B, AB, xB");
}

} // namespace
