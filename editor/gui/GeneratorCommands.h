#pragma once

#include "editor/GeneratorBlock.h"

class CModelsmithyView;

// Whether the generator's command is offered with the selection where it is:
// outside any block, or in a block of its own.
bool GeneratorCommandEnabled(const CModelsmithyView& view, Generator generator);

// Reads back the block the selection starts in (a new shape starts from the
// dialog's defaults), runs the generator's dialog and on OK writes the new
// block over the old one, or over the selection, without an undo record;
// the view colours and reads the new lines as after any edit. False when the
// dialog was cancelled and nothing changed.
bool RunGenerator(CModelsmithyView& view, Generator generator);
