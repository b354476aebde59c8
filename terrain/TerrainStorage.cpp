/*
 * Writes the terrain to an archive and reads it back in the form the file's version calls for.
 * Storing writes the texture names, a form number and then either all points with their triangles
 * or just user points. When loading, the short form and old files go through AddPoint and are
 * triangulated anew, while the full form fills the arrays directly and keeps the stored triangles
 * unless layouts are being merged. The records carry no tags, so reads must match writes field by
 * field.
 */
#include "terrain/Terrain.h"

#include "app/LayoutGlobals.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace
{

// Sizes of the stored point records.
constexpr std::uint64_t FullPointRecordSize = 26;
// Three floats and a texture byte, 12 + 1. Records without a texture are one byte shorter, which
// LoadUserPoints allows for.
constexpr std::uint64_t UserPointRecordSize = 13;
constexpr std::uint64_t TriangleRecordSize = 3 * 4;
// The area an ordinary save writes the user points of.
constexpr float WholeLayout = 9999999.0f;
// Old files mark points they no longer use so.
constexpr float DroppedCoordinate = -99999.0f;

// A count larger than what is left raises before anything is allocated.
void CheckFits(platform::Archive& archive, std::uint64_t count, std::uint64_t size, const char* what)
{
    // The division rounds down: with 30 bytes left and records of 13, a count of 2 passes and 3
    // raises.
    if (count > archive.BytesLeft() / size)
    {
        throw platform::ArchiveError(platform::Format("Terrain: %llu %s do not fit in the file",
                                                      static_cast<unsigned long long>(count), what));
    }
}

std::vector<TerrainTriangle> ReadTriangles(platform::Archive& archive)
{
    std::uint32_t count = 0;
    archive >> count;
    CheckFits(archive, count, TriangleRecordSize, "triangles");
    std::vector<TerrainTriangle> triangles(count);
    for (TerrainTriangle& triangle : triangles)
        archive >> triangle[0] >> triangle[1] >> triangle[2];
    return triangles;
}

} // namespace

void cTerrain::StoreTextureNames(platform::Archive& archive) const
{
    // Slot 0 is never written, and the reader also starts at 1. The first unnamed slot ends the
    // list, because an empty name means the end to LoadTextureNames.
    for (std::size_t slot = 1; slot < slotNames_.size() && !slotNames_[slot].empty(); ++slot)
        archive << slotNames_[slot];
    archive << std::string();
}

void cTerrain::LoadTextureNames(platform::Archive& archive)
{
    for (std::size_t slot = 1;; ++slot)
    {
        std::string name;
        archive >> name;
        if (name.empty())
            return;
        // A slot is one byte in every point: names beyond the last one are
        // read past.
        if (slot >= 255)
            continue;
        slotNames_[slot] = std::move(name);
        // Keeps a free slot behind the last name, so the next assignment stays in bounds: filling
        // slot 9 of 10 grows the table to 20.
        if (slot + 1 == slotNames_.size())
            slotNames_.resize(slotNames_.size() + 10);
    }
}

void cTerrain::StorePoints(platform::Archive& archive) const
{
    // An area save uses the short form whatever storeFull_ says, since the full form has no test
    // for the area.
    const bool full = storeFull_ != 0 && !SaveAreaOnly;
    archive << static_cast<std::int32_t>(full ? 1 : 0);
    if (full)
    {
        archive << GetPointCount();
        for (std::size_t i = 0; i < positions_.size(); ++i)
        {
            archive << positions_[i].x << positions_[i].y << heights_[i] << flags_[i];
            archive << normals_[i][0] << normals_[i][1] << normals_[i][2] << textures_[i];
        }
        // The record after the last point, which readers skip.
        const std::array<char, FullPointRecordSize> filler{};
        archive.Write(filler.data(), filler.size());
        archive << static_cast<std::uint32_t>(triangles_.size());
        for (const TerrainTriangle& triangle : triangles_)
            archive << triangle[0] << triangle[1] << triangle[2];
        return;
    }

    float minX = 0.0f, maxX = WholeLayout, minY = 0.0f, maxY = WholeLayout;
    if (SaveAreaOnly)
    {
        minX = SaveAreaBounds[0];
        maxX = SaveAreaBounds[1];
        minY = SaveAreaBounds[2];
        maxY = SaveAreaBounds[3];
    }
    // Indices are gathered first because the count has to stand in front of the records.
    std::vector<std::size_t> stored;
    for (std::size_t i = 0; i < positions_.size(); ++i)
    {
        const PlanPosition& p = positions_[i];
        // Both ends of the bounds are included, and automatic points are left out; Serialize
        // triangulates again after loading this form.
        if (flags_[i] == UserPoint && p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY)
            stored.push_back(i);
    }
    archive << static_cast<std::uint32_t>(stored.size());
    for (const std::size_t i : stored)
        archive << positions_[i].x << positions_[i].y << heights_[i] << textures_[i];
}

