#pragma once

#include <cstdint>

// A terrain point that a cutting or embankment adds, as the terrain takes it:
// position, kind, and, for a point on a face, the direction the face falls
// away in (x, 1 / fall or 1 when level, y).
struct CuttingPoint
{
    // Formation edges and outer edges; rock cuttings mark both as rock.
    static constexpr std::uint8_t Formation = 0x20;
    static constexpr std::uint8_t Outer = 1;
    static constexpr std::uint8_t Rock = 2;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint8_t kind = 0;
    // -1 for points along the link, 0 for those closing its end.
    int end = -1;
    bool hasDirection = false;
    float direction[3] = {};
};

// What cuttings ask of the layout's terrain.
class CuttingTerrain
{
public:
    virtual ~CuttingTerrain() = default;

    // The plane of the terrain under (x, y): ground = h0 + a x + b y. False
    // where no triangle covers the point.
    virtual bool PlaneAt(float x, float y, double& h0, double& a, double& b) const = 0;
    // The ground over the terrain's base triangles; false where there is none.
    virtual bool BaseHeight(float x, float y, float& z) const = 0;
    virtual void AddPoint(const CuttingPoint& point) = 0;
};

// The "Track"/"AutoCutPitch" setting: how far apart, in thirds of the cut
// width, a link takes its cross-sections.
int AutoCutPitch();
