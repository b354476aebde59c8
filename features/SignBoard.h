#pragma once

#include <vector>

class cLibraryEntry;
class LayoutView;
class xDirectX;

// The face texture of a lineside board, made the first time the board is
// drawn with label texts and kept from then on, so a face that could not be
// made (texture -1) is not tried again on every frame.
struct SignFace
{
    bool made = false;
    int texture = -1;
};

// Draws the board's model at (x, y, height), turned by `angle`. With a face
// and `figures`, the model's label texts are drawn into the face once, the
// texts "custom0", "custom1", ... showing the figures.
void DrawSignBoard(cLibraryEntry& model, LayoutView* view, xDirectX& device, float x, float y, float height,
                   double angle, SignFace* face, const std::vector<int>& figures);
