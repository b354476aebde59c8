#pragma once

#include <wx/string.h>

#include <string>

namespace platform
{

// The program keeps its text as Windows-1252 bytes; the toolkit wants
// Unicode. These are the only crossings between the two.
wxString ToWx(const std::string& cp1252);
// Characters Windows-1252 lacks become '?'.
std::string FromWx(const wxString& text);

} // namespace platform
