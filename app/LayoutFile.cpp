#include "app/LayoutFile.h"

#include "app/AreaOperation.h"
#include "app/Cell.h"
#include "app/DifferentialMerge.h"
#include "app/DisplayRanges.h"
#include "app/DocumentSave.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/NodePositionIndex.h"
#include "app/OverlayPlan.h"
#include "app/SettledForWriting.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "common/StatusText.h"
#include "features/Feature.h"
#include "library/LibraryEntry.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/SignalTypeNameTable.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/ToDo.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace
{

// The tree section ends at the first kind byte that is no tree kind.
constexpr std::uint8_t EndOfTrees = 255;
// Loose tree items of older files carry their kind plus this; a smaller
// non-zero marker comes before a scenery item record.
constexpr std::uint8_t LooseTreeMarker = 0x80;

// Train positions are matched to nodes, and trains placed again, within
// these distances.
constexpr float TrainNodeDistance = 2.0f;
constexpr float TrainOnLinkTolerance = 1.0f;

// A string, a number or a flag of the document: written as is, read in place.
template <typename T> void Transfer(platform::Archive& archive, T& value)
{
    if (archive.IsStoring())
    {
        archive << value;
    }
    else
    {
        archive >> value;
    }
}

void TransferFlag(platform::Archive& archive, std::uint8_t& flag)
{
    bool value = flag != 0;
    Transfer(archive, value);
    flag = value ? 1 : 0;
}

void TransferPlan(platform::Archive& archive, cOverlayPlan& plan)
{
    Transfer(archive, plan.bitmapFile);
    Transfer(archive, plan.elevation);
    Transfer(archive, plan.x);
    Transfer(archive, plan.y);
    TransferFlag(archive, plan.atTerrainLevel);
    Transfer(archive, plan.xSize);
    Transfer(archive, plan.ySize);
}

// What a load sets for the whole program besides its document: the drawing
// ranges and the type lists' default types. A layout read for comparison
// gives them back as it found them, however its load ends. The ids a
// layout's type tables named serve only the load that reads them.
class ProgramWideLayoutState
{
public:
    ProgramWideLayoutState()
        : ranges_(DisplayRangesInForce), trackType_(TrackTypeList.GetDefaultId()),
          ohleType_(OhleTypeList.GetDefaultId())
    {
    }
    ~ProgramWideLayoutState()
    {
        DisplayRangesInForce = ranges_;
        TrackTypeList.SetDefaultId(trackType_);
        OhleTypeList.SetDefaultId(ohleType_);
    }
    ProgramWideLayoutState(const ProgramWideLayoutState&) = delete;
    ProgramWideLayoutState& operator=(const ProgramWideLayoutState&) = delete;

private:
    DisplayRanges ranges_;
    std::int32_t trackType_;
    std::int32_t ohleType_;
};

// A plain load runs with the partial-save and merge flags clear, and leaves
// them clear however it ends.
class PlainLoadFlags
{
public:
    PlainLoadFlags() { Clear(); }
    ~PlainLoadFlags() { Clear(); }
    PlainLoadFlags(const PlainLoadFlags&) = delete;
    PlainLoadFlags& operator=(const PlainLoadFlags&) = delete;

private:
    static void Clear() { SaveFixedOnly = SaveAreaOnly = MergingLayout = false; }
};

} // namespace

namespace
{

ReadmeViewer& InstalledReadmeViewer()
{
    static ReadmeViewer viewer;
    return viewer;
}

} // namespace

void SetReadmeViewer(ReadmeViewer viewer)
{
    InstalledReadmeViewer() = std::move(viewer);
}

void ShowReadme(const std::string& readme, const std::filesystem::path& sourceFolder)
{
    const std::string folder = GetProgramFolder();
    if (!folder.empty())
    {
        platform::ReplaceFileContents(std::filesystem::path(folder) / "readme.htm", readme);
    }
    if (InstalledReadmeViewer())
    {
        InstalledReadmeViewer()(readme, sourceFolder);
    }
}

void RequirePlausibleBuild(const platform::Archive& archive, std::int32_t build)
{
    if (build < LowestProgramBuild || build > HighestProgramBuild)
    {
        const std::string name = archive.FilePath().empty() ? "data" : archive.FilePath().string();
        throw platform::ArchiveError(name + ": written by no known program build (" + std::to_string(build) +
                                     ")");
    }
}

bool IsDifferentialFilePath(const std::string& path)
{
    static constexpr std::string_view Extension = ".trkd";
    return path.size() >= Extension.size() &&
           platform::EqualsNoCase(std::string_view(path).substr(path.size() - Extension.size()), Extension);
}

