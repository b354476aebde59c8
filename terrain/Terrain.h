#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

class cTrackDoc;

// A terrain surface of the layout.
class cTerrain
{
public:
    cTerrain(cTrackDoc* document, int flag);
    cTerrain(const cTerrain&) = delete;
    cTerrain& operator=(const cTerrain&) = delete;

    cTrackDoc* GetDocument() const { return document_; }
    // Set when the surface's triangles are stored with the layout.
    int GetStoreFull() const { return storeFull_; }
    void SetStoreFull(int flag) { storeFull_ = flag; }

    // The terrain record of the layout file. The surface holds no points
    // yet: storing writes an empty surface in the form storeFull asks for,
    // loading reads past the stored points and triangles in every form.
    // With `noRegister` a loaded surface stays out of the map cells.
    void Serialize(platform::Archive& archive, bool noRegister);

    // A point the ground must meet at a tunnel mouth, as it was asked for.
    struct PortalPoint
    {
        int mode;
        float x;
        float y;
        float z;
        float heading;
        float height;
    };
    // A terrain point as it was asked for.
    struct PointRecord
    {
        float x;
        float y;
        float z;
        std::uint8_t kind;
        std::string texture;
    };
    // Until the surface is built, the points it is asked to take are only
    // kept, oldest first.
    void AddPortalPoint(int mode, float x, float y, float z, float heading, float height)
    {
        portalPoints_.push_back({mode, x, y, z, heading, height});
    }
    void AddPointRecord(float x, float y, float z, std::uint8_t kind, const std::string& texture)
    {
        pointRecords_.push_back({x, y, z, kind, texture});
    }
    const std::vector<PortalPoint>& GetPortalPoints() const { return portalPoints_; }
    const std::vector<PointRecord>& GetPointRecords() const { return pointRecords_; }
    // Every user point closer than 5.0 to (x, y) in plan becomes an
    // automatic point, which the next regeneration drops.
    void ErasePointsNear(float x, float y);

private:
    std::vector<PortalPoint> portalPoints_;
    std::vector<PointRecord> pointRecords_;
    cTrackDoc* document_;
    int storeFull_ = 0;
};
