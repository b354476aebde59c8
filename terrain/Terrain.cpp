/*
 * Holds the ground as points in parallel arrays with triangles over them, and answers what height
 * lies at a position. Points are collected first; Triangulate then builds, filters and turns the
 * triangles, enters them in the map's block lists and computes normals. Triangles name points by
 * index and lists name triangles, so whatever moves or renumbers them must drop the grids. Local
 * regeneration renews the triangles around one centre and runs as BeginLocalRegeneration,
 * AddPoint, TriangulateLocalPoints, EndLocalRegeneration. The arrays are changed under the lock,
 * since a worker reads them.
 */
#include "terrain/Terrain.h"

#include "script/LayoutScript.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "common/StatusText.h"
#include "platform/core/Strings.h"
#include "terrain/TerrainProgress.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float EraseRadius = 5.0f;
// Two points nearer than this in both x and y are one point.
constexpr float DuplicateDistance = 0.5f;
constexpr float LowestCoordinate = 100.0f;
// A new point takes the texture of the nearest user point nearer than this
// (as |dx| + |dy|).
constexpr float NearestTextureReach = 9999.0f;
// A triangle list covers the block of one depth-1 node of the map (256 × 256
// cells); stepping 16 cells at a time, a triangle is listed in every block
// within 16 cells of its box.
constexpr int RegistrationStep = 16;
// Cells are numbered in 16 bits.
constexpr std::int64_t LastCellIndex = 65535;
// FilterTriangles measures the two edges at corner 0; the third can then reach twice this, which
// is the widest box RegisterTriangles accepts.
constexpr float LongestEdge = 1000.0f;
// In radians, about 0.06 degrees.
constexpr double NeedleAngle = 0.001;
// The turn the clockwise ordering uses.
constexpr double FullTurn = 6.282;
// Compared as a whole value, not as a bit; such points end up with the upright normal.
constexpr std::int8_t NoFaceNormalFlag = 32;
constexpr float LocalDeleteReach = 500.0f;

float GroundDistance(float x1, float y1, float x2, float y2)
{
    return std::hypot(x1 - x2, y1 - y2);
}

// Inside by the sides of all three edges. A vertical edge gives no side (its
// slope is not a number) and is left to the range test, so a point on it
// belongs to both neighbours; a point on any other edge to neither.
bool PointInTriangle(float px, float py, const PlanPosition& p0, const PlanPosition& p1, const PlanPosition& p2)
{
    if ((px > p0.x && px > p1.x && px > p2.x) || (px < p0.x && px < p1.x && px < p2.x))
        return false;
    if ((py > p0.y && py > p1.y && py > p2.y) || (py < p0.y && py < p1.y && py < p2.y))
        return false;
    const PlanPosition* edges[3][3] = {{&p0, &p1, &p2}, {&p1, &p2, &p0}, {&p2, &p0, &p1}};
    for (const auto& edge : edges)
    {
        const PlanPosition& a = *edge[0];
        const PlanPosition& b = *edge[1];
        const PlanPosition& o = *edge[2];
        const float s = (a.y - b.y) / (a.x - b.x);
        const float c = a.y - s * a.x;
        // Positive when the point and the opposite corner lie on the same side. For (0,0), (4,0),
        // (0,4) and the point (1,1) the slanted edge gives -2 * -4 = 8. On a vertical edge the
        // product is not a number and the test below is false, so it must not be turned round into
        // a test for greater than 0.
        const float product = (py - (s * px + c)) * (o.y - (s * o.x + c));
        if (product <= 0.0f)
            return false;
    }
    return true;
}

// The height at (x, y) is a * x + b * y + c.
struct Plane
{
    float a;
    float b;
    float c;
};

// Divides two edges by their x extent and subtracts them, which leaves b alone; a and c follow. An
// edge without x extent is replaced by the third one. The corners (0,0,0), (1,0,2), (0,1,3) give b
// = 3, a = 2, c = 0. The corners must not lie on one line in plan, where the divisor would be 0.
Plane PlaneThrough(const std::array<float, 3>& p0, const std::array<float, 3>& p1, const std::array<float, 3>& p2)
{
    const auto minus = [](const std::array<float, 3>& u, const std::array<float, 3>& v)
    { return std::array<float, 3>{u[0] - v[0], u[1] - v[1], u[2] - v[2]}; };
    std::array<float, 3> a = minus(p2, p0);
    std::array<float, 3> b = minus(p2, p1);
    if (a[0] == 0.0f)
        a = minus(p1, p0);
    if (b[0] == 0.0f)
        b = minus(p1, p0);
    Plane plane{};
    plane.b = (a[2] / a[0] - b[2] / b[0]) / (a[1] / a[0] - b[1] / b[0]);
    plane.a = b[2] / b[0] - (b[1] / b[0]) * plane.b;
    plane.c = p2[2] - plane.a * p2[0] - plane.b * p2[1];
    return plane;
}

