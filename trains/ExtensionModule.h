#pragma once

#include <cstdint>

class CTrain;

// The optional outside module that the program hands its layout to. Nothing
// loads it yet, so every call below finds no module and does nothing.

// Drops the document the module was given and tells the module so.
void ExtModuleClose();
// Tells the module that the train stopped at (x, y), whole metres.
void ExtModuleTrainStop(CTrain* train, std::uint16_t x, std::uint16_t y);
