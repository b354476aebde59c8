#pragma once

#include <string>

// Replaces `from` by `to` in `text` wherever it ends a word: the character
// after it is a blank or a control character, "," or ">", or there is none.
// The character before it is not looked at, so "xA" counts as ending in the
// word "A". Letter case is ignored in the search. Answers whether anything
// was replaced; an empty `from` replaces nothing.
bool ReplaceWord(std::string& text, const std::string& from, const std::string& to);