std::string CompanionFilePath(const std::string& layoutPath)
{
    std::string companion = layoutPath;
    for (std::size_t found = platform::FindNoCase(companion, ".trk3"); found != std::string::npos;
         found = platform::FindNoCase(companion, ".trk3", found + 4))
    {
        companion.replace(found, 5, ".xml");
    }
    return FileExists(companion) ? companion : std::string();
}

// One store or load of a whole layout, section by section. Storing writes
// the current format; loading reads every older one through the version
// gates.
class LayoutFileSections
{
public:
    LayoutFileSections(cTrackDoc& document, platform::Archive& archive, std::string path)
        : doc_(document), archive_(archive), host_(platform::CurrentHost()), path_(std::move(path))
    {
    }

    bool Run(bool autosave);

private:
    void Begin();
    void Store();
    // False when the file is refused.
    bool Load();
    void End(bool autosave);
    // Leaves nothing of the operation behind: the simulation runs again and
    // the progress window closes.
    void Abandon();
    // The document cleared for a layout read from a file.
    void StartEmptyLayout();
    // A refused plain load leaves a new layout, with nothing of the file
    // kept beyond the document either: the type lists' defaults and the
    // display ranges go back to a new layout's.
    void StartOverAfterRefusal();
    // Hides the progress window Begin showed; an autosave shows none.
    void HideProgress();

    void StoreProperties();
    void LoadProperties(int version);
    void StoreTrackLayingDefaults();
    void LoadTrackLayingDefaults(int version);
    void TransferDisplayRanges();
    void LoadLinks();
    void LoadTrees();
    void LoadLooseScenery();
    void StoreTrains();
    void LoadTrains(int version);
    void FixUpLoadedTrains(std::size_t first, int version);
    void LoadSceneryTypes();
    void LoadTerrain(int version);
    void StorePanels();
    void LoadPanels();
    void StoreToDoList();
    void LoadToDoList();
    void StoreLeverFrames();
    void LoadLeverFrames();
    void StoreDocumentScript();
    void LoadDocumentScript(int version);
    void StoreOverlayPlans();
    void LoadOverlayPlans(int version);
    void ConnectLoadedLayout();

    cTrackDoc& doc_;
    platform::Archive& archive_;
    platform::Host& host_;
    std::string path_;
    // Hidden whenever the operation ends, by an exception too.
    std::optional<platform::ScopedProgress> progress_;
    std::optional<ProgramWideLayoutState> keptForComparison_;
};

bool LayoutFileSections::Run(bool autosave)
{
    if (archive_.IsLoading() && IsDifferentialFilePath(path_))
    {
        const platform::MessageAnswer answer = platform::ShowMessage(
            "File is a differential file.  Do you want to merge the file with the current layout?",
            platform::MessageButtons::YesNo, platform::MessageIcon::Error);
        if (answer == platform::MessageAnswer::Yes)
        {
            MergeDifferential(doc_, path_);
        }
        return false;
    }

    try
    {
        Begin();
        if (archive_.IsStoring())
        {
            const SettledForWriting settled(doc_.activeFeatures_);
            Store();
        }
        else if (!Load())
        {
            StartOverAfterRefusal();
            Abandon();
            return false;
        }
    }
    catch (...)
    {
        // Half a layout is of no use: a plain load that fails leaves a new
        // one. A merge keeps what it had added, as the open layout has no
        // copy to go back to.
        if (archive_.IsLoading())
        {
            StartOverAfterRefusal();
        }
        Abandon();
        throw;
    }
    End(autosave);
    return true;
}

void LayoutFileSections::Begin()
{
    // An autosave is read without a window of its own; the test looks at the
    // file's name only, so a folder named so hides nothing.
    const std::string fileName = platform::FileNameOf(path_);
    if (fileName.find(".auto") == std::string::npos)
    {
        progress_.emplace("Load layout: " + platform::FileNameInText(fileName));
    }
    host_.AddProgressLine("Loading:\r\n  " + platform::FileNameInText(path_));
    if (archive_.IsLoading() && doc_.IsForComparison())
    {
        keptForComparison_.emplace();
    }
    // The worker reads the network the file is made from or read into.
    if (LayoutView* view = doc_.GetTrackView())
    {
        view->StopWorker();
    }
    if (archive_.IsLoading())
    {
        if (!MergingLayout)
        {
            StartEmptyLayout();
        }
    }
    LoadedTreeCount = 0;
    SignalTypeNameTable().clear();
    if (archive_.IsStoring())
    {
        doc_.MergeSceneryTypeTables();
    }
    doc_.suspended_ = 1;
}

