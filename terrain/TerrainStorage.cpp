#include "terrain/Terrain.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>

namespace
{

// Sizes of the stored point records.
constexpr std::uint64_t FullPointRecordSize = 26;
constexpr std::uint64_t UserPointRecordSize = 13;
constexpr std::uint64_t TriangleRecordSize = 3 * 4;

// Reads past `count` records of `size` bytes; a count larger than what is
// left raises before anything is read.
void SkipRecords(platform::Archive& archive, std::uint64_t count, std::uint64_t size, const char* what)
{
    if (count > archive.BytesLeft() / size)
    {
        throw platform::ArchiveError(platform::Format("Terrain: %llu %s do not fit in the file",
                                                      static_cast<unsigned long long>(count), what));
    }
    std::array<char, 4096> scratch;
    for (std::uint64_t left = count * size; left > 0;)
    {
        const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(left, scratch.size()));
        archive.Read(scratch.data(), part);
        left -= part;
    }
}

void SkipTriangles(platform::Archive& archive)
{
    std::uint32_t triangles = 0;
    archive >> triangles;
    SkipRecords(archive, triangles, TriangleRecordSize, "triangles");
}

// The surface cannot take points yet: a layout that stores some loses them
// when it is saved again.
void NoteUnkeptPoints(cTrackDoc* document, std::uint64_t points)
{
    if (points > 0 && document != nullptr)
    {
        document->GetUnkeptData().terrainPoints = true;
    }
}

} // namespace

void cTerrain::Serialize(platform::Archive& archive, bool)
{
    if (archive.IsStoring())
    {
        // No texture slot is named: the list is its closing empty name alone.
        archive << std::string();
        const bool full = storeFull_ != 0 && !SaveAreaOnly;
        archive << static_cast<std::int32_t>(full ? 1 : 0);
        archive << std::uint32_t{0};
        if (full)
        {
            // The filler record that follows the last point.
            const std::array<char, FullPointRecordSize> filler{};
            archive.Write(filler.data(), filler.size());
            archive << std::uint32_t{0};
        }
        return;
    }

    const int version = LayoutFileVersion;
    if (version >= LayoutVersion::TerrainTextures)
    {
        std::string texture;
        do
        {
            archive >> texture;
        } while (!texture.empty());
    }
    if (version < LayoutVersion::TerrainForms)
    {
        std::uint32_t count = 0;
        if (version < LayoutVersion::TerrainLongPointCount)
        {
            std::int16_t shortCount = 0;
            archive >> shortCount;
            count = static_cast<std::uint32_t>(std::max<std::int16_t>(shortCount, 0));
        }
        else
        {
            std::int32_t longCount = 0;
            archive >> longCount;
            count = static_cast<std::uint32_t>(std::max(longCount, 0));
        }
        SkipRecords(archive, count,
                    version >= LayoutVersion::TerrainTextures ? UserPointRecordSize : UserPointRecordSize - 1,
                    "points");
        NoteUnkeptPoints(document_, count);
        return;
    }

    std::int32_t form = 0;
    archive >> form;
    storeFull_ = form;
    std::uint32_t points = 0;
    archive >> points;
    NoteUnkeptPoints(document_, points);
    if (form == 0)
    {
        SkipRecords(archive, points, UserPointRecordSize, "points");
        return;
    }
    SkipRecords(archive, std::uint64_t{points} + 1, FullPointRecordSize, "points");
    SkipTriangles(archive);
    if (version >= LayoutVersion::TerrainSpareTriangles &&
        version < LayoutVersion::TerrainSpareTrianglesDropped)
    {
        SkipTriangles(archive);
    }
}
