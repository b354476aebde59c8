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

// Names of the file system are not text of the formats: they stay UTF-8 as
// the file system has them, so that "My Layout ÄÖü 日本.trk3" opens and shows
// as typed. Paths cross to and from the toolkit only through these. Bytes
// that are not UTF-8 survive the round trip.
wxString PathToWx(const std::string& path);
std::string PathFromWx(const wxString& path);

} // namespace platform