// Keeps the conversion to an integer in range; a NaN fails the comparison and is refused too.
bool IsCellIndexable(float coordinate) { return std::fabs(coordinate) < 1.0e9f; }

// The cell a coordinate falls in, not yet wrapped to 16 bits.
std::int64_t CellNumber(float coordinate)
{
    return static_cast<std::int64_t>(coordinate / CVRNMap::CellSize);
}

// Wraps at 16 bits: cell 65536 becomes 0 and cell -1 becomes 65535.
std::uint16_t CellIndex(float coordinate)
{
    return static_cast<std::uint16_t>(CellNumber(coordinate));
}

// The first live triangle among the entries that matches.
template <typename Entries, typename Matches>
const TerrainTriangle* FirstLiveTriangle(const Entries& entries,
                                         const std::vector<TerrainTriangle>& triangles, Matches&& matches)
{
    // Lists can still name triangles that a local regeneration has cut off the end, so the range
    // is checked before the index is used.
    for (const int t : entries)
    {
        if (t < 0 || static_cast<std::size_t>(t) >= triangles.size())
            continue;
        const TerrainTriangle& triangle = triangles[static_cast<std::size_t>(t)];
        if (!cTerrain::IsDeleted(triangle) && matches(triangle))
            return &triangle;
    }
    return nullptr;
}

} // namespace

cTerrain::cTerrain(cTrackDoc* document, int) : document_(document) {}

// The map's triangle lists name this surface's triangles.
cTerrain::~cTerrain()
{
    // Comes first because it stops a worker that may still be reading this surface.
    ClearTerrainBlocks();
    if (document_ != nullptr)
        document_->GetMap().FreeTerrainTriangleLists();
}

// For a point that exists. The point grid is emptied and filled again by the next ListNewPoints;
// the triangle grids go because the point's triangles may now cover other cells.
void cTerrain::SetPoint(std::size_t n, float x, float y, float z)
{
    const auto lock = Lock();
    positions_[n] = {x, y};
    heights_[n] = z;
    pointGrid_.Clear();
    DropTriangleGrids();
}

// Whatever the point was, an erased one included, it becomes a user point again; its texture
// stays. The grid entry is moved first, while positions_ still holds the place it is listed under.
void cTerrain::RestoreUserPoint(std::size_t n, float x, float y, float z)
{
    const auto lock = Lock();
    // A merge restores its points one by one: listing every point again
    // for each would make it slower with every point.
    pointGrid_.Move(n, positions_[n], {x, y}, true);
    positions_[n] = {x, y};
    heights_[n] = z;
    flags_[n] = UserPoint;
    normals_[n] = {0.0f, 1.0f, 0.0f};
    DropTriangleGrids();
}

// Negative when no point is near. Points are listed first because AppendPoint leaves them out of
// the grid.
std::int64_t cTerrain::FindPointNear(float x, float y)
{
    ListNewPoints();
    return pointGrid_.FindNear(positions_, x, y, DuplicateDistance);
}

// The five arrays grow together, so one index names the same point in each. Until ListNewPoints
// runs, the grid does not find the point.
void cTerrain::AppendPoint(float x, float y, float z, std::int8_t flag, std::uint8_t texture,
                           const std::array<float, 3>& normal)
{
    const auto lock = Lock();
    positions_.push_back({x, y});
    heights_.push_back(z);
    flags_.push_back(flag);
    textures_.push_back(texture);
    normals_.push_back(normal);
}

void cTerrain::ListNewPoints()
{
    for (std::size_t n = pointGrid_.GetListedCount(); n < positions_.size(); ++n)
        pointGrid_.Add(positions_[n], IsUserPoint(n));
}

void cTerrain::NoteLocalPoint(float x, float y, std::size_t index)
{
    localPoints_.push_back({{x, y}, static_cast<std::int32_t>(index)});
}

