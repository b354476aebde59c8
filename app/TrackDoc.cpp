#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/OverlayPlan.h"
#include "app/ProgramSettings.h"
#include "app/ScriptOutput.h"
#include "app/StatusPanes.h"
#include "app/TrackPathSearch.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "library/LibraryIndex.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "script/Script.h"
#include "script/ScriptObjects.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "terrain/TreeBlockList.h"
#include "trains/ExtensionModule.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/ToDo.h"

#include <algorithm>

namespace
{

// Plan coordinates of the map run from 0 up to this, exclusive.
constexpr double MapSize = 655360.0;

template <typename T> bool Holds(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    return std::any_of(list.begin(), list.end(), [item](const auto& held) { return held.get() == item; });
}

// Frees the list's elements in order. Whatever a destructor hands to the same
// list meanwhile is freed too, after them.
template <typename T> void FreeInOrder(std::vector<std::unique_ptr<T>>& list)
{
    while (!list.empty())
    {
        std::vector<std::unique_ptr<T>> batch = std::move(list);
        list.clear();
        for (std::unique_ptr<T>& item : batch)
            item.reset();
    }
}

} // namespace

cTrackDoc::cTrackDoc() : cTrackDoc(false) {}

cTrackDoc::cTrackDoc(bool temporary) : temporary_(temporary), treeBlocks_(std::make_unique<TreeBlockList>())
{
    if (!temporary_)
        ExtModuleClose();
    InitNewLayout();
}

std::unique_ptr<cTrackDoc> cTrackDoc::MakeTemporary()
{
    return std::unique_ptr<cTrackDoc>(new cTrackDoc(true));
}

std::unique_ptr<cTrackDoc> cTrackDoc::MakeForComparison()
{
    std::unique_ptr<cTrackDoc> document = MakeTemporary();
    document->forComparison_ = true;
    return document;
}

cTrackDoc::~cTrackDoc()
{
    ClearLayout();
    // A layout closed in order leaves nothing to recover.
    if (!temporary_)
        platform::ProgramSettingsStore().SetString("autosave", "autosave", "");
}

bool cTrackDoc::OnNewDocument()
{
    ClearLayout();
    InitNewLayout();
    // A new layout has no file yet: a plain save must ask for one rather
    // than overwrite the layout that was open before.
    pathName_.clear();
    SetModifiedFlag(false);
    ShowClock();
    // Nothing else draws the view again: paused, it would show the layout
    // that has gone until the camera next moved.
    ShowLayoutInViews();
    return true;
}

void cTrackDoc::ShowLayoutInViews()
{
    for (LayoutView* view : views_)
    {
        view->SetViewCentre(referenceX_, referenceY_, 0.0f);
        view->OnMove(0, 0);
        view->SelectChaseCamera();
        view->InitD3D(0);
    }
}

void cTrackDoc::ClearLayout()
{
    BulkDeleteFlag = true;
    if (!temporary_)
        ExtModuleClose();
    for (LayoutView* view : views_)
    {
        view->ReleaseAll();
        view->StopWorker();
    }
    // The workers are stopped already.
    treeBlocks_->Clear();
    // An editor open on the old layout must not hand its text to the next.
    scriptEditor_.reset();
    dutyDiagramEditor_.reset();
    script_.reset();
    // The text shows what the open layout's script displayed.
    if (!temporary_)
        SetScriptDisplayText({});
    // A view lets go of the train it follows before the train is freed: the
    // lever frames go after the trains, and a view leaving a frame turns its
    // camera by the train it follows.
    for (LayoutView* view : views_)
        view->SetFollowedTrain(nullptr);
    DeleteAllTrains();
    // The status bar's train pane showed one of the trains just gone; a
    // document read beside the program's own leaves the bar alone.
    if (!temporary_)
        platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::TrainValuesId), "");
    DeleteLeverFramesAndRemovedFeatures();
    activeFeatures_.clear();
    timetable_.reset();
    sceneryTypes_.reset();
    mergeSceneryTypes_.reset();
    firstPanel_.reset();
    // The renderer's lists point into the map.
    visibleLinks_.clear();
    linkRebuilds_.clear();
    for (SceneryRenderList& list : sceneryRenderLists_)
        list.clear();
    map_.Clear();
    terrain_.reset();
    secondTerrain_.reset();
    overlayPlans_.clear();
    toDoFilePath_.clear();
    toDoFileAllowed_ = false;
    FreeInOrder(deletedNodes_);
    // The views are stopped already; a link being freed must not ask one
    // again.
    for (const std::unique_ptr<cLink>& link : removedLinks_)
        link->SetView(nullptr);
    FreeInOrder(removedLinks_);
    keptNetworkElements_.Clear();
    FreeInOrder(removedTrains_);
    ClearTrackPath();
    // A rebuilt library index kept its old entries for this layout's trains,
    // scenery and cached parts; none of them is left now. The track types
    // outlive the layout: what they found goes with the entries.
    if (!temporary_)
    {
        TrackTypeList.ForgetSceneryModels();
        StockIndex.ReleaseRetired();
        SceneryIndex.ReleaseRetired();
    }
    BulkDeleteFlag = false;
}

