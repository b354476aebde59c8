#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The model compiler reads each line from the front: every read removes the
// field it used, so what is left is always the rest of the line.

// Trims the line; when it begins with the keyword (letter case ignored)
// removes it, trims again and answers true.
bool StripKeyword(std::string& line, std::string_view keyword);

// The decimal number at the front times scale (0 when none stands there);
// the line is then cut after the first of ":", "/", ",", TAB and blank, or
// emptied when it holds none.
double ReadFloatField(std::string& line, double scale);

// In float mode, unless an integer is forced, as ReadFloatField. Otherwise
// the whole number at the front times scale, "." then ending the field too,
// so 12.5 reads as 12 and 5.
double ReadNumberField(std::string& line, double scale, bool floatMode, bool forceInteger = false);

// The text between the first two double quotes; empty without a second.
std::string QuotedText(std::string_view text);

// A number used as a whole number: cut towards zero and kept within int32
// (0 for what is no number).
std::int32_t WholeNumber(double value);
