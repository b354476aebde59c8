#pragma once

#include "network/AutoCutting.h"
#include "terrain/TerrainBlockList.h"
#include "terrain/TerrainPointGrid.h"
#include "terrain/Triangulation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform
{
class Archive;
class Canvas;
struct Colour;
class ViewMapping;
} // namespace platform

class cTrackDoc;
struct MapTriangleList;
struct PrintInfo;
struct PrintSetup;
class LayoutScript;
class TerrainProgress;
struct LayoutTransform;
struct TriangleCells;

// The ground of a layout: spot heights over the plan and their triangulation.
// User points are placed by hand or imported; automatic points are made by
// cutting the ground along the track and at tunnel mouths, and a full
// regeneration drops them again. Heights are looked up through the triangle
// lists the surface registers in the document's cell map.
//
// Each triangle list keeps a grid of where its triangles lie, so that a
// lookup reads only the triangles near its point. The grids are made when
// the triangles are registered and dropped whenever a listed triangle may
// have moved, until the next registration; a list without one, or with one
// another surface made, is read whole.
//
// Every change runs on the UI thread. The view's worker reads the arrays
// while it builds terrain blocks; it holds `Lock()` meanwhile, and every
// change that may move the arrays takes it too.
//
// The track cuts it through CuttingTerrain: the planes and heights come from
// the registered triangles, and a cutting's points join as automatic points
// (their face direction is not kept: the surface makes its own normals).
class cTerrain : public CuttingTerrain
{
public:
    // Point flags: 0 is a user point, anything else automatic.
    static constexpr std::int8_t UserPoint = 0;
    static constexpr std::int8_t ErasedPoint = 1;
    static constexpr std::int8_t PortalPoint = 16;
    // The flag of a point whose height is not known yet.
    static constexpr float UnknownHeight = -9999.0f;
    // A texture slot that asks for the texture of the nearest user point.
    static constexpr std::uint8_t NearestTexture = 255;
    // Distance within which local regeneration collects points.
    static constexpr float LocalReach = 600.0f;

    cTerrain(cTrackDoc* document, int flag);
    ~cTerrain() override;
    cTerrain(const cTerrain&) = delete;
    cTerrain& operator=(const cTerrain&) = delete;

    cTrackDoc* GetDocument() const { return document_; }
    // Set when the surface is stored with its triangles and automatic
    // points; clear, only the user points are stored.
    int GetStoreFull() const { return storeFull_; }
    void SetStoreFull(int flag) { storeFull_ = flag; }

