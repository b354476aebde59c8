#pragma once

#include "editor/ModelTextBuffer.h"

#include <string>
#include <string_view>

// A model file holds one model after another, each ended by its "[end]"
// line; the block of a line runs from the line after the "[end]" above it
// down to the "[end]" that closes it, so a caret on an "[end]" line stands
// in the block that line closes.

// The first line of the block holding `line`.
int BlockFirstLine(const cModelTextBuffer& text, int line);
// The "[end]" line closing the block that starts at `firstLine`; the last
// line of the text when none follows.
int BlockLastLine(const cModelTextBuffer& text, int firstLine);

// The model named in the block holding `line`: the first "name" line from
// the line above the block on, without the keyword; empty when none.
std::string ModelNameAtLine(const cModelTextBuffer& text, int line);

// The block holding a line, its lines joined by "\n", with its model's name.
struct ModelBlock
{
    int firstLine = 0;
    int lastLine = 0;
    std::string name;
    std::string text;
};
ModelBlock ModelBlockAtLine(const cModelTextBuffer& text, int line);

// The line with blanks and control characters taken off its front, in
// lower case: the form in which block and keyword tests read a line.
std::string LeadingTrimmedLower(std::string_view line);

// What auto-indent repeats of the line above: its leading run of blanks,
// tabs and other control characters.
std::string_view LeadingIndent(std::string_view line);
