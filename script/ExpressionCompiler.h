#pragma once

#include <string>
#include <string_view>

class cScript;

// Rewrites a script expression into token text (see ScriptTokens.h): blanks
// outside string literals go, variables, object methods, document getters,
// object lookups and built-in functions become tokens, and everything else
// (literals, numbers, operators, maths functions) stays as written. Names the
// script does not know are reported to the script output and left as they
// stand.
std::string CompileExpression(std::string_view text, const cScript& script);
