#pragma once

class cLibraryEntry;
class cModelState;
class cSignalType;
class xDirectX;

// What the model pickers draw in their preview pane, into the device's
// current target with their own camera; the caller keeps and restores the
// view's camera and projection.

// A stock or scenery model turned by `angle` (radians) about the upright.
// A model with a composition shows its vehicles in a row along the angle,
// each taking its own length; names the stock index does not know take no
// room.
void DrawStockPreview(xDirectX& device, cLibraryEntry& entry, float angle, cModelState& state);
// The signal type's model, upright at the origin.
void DrawSignalPreview(xDirectX& device, const cSignalType& type);