void cTerrain::AddPoint(float x, float y, float z, std::int8_t flag, const std::string& textureName,
                        std::uint8_t textureSlot)
{
    // Fewer than three points make no triangle, so there is no ground whose height could be used.
    if (z == UnknownHeight && GetPointCount() < 3)
        z = 0.0f;
    // A NaN would pass the comparison with LowestCoordinate.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return;
    if (x < LowestCoordinate || y < LowestCoordinate)
        return;

    const std::size_t count = positions_.size();
    std::uint8_t nearestSlot = 0;
    ListNewPoints();
    // Ordinary points are compared in plan. A portal point is a duplicate only at the same x, y
    // and height, because CutPortal needs two points one above the other.
    if (flag != PortalPoint)
    {
        const std::int64_t duplicate = FindPointNear(x, y);
        if (duplicate >= 0)
        {
            const PlanPosition& p = positions_[static_cast<std::size_t>(duplicate)];
            // The triangulation of a local regeneration sees just the noted points, so a point
            // already there has to be noted to take part.
            if (localActive_ && GroundDistance(p.x, p.y, localCentre_.x, localCentre_.y) < LocalReach)
                NoteLocalPoint(x, y, static_cast<std::size_t>(duplicate));
            return;
        }
        if (textureSlot == NearestTexture)
        {
            // The grid was told at listing time which points are user points; the flag is asked
            // again because erasing does not tell the grid. With no user point in reach the slot
            // stays 0.
            const std::int64_t nearest = pointGrid_.FindNearestUser(positions_, x, y, NearestTextureReach,
                                                                    [this](std::size_t n) { return IsUserPoint(n); });
            if (nearest >= 0)
                nearestSlot = textures_[static_cast<std::size_t>(nearest)];
        }
    }
    else
    {
        const std::int64_t duplicate = pointGrid_.FindExact(positions_, heights_, x, y, z);
        if (duplicate >= 0)
        {
            if (localActive_)
                NoteLocalPoint(x, y, static_cast<std::size_t>(duplicate));
            return;
        }
    }

    std::uint8_t texture = textureSlot == NearestTexture ? nearestSlot : textureSlot;
    if (flag == PortalPoint)
        texture = 0;
    std::array<float, 3> normal{0.0f, 1.0f, 0.0f};
    if (flag != UserPoint)
    {
        const auto height = [this](float hx, float hy)
        {
            float h = 0.0f;
            GetHeight(hx, hy, h);
            return h;
        };
        // Height differences across 10 units in x and y, with missing ground counted as 0. Heights
        // of 10 at x - 5 and 12 at x + 5 give -2, leaning away from the rise; ComputeNormals later
        // replaces the value.
        normal = {height(x - 5.0f, y) - height(x + 5.0f, y), 1.0f, height(x, y - 5.0f) - height(x, y + 5.0f)};
    }
    if (localActive_ && GroundDistance(x, y, localCentre_.x, localCentre_.y) < LocalReach)
        NoteLocalPoint(x, y, count);
    AppendPoint(x, y, z, flag, texture, normal);
    ListNewPoints();

    if (!textureName.empty())
        PaintTexture(x, y, textureName, EraseRadius);
    if (document_ != nullptr)
        document_->UpdateLowestHeight(z);
}

// Slot 0 means grass, whose name is matched without regard to case; other names are matched
// exactly. False when no user point lies within the radius or the slot number would not fit.
bool cTerrain::PaintTexture(float x, float y, const std::string& name, float radius)
{
    std::uint8_t slot = 0;
    const std::string grass = document_ != nullptr ? document_->GetGrassTextureName() : "Grass.bmp";
    // The worker reads the names while it builds tiles.
    auto lock = Lock();
    if (platform::ToLower(name) != platform::ToLower(grass))
    {
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < slotNames_.size() && chosen == 0; ++i)
        {
            if (slotNames_[i] == name)
                chosen = i;
            else if (slotNames_[i].empty())
            {
                slotNames_[i] = name;
                chosen = i;
            }
        }
        // No slot was free: with 20 slots the name goes into slot 20 and nine empty ones follow.
        if (chosen == 0)
        {
            chosen = slotNames_.size();
            slotNames_.resize(slotNames_.size() + 10);
            slotNames_[chosen] = name;
        }
        // A slot is one byte in the points and in the file.
        if (chosen > 254)
            return false;
        slot = static_cast<std::uint8_t>(chosen);
    }
    bool painted = false;
    for (std::size_t i = 0; i < positions_.size(); ++i)
    {
        if (flags_[i] == UserPoint && GroundDistance(positions_[i].x, positions_[i].y, x, y) < radius)
        {
            textures_[i] = slot;
            painted = true;
        }
    }
    lock.unlock();
    if (painted)
        blocks_.DropAt(x, y);
    return painted;
}

void cTerrain::ClearTerrainBlocks()
{
    // The worker builds tiles only of a surface a frame has drawn.
    if (document_ != nullptr && blocks_.GetView().set)
    {
        // Stopped before Clear, since the worker may be building tiles of these blocks.
        if (LayoutView* view = document_->GetTrackView())
            view->StopWorker();
    }
    blocks_.Clear();
}

std::string cTerrain::GetTextureName(int slot) const
{
    if (slot < 0 || slot >= GetSlotCount())
        return {};
    return slotNames_[static_cast<std::size_t>(slot)];
}

