#include "app/LayoutPackage.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "trains/Train.h"

#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include <ctime>
#include <optional>
#include <system_error>

namespace
{

constexpr const char* PackageLineBreak = "\r\n";

// A ground texture other than the default one lies in the program's
// Textures folder.
void ListGroundTexture(std::string& textures, const std::string& name, const char* defaultName,
                       const std::string& storedProgramFolder)
{
    if (platform::ToLower(name) != defaultName)
        textures += storedProgramFolder + "\\textures\\" + name + PackageLineBreak;
}

// The overlay bitmap of a panel lies beside the layout: only its file name
// counts, as when the panel is drawn.
void ListPanelOverlays(std::string& textures, cTrackDoc& document)
{
    for (cFeature* feature : document.GetActiveFeatureList())
    {
        if (!feature->IsType("leverframe"))
            continue;
        const std::string bitmap =
            platform::FileNameOf(static_cast<cLeverFrame*>(feature)->GetPanelOverlayBitmap());
        if (!bitmap.empty())
            textures += "<DOCUMENT>/" + bitmap + PackageLineBreak;
    }
}

// Where the file of an entry is read from: beside the layout, or below the
// program folder. Names that would lead elsewhere find nothing.
std::optional<std::filesystem::path> PackagedFileSource(const std::string& entry,
                                                        const std::filesystem::path& layout,
                                                        const std::filesystem::path& programFolder)
{
    if (entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0)
        return RegularFileUnder(layout.parent_path(),
                                platform::Cp1252ToUtf8(entry.substr(PackageDocumentMark.size())));
    if (programFolder.empty())
        return std::nullopt;
    const std::string relative = entry.front() == '\\' ? entry.substr(1) : entry;
    return RegularFileUnder(programFolder, platform::Cp1252ToUtf8(relative));
}

} // namespace

std::vector<std::string> SplitListLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

const char* PackageListTitle(PackageCategory category)
{
    static constexpr std::array<const char*, PackageCategoryCount> titles = {
        "Stock", "Scenery", "Signal", "Track", "OHLE", "Texture", "Scripts", "Sounds"};
    return titles[static_cast<std::size_t>(category)];
}

PackageLists ListLayoutItems(cTrackDoc& document)
{
    const std::string programFolder = StoredProgramFolder();
    PackageLists lists;
    std::string& textures = lists[PackageCategory::Textures];
    ListGroundTexture(textures, document.GetGrassTextureName(), "grass.bmp", programFolder);
    ListGroundTexture(textures, document.GetRockTextureName(), "rock.bmp", programFolder);
    ListPanelOverlays(textures, document);
    if (const cTerrain* terrain = document.GetTerrain())
        terrain->AddTexturesToPackageList(textures, programFolder);
    document.ListStockItems(lists[PackageCategory::Stock], textures, lists[PackageCategory::Scripts],
                            lists[PackageCategory::Sounds]);
    document.ListSceneryItems(lists[PackageCategory::Scenery], lists[PackageCategory::Ohle],
                              lists[PackageCategory::Track], textures);
    document.ListSignalItems(lists[PackageCategory::Signals], textures, lists[PackageCategory::Scripts]);
    return lists;
}

std::string PackageFileName(const std::string& layoutPath)
{
    const std::size_t dot = layoutPath.find_last_of('.');
    const std::size_t separator = layoutPath.find_last_of('/');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return layoutPath + ".TRP";
    return layoutPath.substr(0, dot) + ".TRP";
}

std::string PackageEntryOf(const std::string& line, const std::filesystem::path& programFolder)
{
    // A model's line: its file follows the name.
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    const std::size_t tab = first == std::string::npos ? first : line.find('\t', first + 1);
    std::string entry =
        TrimmedText(tab == std::string::npos ? std::string_view(line) : std::string_view(line).substr(tab));
    if (entry.empty())
        return {};
    // A line of the lists made on disk: its stored form.
    if (entry.front() == '/')
        entry = StoredPathText(std::filesystem::path(entry));
    entry = platform::ToLower(entry);
    if (entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0)
        return std::string(PackageDocumentMark) +
               platform::FileNameOf(entry.substr(PackageDocumentMark.size()));
    const std::string folder = platform::ToLower(StoredFolderText(programFolder));
    if (!folder.empty() && entry.size() > folder.size() && entry.compare(0, folder.size(), folder) == 0 &&
        entry[folder.size()] == '\\')
    {
        entry.erase(0, folder.size());
        return entry;
    }
    // The index of a program folder copied elsewhere names the original's
    // files: the package takes them from this library, where they are read.
    if (const std::string below = StoredBelowProgramFolder(entry); !below.empty())
        return platform::ToLower("\\" + below);
    return entry;
}

std::vector<std::string> WritePackage(const std::string& layoutPath, const PackageLists& lists,
                                      const std::filesystem::path& package)
{
    const std::filesystem::path programFolder = platform::ProgramFolder();
    const std::filesystem::path layout(layoutPath);
    std::vector<std::string> unpacked;

    platform::ZipWriter zip(package);
    zip.AddFile(platform::Utf8ToCp1252(layout.filename().string()), layout);
    std::string list = std::string("1") + PackageLineBreak + StoredPathText(layout) + PackageLineBreak;
    for (std::size_t index = 0; index < PackageCategoryCount; ++index)
    {
        const auto category = static_cast<PackageCategory>(index);
        if (index > 0)
            list += std::string("###") + PackageLineBreak;
        list += std::string(PackageListTitle(category)) + PackageLineBreak;
        for (const std::string& line : SplitListLines(lists[category]))
        {
            const std::string entry = PackageEntryOf(line, programFolder);
            if (entry.empty())
                continue;
            list += entry + PackageLineBreak;
            const std::optional<std::filesystem::path> source =
                PackagedFileSource(entry, layout, programFolder);
            if (!source)
            {
                unpacked.push_back(entry);
                continue;
            }
            try
            {
                zip.AddFile(platform::FileNameOf(entry), *source);
            }
            catch (const platform::ZipError&)
            {
                // A file that cannot be read is refused before anything of
                // it is written: the package goes on without it.
                unpacked.push_back(entry);
            }
        }
    }
    zip.AddBytes("package.lst", list, std::time(nullptr));
    zip.Close();
    return unpacked;
}
