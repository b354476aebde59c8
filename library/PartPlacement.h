#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One placed part of a compiled model: a bogie, wheel, door, lamp, cab
// control and so on, which the renderer and the vehicle code draw and move
// on their own. Stored in the cache as a block of 240 bytes.
struct cPartPlacement
{
    static constexpr std::size_t BlockSize = 240;
    static constexpr std::size_t MaxNameLength = 127;

    enum Kind : std::uint8_t
    {
        Bogie = 1,
        Wheel = 2,
        Motion1 = 3,
        Motion2 = 4,
        Pantograph = 5,
        PanArm = 6,
        Door = 7,
        IncludeLit = 8,
        RotatedInclude = 9,
        Gauge = 10,
        Tilt = 11,
        Motion3 = 12,
        Suspend = 13,
        Headlight = 14,
        Taillight = 15,
        HeadObject = 16,
        TailObject = 17,
        DoorSet = 18,
        Driver = 19,
        TrolleyPole = 20,
        TrolleyUnit = 21,
        Control = 22,
        Hotspot = 23,
        Indicator = 24,
    };

    std::uint8_t kind = 0;
    // Metres in model axes: x across, y along, z up.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::uint8_t reversed = 0;
    std::array<double, 6> parameters{};
    std::int32_t selector = 0;
    std::int32_t extra = 0;
    std::string name;

    // The name as the block holds it: cut to its first 127 bytes.
    void SetName(std::string_view text);

    // The block as the file holds it. The run-time slot at offset 232 is
    // always zero on disk; the renderer keeps its objects elsewhere.
    std::array<unsigned char, BlockSize> Encode() const;
    // False when the name field holds no terminator.
    bool Decode(const unsigned char* block);
};