// The points are flagged and stay in the arrays, so no index shifts; RemoveAutomaticPoints takes
// them out later. The returned indices are ascending.
std::vector<std::size_t> cTerrain::ErasePointsNear(float x, float y)
{
    const auto lock = Lock();
    ListNewPoints();
    std::vector<std::size_t> erased;
    pointGrid_.ForEachNear(x, y, EraseRadius,
                           [&](std::size_t i)
                           {
                               if (flags_[i] == UserPoint &&
                                   GroundDistance(positions_[i].x, positions_[i].y, x, y) < EraseRadius)
                               {
                                   flags_[i] = ErasedPoint;
                                   erased.push_back(i);
                               }
                           });
    std::sort(erased.begin(), erased.end());
    return erased;
}

void cTerrain::ErasePointsInArea(float minX, float maxX, float minY, float maxY)
{
    const auto lock = Lock();
    for (std::size_t i = 0; i < positions_.size(); ++i)
    {
        const PlanPosition& p = positions_[i];
        if (flags_[i] == UserPoint && p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY)
            flags_[i] = ErasedPoint;
    }
}

void cTerrain::RunScriptOnUserPoints(LayoutScript* script)
{
    if (!script)
        return;
    // The script may add points as it goes; they are visited too.
    for (std::size_t i = 0; i < GetPointCount(); ++i)
    {
        if (IsUserPoint(i))
            script->OnGlobalTerrain(static_cast<int>(i));
    }
}

// None without a document, for a NaN or for coordinates of 1e9 and beyond. Coordinates outside the
// numbered cells wrap to some other cell, so the caller still has to test the triangles
// themselves.
const MapTriangleList* cTerrain::ListAt(float x, float y) const
{
    if (document_ == nullptr || !IsCellIndexable(x) || !IsCellIndexable(y))
        return nullptr;
    return document_->GetMap().GetTerrainTriangles(CellIndex(x), CellIndex(y));
}

const TerrainTriangle*
cTerrain::FirstTriangleAt(float x, float y, const std::function<bool(const TerrainTriangle&)>& matches) const
{
    // Walks the whole list and not a grid, since `matches` may accept triangles that do not cover
    // the point.
    const MapTriangleList* list = ListAt(x, y);
    return list != nullptr ? FirstLiveTriangle(list->entries, triangles_, matches) : nullptr;
}

// A grid filled by another surface holds that surface's triangle numbers, hence the test of the
// indexer; without a usable grid the block's whole list is walked for the same answer.
const TerrainTriangle* cTerrain::FindTriangle(float x, float y) const
{
    const MapTriangleList* list = ListAt(x, y);
    if (list == nullptr)
        return nullptr;
    const auto holds = [&](const TerrainTriangle& triangle) {
        return PointInTriangle(x, y, positions_[triangle[0]], positions_[triangle[1]],
                               positions_[triangle[2]]);
    };
    // The grid holds, in list order, every entry whose triangle may hold a
    // point of the cell: the first of them that does is the list's first.
    if (list->grid.IsBuilt() && list->indexer == this)
        return FirstLiveTriangle(list->grid.EntriesAt(CellIndex(x), CellIndex(y)), triangles_, holds);
    return FirstLiveTriangle(list->entries, triangles_, holds);
}

TriangleCells cTerrain::LookupCells(const TerrainTriangle& triangle) const
{
    TriangleCells cells;
    if (IsDeleted(triangle))
        return cells;
    // PointInTriangle takes no point outside the box of the corners, unless
    // a corner is no number; a box reaching past the numbered cells meets
    // cells all along the axis once the index wraps.
    const auto axis = [&](float PlanPosition::*coordinate, std::uint16_t& first, std::uint16_t& last)
    {
        // The whole axis is set first, so the returns below leave a range that misses no cell. A
        // triangle in cells 65530 to 65540 would wrap, and gets 0 to 65535.
        first = 0;
        last = static_cast<std::uint16_t>(LastCellIndex);
        float low = positions_[triangle[0]].*coordinate, high = low;
        for (const std::int32_t n : triangle)
        {
            const float c = positions_[n].*coordinate;
            if (std::isnan(c))
                return;
            low = std::min(low, c);
            high = std::max(high, c);
        }
        if (!IsCellIndexable(low) || !IsCellIndexable(high))
            return;
        const std::int64_t lowCell = CellNumber(low), highCell = CellNumber(high);
        if (lowCell < 0 || highCell > LastCellIndex)
            return;
        first = static_cast<std::uint16_t>(lowCell);
        last = static_cast<std::uint16_t>(highCell);
    };
    axis(&PlanPosition::x, cells.firstX, cells.lastX);
    axis(&PlanPosition::y, cells.firstY, cells.lastY);
    return cells;
}

