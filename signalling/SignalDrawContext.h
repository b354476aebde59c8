#pragma once

#include <cstdint>
#include <functional>
#include <string>

class SignalLampSymbols;
class cLibraryEntry;
class xDirectX;

// What drawing signals needs of the view for one frame.
struct SignalDrawContext
{
    xDirectX* device = nullptr;
    SignalLampSymbols* symbols = nullptr;
    // The camera target: plan position and height.
    double targetX = 0.0;
    double targetY = 0.0;
    double targetHeight = 0.0;
    // Bearing the camera looks along in the plan, as atan2 of the first and
    // third components of its target vector.
    double viewDirection = 0.0;
    // Signals farther than this from the camera target are not drawn.
    double viewDistance = 0.0;
    // The screen point of a world point (x, height, y); false when it is off
    // the screen.
    std::function<bool(double x, double y, double height, float& screenX, float& screenY)> worldToScreen;
    // The view shows each near signal's option letters beside it.
    bool showSignalFlags = false;
    std::function<void(const std::string& text, float screenX, float screenY, std::uint32_t colour)> addLabel;
    std::uint32_t tickMilliseconds = 0;
    // AWS ramps are placed once and kept (the view's ramp cache switch)
    // instead of being looked for along the track every frame.
    bool cacheAwsRamps = false;
    // Draws a scenery model at (x, height, z) relative to the render origin.
    std::function<void(cLibraryEntry& model, double x, double height, double z, double heading)> drawModel;
};
