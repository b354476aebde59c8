/*
 * Works out which five-degree elevation tile holds a place, names its archive and image, and
 * fetches that tile over HTTP. The download checks the address, makes the folder, saves the
 * archive to a scratch file there and extracts one entry from it. A step that fails returns at
 * once with its reason in result.error and ok still false. A guard object owns the scratch file,
 * so each return after its creation deletes it.
 */
#include "terrain/DemTiles.h"

#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include <cctype>
#include <cmath>
#include <system_error>

namespace
{

// Joined straight between the base address and the archive's name, so it must keep its slash at
// both ends.
constexpr const char* TilePath = "/SRT-ZIP/srtm_V41/SRTM_Data_GeoTiff/";
constexpr const char* DownloadName = "temp.zip";

// Lowers the text but not the prefix, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        // tolower is undefined for negative values, which a plain char above 127 can be; hence the
        // cast.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// Removes the downloaded archive however the download ends.
class DownloadedArchive
{
public:
    // Also clears a file of that name left from before, so the download starts without it.
    explicit DownloadedArchive(std::filesystem::path path) : path_(std::move(path)) { Remove(); }
    ~DownloadedArchive() { Remove(); }
    // A copy's destructor would delete the file while the original still needs it.
    DownloadedArchive(const DownloadedArchive&) = delete;
    DownloadedArchive& operator=(const DownloadedArchive&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    void Remove()
    {
        // The overload with an error code does not throw, which a destructor must not do; a file
        // that is not there is no error.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::filesystem::path path_;
};

} // namespace

DemTile DemTileFor(double latitude, double longitude)
{
    // Latitude 47.5, longitude 8.2 gives 38.64 and 3.5, so tile 38, 3. A place exactly on an edge
    // goes to the tile east or south of it: longitude 5 gives column 38, latitude 50 row 3.
    return {static_cast<int>(std::trunc(longitude / 5.0 + 37.0)), static_cast<int>(std::trunc(13.0 - latitude / 5.0))};
}

std::string DemArchiveName(const DemTile& tile)
{
    // Padded to two digits, unlike the image's name: tile 38, 3 is "srtm_38_03.zip" but
    // "Z_38_3.tif".
    return platform::Format("srtm_%02d_%02d.zip", tile.x, tile.y);
}

std::string DemImageName(const DemTile& tile)
{
    return platform::Format("Z_%d_%d.tif", tile.x, tile.y);
}

std::filesystem::path DemFolder()
{
    const std::filesystem::path cache = CacheCopyOf("DEM");
    return cache.empty() ? platform::ProgramFolder() / "DEM" : cache;
}

std::string DemServerSetting()
{
    return platform::ProgramSettingsStore().GetString(DemServerSection, DemServerName, "");
}

DemDownloadResult DownloadDemTile(const std::string& serverAddress, const DemTile& tile,
                                  const std::filesystem::path& folder, const DemDownloadProgress& progress)
{
    DemDownloadResult result;
    if (serverAddress.empty())
    {
        result.error = platform::Format("No elevation tile server is set: give its address as %s in section [%s] "
                                        "of the settings.",
                                        DemServerName, DemServerSection);
        return result;
    }
    if (!StartsWithNoCase(serverAddress, "http://") && !StartsWithNoCase(serverAddress, "https://"))
    {
        result.error = "The elevation tile server's address must begin with http:// or https://: " + serverAddress;
        return result;
    }
    std::string base = serverAddress;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const std::string url = base + TilePath + DemArchiveName(tile);

    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    // Asks whether the folder is there, since create_directories also answers false for one that
    // already existed.
    if (!std::filesystem::is_directory(folder))
    {
        result.error = "Cannot make the DEM folder " + platform::FileNameInText(folder.string()) + ": " +
                       folderError.message();
        return result;
    }
    // Declared outside the try block, so the reader is destroyed before the archive is removed.
    const DownloadedArchive archive(folder / DownloadName);

    const platform::HttpClient client;
    // The size announced beforehand sets the progress range; a server that
    // does not answer HEAD can still send the file.
    const platform::HttpResult head = client.Head(url);
    // 0 when HEAD failed or told no length; the progress then passes on the total that the
    // download itself reports.
    const std::uint64_t announced = head.ok && head.contentLength ? *head.contentLength : 0;
    const platform::HttpResult got = client.GetToFile(url, archive.Path(),
                                                      [&](std::uint64_t done, std::uint64_t total)
                                                      {
                                                          if (progress)
                                                              progress(done, announced != 0 ? announced : total);
                                                          return true;
                                                      });
    if (!got.ok)
    {
        result.error =
            got.status >= 400
                ? platform::Format("The elevation tile server answered %ld for %s", got.status, url.c_str())
                : "Cannot download " + url + ": " + platform::FileNameInText(got.error);
        return result;
    }

    const std::string imageName = DemImageName(tile);
    try
    {
        platform::ZipReader reader(archive.Path());
        const std::optional<std::size_t> entry = reader.Find(imageName);
        if (!entry)
        {
            result.error = DemArchiveName(tile) + " holds no " + imageName + ".";
            return result;
        }
        // Set before extracting, so the handler below has to clear it: a failed result carries no
        // image path.
        result.image = folder / imageName;
        reader.ExtractToFile(*entry, result.image);
    }
    catch (const platform::ZipError& error)
    {
        result.image.clear();
        result.error =
            std::string("Cannot extract the elevation tile: ") + platform::FileNameInText(error.what());
        return result;
    }
    result.ok = true;
    return result;
}
