#pragma once

#include <string>

class cTrackDoc;

// A differential file carries what changed between a reference layout and
// the open one, so that a layout shared by several people can be brought up
// to date by exchanging only the changes. It is a zip archive whose one entry,
// named after the file with ".xml" added ("a.trkd" holds "a.trkd.xml"), is an
// XML document of the deleted, then the added and changed, elements. Names and
// texts in it are escaped.

// Compares the open layout with the layout stored at `referencePath` (loaded
// into a document of its own) and writes the differential file. False, with
// the reason shown and no file written, when the reference cannot be read or
// is refused, or when the archive cannot be written.
bool SaveDifferential(cTrackDoc& document, const std::string& referencePath,
                      const std::string& differentialPath);

// The XML document of the changes that turn `reference` into `current`, with
// "\n" line ends. Feature type names of both layouts are lowered on the way
// (comparing features does that).
std::string WriteDifferentialXml(cTrackDoc& current, cTrackDoc& reference);

// The archive entry of a differential file: its name after the last '/' or
// '\', and ".xml".
std::string DifferentialEntryName(const std::string& differentialPath);
