#pragma once

#include <string>

// Running numbers drawn from a stock model's number format.

// The format with `number` in place of its first "%d" conversion (flags and
// a width allowed, as "%05d"); a format without one stays as it is. Nothing
// else of the format is interpreted: it comes from a model file.
std::string FormatStockNumber(const std::string& format, long long number);

// A candidate holding "<XSUM>" becomes the text before it followed by a
// check digit over the first six characters of that text, blanks removed:
// each character's distance from '0', every second one doubled with its
// tens carried as one. A text of fewer characters counts the ones it has.
std::string WithCheckDigit(const std::string& candidate);
