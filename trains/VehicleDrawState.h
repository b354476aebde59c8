#pragma once

#include <cstdint>
#include <map>
#include <string>

// What the driving advice remembers of the train it advises from frame to
// frame: the overspeed last written to the drive report (m/s) and what was
// reported once per occurrence.
struct DrivingAdviceMemory
{
    float reportedOverspeed = 0.0f;
    bool slippingReported = false;
    bool awsFailureReported = false;
    bool rightAwayArmed = false;
    // A stop was scored while the train stands: the stop is made once
    // however often the look-ahead finds its target again.
    bool standingStopReported = false;
};

// What drawing a vehicle, following it with the camera and advising its
// driver remember about it from frame to frame. None of it is stored with
// the layout.
struct VehicleDrawState
{
    // Radians about the vehicle's long axis, as the track's cant leans it.
    float rollAngle = 0.0f;
    // The chase camera's heading, smoothed over the ticks it follows.
    float smoothedHeading = 0.0f;
    // The device light that serves as the headlight; 0 none.
    int headlight = 0;
    // The skin texture found for the vehicle's model; 0 not yet found.
    int skinTexture = 0;
    // The label textures made for the vehicle, by the text drawn on them:
    // a new number or route draws a new plate, and going back finds the old.
    std::map<std::string, int> labelTextures;
    // What the last visibility test found.
    bool inView = false;

    DrivingAdviceMemory advice;
};
