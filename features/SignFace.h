#pragma once

// The face texture of a lineside board, made the first time the board is
// drawn with label texts and kept from then on, so a face that could not be
// made (texture -1) is not tried again on every frame.
struct SignFace
{
    bool made = false;
    int texture = -1;
};