    // Held by the worker while it reads the arrays, and by every change that
    // may move them.
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mutex_); }

    // Point access; indices are not checked.
    std::uint32_t GetPointCount() const { return static_cast<std::uint32_t>(positions_.size()); }
    float GetPointX(std::size_t n) const { return positions_[n].x; }
    float GetPointY(std::size_t n) const { return positions_[n].y; }
    float GetPointHeight(std::size_t n) const { return heights_[n]; }
    std::int8_t GetPointFlag(std::size_t n) const { return flags_[n]; }
    std::uint8_t GetPointTexture(std::size_t n) const { return textures_[n]; }
    const std::array<float, 3>& GetPointNormal(std::size_t n) const { return normals_[n]; }
    bool IsUserPoint(std::size_t n) const { return flags_[n] == UserPoint; }
    void SetPoint(std::size_t n, float x, float y, float z);
    // The point becomes a user point again, at (x, y, z).
    void RestoreUserPoint(std::size_t n, float x, float y, float z);
    // The point a new point at (x, y) would duplicate: the first nearer than
    // 0.5 in both x and y; -1 when there is none.
    std::int64_t FindPointNear(float x, float y);
    const PlanPosition* GetPositions() const { return positions_.data(); }

    std::uint32_t GetTriangleCount() const { return static_cast<std::uint32_t>(triangles_.size()); }
    const TerrainTriangle& GetTriangle(std::size_t t) const { return triangles_[t]; }
    static bool IsDeleted(const TerrainTriangle& triangle) { return triangle[0] < 0; }

    // A point as the track and the tunnels ask for it.
    struct PointRecord
    {
        float x;
        float y;
        float z;
        std::int8_t flag;
        std::string textureName;
        std::uint8_t textureSlot;
    };
    // Adds a point unless it is not a number, lies below 100 in x or y or
    // duplicates a point there is. Nothing is triangulated: callers
    // regenerate when they are done. A height of UnknownHeight on a surface
    // of fewer than three points becomes 0.
    void AddPoint(float x, float y, float z, std::int8_t flag, const std::string& textureName,
                  std::uint8_t textureSlot);
    void AddPointRecord(const PointRecord& record)
    {
        AddPoint(record.x, record.y, record.z, record.flag, record.textureName, record.textureSlot);
    }

    bool PlaneAt(float x, float y, double& h0, double& a, double& b) const override;
    bool BaseHeight(float x, float y, float& z) const override;
    // Points along a cutting take the texture of the nearest user point,
    // those closing its end the grass.
    void AddPoint(const CuttingPoint& point) override;

    // Gives every user point closer than `radius` to (x, y) the texture
    // `name` (the layout's grass texture is slot 0), and lets go of the
    // tile drawn there so that it is built again. Whether any point took it.
    bool PaintTexture(float x, float y, const std::string& name, float radius);
    // The texture file of a slot; empty for slot 0, a free slot or one
    // beyond the table.
    std::string GetTextureName(int slot) const;
    int GetSlotCount() const { return static_cast<int>(slotNames_.size()); }

    // Every user point closer than 5.0 to (x, y), or inside the rectangle,
    // becomes automatic, so that the next full regeneration drops it. The
    // points erased near (x, y) are answered by index.
    std::vector<std::size_t> ErasePointsNear(float x, float y);
    void ErasePointsInArea(float minX, float maxX, float minY, float maxY);
    // The script's terrain event for every user point, by its index in
    // index order; nothing without a script.
    void RunScriptOnUserPoints(LayoutScript* script);

    // The ground height at (x, y) from the registered triangles; false, with
    // z = 0, where none covers the point.
    bool GetHeight(float x, float y, float& z) const;
    // The plane z = a·x + b·y + c of the triangle holding (x, y); all three
    // 0 and false outside.
    bool GetPlane(float x, float y, float& c, float& a, float& b) const;
    // The first user corner within `radius` of (x, y) among the triangles
    // listed for the block there.
    bool SnapToUserPoint(float& x, float& y, float& z, float radius, int& index) const;
    // The greatest user height, never below 0.
    float GetHighestUserPoint() const;
    // A cross and the height, in whole units, at every user point that
    // falls inside the canvas.
    void DrawUserPoints(platform::Canvas& canvas, const platform::ViewMapping& mapping) const;
    // Coloured dots over the print area, from light cyan under water through
    // green to pale yellow at the highest user point.
    void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup) const;
    // The dot's colour at that height.
    static platform::Colour PlanColour(float height, float highestUserPoint);
    // The points as text: a count, the user points, then the automatic
    // points, one "x,y,height" line each.
    std::string ExportText() const;
    // Asks where to and writes ExportText there; false when cancelled or
    // the file could not be written (which is reported).
    bool ExportTerrain() const;
    // Appends the stored path (below the program folder's Textures folder)
    // of every named texture to the package list, one a line, once.
    void AddTexturesToPackageList(std::string& list, const std::string& storedProgramFolder) const;

    // Rebuilds the triangulation of all points, filters and orients it,
    // registers it in the cell map unless asked not to, computes the
    // normals and lets go of the drawn tiles. Two points or fewer leave the
    // triangles as they were.
    void Triangulate(bool skipRegistration);
    // Keeps only the user points, in their order; the triangles are left for
    // the triangulation that follows.
    // The item bar of `progress`, when given, follows every 1000 points.
    void RemoveAutomaticPoints(TerrainProgress* progress);
    // Lists the triangles from `first` on in the cell map's blocks.
    void RegisterTriangles(std::size_t first);
    // Drops needle and overlong triangles from `first` on and turns the
    // others clockwise in plan.
    void FilterTriangles(std::size_t first);
    void ComputeNormals();

    // The cut at one point of a tunnel mouth: mode 1 adds the point at track
    // level before the last triangulation; any other mode raises the
    // triangles on one side of the bearing to a copy `height` higher.
    void CutPortal(int mode, float x, float y, float z, double bearing, float height);

    // Local regeneration: the triangles near the centre are deleted and the
    // points within LocalReach, with those added meanwhile, triangulated
    // again and appended.
    void BeginLocalRegeneration(float x, float y);
    void TriangulateLocalPoints(std::size_t first);
    void EndLocalRegeneration();

    // The tiles drawn from this surface.
    TerrainBlockList& GetBlocks() { return blocks_; }
    // Stops the view's worker and lets go of every drawn tile, so that the
    // worker builds them again from the surface as it is now.
    void ClearTerrainBlocks();

    // Moves the points inside the transform's area; mirrored triangles are
    // turned clockwise again, the normals made afresh, the triangles listed
    // again and the drawn tiles let go.
    void Transform(const LayoutTransform& transform);

    // The terrain record of the layout file. With `noRegister` the loaded
    // triangles stay out of the cell map.
    void Serialize(platform::Archive& archive, bool noRegister);

