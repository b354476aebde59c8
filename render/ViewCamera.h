#pragma once

#include <array>
#include <cstdint>

// Where the view looks from and how. Modes: 0 and 10 the two cab views, 1
// chase, 2 plan (orthographic, as wide as the distance), 3 train-bound, 4
// fixed run-by, 5 run-by of the followed train, 6 perspective plan, 8 inside
// the active lever frame's signal box.
struct ViewCamera
{
    static constexpr std::uint8_t Cab = 0;
    static constexpr std::uint8_t Chase = 1;
    static constexpr std::uint8_t Plan = 2;
    static constexpr std::uint8_t TrainBound = 3;
    static constexpr std::uint8_t FixedRunby = 4;
    static constexpr std::uint8_t TrainRunby = 5;
    static constexpr std::uint8_t PerspectivePlan = 6;
    static constexpr std::uint8_t LeverFrame = 8;
    static constexpr std::uint8_t SecondCab = 10;

    std::uint8_t mode = Cab;
    double yaw = 0.0;   // radians
    double pitch = 0.0; // radians
    float distance = 25.0f;
    float cabLookAngle = 0.0f;
    // Metres the driver's head is moved across the footplate.
    float headOffset = 0.0f;
    // (x, height, plan y), as the device takes points.
    std::array<float, 3> eye{0, 0, 0};
    std::array<float, 3> look{0, 0, 0};
    double heading = 0.0;
    std::array<float, 3> trackVelocity{0, 0, 0};
    float panAlong = 0.0f;
    float panAcross = 0.0f;
    float runbyLastDistance = 0.0f;

    bool IsCabMode() const { return mode == Cab || mode == SecondCab; }
    bool IsPlanMode() const { return mode == Plan || mode == PerspectivePlan; }
};

// Set by most camera keys; the followed train's camera step reads and
// clears it.
extern bool CameraChanged;
