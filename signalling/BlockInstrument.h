#pragma once

#include <cstdint>
#include <string>

// One block section of a lever frame. A section with the instrument flag is
// drawn as a block instrument in the box and can be clicked; one without it
// is only matched by position with the signals that call the frame.
struct cBlockInstrument
{
    // The register's "Line".
    std::string name;
    // Plan positions of the section's rear and far ends, "x,y" in whole
    // numbers.
    std::string from;
    std::string to;
    // Kept as stored.
    std::string spare;
    // 1 while line clear is given.
    std::int32_t lineClear = 0;
    std::int32_t screenX = -1;
    std::int32_t screenY = -1;
    // Place of the instrument on the frame.
    float position = 0.0f;
    // 1 for an up-line section, 0 for a down-line one.
    std::int32_t up = 0;
    std::int32_t bellSoundSlot = -1;
    std::int32_t instrument = 0;
    std::int32_t labelObject = -1;
    // The line clear state the instrument's face was drawn with; -1 before
    // it was drawn.
    std::int32_t labelLineClear = -1;
};
