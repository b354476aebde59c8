#pragma once

#include <string>

class CTrain;

// Route lists decide whether something applies to a train. A list holds route
// names, prefix items ("exp*") and conditions in braces such as
// {route="exp*" & len>3}. These functions read such lists; they keep no
// state. Callers lower-case the texts where case is to be ignored.

// 1 when `word` stands in `text` as a whole word, ignoring case. Before the
// word may stand a blank, a control character, ",", ".", ":" or ">"; after it
// a blank, a control character, ",", ":" or ">" (so "up." does not hold
// "up"). A word as long as the text must equal it; an empty word is found
// only in an empty text.
int ContainsWord(const std::string& word, const std::string& text);

// Finds `word` in `text` as a whole word, the character after it may also be
// "."; a word ending in ">" may be followed by anything. Case is ignored when
// asked. On success `start` and `end` (start + length of the word) are set.
bool FindWholeWord(const std::string& text, const std::string& word, int& start, int& end, bool ignoreCase);

// 1 when `text` begins with the part before "*" of any item of the
// comma-separated `list` (leading blanks of an item skipped; "*" alone
// matches every text). Case counts.
int MatchPrefixWildcards(const std::string& text, const std::string& list);

// 1 when any block in braces of `list` holds for the train. Within a block,
// "route", "type", "len"/"length"/"l", "rev", "fwd", "loco" and "tender"
// stand for the train's values; without a train they are left as written.
int ExpandTrainCondition(const std::string& list, const CTrain* train);

// The whole number an expanded block reduces to. Operators bind in the order
// ( ), <>, >, <, !=, =, &, | (with &&, || and == read as &, | and =); "=" and
// "!=" compare quoted texts without case, a prefix item on the right
// matching by prefix. A missing operand reads as 0.
int EvaluateCondition(const std::string& text);

// 1 when the whole of `text` matches `pattern`, "*" standing for any run of
// characters and "?" for any one character. Case counts.
int WildcardMatch(const std::string& pattern, const std::string& text);
