#include "library/CompositionText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Each piece as its name with "!" for turned round and "&" for joined.
std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> out;
    for (const CompositionPiece& piece : ReadComposition(text))
        out.push_back(std::string(piece.joined ? "&" : "") + (piece.reversed ? "!" : "") + piece.name);
    return out;
}

TEST(CompositionTextTest, PiecesSplitAtPlusAndAmpersand)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    } const cases[] = {
        {"Loco+Coach&Coach", {"Loco", "Coach", "&Coach"}},
        {" Loco + !Coach & Van ", {"Loco", "!Coach", "&Van"}},
        // One "!" is taken; the second stays in the name.
        {"!!X", {"!!X"}},
        // An "&" at the start of a piece is part of its name.
        {"&A+B", {"&A", "B"}},
        {"A+&B&C", {"A", "&B&C"}},
        // A "+" at the start makes the rest one name.
        {"+A&B", {"+A&B"}},
        {"A++B", {"A", "+B"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

} // namespace
