#pragma once

#include <array>
#include <cstdint>

// A cab control drawn this frame, where the mouse can take it.
struct CabHotspot
{
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    // The screen points at the far ends of the two edges.
    std::int32_t values[4] = {0, 0, 0, 0};
    // The number of the control the hot spot works: the model's control
    // word or number.
    std::int32_t kind = 0;
    // The model's own whole number after the edges.
    std::int32_t extra = 0;
};

// At most 32 per frame; the scene starts each frame with none.
struct CabHotspots
{
    static constexpr int Capacity = 32;
    int count = 0;
    std::array<CabHotspot, Capacity> records{};

    // Ignored once the frame holds as many as it can.
    void Add(const CabHotspot& hotspot)
    {
        if (count < Capacity)
            records[count++] = hotspot;
    }
    // The first hotspot nearer than 25 pixels to the point; -1 for none.
    int FindNear(int x, int y) const;
};

// The control kinds the mouse treats apart.
inline constexpr std::int32_t CabLeverNotched = 6;
inline constexpr std::int32_t CabLeverAws = 7;

// A notched lever let go: it settles on the nearest of 0, 33, 66 and 99.
constexpr int SnapCabLever(std::uint8_t value)
{
    const int snapped = (value + 17) / 33 * 33;
    return snapped > 100 ? 100 : snapped;
}
