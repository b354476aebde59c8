#pragma once

#include "app/DrawnObject.h"
#include "library/LibraryEntry.h"

#include <memory>
#include <string>

class xObject;

// What the renderer made for one scenery item and keeps with it: the water
// surface or the model bent along the track (the only objects an item owns;
// every other item draws its model's shared object), and the name board
// texture with the place name written on it.
struct SceneryItemDrawing
{
    DrawnPtr<xObject> water;
    std::unique_ptr<cModelObject> fitted;
    // A texture-cache index; -1 until made.
    int labelTexture = -1;
    std::string placeName;
};