private:
    struct LocalPoint
    {
        PlanPosition position;
        std::int32_t index;
    };

    void AppendPoint(float x, float y, float z, std::int8_t flag, std::uint8_t texture,
                     const std::array<float, 3>& normal);
    void NoteLocalPoint(float x, float y, std::size_t index);
    // Brings the point grid up to the points appended since it was last
    // used.
    void ListNewPoints();
    // Orders the corners clockwise in plan, as seen from above.
    void TurnClockwise(TerrainTriangle& triangle) const;
    // The triangle list of the map's block at (x, y); none where there is
    // none or no cell.
    const MapTriangleList* ListAt(float x, float y) const;
    const TerrainTriangle* FindTriangle(float x, float y) const;
    // The first live triangle registered in the cell at (x, y) that matches.
    const TerrainTriangle* FirstTriangleAt(float x, float y,
                                           const std::function<bool(const TerrainTriangle&)>& matches) const;
    // The cells where FindTriangle may find the triangle.
    TriangleCells LookupCells(const TerrainTriangle& triangle) const;
    // Gives every triangle list of the map its grid.
    void IndexTriangleLists();
    // Called on every change that may move a listed triangle.
    void DropTriangleGrids();
    void StoreTextureNames(platform::Archive& archive) const;
    void LoadTextureNames(platform::Archive& archive);
    void StorePoints(platform::Archive& archive) const;
    void LoadFullForm(platform::Archive& archive, bool noRegister, int version);
    void LoadUserPoints(platform::Archive& archive, std::uint32_t count, bool withTexture, bool oldForm);

    mutable std::mutex mutex_;
    std::vector<PlanPosition> positions_;
    std::vector<float> heights_;
    std::vector<std::int8_t> flags_;
    std::vector<std::uint8_t> textures_;
    std::vector<std::array<float, 3>> normals_;
    std::vector<TerrainTriangle> triangles_;
    // Started afresh whenever points move or are dropped.
    TerrainPointGrid pointGrid_;
    // New layouts keep their triangles and automatic points; a stored layout
    // keeps the form it was read with.
    int storeFull_ = 1;
    cTrackDoc* document_;
    // Slot 0 is the layout's grass texture and never named here.
    std::vector<std::string> slotNames_ = std::vector<std::string>(10);
    // Only while a local regeneration runs.
    bool localActive_ = false;
    PlanPosition localCentre_{};
    std::vector<LocalPoint> localPoints_;
    TerrainBlockList blocks_;
};