// One range for each triangle, deleted ones included, so that the position in `cells` is the
// triangle's index. Needs a document, which RegisterTriangles has checked.
void cTerrain::IndexTriangleLists()
{
    std::vector<TriangleCells> cells(triangles_.size());
    for (std::size_t t = 0; t < triangles_.size(); ++t)
        cells[t] = LookupCells(triangles_[t]);
    document_->GetMap().IndexTerrainTriangles(this, cells);
}

// The block lists stay; FindTriangle walks them whole until IndexTriangleLists builds the grids
// again.
void cTerrain::DropTriangleGrids()
{
    if (document_ != nullptr)
        document_->GetMap().UnindexTerrainTriangles(this);
}

bool cTerrain::GetPlane(float x, float y, float& c, float& a, float& b) const
{
    c = a = b = 0.0f;
    const TerrainTriangle* triangle = FindTriangle(x, y);
    if (triangle == nullptr)
        return false;
    const auto corner = [this](std::int32_t n)
    { return std::array<float, 3>{positions_[n].x, positions_[n].y, heights_[n]}; };
    const Plane plane = PlaneThrough(corner((*triangle)[0]), corner((*triangle)[1]), corner((*triangle)[2]));
    a = plane.a;
    b = plane.b;
    c = plane.c;
    return true;
}

// On a miss z is overwritten with 0, so a caller with a fallback must keep it elsewhere.
bool cTerrain::GetHeight(float x, float y, float& z) const
{
    float c = 0.0f, a = 0.0f, b = 0.0f;
    const bool found = GetPlane(x, y, c, a, b);
    z = found ? a * x + b * y + c : 0.0f;
    return found;
}

// Looks through the corners of the triangles listed for the block and takes the first user point
// within the radius, which need not be the nearest. The arguments are written after the search,
// because the search still reads x and y; without a find they stay unchanged.
bool cTerrain::SnapToUserPoint(float& x, float& y, float& z, float radius, int& index) const
{
    std::int32_t found = -1;
    FirstTriangleAt(x, y,
                    [&](const TerrainTriangle& triangle)
                    {
                        for (const std::int32_t n : triangle)
                        {
                            const PlanPosition& p = positions_[n];
                            if (flags_[n] == UserPoint && GroundDistance(p.x, p.y, x, y) <= radius)
                            {
                                found = n;
                                return true;
                            }
                        }
                        return false;
                    });
    if (found < 0)
        return false;
    x = positions_[found].x;
    y = positions_[found].y;
    z = heights_[found];
    index = found;
    return true;
}

// Starts at 0, so ground lying wholly below 0 gives 0.
float cTerrain::GetHighestUserPoint() const
{
    float highest = 0.0f;
    for (std::size_t i = 0; i < heights_.size(); ++i)
    {
        if (flags_[i] == UserPoint && heights_[i] > highest)
            highest = heights_[i];
    }
    return highest;
}

void cTerrain::AddTexturesToPackageList(std::string& list, const std::string& storedProgramFolder) const
{
    for (std::size_t slot = 1; slot < slotNames_.size(); ++slot)
    {
        if (slotNames_[slot].empty())
            continue;
        const std::string path = storedProgramFolder + "\\textures\\" + slotNames_[slot];
        if (list.find(path) == std::string::npos)
            list += path + "\r\n";
    }
}

void cTerrain::Triangulate(bool skipRegistration)
{
    if (GetPointCount() > 2)
    {
        // A plane triangulation of n points has fewer than 2n triangles, so the result fits. It is
        // built aside without the lock, which is then held just for the exchange.
        std::vector<TerrainTriangle> result(2 * positions_.size() + 10);
        result.resize(TriangulateTerrain(positions_.data(), positions_.size(), result.data(), result.size()));
        {
            const auto lock = Lock();
            triangles_ = std::move(result);
        }
        FilterTriangles(0);
        if (!skipRegistration)
            RegisterTriangles(0);
    }
    // After filtering, which turns the triangles clockwise: the direction of the normals depends
    // on it. Also runs with fewer than three points.
    ComputeNormals();
    ClearTerrainBlocks();
}

// Closes the gaps in place: `kept` never passes i, so nothing unread is overwritten. Erased points
// go as well, since anything but UserPoint is dropped. With the flags user, portal, user, erased,
// user the points 0, 2, 4 become 0, 1, 2.
void cTerrain::RemoveAutomaticPoints(TerrainProgress* progress)
{
    constexpr std::size_t PointsAStep = 1000;
    const auto lock = Lock();
    if (progress != nullptr)
    {
        progress->SetItemRange(static_cast<int>(positions_.size() / PointsAStep));
        progress->SetItem(0);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i)
    {
        if (progress != nullptr && i > 0 && i % PointsAStep == 0)
            progress->SetItem(static_cast<int>(i / PointsAStep));
        if (flags_[i] != UserPoint)
            continue;
        positions_[kept] = positions_[i];
        heights_[kept] = heights_[i];
        flags_[kept] = flags_[i];
        textures_[kept] = textures_[i];
        ++kept;
    }
    positions_.resize(kept);
    heights_.resize(kept);
    flags_.resize(kept);
    textures_.resize(kept);
    // Cut to length without being moved; ComputeNormals writes them anew.
    normals_.resize(kept);
    // The triangles name points that are gone.
    triangles_.clear();
    pointGrid_.Clear();
    DropTriangleGrids();
}