void LayoutFileSections::StartEmptyLayout()
{
    doc_.ClearLayout();
    doc_.InitNewLayout();
    // A new layout keeps the reference layout and the whistle board chosen
    // last; a layout read from a file has only its own, and a file that
    // fails leaves none.
    doc_.referenceLayoutPath_.clear();
    doc_.defaultWhistleBoard_.clear();
}

void LayoutFileSections::StartOverAfterRefusal()
{
    if (MergingLayout)
    {
        return;
    }
    StartEmptyLayout();
    // The program keeps the open layout's state.
    if (doc_.IsForComparison())
    {
        return;
    }
    TrackTypeList.ForgetLayoutTable();
    OhleTypeList.ForgetLayoutTable();
    ResetDisplayRanges();
    doc_.ShowClock();
}

void LayoutFileSections::Abandon()
{
    doc_.suspended_ = 0;
    MissingStockReported.clear();
    SignalTypeNameTable().clear();
    HideProgress();
}

void LayoutFileSections::HideProgress()
{
    progress_.reset();
}

void LayoutFileSections::Store()
{
    LayoutFileVersion = CurrentLayoutFileVersion;
    archive_ << ProgramBuild << CurrentLayoutFileVersion << doc_.readme_;
    StoreProperties();
    StoreTrackLayingDefaults();
    TrackTypeList.Serialize(archive_);
    OhleTypeList.Serialize(archive_);
    TransferDisplayRanges();
    CVRNMap::SaveWalk walk(doc_.map_);
    walk.StoreCells(archive_, &doc_);
    walk.StoreLinks(archive_);
    archive_ << std::uint8_t{0};
    walk.StoreTrees(archive_);
    archive_ << EndOfTrees;
    archive_ << doc_.second_ << doc_.minute_ << doc_.hour_;
    archive_ << doc_.referenceX_ << doc_.referenceY_ << doc_.zeroX_ << doc_.zeroY_;
    ShowStatus("Storing trains");
    StoreTrains();
    doc_.timetable_->Serialize(archive_);
    doc_.sceneryTypes_->Serialize(archive_);
    doc_.terrain_->Serialize(archive_, false);
    doc_.secondTerrain_->Serialize(archive_, false);
    StorePanels();
    archive_ << doc_.trainCounter_;
    StoreToDoList();
    StoreLeverFrames();
    StoreDocumentScript();
    // The reference is a name of the file system (UTF-8), kept in the file
    // as its texts are, in Windows-1252.
    archive_ << doc_.dutyDiagrams_ << platform::Utf8ToCp1252(doc_.referenceLayoutPath_);
    StoreOverlayPlans();
}

bool LayoutFileSections::Load()
{
    doc_.usedExtent_ = {20000, 20000, 20000, 20000};
    std::int32_t build = 0;
    std::uint16_t version = 0;
    archive_ >> build >> version;
    LayoutFileVersion = static_cast<std::int16_t>(version);
    const int v = LayoutFileVersion;

    std::string readme;
    if (v >= LayoutVersion::Readme)
    {
        archive_ >> readme;
    }
    RequirePlausibleBuild(archive_, build);
    // The readme of a layout from a newer build is shown all the same, as it
    // often tells what the layout needs; nothing of the file is kept. A
    // layout read for comparison is not the one the person opened.
    if (!readme.empty() && !doc_.IsForComparison())
    {
        ShowReadme(readme, archive_.FilePath().parent_path());
    }
    if (build > ProgramBuild)
    {
        platform::ShowMessage(platform::Format("This layout requires program build %d or later.", build));
        return false;
    }
    if (v >= LayoutVersion::Readme)
    {
        doc_.readme_ = readme;
    }
    if (MergingLayout)
    {
        doc_.MergeSceneryTypeTables();
    }

    LoadProperties(v);
    LoadTrackLayingDefaults(v);
    if (v >= LayoutVersion::TrackTypeTable)
    {
        TrackTypeList.Serialize(archive_);
    }
    if (v >= LayoutVersion::OhleTypes)
    {
        OhleTypeList.Serialize(archive_);
    }
    if (v >= LayoutVersion::DisplayRanges)
    {
        TransferDisplayRanges();
    }
    doc_.map_.SerializeMap(archive_, &doc_, 0, 0, 0);
    if (v >= LayoutVersion::LinkSection)
    {
        LoadLinks();
    }
    if (v >= LayoutVersion::TreeSection)
    {
        LoadTrees();
    }
    else if (v >= LayoutVersion::LooseSceneryTrees)
    {
        LoadLooseScenery();
    }
    MissingStockReported.clear();

    archive_ >> doc_.second_ >> doc_.minute_ >> doc_.hour_;
    archive_ >> doc_.referenceX_ >> doc_.referenceY_;
    if (v >= LayoutVersion::ZeroPoint)
    {
        archive_ >> doc_.zeroX_ >> doc_.zeroY_;
    }
    ShowStatus("Loading trains");
    LoadTrains(v);
    if (!doc_.timetable_)
    {
        doc_.timetable_ = std::make_unique<cTimetable>("");
    }
    doc_.timetable_->Serialize(archive_);
    LoadSceneryTypes();
    LoadTerrain(v);
    LoadPanels();
    archive_ >> doc_.trainCounter_;
    if (v >= LayoutVersion::ToDoList)
    {
        LoadToDoList();
    }
    if (v >= LayoutVersion::LeverFrames)
    {
        LoadLeverFrames();
    }
    if (v >= LayoutVersion::DocumentScript)
    {
        LoadDocumentScript(v);
    }
    if (v >= LayoutVersion::DutyDiagrams)
    {
        archive_ >> doc_.dutyDiagrams_;
    }
    if (v >= LayoutVersion::ReferenceLayout)
    {
        std::string referenceLayout;
        archive_ >> referenceLayout;
        doc_.referenceLayoutPath_ = platform::Cp1252ToUtf8(referenceLayout);
    }
    if (v >= LayoutVersion::OverlayPlan)
    {
        LoadOverlayPlans(v);
    }

    ConnectLoadedLayout();
    doc_.companionFilePath_ = CompanionFilePath(path_);
    return true;
}

