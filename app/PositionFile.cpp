#include "app/PositionFile.h"

#include "app/Cell.h"
#include "app/LayoutFile.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/SettledForWriting.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/StatusText.h"
#include "features/Feature.h"
#include "network/Node.h"
#include "platform/core/ArchiveFile.h"
#include "platform/core/DirectoryListing.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "trains/Timetable.h"
#include "trains/Train.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace
{

// A stored node record goes to the node of the layout this near its place.
constexpr float NodeMatchDistance = 2.0f;
// Where the record of a node at (0, 0) is stored, on both axes: the least
// normal float, no end of the records yet nearer the origin than any other
// node can stand.
constexpr float OriginStandIn = std::numeric_limits<float>::min();

struct PositionFileHeader
{
    std::string layoutTitle;
    std::string positionTitle;
    std::string reserved;
};

// The layout's title from what a position file holds: Windows-1252, or
// UTF-8 for a title Windows-1252 cannot spell.
std::string LayoutTitleFromFile(const std::string& stored)
{
    return platform::IsValidUtf8(stored) ? stored : platform::Cp1252ToUtf8(stored);
}

// Windows-1252, which every build reads, wherever it spells the title and
// reads back as it; UTF-8 only where it cannot.
std::string LayoutTitleForFile(const std::string& title)
{
    std::string spelled = platform::Utf8ToCp1252(title);
    return LayoutTitleFromFile(spelled) == title ? spelled : title;
}

std::string ReadLayoutTitle(platform::Archive& archive)
{
    std::string stored;
    archive >> stored;
    return LayoutTitleFromFile(stored);
}

PositionFileHeader ReadHeader(platform::Archive& archive)
{
    PositionFileHeader header;
    header.layoutTitle = ReadLayoutTitle(archive);
    archive >> header.positionTitle >> header.reserved;
    return header;
}

// The simulation step does nothing while the body is read or written, and
// runs again however that ends.
class SuspendedWhile
{
public:
    explicit SuspendedWhile(cTrackDoc& document) : doc_(document) { doc_.SetSuspended(true); }
    ~SuspendedWhile() { doc_.SetSuspended(false); }
    SuspendedWhile(const SuspendedWhile&) = delete;
    SuspendedWhile& operator=(const SuspendedWhile&) = delete;

private:
    cTrackDoc& doc_;
};

} // namespace

std::string DocumentTitle(const std::string& layoutPath)
{
    // The file system's UTF-8, so that layouts whose names Windows-1252
    // cannot spell keep titles of their own.
    return layoutPath.empty() ? std::string("Untitled")
                              : std::filesystem::path(layoutPath).filename().string();
}

std::string PositionFolderOf(const std::string& layoutPath)
{
    const std::filesystem::path folder = std::filesystem::path(layoutPath).parent_path();
    return folder.empty() ? LayoutsFolder() : folder.string();
}

std::string PositionFilePath(const std::string& name, const std::string& layoutPath)
{
    std::filesystem::path path(name);
    if (path.is_relative())
    {
        path = std::filesystem::path(PositionFolderOf(layoutPath)) / path;
    }
    if (!path.has_extension())
    {
        path += ".trkp";
    }
    return path.string();
}

std::vector<PositionFileEntry> ListPositionFiles(const std::string& folder, const std::string& layoutTitle)
{
    std::vector<PositionFileEntry> entries;
    for (const std::string& name : platform::ListDirectory(folder, "*.trkp"))
    {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        try
        {
            platform::Archive archive = platform::Archive::LoadFromFile(path);
            const PositionFileHeader header = ReadHeader(archive);
            if (platform::EqualsNoCase(header.layoutTitle, layoutTitle))
            {
                entries.push_back({header.positionTitle, path.string()});
            }
        }
        catch (const platform::ArchiveError&)
        {
            // Someone else's damaged file must not hide the others.
        }
    }
    return entries;
}

// The body of a position file: what the layout file holds of the running
// state, for the layout that is open.
class PositionFileBody
{
public:
    PositionFileBody(cTrackDoc& document, platform::Archive& archive) : doc_(document), archive_(archive) {}

    void Store();
    // False when the file is refused; then nothing has changed.
    bool Load();

private:
    // The file is the open layout's, or the person takes it anyway.
    bool Accept(const std::string& layoutTitle);
    void StorePositions();
    void LoadPositions();
    void StoreTrains();
    void LoadTrains(int version);
    // Every train leaves the track and every holder of a pointer to it
    // forgets it; the document keeps it until the layout is cleared.
    void TakeOffAllTrains();
    void Finish(bool loaded);

