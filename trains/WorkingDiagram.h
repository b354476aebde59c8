#pragma once

#include <string>

class cTrackDoc;
class CTrain;

// A working diagram is a text of lines that a train works through while the
// layout runs. A line is a time ("h:m"), a route word or a quoted phrase,
// followed by a command; or ">" and the name of a layout-notes section to
// switch to. A command is the new route with optional tags after its first
// character: "<D...>" destination, "<N...>" note, "<T h:m>" start time.

// The "DOCUMENT:" prefix of a diagram kept as a section of the layout notes.
inline constexpr char DocumentDiagramPrefix[] = "DOCUMENT:";

// The text a diagram stands for: for "DOCUMENT:" and a name, that section of
// the document's layout notes (its bracketed name when the notes lack it);
// otherwise the diagram itself. Trimmed.
std::string DiagramText(const cTrackDoc* document, const std::string& diagram);

// Minutes since midnight of the time a diagram line starts with, or -1 when
// it starts with no valid time.
int DiagramLineTime(const std::string& line);

// Applies a diagram command to the train of `vehicle`: its tags set the
// destination, note and start time, and what is left becomes the route.
void ApplyDiagramLine(CTrain& vehicle, std::string command);