void cTrackDoc::DeleteLeverFramesAndRemovedFeatures()
{
    std::vector<cFeature*> leverFrames;
    for (cFeature* feature : activeFeatures_)
    {
        if (feature->IsType("leverframe") &&
            std::find(leverFrames.begin(), leverFrames.end(), feature) == leverFrames.end())
            leverFrames.push_back(feature);
    }
    // Out of both lists before any is freed: a frame leaves the active list
    // in its destructor, and one listed twice, or also kept as removed, must
    // be freed once.
    std::erase_if(activeFeatures_,
                  [&leverFrames](cFeature* feature) {
                      return std::find(leverFrames.begin(), leverFrames.end(), feature) != leverFrames.end();
                  });
    for (cFeature* frame : leverFrames)
        ForgetRemovedFeature(frame);
    for (cFeature* frame : leverFrames)
        delete frame;
    FreeInOrder(removedFeatures_);
}

void cTrackDoc::InitNewLayout()
{
    if (!temporary_)
        ExtModuleClose();
    for (LayoutView* view : views_)
        view->Init();
    sceneryTypes_ = std::make_unique<cSceneryTypeTable>();
    mergeSceneryTypes_.reset();
    suspended_ = 0;
    dutyDiagrams_.clear();
    firstPanel_.reset();
    trainCounter_ = 0;
    defaultSignalType_ = "UK";
    defaultSpeedSign_.clear();
    defaultGradientBoard_.clear();
    awsRampModel_ = "AWSRamp";
    awsRampDistance_ = 100.0f;
    readme_.clear();
    showGroundPlane_ = 1;
    groundPlaneAutoLevel_ = 1;
    seaPlane_ = 0;
    seaPlaneLevel_ = 0;
    awsRampsByDefault_ = 0;
    lowestHeight_ = 0.0f;
    ClearTrackPath();
    usedExtent_ = CellExtent{};
    referenceX_ = 20000.0f;
    referenceY_ = 20000.0f;
    zeroX_ = referenceX_;
    zeroY_ = referenceY_;
    accumulatedTime_ = 0.0f;
    hour_ = 12;
    minute_ = 0;
    second_ = 0;
    routeReleaseCountdown_ = 0;
    timetableWindow_ = 5;
    ClockStepSeconds = 1;
    timetable_ = std::make_unique<cTimetable>("");
    terrain_ = std::make_unique<cTerrain>(this, 0);
    secondTerrain_ = std::make_unique<cTerrain>(this, 0);
    daylightStart_ = 5;
    daylightEnd_ = 20;
    script_.reset();
    scriptText_.clear();
    metric_ = static_cast<std::uint8_t>(ProgramSettings.Metric);
    track3D_ = static_cast<std::uint8_t>(ProgramSettings.Track3D);
    toDoFilePath_.clear();
    toDoFileAllowed_ = false;
    trackLayingDefaults_.trackTypeId = 0;
    trackLayingDefaults_.doubleLineSpacing = ProgramSettings.TrackSpace;
    trackLayingDefaults_.ohleHeight = 4.5f;
    trackLayingDefaults_.ohle = 0;
    trackLayingDefaults_.ohleTypeId = 0;
    trackLayingDefaults_.postSpacing = 40.0f;
    trackLayingDefaults_.cutWidth = 3.0f;
    trackLayingDefaults_.speedLimit = 0.0f;
    trackLayingDefaults_.automaticCutting = 1;
    trackLayingDefaults_.rockCutting = 0;
    trackLayingDefaults_.formation = 0;
    trackLayingDefaults_.dark = 0;
    trackLayingDefaults_.lit = 0;
    rockTexture_ = "Rock.bmp";
    grassTexture_ = "Grass.bmp";
    skyTexture_ = "Sky0.jpg";
    toDoList_.clear();
    overlayPlans_.clear();
    currentOverlay_ = 0;
    companionFilePath_.clear();
    lastAutosaveSecond_ = platform::CurrentClock().TickCount() / 1000;
}

