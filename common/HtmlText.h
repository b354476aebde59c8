#pragma once

#include <string>

// Replaces the small accented vowels (Windows-1252 à á è é ì í ò ó ù ú) by
// their HTML entities; capitals and every other byte stay as they are.
void ReplaceAccentedLetters(std::string& text);