void cTerrain::RegisterTriangles(std::size_t first)
{
    if (document_ == nullptr)
        return;
    CVRNMap& map = document_->GetMap();
    // Registering from the first triangle starts on empty lists, in
    // ascending order; a later start may meet lists that hold the indices
    // of triangles a local regeneration replaced.
    if (first == 0)
        map.FreeTerrainTriangleLists();
    const std::size_t count = triangles_.size();
    for (std::size_t t = first; t < count; ++t)
    {
        const TerrainTriangle& triangle = triangles_[t];
        if (!IsDeleted(triangle))
        {
            float minX = positions_[triangle[0]].x, maxX = minX;
            float minY = positions_[triangle[0]].y, maxY = minY;
            for (const std::int32_t n : triangle)
            {
                minX = std::min(minX, positions_[n].x);
                maxX = std::max(maxX, positions_[n].x);
                minY = std::min(minY, positions_[n].y);
                maxY = std::max(maxY, positions_[n].y);
            }
            // The triangulation makes no triangle wider than two of its
            // longest edges; a file's triangle that is would be listed in
            // blocks all over the map, so it is kept but found by no lookup.
            const bool madeHere = maxX - minX <= 2.0f * LongestEdge && maxY - minY <= 2.0f * LongestEdge;
            if (madeHere && IsCellIndexable(minX) && IsCellIndexable(maxX) && IsCellIndexable(minY) &&
                IsCellIndexable(maxY))
            {
                // A triangle in cells 40 to 50 is entered at 24, 40 and 56: one step is added on
                // both sides, and the loop ends at 66. Near the lower edge the start is held at 0,
                // near the upper edge the end at 65535.
                const auto x0 = static_cast<std::int64_t>(minX / CVRNMap::CellSize);
                const auto x1 = std::min<std::int64_t>(
                    static_cast<std::int64_t>(maxX / CVRNMap::CellSize) + RegistrationStep, LastCellIndex);
                const auto y0 = static_cast<std::int64_t>(minY / CVRNMap::CellSize);
                const auto y1 = std::min<std::int64_t>(
                    static_cast<std::int64_t>(maxY / CVRNMap::CellSize) + RegistrationStep, LastCellIndex);
                for (std::int64_t ix = std::max<std::int64_t>(x0 - RegistrationStep, 0); ix <= x1;
                     ix += RegistrationStep)
                {
                    for (std::int64_t iy = std::max<std::int64_t>(y0 - RegistrationStep, 0); iy <= y1;
                         iy += RegistrationStep)
                    {
                        const auto cellX = static_cast<std::uint16_t>(ix);
                        const auto cellY = static_cast<std::uint16_t>(iy);
                        if (first == 0)
                            map.RegisterTriangleInOrder(static_cast<int>(t), cellX, cellY);
                        else
                            map.RegisterTriangle(static_cast<int>(t), cellX, cellY);
                    }
                }
            }
        }
        if (t % 1000 == 0)
            ShowStatus(platform::Format("\rRegistering terrain: %d%%", static_cast<int>(t * 100 / count)));
    }
    IndexTriangleLists();
}