void LayoutFileSections::StoreProperties()
{
    archive_ << doc_.defaultSignalType_ << static_cast<std::int32_t>(doc_.awsRampsByDefault_)
             << static_cast<std::int32_t>(doc_.showGroundPlane_);
    archive_ << doc_.defaultSpeedSign_ << doc_.defaultGradientBoard_ << doc_.defaultWhistleBoard_;
    archive_ << doc_.awsRampModel_ << doc_.awsRampDistance_;
    archive_ << static_cast<std::int32_t>(doc_.seaPlane_) << static_cast<std::int32_t>(doc_.seaPlaneLevel_)
             << static_cast<std::int32_t>(doc_.groundPlaneAutoLevel_);
    archive_ << (doc_.metric_ != 0) << (doc_.track3D_ != 0);
    archive_ << static_cast<std::int32_t>(doc_.daylightStart_)
             << static_cast<std::int32_t>(doc_.daylightEnd_);
    archive_ << static_cast<std::int32_t>(doc_.timetableWindow_);
}

void LayoutFileSections::LoadProperties(int version)
{
    std::int32_t awsRamps = 0;
    std::int32_t groundPlane = 0;
    archive_ >> doc_.defaultSignalType_ >> awsRamps >> groundPlane;
    doc_.awsRampsByDefault_ = awsRamps;
    doc_.showGroundPlane_ = groundPlane;
    if (version >= LayoutVersion::SignBoards)
    {
        archive_ >> doc_.defaultSpeedSign_ >> doc_.defaultGradientBoard_ >> doc_.defaultWhistleBoard_;
    }
    if (version >= LayoutVersion::AwsRampModel)
    {
        archive_ >> doc_.awsRampModel_ >> doc_.awsRampDistance_;
    }
    std::int32_t seaPlane = 0;
    std::int32_t seaLevel = 0;
    std::int32_t autoLevel = 0;
    archive_ >> seaPlane >> seaLevel >> autoLevel;
    doc_.seaPlane_ = seaPlane;
    doc_.seaPlaneLevel_ = seaLevel;
    doc_.groundPlaneAutoLevel_ = autoLevel;
    if (version >= LayoutVersion::MetricAndTrack3D)
    {
        TransferFlag(archive_, doc_.metric_);
        TransferFlag(archive_, doc_.track3D_);
    }
    else if (version >= LayoutVersion::MetricFlag)
    {
        std::int32_t metric = 0;
        archive_ >> metric;
        doc_.metric_ = metric != 0 ? 1 : 0;
    }
    if (version >= LayoutVersion::Daylight)
    {
        std::int32_t sunrise = 0;
        std::int32_t sunset = 0;
        archive_ >> sunrise >> sunset;
        doc_.daylightStart_ = sunrise;
        doc_.daylightEnd_ = sunset;
    }
    if (version >= LayoutVersion::TimetableWindow)
    {
        std::int32_t window = 0;
        archive_ >> window;
        doc_.timetableWindow_ = window;
    }
}

void LayoutFileSections::StoreTrackLayingDefaults()
{
    const TrackLayingSettings& record = doc_.trackLayingDefaults_;
    archive_ << doc_.rockTexture_ << doc_.grassTexture_ << doc_.skyTexture_;
    archive_ << record.trackTypeId << record.doubleLineSpacing << record.ohleHeight << record.ohle
             << record.ohleTypeId << record.postSpacing << record.cutWidth;
}

