#pragma once

#include <string>

// The timetable text in the timetable's own layout: each line trimmed, and a
// line with a time ("Bay 10:30") written as its place, a tab and the time's
// minutes after "*" ("Bay\t*:30"); lines joined by CR LF.
std::string AutoFormatTimetable(const std::string& text);