// Handles the triangles from `first` on and leaves those before it alone. Survivors move up, so
// their indices change and registering has to follow.
void cTerrain::FilterTriangles(std::size_t first)
{
    const auto lock = Lock();
    const auto has = [this](std::int32_t n, int bit) { return (flags_[n] & bit) != 0; };
    const auto angle = [this](std::int32_t from, std::int32_t to)
    {
        return std::atan2(positions_[to].y - positions_[from].y, positions_[to].x - positions_[from].x);
    };
    const auto isNeedle = [&](const TerrainTriangle& t)
    {
        // No turn at a corner means that it lies straight between the other two: with P2 (0,0), P0
        // (5,0) and P1 (10,0) both directions are 0.
        const auto straight = [](float difference) { return difference > -NeedleAngle && difference < NeedleAngle; };
        // The angle of P0 - P2 is the angle of P2 -> P0.
        if (has(t[0], 4) && straight(angle(t[2], t[0]) - angle(t[0], t[1])))
            return true;
        if (has(t[1], 4) && straight(angle(t[2], t[1]) - angle(t[1], t[0])))
            return true;
        if (has(t[2], 4) && straight(angle(t[0], t[2]) - angle(t[2], t[1])))
            return true;
        // Opposite directions become the same one: -135 degrees is folded to 45.
        const auto halfTurn = [](double a)
        {
            if (a < 0.0)
                a += 3.141592653589793;
            if (a > 3.141592653589793)
                a -= 3.141592653589793;
            return a;
        };
        return std::fabs(halfTurn(angle(t[0], t[2])) - halfTurn(angle(t[0], t[1]))) < NeedleAngle;
    };
    const auto isRemoved = [&](const TerrainTriangle& t)
    {
        const PlanPosition& p0 = positions_[t[0]];
        if (GroundDistance(p0.x, p0.y, positions_[t[1]].x, positions_[t[1]].y) > LongestEdge ||
            GroundDistance(p0.x, p0.y, positions_[t[2]].x, positions_[t[2]].y) > LongestEdge)
            return true;
        int c4 = 0, c8 = 0, c16 = 0;
        for (const std::int32_t n : t)
        {
            c4 += has(n, 4);
            c8 += has(n, 8);
            c16 += has(n, 16);
        }
        // The flags 4, 4, 8 add up to 3 and the triangle goes only as a needle; 4, 4, 4 removes it
        // outright.
        if (c4 + c8 >= 3 && isNeedle(t))
            return true;
        return c8 == 3 || c4 == 3 || c16 == 3;
    };

    std::size_t kept = first;
    for (std::size_t t = first; t < triangles_.size(); ++t)
    {
        TerrainTriangle triangle = triangles_[t];
        // Tested first, because the corners of a deleted triangle are -1 and name no point.
        if (IsDeleted(triangle))
        {
            triangles_[kept++] = triangle;
            continue;
        }
        if (isRemoved(triangle))
            continue;
        TurnClockwise(triangle);
        triangles_[kept++] = triangle;
    }
    triangles_.resize(kept);
    // Filtering follows every new triangulation.
    DropTriangleGrids();
}

// Compares the bearings of the corners from the centre, counted on from corner 0. For (0,0),
// (1,0), (0,1) they are about -2.36, -0.46 and 2.03; the third is larger than the second, so these
// two are swapped and the order becomes (0,0), (0,1), (1,0).
void cTerrain::TurnClockwise(TerrainTriangle& triangle) const
{
    const double cx = (double(positions_[triangle[0]].x) + positions_[triangle[1]].x + positions_[triangle[2]].x) / 3.0;
    const double cy = (double(positions_[triangle[0]].y) + positions_[triangle[1]].y + positions_[triangle[2]].y) / 3.0;
    double bearings[3];
    for (int k = 0; k < 3; ++k)
        bearings[k] = std::atan2(positions_[triangle[k]].y - cy, positions_[triangle[k]].x - cx);
    if (bearings[0] > bearings[1])
        bearings[1] += FullTurn;
    if (bearings[0] > bearings[2])
        bearings[2] += FullTurn;
    if (bearings[2] > bearings[1])
        std::swap(triangle[1], triangle[2]);
}

// Sums the face normals at each point and scales the sum to length 1. The middle component is the
// height; it comes out upward for triangles turned clockwise.
void cTerrain::ComputeNormals()
{
    const auto lock = Lock();
    std::fill(normals_.begin(), normals_.end(), std::array<float, 3>{0.0f, 0.0f, 0.0f});
    for (const TerrainTriangle& triangle : triangles_)
    {
        if (IsDeleted(triangle))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const std::int32_t a = triangle[k];
            if (flags_[a] == NoFaceNormalFlag)
                continue;
            const std::int32_t b = triangle[(k + 1) % 3];
            const std::int32_t c = triangle[(k + 2) % 3];
            const float e1[3] = {positions_[b].x - positions_[a].x, heights_[b] - heights_[a],
                                 positions_[b].y - positions_[a].y};
            const float e2[3] = {positions_[c].x - positions_[a].x, heights_[c] - heights_[a],
                                 positions_[c].y - positions_[a].y};
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length == 0.0f || !std::isfinite(length))
                continue;
            // Each face counts alike, whatever its size, as its normal is brought to length 100
            // first.
            for (int i = 0; i < 3; ++i)
                normals_[a][i] += n[i] / length * 100.0f;
        }
    }
    for (std::array<float, 3>& normal : normals_)
    {
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (normal[0] == 0.0f && normal[1] == 0.0f && normal[2] == 0.0f)
            normal = {0.0f, 1.0f, 0.0f};
        else
            normal = {normal[0] / length, normal[1] / length, normal[2] / length};
    }
}

