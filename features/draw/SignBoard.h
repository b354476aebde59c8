#pragma once

#include "features/SignFace.h"

#include <vector>

class cLibraryEntry;
class LayoutView;
class xDirectX;

// Draws the board's model at (x, y, height), turned by `angle`. With a face
// and `figures`, the model's label texts are drawn into the face once, the
// texts "custom0", "custom1", ... showing the figures.
void DrawSignBoard(cLibraryEntry& model, LayoutView* view, xDirectX& device, float x, float y, float height,
                   double angle, SignFace* face, const std::vector<int>& figures);
