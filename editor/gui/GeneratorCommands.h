#pragma once

#include "editor/GeneratorBlock.h"

#include <optional>

class wxStyledTextCtrl;

// Whether the generator's command is offered with the selection where it is:
// outside any block, or in a block of its own.
bool GeneratorCommandEnabled(const wxStyledTextCtrl& control, Generator generator);

// The lines a generator wrote, for the view to colour.
struct WrittenLines
{
    int first;
    int last;
};

// Reads back the block the selection starts in (a new shape starts from the
// dialog's defaults), runs the generator's dialog and on OK writes the new
// block over the old one, or over the selection, without an undo record.
// Nothing on Cancel.
std::optional<WrittenLines> RunGenerator(wxStyledTextCtrl& control, Generator generator);
