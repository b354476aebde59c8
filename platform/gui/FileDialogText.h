#pragma once

#include <wx/string.h>

#include <string>

namespace platform
{

// The toolkit's wildcard for a FileDialogRequest filter: the same
// "description|patterns" pairs without the closing "||", and "*.*" widened to
// "*" in patterns and descriptions, because "*.*" misses names without a dot
// on Linux.
wxString FileDialogWildcard(const std::string& filter);

// A chosen save name without an extension gets the default one.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

} // namespace platform