    cTrackDoc& doc_;
    platform::Archive& archive_;
};

void PositionFileBody::Store()
{
    {
        const SettledForWriting settled(doc_.activeFeatures_);
        const SuspendedWhile suspended(doc_);
        LayoutFileVersion = CurrentLayoutFileVersion;
        archive_ << ProgramBuild << CurrentLayoutFileVersion << LayoutTitleForFile(DocumentTitle(doc_.pathName_))
                 << doc_.readme_;
        archive_ << static_cast<std::int32_t>(doc_.daylightStart_)
                 << static_cast<std::int32_t>(doc_.daylightEnd_);
        StorePositions();
        archive_ << doc_.second_ << doc_.minute_ << doc_.hour_;
        ShowStatus("Storing Trains");
        StoreTrains();
        doc_.timetable_->Serialize(archive_);
    }
    Finish(false);
}

bool PositionFileBody::Load()
{
    std::int32_t build = 0;
    std::uint16_t version = 0;
    archive_ >> build >> version;
    const std::string layoutTitle = ReadLayoutTitle(archive_);
    std::string readme;
    if (!Accept(layoutTitle))
    {
        return false;
    }
    archive_ >> readme;
    RequirePlausibleBuild(archive_, build);
    if (build > ProgramBuild)
    {
        platform::ShowMessage(platform::Format("This layout requires program build %d or later.", build));
        return false;
    }

    // The views' workers read the trains about to go.
    for (LayoutView* view : doc_.views_)
    {
        view->StopWorker();
    }
    TakeOffAllTrains();
    doc_.timetable_ = std::make_unique<cTimetable>("");
    {
        const SuspendedWhile suspended(doc_);
        LayoutFileVersion = static_cast<std::int16_t>(version);
        doc_.readme_ = readme;
        if (!readme.empty())
        {
            ShowReadme(readme, archive_.FilePath().parent_path());
        }
        std::int32_t sunrise = 0;
        std::int32_t sunset = 0;
        archive_ >> sunrise >> sunset;
        doc_.daylightStart_ = sunrise;
        doc_.daylightEnd_ = sunset;
        LoadPositions();
        archive_ >> doc_.second_ >> doc_.minute_ >> doc_.hour_;
        ShowStatus("Loading Trains");
        LoadTrains(LayoutFileVersion);
        doc_.timetable_->Serialize(archive_);
        ShowStatus("Finished File.");
        // A feature may leave the list as it connects.
        for (cFeature* feature : std::vector<cFeature*>(doc_.activeFeatures_))
        {
            feature->Connect();
            feature->PeriodicUpdate(nullptr);
        }
    }
    ShowStatus("Finished file.");
    Finish(true);
    doc_.SetModifiedFlag();
    return true;
}

bool PositionFileBody::Accept(const std::string& layoutTitle)
{
    if (layoutTitle != DocumentTitle(doc_.pathName_))
    {
        const platform::MessageAnswer answer = platform::ShowMessage(
            "This position file is intended for " + platform::FileNameInText(layoutTitle) + ". Continue?",
            platform::MessageButtons::YesNo);
        if (answer != platform::MessageAnswer::Yes)
        {
            return false;
        }
    }
    return true;
}

void PositionFileBody::StorePositions()
{
    ShowStatus("Storing Map");
    doc_.map_.ForEachCell(
        [this](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node; node = node->GetNextInCell())
            {
                // (0, 0) ends the records: a node standing there is stored
                // at the nearest point that does not, where every reader
                // still finds it as the node nearest.
                if (node->GetX() == 0.0f && node->GetY() == 0.0f)
                {
                    archive_ << OriginStandIn << OriginStandIn;
                }
                else
                {
                    archive_ << node->GetX() << node->GetY();
                }
                node->SerializePosition(archive_);
            }
            return true;
        });
    archive_ << 0.0f << 0.0f;
}

