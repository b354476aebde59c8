#pragma once

#include <string>
#include <string_view>

// Texts of a differential file as they were before writing: the five named
// entities and numeric character references up to 255 become their
// characters. Differential files written before names were escaped hold a
// bare '&' now and then; an '&' that starts no reference this reads is kept
// as it is, so those files read as they were meant.
std::string DecodeXmlText(std::string_view text);
