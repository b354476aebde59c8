#pragma once

// The optional outside module that the program hands its layout to. Nothing
// loads it yet, so every call below finds no module and does nothing.

// Drops the document the module was given and tells the module so.
void ExtModuleClose();
