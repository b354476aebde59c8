/*
 * Reads map calibration text files and turns pairs of pixel and geographic points into reference
 * points or tile edges. Lines are read in a fixed order, split at semicolons, and for a tile the
 * two points give a linear scale that is extended to the picture's borders. ScanMapTiles runs this
 * over a folder and keeps the tiles that overlap the session's rectangle; a file that gives no
 * tile is passed over without an error.
 */
#include "terrain/MapCalibrationFile.h"

#include "platform/core/DirectoryListing.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <fstream>

namespace
{

std::filesystem::path FolderOnDisk(std::string folder)
{
    // Stored folders may use backslashes, which are ordinary name characters on systems other than
    // Windows; forward slashes work on both.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

bool IsPointLine(const std::string& line)
{
    return line.size() > 1 && line.find(';', 1) != std::string::npos;
}

// Each field after the previous ";"; a field beyond the last ";" reads 0.
GmiPoint ParsePoint(const std::string& line)
{
    GmiPoint point;
    std::size_t at = 0;
    // Hands out the rest of the line from the current field on, not a copy cut at the semicolon,
    // so the number parsing has to stop there by itself. Each call moves on by one field, so the
    // four calls below must stay in the file's column order.
    const auto next = [&line, &at]() -> const char*
    {
        if (at == std::string::npos)
            return "";
        const char* field = line.c_str() + at;
        at = line.find(';', at);
        if (at != std::string::npos)
            ++at;
        return field;
    };
    point.x = platform::ParseInt(next());
    point.y = platform::ParseInt(next());
    point.longitude = platform::ParseDouble(next());
    point.latitude = platform::ParseDouble(next());
    return point;
}

bool ReadLine(std::ifstream& file, std::string& line)
{
    if (!std::getline(file, line))
        return false;
    // A file with Windows line ends keeps its carriage return where the stream does not translate
    // it.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::vector<GmiPoint> ReadPictureCalibration(const std::string& path)
{
    std::vector<GmiPoint> points;
    std::ifstream file(FolderOnDisk(path));
    std::string line;
    // The count is tested first, so reading stops once two points are found; the result may hold
    // none, one or two.
    while (points.size() < 2 && ReadLine(file, line))
    {
        if (IsPointLine(line))
            points.push_back(ParsePoint(line));
    }
    return points;
}

std::optional<MapTile> ReadTileCalibration(const std::string& folder, const std::string& fileName)
{
    std::ifstream file(FolderOnDisk(folder) / fileName);
    std::string line;
    if (!ReadLine(file, line) || !ReadLine(file, line))
        return std::nullopt;
    MapTile tile;
    tile.name = ReplaceAll(fileName, ".gmi", ".jpg");
    if (!ReadLine(file, line))
        return std::nullopt;
    tile.width = platform::ParseInt(line);
    if (!ReadLine(file, line))
        return std::nullopt;
    tile.height = platform::ParseInt(line);
    if (!ReadLine(file, line))
        return std::nullopt;
    // This line is parsed without the IsPointLine test; fields it lacks become 0.
    const GmiPoint first = ParsePoint(line);
    std::optional<GmiPoint> second;
    // Each further point overwrites the last, so the final one before a line of another form or
    // the end of the file is used.
    while (ReadLine(file, line) && IsPointLine(line))
        second = ParsePoint(line);
    // Two points a tile's edges can follow from, or no tile.
    if (!second || second->x == first.x || second->y == first.y)
        return std::nullopt;
    // Pixel differences of any two ints, as far apart as the file puts them.
    const auto apart = [](int a, int b) { return static_cast<double>(a) - static_cast<double>(b); };
    // Degrees per pixel, extended from each point to the nearer border. With width 1000, column
    // 100 at 1.0 and column 900 at 1.8, kx is 0.001, left is 0.9 and right is 1.9. For rows that
    // count down from the north ky comes out negative, which puts the bottom below the top.
    const double kx = (second->longitude - first.longitude) / apart(second->x, first.x);
    tile.left = first.longitude - first.x * kx;
    tile.right = apart(tile.width, second->x) * kx + second->longitude;
    const double ky = (second->latitude - first.latitude) / apart(second->y, first.y);
    tile.top = first.latitude - first.y * ky;
    tile.bottom = apart(tile.height, second->y) * ky + second->latitude;
    return tile;
}

std::vector<MapTile> ScanMapTiles(const MapSessionBounds& bounds)
{
    std::vector<MapTile> tiles;
    for (const std::string& name : platform::ListDirectory(FolderOnDisk(bounds.mapFolder), "*.gmi"))
    {
        std::optional<MapTile> tile = ReadTileCalibration(bounds.mapFolder, name);
        // The comparisons are strict: a tile that merely touches the rectangle's edge is left out.
        if (tile && bounds.longMax > tile->left && bounds.longMin < tile->right &&
            bounds.latMax > tile->bottom && bounds.latMin < tile->top)
            tiles.push_back(std::move(*tile));
    }
    return tiles;
}