void LayoutFileSections::LoadTrackLayingDefaults(int version)
{
    if (version < LayoutVersion::TrackLayingDefaults)
    {
        return;
    }
    TrackLayingSettings& record = doc_.trackLayingDefaults_;
    LayoutView* view = doc_.GetTrackView();
    // What the file does not hold keeps the view's value.
    if (view)
    {
        record = view->GetTrackLayingSettings();
    }
    archive_ >> doc_.rockTexture_ >> doc_.grassTexture_;
    if (version >= LayoutVersion::SkyTexture)
    {
        archive_ >> doc_.skyTexture_;
    }
    float spacing = 0.0f;
    archive_ >> record.trackTypeId >> spacing >> record.ohleHeight >> record.ohle >> record.ohleTypeId >>
        record.postSpacing >> record.cutWidth;
    // A spacing no tool can step along keeps the one in force.
    if (IsSoundDoubleLineSpacing(spacing))
    {
        record.doubleLineSpacing = spacing;
    }
    record.automaticCutting = 1;
    record.rockCutting = 0;
    if (view)
    {
        view->SetTrackLayingSettings(record);
    }
}

void LayoutFileSections::TransferDisplayRanges()
{
    for (std::int32_t& range : DisplayRangesInForce.metres)
    {
        Transfer(archive_, range);
        if (archive_.IsLoading())
        {
            range = HeldDisplayRange(range);
        }
    }
}

void LayoutFileSections::LoadLinks()
{
    // Each link asks the map lists for the links near it.
    const LinkListIndexing nearLinks(doc_.GetMap());
    // A merge joins links to the nodes of the open layout, whose curves
    // stand: there each link joins at once.
    LinksRead read(!MergingLayout);
    {
        // Every node the links end at stands in the map by now, nearly
        // always exactly where the link record says. Gone before the
        // curves and searches, which need memory of their own.
        NodePositionIndex ends(doc_.GetMap());
        // A network has about as many links as nodes; a merge's file
        // brings links to the nodes of the open layout too, which tell
        // nothing of how many it brings.
        if (!MergingLayout)
        {
            read.Expect(ends.PositionCount());
        }
        try
        {
            std::uint8_t another = 0;
            archive_ >> another;
            while (another != 0)
            {
                auto link = std::make_unique<cLink>(doc_.GetTrackView());
                if (link->Serialize(archive_, &doc_, &ends, &read))
                {
                    // The network keeps a link that joined it.
                    static_cast<void>(link.release());
                }
                archive_ >> another;
            }
        }
        catch (...)
        {
            // A merge keeps the links that joined before the damage, which
            // are to cross what they cross like any other.
            if (MergingLayout)
            {
                read.SettleGeometry(doc_);
                read.FindCrossings(doc_);
            }
            throw;
        }
    }
    read.SettleGeometry(doc_);
    read.FindCrossings(doc_);
}

void LayoutFileSections::LoadTrees()
{
    // A cell's trees join its list in the order the file gives them, so that
    // the next store writes them in that order again.
    std::unordered_map<cCell*, cTreeItem*> lastOfCell;
    for (;;)
    {
        std::uint8_t kind = 0;
        archive_ >> kind;
        if (kind > cTreeItem::MaxKind)
        {
            return;
        }
        auto tree = std::make_unique<cTreeItem>(kind);
        tree->Serialize(archive_);
        cCell* cell = doc_.GetCell(tree->GetX(), tree->GetY(), true);
        if (!cell)
        {
            continue;
        }
        cTreeItem*& last = lastOfCell[cell];
        cTreeItem* loaded = tree.get();
        // A merged tree may fall in a tree block already built for the
        // layout open; that block is built again with it.
        if (MergingLayout)
        {
            doc_.InvalidateTreeBlock(tree->GetX(), tree->GetY());
        }
        if (last)
        {
            last->LinkAfter(tree.release());
        }
        else
        {
            cell->AddTree(std::move(tree));
        }
        last = loaded;
    }
}

void LayoutFileSections::LoadLooseScenery()
{
    std::uint8_t marker = 0;
    archive_ >> marker;
    while (marker != 0)
    {
        auto item = std::make_unique<cSceneryItem>();
        item->SetDocument(&doc_);
        if (marker >= LooseTreeMarker)
        {
            // An old tree: its kind with the top bit set, then x, y, z,
            // width and height.
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            float width = 0.0f;
            float height = 0.0f;
            archive_ >> x >> y >> z >> width >> height;
            item->SetAsTree(static_cast<std::uint16_t>(marker - LooseTreeMarker));
            item->SetPosition(x, y, z);
            item->SetExtra(width, height, 1.0f);
        }
        else
        {
            item->SerializeItem(archive_);
            if ((item->GetFlags() & (cSceneryItem::OwnVisibilityFlag | cSceneryItem::WaterFlag)) != 0)
            {
                doc_.AddSceneryToRenderList(item.get());
            }
        }
        float x = 0.0f;
        float y = 0.0f;
        item->GetXY(x, y);
        if (cCell* cell = doc_.GetCell(x, y, true))
        {
            cell->AddScenery(std::move(item));
        }
        archive_ >> marker;
    }
}

