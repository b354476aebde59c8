#pragma once

#include "editor/ModelTextBuffer.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Texture coordinates for the vertices of a strip: under a "strip" line, a
// ".tu" and a ".tv" line each name the axes the coordinate follows and the
// values it runs between ("w:0,1" runs from 0 to 1 across the strip's width,
// "wh" along its path in the width-height plane). Every vertex line up to
// "endstrip" then ends in "@u,v", replacing what an earlier run wrote.

// Whether the command applies at a line: it starts with "strip" and the
// next one with ".t".
bool CanStripSkinner(std::string_view line, std::string_view nextLine);

struct LineReplacement
{
    int line;
    std::string text;
};

// The vertex lines rewritten, for a strip whose "strip" line is `line`;
// nothing unless the three header lines are there. An axis pair without a
// rule writes "0.0", and for "lw" and "lh" calls `notImplemented` (once per
// vertex and coordinate).
std::vector<LineReplacement> StripSkinner(const cModelTextBuffer& text, int line,
                                          const std::function<void()>& notImplemented);
