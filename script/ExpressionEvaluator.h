#pragma once

#include <string>

// The three evaluators of script expressions, working on text whose values
// are already put in (numbers as decimal text, strings in double quotes).
// They compute by passes over the text, each pass replacing an operator and
// its operands by the result written back as text; the order of the passes is
// the precedence, and within the arithmetic pass "*", "/", "+", "<", ">" (and
// "%" for integers) bind equally from left to right. Text that is not a number
// reads as 0; no input makes them loop. Within a script run, each step of a
// pass counts against the run's budget, and a stopped run leaves the rest of
// the expression unworked.

// `quoted` says the expression as written held a string literal: then only
// the comparisons and logic run.
int EvaluateIntText(std::string text, bool quoted);
double EvaluateFloatText(std::string text);
// Drops the "+" joining the parts and the quotes around the strings.
std::string EvaluateStringText(const std::string& text);

// A double written with six decimals ("%f"), or with `decimals` of them when
// that is 0 or more.
std::string FormatScriptFloat(double value, int decimals = -1);