void LayoutFileSections::StoreTrains()
{
    if (SaveFixedOnly)
    {
        archive_.WriteCount(0);
        return;
    }
    archive_.WriteCount(static_cast<std::uint32_t>(doc_.trains_.size()));
    for (const std::unique_ptr<CTrain>& train : doc_.trains_)
    {
        archive_.WriteObject(train.get());
    }
}

void LayoutFileSections::LoadTrains(int version)
{
    const std::size_t first = doc_.trains_.size();
    const std::uint32_t count = archive_.ReadCount();
    for (std::uint32_t entry = 0; entry < count; ++entry)
    {
        auto* train = static_cast<CTrain*>(archive_.ReadObject(&CTrain::Class));
        if (!train)
        {
            continue;
        }
        // A second mention of a train read before would be owned twice.
        const auto listed =
            std::find_if(doc_.trains_.begin() + static_cast<std::ptrdiff_t>(first), doc_.trains_.end(),
                         [train](const auto& held) { return held.get() == train; });
        if (listed != doc_.trains_.end())
        {
            throw platform::ArchiveError("Trains: one train is listed twice");
        }
        doc_.trains_.emplace_back(train);
    }
    FixUpLoadedTrains(first, version);
}

void LayoutFileSections::FixUpLoadedTrains(std::size_t first, int version)
{
    std::vector<CTrain*> offTrack;
    for (std::size_t index = first; index < doc_.trains_.size(); ++index)
    {
        CTrain* train = doc_.trains_[index].get();
        train->SetDocument(&doc_);
        if (version < LayoutVersion::TrainPathHistory && !train->GetPrevVehicle())
        {
            train->RebuildPathHistory();
        }
        float x = 0.0f;
        float y = 0.0f;
        int side = 0;
        int slot = 0;
        train->GetPosition(x, y);
        train->GetNodeSlots(side, slot);
        if (x > 0.0f && y > 0.0f)
        {
            if (cNode* node = doc_.FindNearestNode(x, y, TrainNodeDistance))
            {
                cLink* link = node->GetLink(side, slot);
                float along = 0.0f;
                float length = 0.0f;
                if (link && !link->NearestPoint(x, y, along, length, nullptr, TrainOnLinkTolerance) &&
                    train->IsStationary() && !train->IsCombining())
                {
                    train->SetStartPlacement(0.0f, 0.0f, 0, 0, 0.0f);
                }
            }
            else
            {
                const std::string question =
                    platform::Format("Train (type:%s, route:%s) near %lf,%lf appears to be off the track.\n"
                                     "Would you like this train removed?",
                                     train->GetType().c_str(), train->GetRoute().c_str(),
                                     static_cast<double>(x), static_cast<double>(y));
                if (platform::ShowMessage(question, platform::MessageButtons::YesNo) ==
                    platform::MessageAnswer::Yes)
                {
                    offTrack.push_back(train);
                }
            }
        }
        for (CTrain* vehicle = train; vehicle; vehicle = vehicle->GetNextVehicle())
        {
            vehicle->AssignNumber();
            // The vehicle was read before it had a document to make its script.
            vehicle->LoadScripts({});
            // The head's link is the one at its node; a vehicle behind it
            // stands on the link under its bogies, which the first placement
            // makes its own.
            if (!vehicle->GetPrevVehicle())
            {
                vehicle->ReattachLink();
            }
            vehicle->RegisterOnTrack(true);
            vehicle->ResolveWaitSignal();
        }
    }
    for (CTrain* train : offTrack)
    {
        doc_.RemoveTrain(train);
    }
}

void LayoutFileSections::LoadSceneryTypes()
{
    if (MergingLayout)
    {
        doc_.mergeSceneryTypes_ = std::make_unique<cSceneryTypeTable>();
        doc_.mergeSceneryTypes_->Serialize(archive_);
        return;
    }
    if (!doc_.sceneryTypes_)
    {
        doc_.sceneryTypes_ = std::make_unique<cSceneryTypeTable>();
    }
    doc_.sceneryTypes_->Serialize(archive_);
}