// Mode 1 enters the mouth's point, which has to be triangulated before another mode can lift it.
// The other modes add a point `height` above the mouth and hang the triangles on one side of the
// bearing onto it, which leaves a vertical step in the ground.
void cTerrain::CutPortal(int mode, float x, float y, float z, double bearing, float height)
{
    if (mode == 1)
    {
        AddPoint(x, y, z, PortalPoint, "", 0);
        return;
    }
    const auto findExact = [this](float px, float py, float pz) -> std::int64_t
    {
        for (std::size_t i = 0; i < positions_.size(); ++i)
        {
            if (positions_[i].x == px && positions_[i].y == py && heights_[i] == pz)
                return static_cast<std::int64_t>(i);
        }
        return -1;
    };
    std::int64_t raised = findExact(x, y, z + height);
    if (raised < 0)
    {
        // AddPoint returns nothing; an unchanged count tells that it refused the point.
        const std::size_t before = positions_.size();
        AddPoint(x, y, z + height, PortalPoint, "", 0);
        if (positions_.size() == before)
            return;
        raised = static_cast<std::int64_t>(before);
    }
    // Without the mouth's own point there is nothing to lift: raising the
    // first point's triangles instead would tear unrelated ground.
    const std::int64_t mouth = findExact(x, y, z);
    if (mouth < 0)
        return;
    // The raised point lies where the mouth does: the listed triangles keep
    // their place.
    const auto lock = Lock();
    for (TerrainTriangle& triangle : triangles_)
    {
        for (std::int32_t& corner : triangle)
        {
            // A deleted triangle has corners of -1, never equal to `mouth`, so its positions are
            // not read.
            if (corner != mouth)
                continue;
            const double dx = (double(positions_[triangle[0]].x) + positions_[triangle[1]].x +
                               positions_[triangle[2]].x) / 3.0 - x;
            const double dy = (double(positions_[triangle[0]].y) + positions_[triangle[1]].y +
                               positions_[triangle[2]].y) / 3.0 - y;
            // The direction of the triangle's centre as seen from the mouth, relative to the given
            // bearing and brought into half a turn either way. With bearing 0, a centre at dx =
            // -3, dy = 1 gives about -1.25 and is raised; dx = 3 gives 1.25 and stays low.
            double a = std::atan2(dx, dy) - bearing;
            while (a <= -3.141)
                a += FullTurn;
            while (a > 3.141)
                a -= FullTurn;
            if (a < 0.0)
                corner = static_cast<std::int32_t>(raised);
        }
    }
}

// Must come before the AddPoint calls of the regeneration, which note points by the centre set
// here. Triangles are marked and not removed, so that the indices in the map's lists stay right.
void cTerrain::BeginLocalRegeneration(float x, float y)
{
    localCentre_ = {x, y};
    localActive_ = true;
    localPoints_.clear();
    {
        const auto lock = Lock();
        for (TerrainTriangle& triangle : triangles_)
        {
            if (IsDeleted(triangle))
                continue;
            const bool near = std::all_of(
                triangle.begin(), triangle.end(),
                [&](std::int32_t n)
                { return GroundDistance(positions_[n].x, positions_[n].y, x, y) <= LocalDeleteReach; });
            // Every lookup passes over a deleted triangle: the grids stand.
            if (near)
                triangle = {-1, -1, -1};
        }
    }
    // User points still stand and are noted here; others join as AddPoint meets them.
    for (std::size_t i = 0; i < positions_.size(); ++i)
    {
        if (flags_[i] == UserPoint && GroundDistance(positions_[i].x, positions_[i].y, x, y) < LocalReach)
            NoteLocalPoint(positions_[i].x, positions_[i].y, i);
    }
}

// Triangles before `first` are kept and those from it on are replaced, so a repeated call with the
// same value discards the earlier result. The triangulation numbers the local points from 0, and
// each corner is turned back into a point index.
void cTerrain::TriangulateLocalPoints(std::size_t first)
{
    std::vector<PlanPosition> positions;
    positions.reserve(localPoints_.size());
    for (const LocalPoint& point : localPoints_)
        positions.push_back(point.position);
    std::vector<TerrainTriangle> result(2 * positions.size() + 10);
    result.resize(TriangulateTerrain(positions.data(), positions.size(), result.data(), result.size()));
    {
        const auto lock = Lock();
        triangles_.resize(std::min(first, triangles_.size()));
        for (TerrainTriangle triangle : result)
        {
            // If local points 3 and 7 both stand for point 12, a triangle with both has point 12
            // twice and is left out below.
            for (std::int32_t& corner : triangle)
                corner = localPoints_[static_cast<std::size_t>(corner)].index;
            // A point that duplicated a listed one is listed twice.
            if (triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2])
                triangles_.push_back(triangle);
        }
    }
    FilterTriangles(first);
    RegisterTriangles(first);
}

void cTerrain::EndLocalRegeneration()
{
    // From here on AddPoint notes no local points.
    localActive_ = false;
    localPoints_.clear();
    localPoints_.shrink_to_fit();
}
