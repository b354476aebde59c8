#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Elevation tiles cover 5 × 5 degrees: column X counts eastward from 180° W,
// row Y southward from 60° N. The server keeps each as an archive
// "srtm_XX_YY.zip" holding the image "Z_X_Y.tif".
struct DemTile
{
    int x = 0;
    int y = 0;
};

DemTile DemTileFor(double latitude, double longitude);
std::string DemArchiveName(const DemTile& tile);
std::string DemImageName(const DemTile& tile);

// "DEM" in the program folder, or in the cache where the program folder
// cannot be written to.
std::filesystem::path DemFolder();

// The setting that names the tile server's base address ("http://host" or
// "https://host[:port][/path]"); there is no default.
inline constexpr const char* DemServerSection = "DEM";
inline constexpr const char* DemServerName = "TileServer";
std::string DemServerSetting();

// The bytes received and the size the server announced (0 while unknown).
using DemDownloadProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct DemDownloadResult
{
    bool ok = false;
    std::string error; // what failed, for the person; empty when ok
    std::filesystem::path image;
};

// Fetches the tile's archive from the server into "temp.zip" in `folder` and
// extracts the tile's image, and only that, under its own name beside it.
// On any failure the image there before stays as it was; "temp.zip" never
// stays behind.
DemDownloadResult DownloadDemTile(const std::string& serverAddress, const DemTile& tile,
                                  const std::filesystem::path& folder, const DemDownloadProgress& progress = {});
