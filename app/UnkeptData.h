#pragma once

#include <string>

// What a load read past because this build cannot keep it yet: the layout
// file holds it, the document does not, and a save would write the layout
// without it.
struct UnkeptData
{
    // The levers and block instruments of lever frames.
    bool leverFrames = false;

    bool Any() const { return leverFrames; }
    // "lever frames"; empty for none.
    std::string Describe() const;
};
