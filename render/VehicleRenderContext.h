#pragma once

class CTrain;

// What drawing a vehicle tells its render objects: one texture it swaps for
// another, the body texture untextured parts fall back on, and the vehicle
// whose number replaces "%n" in texture names.
struct VehicleRenderContext
{
    int textureToReplace = -1;
    int replacementTexture = -1;
    int defaultBodyTexture = 0;
    CTrain* vehicle = nullptr;
};