void cTerrain::LoadUserPoints(platform::Archive& archive, std::uint32_t count, bool withTexture, bool oldForm)
{
    CheckFits(archive, count, withTexture ? UserPointRecordSize : UserPointRecordSize - 1, "points");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        std::uint8_t slot = 0;
        archive >> x >> y >> z;
        if (withTexture)
            archive >> slot;
        // A slot number outside the table becomes 0, so that later lookups by slot stay in range.
        if (static_cast<int>(slot) >= GetSlotCount())
            slot = 0;
        // The record has been read whole by now, so skipping it keeps the archive in step. A
        // height of 0.05 is dropped, while exactly 0 is kept.
        if (oldForm && ((z > 0.0f && z < 0.1f) || x <= DroppedCoordinate || y <= DroppedCoordinate))
            continue;
        AddPoint(x, y, z, UserPoint, "", slot);
    }
}

void cTerrain::LoadFullForm(platform::Archive& archive, bool noRegister, int version)
{
    std::uint32_t count = 0;
    archive >> count;
    // The extra one is the filler record StorePoints writes after the last point. Widening first
    // keeps a count of 4294967295 from wrapping to 0.
    CheckFits(archive, std::uint64_t{count} + 1, FullPointRecordSize, "points");
    {
        const auto lock = Lock();
        const std::size_t total = positions_.size() + count;
        positions_.reserve(total);
        heights_.reserve(total);
        flags_.reserve(total);
        textures_.reserve(total);
        normals_.reserve(total);
        // Runs one step past the last point to consume the filler record; without that the
        // triangle count would be read from its bytes.
        for (std::uint32_t i = 0; i <= count; ++i)
        {
            PlanPosition p{};
            float z = 0.0f;
            std::int8_t flag = 0;
            std::array<float, 3> normal{};
            std::uint8_t slot = 0;
            archive >> p.x >> p.y >> z >> flag >> normal[0] >> normal[1] >> normal[2] >> slot;
            if (i == count)
                break;
            // The five arrays run in parallel, one entry per point. Each record is read completely
            // before the first push, so a read that raises leaves them equal in length.
            positions_.push_back(p);
            heights_.push_back(z);
            flags_.push_back(flag);
            textures_.push_back(static_cast<int>(slot) < GetSlotCount() ? slot : 0);
            normals_.push_back(normal);
        }
    }

    std::vector<TerrainTriangle> triangles = ReadTriangles(archive);
    // Files of these versions hold a second triangle list. It is read and thrown away to bring the
    // archive to whatever follows.
    if (version >= LayoutVersion::TerrainSpareTriangles && version < LayoutVersion::TerrainSpareTrianglesDropped)
        ReadTriangles(archive);
    // Stored corners count from the file's own first point, but merged points were appended:
    // behind 100 existing points, file point 0 is now point 100. The stored triangles therefore no
    // longer fit and are made anew.
    if (MergingLayout)
    {
        Triangulate(noRegister);
        return;
    }
    // A corner that names no point would be read out of bounds by every
    // height lookup: such a triangle is kept as a deleted one.
    const auto points = static_cast<std::int64_t>(positions_.size());
    for (TerrainTriangle& triangle : triangles)
    {
        // With 10 points, corners 0 to 9 pass, while -1 and 10 fail.
        const bool valid = std::all_of(triangle.begin(), triangle.end(),
                                       [points](std::int32_t n) { return n >= 0 && n < points; });
        if (!valid && !IsDeleted(triangle))
            triangle = {-1, -1, -1};
    }
    {
        // The triangles were checked in a local vector, so others taking the lock never see an
        // unchecked corner.
        const auto lock = Lock();
        triangles_ = std::move(triangles);
    }
    DropTriangleGrids();
    if (!noRegister)
        RegisterTriangles(0);
}

void cTerrain::Serialize(platform::Archive& archive, bool noRegister)
{
    if (archive.IsStoring())
    {
        StoreTextureNames(archive);
        StorePoints(archive);
        return;
    }

    const int version = LayoutFileVersion;
    if (version >= LayoutVersion::TerrainTextures)
        LoadTextureNames(archive);
    if (version < LayoutVersion::TerrainForms)
    {
        std::uint32_t count = 0;
        if (version < LayoutVersion::TerrainLongPointCount)
        {
            std::int16_t shortCount = 0;
            archive >> shortCount;
            // A negative count is taken as 0; converted directly, -1 would become 4294967295.
            count = static_cast<std::uint32_t>(std::max<std::int16_t>(shortCount, 0));
        }
        else
        {
            std::int32_t longCount = 0;
            archive >> longCount;
            count = static_cast<std::uint32_t>(std::max(longCount, 0));
        }
        // Texture bytes came with the same version as the names, hence the same test as above.
        LoadUserPoints(archive, count, version >= LayoutVersion::TerrainTextures, true);
        Triangulate(noRegister);
        return;
    }

    std::int32_t form = 0;
    archive >> form;
    // Remembered so that a later save of the whole layout keeps the form this file had.
    storeFull_ = form;
    // Merging adds to the present surface. Otherwise points, triangles and grids are emptied
    // together, as the latter two refer to points by index.
    if (!MergingLayout)
    {
        const auto lock = Lock();
        positions_.clear();
        heights_.clear();
        flags_.clear();
        textures_.clear();
        normals_.clear();
        triangles_.clear();
        pointGrid_.Clear();
        DropTriangleGrids();
    }
    if (form != 0)
    {
        LoadFullForm(archive, noRegister, version);
        return;
    }
    std::uint32_t count = 0;
    archive >> count;
    LoadUserPoints(archive, count, true, false);
    Triangulate(noRegister);
}