void LayoutFileSections::LoadTerrain(int version)
{
    if (version < LayoutVersion::Terrain)
    {
        return;
    }
    ShowStatus("Loading terrain.");
    doc_.terrain_->Serialize(archive_, false);
    if (version >= LayoutVersion::SecondTerrain)
    {
        doc_.secondTerrain_->Serialize(archive_, true);
    }
}

void LayoutFileSections::StorePanels()
{
    for (cPanel* panel = doc_.firstPanel_.get(); panel; panel = panel->GetNext())
    {
        if (!panel->IsTransient())
        {
            archive_ << std::uint8_t{1};
            panel->Serialize(archive_);
        }
    }
    archive_ << std::uint8_t{0};
}

void LayoutFileSections::LoadPanels()
{
    std::uint8_t another = 0;
    archive_ >> another;
    while (another != 0)
    {
        auto panel = std::make_unique<cPanel>(&doc_, "");
        panel->Serialize(archive_);
        if (doc_.firstPanel_)
        {
            doc_.firstPanel_->Append(panel.release());
        }
        else
        {
            doc_.firstPanel_ = std::move(panel);
        }
        archive_ >> another;
    }
    // Signals consult the scripts of the panels that show them.
    for (cPanel* panel = doc_.firstPanel_.get(); panel; panel = panel->GetNext())
        panel->RegisterWithSignals();
}

void LayoutFileSections::StoreToDoList()
{
    if (!doc_.toDoFilePath_.empty())
    {
        archive_ << std::int32_t{-1} << platform::Utf8ToCp1252(doc_.toDoFilePath_);
        return;
    }
    archive_ << static_cast<std::int32_t>(doc_.toDoList_.size());
    for (const std::unique_ptr<cToDo>& marker : doc_.toDoList_)
    {
        marker->Serialize(archive_, &doc_);
    }
}

void LayoutFileSections::LoadToDoList()
{
    std::int32_t count = 0;
    archive_ >> count;
    if (count < 0)
    {
        std::string path;
        archive_ >> path;
        doc_.toDoFilePath_ = platform::Cp1252ToUtf8(path);
        // The file named may be anyone's: writing to it waits for the
        // person's leave.
        doc_.toDoFileAllowed_ = false;
        doc_.LoadExternalToDoList();
        return;
    }
    cTrackDoc::ToDoList read;
    for (std::int32_t entry = 0; entry < count; ++entry)
    {
        auto marker = std::make_unique<cToDo>();
        marker->Serialize(archive_, &doc_);
        read.push_back(std::move(marker));
    }
    AppendUnlistedToDos(doc_.toDoList_, std::move(read));
}

void LayoutFileSections::StoreLeverFrames()
{
    for (cFeature* feature : doc_.activeFeatures_)
    {
        if (feature->IsType("leverframe"))
        {
            archive_ << std::uint8_t{1};
            feature->SerializeBody(archive_, &doc_);
        }
    }
    archive_ << std::uint8_t{0};
}

void LayoutFileSections::LoadLeverFrames()
{
    std::uint8_t another = 0;
    archive_ >> another;
    while (another != 0)
    {
        // The frame enters the active-feature list, which owns it, as it is
        // made.
        auto* frame = new cLeverFrame(&doc_, 0.0f, 0.0f);
        frame->SerializeBody(archive_, &doc_);
        archive_ >> another;
    }
}

void LayoutFileSections::StoreDocumentScript()
{
    archive_ << doc_.scriptText_;
    archive_ << static_cast<std::uint8_t>(doc_.script_ ? 1 : 0);
    if (doc_.script_)
    {
        doc_.script_->SerializeVariables(archive_);
    }
}

void LayoutFileSections::LoadDocumentScript(int version)
{
    std::string text;
    archive_ >> text;
    if (!text.empty())
    {
        doc_.SetDocumentScript(text);
    }
    if (version < LayoutVersion::ScriptVariables)
    {
        return;
    }
    std::uint8_t variablesFollow = 0;
    archive_ >> variablesFollow;
    if (variablesFollow == 0)
    {
        return;
    }
    if (doc_.script_)
    {
        doc_.script_->SerializeVariables(archive_);
        return;
    }
    platform::ShowMessage("Error serializing script");
    // The values have no script to go to, but the sections behind them must
    // be read from their own place.
    cScript::SkipVariables(archive_);
}

void LayoutFileSections::StoreOverlayPlans()
{
    archive_ << static_cast<std::int32_t>(doc_.overlayPlans_.size());
    for (const std::unique_ptr<cOverlayPlan>& plan : doc_.overlayPlans_)
    {
        TransferPlan(archive_, *plan);
    }
    if (!doc_.overlayPlans_.empty())
    {
        archive_ << static_cast<std::int32_t>(doc_.currentOverlay_);
    }
}