void cTrackDoc::AddView(LayoutView* view)
{
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void cTrackDoc::RemoveView(LayoutView* view)
{
    std::erase(views_, view);
    // A link asks its view to stop the worker when it goes; the view may be
    // gone by then, so its links turn to the view that remains.
    LayoutView* const remaining = GetTrackView();
    const auto retarget = [view, remaining](cLink* link)
    {
        if (link != nullptr && link->GetView() == view)
            link->SetView(remaining);
    };
    map_.ForEachCell(
        [&retarget](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                for (int end = 0; end < cNode::EndCount; ++end)
                    for (int slot = 0; slot < cNode::SlotCount; ++slot)
                        retarget(node->GetLink(end, slot));
            return true;
        });
    for (const std::unique_ptr<cLink>& link : removedLinks_)
        retarget(link.get());
}

LayoutView* cTrackDoc::GetTrackView() const
{
    return views_.empty() ? nullptr : views_.front();
}

CTrain* cTrackDoc::AddTrain(std::unique_ptr<CTrain> train)
{
    if (!train)
        return nullptr;
    train->SetDocument(this);
    trains_.push_back(std::move(train));
    SetModifiedFlag();
    return trains_.back().get();
}

std::uint16_t cTrackDoc::NextTrainId()
{
    return ++trainCounter_;
}

void cTrackDoc::DeleteAllTrains()
{
    while (!trains_.empty())
    {
        std::unique_ptr<CTrain> train = std::move(trains_.front());
        trains_.erase(trains_.begin());
        train.reset();
    }
}

void cTrackDoc::KeepRemovedTrain(std::unique_ptr<CTrain> train)
{
    if (!train || Holds(removedTrains_, train.get()))
        return;
    // Off the layout, the vehicles are no longer there for scripts, nor for
    // the windows that show or drive them, and their sounds end.
    train->ReleaseSounds(nullptr);
    for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
    {
        vehicle->MarkTakenOff();
        TheScriptObjects().Forget(vehicle);
        vehicle->CloseScriptEditor();
        vehicle->CloseEditDialog();
        vehicle->CloseDiagramEditor();
        // Each vehicle's own: a cab link left on a vehicle that once led
        // may name one of another train.
        vehicle->CloseOwnCabWindows();
    }
    removedTrains_.push_back(std::move(train));
}

void cTrackDoc::AddActiveFeature(cFeature* feature)
{
    if (!feature)
        return;
    activeFeatures_.push_back(feature);
    SetModifiedFlag();
}

int cTrackDoc::RemoveActiveFeature(cFeature* feature)
{
    const auto removed = std::erase(activeFeatures_, feature);
    if (removed > 0)
        SetModifiedFlag();
    return 0;
}

void cTrackDoc::KeepDeletedNode(cNode* node)
{
    if (!node || !keptNetworkElements_.Insert(node))
        return;
    // The node and what stood at it are gone for scripts.
    TheScriptObjects().Forget(node);
    for (const cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        TheScriptObjects().Forget(dynamic_cast<const void*>(feature));
    for (LayoutView* view : views_)
        view->ForgetNode(node);
    deletedNodes_.emplace_back(node);
}

void cTrackDoc::KeepRemovedLink(cLink* link)
{
    if (!link || !keptNetworkElements_.Insert(link))
        return;
    TheScriptObjects().Forget(link);
    RemoveLinkFromPanels(link);
    removedLinks_.emplace_back(link);
}

void cTrackDoc::KeepRemovedFeature(cFeature* feature)
{
    if (!BulkDeleteFlag && feature && !Holds(removedFeatures_, feature))
    {
        TheScriptObjects().Forget(dynamic_cast<const void*>(feature));
        if (auto* frame = dynamic_cast<cLeverFrame*>(feature))
        {
            frame->CloseScriptEditor();
            // Kept until the layout is cleared, but no train may report to
            // it meanwhile.
            frame->ReleaseTrainBindings();
        }
        if (auto* signal = dynamic_cast<cSignal*>(feature))
        {
            for (cPanel* panel = firstPanel_.get(); panel; panel = panel->GetNext())
                panel->RemoveSignalElement(signal);
            for (cLeverFrame* frame : cLeverFrame::FramesOf(*this))
                frame->ForgetFeature(signal);
        }
        removedFeatures_.emplace_back(feature);
    }
}

void cTrackDoc::ForgetRemovedFeature(cFeature* feature)
{
    auto held = std::find_if(removedFeatures_.begin(), removedFeatures_.end(),
                             [feature](const auto& item) { return item.get() == feature; });
    if (held == removedFeatures_.end())
        return;
    static_cast<void>(held->release());
    removedFeatures_.erase(held);
}

bool cTrackDoc::IsRemovedFeature(const cFeature* feature) const
{
    return Holds(removedFeatures_, feature);
}

void cTrackDoc::AddSceneryToRenderList(cSceneryItem* item)
{
    SceneryRenderList& list = sceneryRenderLists_[2];
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

void cTrackDoc::RemoveSceneryFromRenderList(cSceneryItem* item)
{
    std::erase(sceneryRenderLists_[2], item);
}

void cTrackDoc::InvalidateTreeBlock(float x, float y)
{
    treeBlocks_->Invalidate(x, y);
}

void cTrackDoc::ClearTreeBlocks()
{
    for (LayoutView* view : views_)
        view->StopWorker();
    treeBlocks_->Clear();
}

void cTrackDoc::AddPanel(std::unique_ptr<cPanel> panel)
{
    if (!panel)
        return;
    panel->LinkBehind(firstPanel_.release());
    firstPanel_ = std::move(panel);
}

cCell* cTrackDoc::GetCell(float x, float y, bool create)
{
    // Written so that NaN is out of range too.
    if (!(x >= 0.0f && x < MapSize))
    {
        LogTraceMessage("cTrackDoc::GetCell", __LINE__, "x out of range");
        return nullptr;
    }
    if (!(y >= 0.0f && y < MapSize))
    {
        LogTraceMessage("cTrackDoc::GetCell", __LINE__, "y out of range");
        return nullptr;
    }
    const auto cellX = static_cast<std::uint16_t>(static_cast<double>(x) / CVRNMap::CellSize);
    const auto cellY = static_cast<std::uint16_t>(static_cast<double>(y) / CVRNMap::CellSize);
    cCell* cell = map_.GetCell(cellX, cellY, create);
    if (cell)
    {
        usedExtent_.minX = std::min(usedExtent_.minX, cellX);
        usedExtent_.maxX = std::max(usedExtent_.maxX, cellX);
        usedExtent_.minY = std::min(usedExtent_.minY, cellY);
        usedExtent_.maxY = std::max(usedExtent_.maxY, cellY);
    }
    return cell;
}

cCell* cTrackDoc::GetCellByIndex(std::uint16_t x, std::uint16_t y, bool create)
{
    return map_.GetCell(x, y, create);
}

int cTrackDoc::GetStoreTerrain() const
{
    return terrain_ ? terrain_->GetStoreFull() : 0;
}

void cTrackDoc::ResetTerrainBlocks()
{
    if (terrain_)
        terrain_->ClearTerrainBlocks();
}

void cTrackDoc::SetStoreTerrain(int flag)
{
    for (cTerrain* terrain : {terrain_.get(), secondTerrain_.get()})
    {
        if (terrain)
            terrain->SetStoreFull(flag);
    }
}

void cTrackDoc::NewTerrain()
{
    terrain_ = std::make_unique<cTerrain>(this, 0);
}

std::unique_ptr<LayoutScript> cTrackDoc::MakeScript(const std::string& name)
{
    std::unique_ptr<LayoutScript> script =
        scriptMaker_ ? scriptMaker_(name) : std::make_unique<cScript>(name);
    script->SetDocument(this);
    return script;
}

void cTrackDoc::SetDocumentScript(std::unique_ptr<LayoutScript> script)
{
    script_ = std::move(script);
    if (script_)
        script_->SetDocument(this);
}

void cTrackDoc::UpdateLowestHeight(float height)
{
    if (height < lowestHeight_)
        lowestHeight_ = height - 0.5f;
}

void cTrackDoc::GetDaylightHours(int& start, int& end) const
{
    start = daylightStart_;
    end = daylightEnd_;
}

bool cTrackDoc::IsBrightDaylight() const
{
    return hour_ > daylightStart_ + 1 && hour_ < daylightEnd_ - 1;
}

void cTrackDoc::GetZeroPoint(float& x, float& y) const
{
    x = zeroX_;
    y = zeroY_;
}

void cTrackDoc::GetReferencePoint(float& x, float& y) const
{
    x = referenceX_;
    y = referenceY_;
}
