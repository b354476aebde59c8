#pragma once

#include <cstdint>

// A tree as the view draws it: a copy of the tree in its drawn form, so that
// a tree freed before it is drawn leaves nothing behind.
struct DrawnTree
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::uint8_t kind = 0;
};