void LayoutFileSections::LoadOverlayPlans(int version)
{
    doc_.currentOverlay_ = 0;
    std::int32_t count = 1;
    if (version >= LayoutVersion::OverlayPlanList)
    {
        archive_ >> count;
    }
    for (std::int32_t entry = 0; entry < count; ++entry)
    {
        auto plan = std::make_unique<cOverlayPlan>();
        TransferPlan(archive_, *plan);
        const bool listed = std::any_of(doc_.overlayPlans_.begin(), doc_.overlayPlans_.end(),
                                        [&plan](const auto& held) { return held->Equals(*plan); });
        if (!listed)
        {
            doc_.overlayPlans_.push_back(std::move(plan));
        }
    }
    if (version >= LayoutVersion::OverlayPlanList && count > 0)
    {
        std::int32_t current = 0;
        archive_ >> current;
        // An index beyond the plans would point at none.
        const bool inRange = current >= 0 && static_cast<std::size_t>(current) < doc_.overlayPlans_.size();
        doc_.currentOverlay_ = inRange ? current : 0;
    }
}

void LayoutFileSections::ConnectLoadedLayout()
{
    doc_.map_.ForEachCell(
        [this](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node; node = node->GetNextInCell())
            {
                for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
                    feature->TakeAwaitedPlaceName(doc_);
            }
            return true;
        });
    // A feature may leave the list as it connects.
    for (cFeature* feature : std::vector<cFeature*>(doc_.activeFeatures_))
    {
        feature->Connect();
        feature->PeriodicUpdate(nullptr);
    }
    // Distances from the zero point are not stored: without them "Run train
    // to distance" would never stop on an opened layout.
    doc_.ComputeDistanceFromZero();
}

void cTrackDoc::MergeSceneryTypeTables()
{
    if (!mergeSceneryTypes_)
    {
        return;
    }
    ShowStatus("Merging scenery dictionaries.");
    AreaOperation area;
    area.everyCell = 1;
    area.remapSceneryTypes = 1;
    ApplyAreaOperation(area);
    mergeSceneryTypes_.reset();
}

void LayoutFileSections::End(bool autosave)
{
    const bool loading = archive_.IsLoading();
    doc_.suspended_ = 0;
    ShowStatus(platform::Format("%d trees", LoadedTreeCount));
    for (LayoutView* view : doc_.views_)
    {
        for (const std::unique_ptr<CTrain>& train : doc_.trains_)
        {
            if (train->IsFollowedByView())
            {
                view->SetFollowedTrain(train.get());
            }
            if (loading)
            {
                train->PlaceVehicles(view, 0.0f, true);
            }
            train->FindSignalAtPosition();
        }
    }
    for (const std::unique_ptr<CTrain>& train : doc_.trains_)
    {
        if (train->IsStationary())
        {
            for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
            {
                vehicle->RegisterAtBogies();
            }
        }
    }
    ShowStatus("Finished file");
    MissingStockReported.clear();
    if (loading && !doc_.trains_.empty())
    {
        // Made now rather than on the first frame that draws each vehicle.
        host_.AddProgressLine("Compiling models");
        for (const std::unique_ptr<CTrain>& train : doc_.trains_)
        {
            for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
            {
                if (cLibraryEntry* entry = vehicle->GetLibraryEntry())
                {
                    entry->CompileModelCache();
                }
            }
        }
    }
    SignalTypeNameTable().clear();
    if (loading)
    {
        doc_.ShowLayoutInViews();
        LayoutView* view = doc_.GetTrackView();
        if (view && LayoutFileVersion >= LayoutVersion::ViewTakesTrackLayingDefaults)
        {
            view->ApplyTrackLayingDefaults(doc_.trackLayingDefaults_);
        }
    }
    // The pane would show the time of the layout open before until the
    // clock next ticks, and never while the layout is paused. A layout read
    // for comparison leaves it to the open one.
    if (loading && !doc_.IsForComparison())
    {
        doc_.ShowClock();
    }
    HideProgress();
    if (!loading && !autosave && !doc_.IsTemporary())
    {
        DeleteSupersededAutosave();
    }
}

bool cTrackDoc::SerializeLayout(platform::Archive& archive, bool autosave, const std::string& layoutPath)
{
    return LayoutFileSections(*this, archive, layoutPath.empty() ? archive.FilePath().string() : layoutPath)
        .Run(autosave);
}

bool cTrackDoc::LoadFromFile(const std::string& path)
{
    const PlainLoadFlags flags;
    platform::Archive archive = platform::Archive::LoadFromFile(path);
    return SerializeLayout(archive, false);
}
