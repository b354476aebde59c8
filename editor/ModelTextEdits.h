#pragma once

#include <optional>
#include <string>
#include <string_view>

// The model the workspace asked to see when it opened a file; the text view
// that opens consumes it (see FindModelLine).
extern std::string GotoModelName;

// The line of the "name" line naming `name` exactly (letter case aside):
// blanks between keyword and name are skipped, and the name must end the
// line, so "name Wagon 2" does not answer "Wagon". Nothing when no line does
// or the name is empty.
std::optional<int> FindModelLine(std::string_view text, std::string_view name);

// The text without the markers older editors left in models: "[d3d]",
// "[left]", "[right]", "[front]" and "[back]", in any letter case.
std::string CleanModelText(std::string text);
