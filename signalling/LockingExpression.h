#pragma once

#include <string>
#include <vector>

struct cBlockInstrument;
struct cLever;

// Locking expressions of lever frames, as signalmen write them: lever numbers
// (true when reversed), "LC" and a block instrument number (true while line
// clear is given), "&" or "AND", "|" or "OR", "!" for not, parentheses.

// Rewrites the expression with every lever number replaced by "1" when that
// lever is reversed, "0" when normal and "*" while it is still moving, and
// "LC" with a block number by "1" or "0" for its line clear. Numbers of
// levers the frame does not have are dropped; "LC" is followed by one
// character only, so instruments 10 and above cannot be named.
std::string SubstituteLockingOperands(const std::string& expression, const std::vector<cLever>& levers,
                                      const std::vector<cBlockInstrument>& blocks);

// The value of an expression whose operands are 0 and 1: "&" binds tighter
// than "|", both left to right, "!" negates one 0 or 1 (a group in
// parentheses counts as one). Anything left over that is not a plain "1"
// makes the whole false, so a word outside the vocabulary locks.
bool EvaluateLocking(std::string text);
