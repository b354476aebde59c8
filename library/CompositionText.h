#pragma once

#include <string>
#include <string_view>
#include <vector>

// One vehicle of a composition text ("Loco+!Coach&Coach"): a stock name, a
// leading "!" turning it round, and "&" before it keeping it together with
// the vehicle ahead of it.
struct CompositionPiece
{
    std::string name;
    bool reversed = false;
    bool joined = false;
};

// The pieces in order. A piece ends at the first "+" or at the first "&"
// after its first character, whichever comes first; an "&" right at its
// start belongs to its name, and a "+" there makes the rest of the text one
// name. Names and the text after each separator are trimmed; only one "!"
// is taken, so "!!X" is the name "!X" turned round.
std::vector<CompositionPiece> ReadComposition(std::string_view text);