void PositionFileBody::LoadPositions()
{
    bool missingReported = false;
    for (;;)
    {
        float x = 0.0f;
        float y = 0.0f;
        archive_ >> x >> y;
        if (x == 0.0f && y == 0.0f)
        {
            return;
        }
        cNode* node = doc_.FindNearestNode(x, y, NodeMatchDistance);
        if (!node)
        {
            // A file of another layout misses node after node: one message
            // says it.
            if (!missingReported)
            {
                platform::ShowMessage("Error loading position: cannot find node");
                missingReported = true;
            }
            // The record is read into a node of no layout, so that the
            // records behind it are read from their own place.
            node = new cNode(&doc_, x, y);
            doc_.KeepDeletedNode(node);
        }
        node->SerializePosition(archive_);
    }
}

void PositionFileBody::StoreTrains()
{
    archive_.WriteCount(static_cast<std::uint32_t>(doc_.trains_.size()));
    for (const std::unique_ptr<CTrain>& train : doc_.trains_)
    {
        archive_.WriteObject(train.get());
    }
}

void PositionFileBody::LoadTrains(int version)
{
    const std::uint32_t count = archive_.ReadCount();
    for (std::uint32_t entry = 0; entry < count; ++entry)
    {
        auto* train = static_cast<CTrain*>(archive_.ReadObject(&CTrain::Class));
        if (!train)
        {
            continue;
        }
        // A second mention of a train read before would be owned twice.
        const bool listed = std::any_of(doc_.trains_.begin(), doc_.trains_.end(),
                                        [train](const auto& held) { return held.get() == train; });
        if (listed)
        {
            throw platform::ArchiveError("Trains: one train is listed twice");
        }
        doc_.trains_.emplace_back(train);
        train->SetDocument(&doc_);
        if (version < LayoutVersion::TrainPathHistory && !train->GetPrevVehicle())
        {
            train->RebuildPathHistory();
        }
        train->ReattachLink();
        train->RegisterConsistOnTrack(true);
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            vehicle->AssignNumber();
            // The vehicle was read before it had a document to make its script.
            vehicle->LoadScripts({});
        }
    }
}

void PositionFileBody::TakeOffAllTrains()
{
    for (LayoutView* view : doc_.views_)
    {
        view->SetFollowedTrain(nullptr);
    }
    while (!doc_.trains_.empty())
    {
        std::unique_ptr<CTrain> train = doc_.UnlinkTrain(doc_.trains_.front().get());
        doc_.ForgetTrain(train.get());
        doc_.KeepRemovedTrain(std::move(train));
    }
}

void PositionFileBody::Finish(bool loaded)
{
    for (LayoutView* view : doc_.views_)
    {
        for (const std::unique_ptr<CTrain>& train : doc_.trains_)
        {
            if (train->IsFollowedByView())
            {
                view->SetFollowedTrain(train.get());
            }
            if (loaded)
            {
                train->PlaceVehicles(view, 1.0f, false);
            }
        }
    }
    ShowStatus("Finished file");
    MissingStockReported.clear();
    if (loaded)
    {
        for (LayoutView* view : doc_.views_)
        {
            view->SetViewCentre(doc_.referenceX_, doc_.referenceY_, 0.0f);
            view->OnMove(0, 0);
            view->SelectChaseCamera();
        }
    }
}

bool cTrackDoc::SerializePosition(platform::Archive& archive)
{
    PositionFileBody body(*this, archive);
    if (archive.IsStoring())
    {
        body.Store();
        return true;
    }
    return body.Load();
}

bool cTrackDoc::SavePosition(const std::string& path, const std::string& title)
{
    std::string error;
    const auto write = [&](platform::Archive& archive)
    {
        archive << LayoutTitleForFile(DocumentTitle(pathName_)) << title << std::string();
        SerializePosition(archive);
    };
    if (platform::ReplaceWithArchive(path, write, error))
    {
        return true;
    }
    platform::ShowMessage("Failed to save the position.\n\n" + platform::FileNameInText(error),
                          platform::MessageButtons::Ok, platform::MessageIcon::Error);
    return false;
}

bool cTrackDoc::LoadPosition(const std::string& path)
{
    try
    {
        platform::Archive archive = platform::Archive::LoadFromFile(path);
        ReadHeader(archive);
        if (!SerializePosition(archive))
            return false;
        // The pane would show the old time until the clock next ticks, and
        // never while the layout is paused.
        ShowClock();
        return true;
    }
    catch (const platform::ArchiveError& failure)
    {
        platform::ShowMessage("Failed to load the position.\n\n" + platform::FileNameInText(failure.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return false;
    }
}
