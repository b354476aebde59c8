#pragma once

#include <string>

// The route patterns that dividers and combiners give the trains they make.

// Everything from the first "*" of the pattern on becomes the train's route
// from the same character position on; a pattern without "*" is answered as
// it is.
std::string ExpandRouteStar(const std::string& pattern, const std::string& route);
// Everything from the first "#" of the pattern on becomes the last two
// characters of the running number; a pattern without "#" is answered as it
// is.
std::string ExpandRouteNumber(const std::string& pattern, const std::string& number);
