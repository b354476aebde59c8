#pragma once

#include "app/VRNMap.h"
#include "network/TrackLayingSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cCell;
class cFeature;
class cLink;
class cNode;
class cOverlayPlan;
class cPanel;
class cSceneryItem;
class cSceneryTypeTable;
class cScript;
class cTerrain;
class cTimetable;
class cToDo;
class CTrackView;
class CTrain;

// The open layout. The document owns every element of it: the cell map and,
// through the cells, the track network; the trains, timetable, panels, lever
// frames, terrain, scenery types, document script, overlay plans and to-do
// markers; and the simulation clock. Nothing of the network is freed while a
// layout is open: whatever is taken out of it waits in the document's lists
// until ClearLayout frees the whole layout at once.
class cTrackDoc
{
public:
    using TrainList = std::vector<std::unique_ptr<CTrain>>;
    using FeatureList = std::vector<cFeature*>;
    using ToDoList = std::vector<std::unique_ptr<cToDo>>;
    using OverlayPlanList = std::vector<std::unique_ptr<cOverlayPlan>>;
    using SceneryRenderList = std::vector<cSceneryItem*>;

    // Cell indices of the used part of the map.
    struct CellExtent
    {
        std::uint16_t minX = 40000;
        std::uint16_t maxX = 0;
        std::uint16_t minY = 40000;
        std::uint16_t maxY = 0;
    };

    // The program's own document, which speaks for the layout to the
    // extension module and to the autosave recovery.
    cTrackDoc();
    // A document made only to read or compare a file beside the program's own
    // one: it leaves the extension module's binding and the autosave setting
    // alone, so that the open layout keeps them.
    static std::unique_ptr<cTrackDoc> MakeTemporary();
    ~cTrackDoc();
    cTrackDoc(const cTrackDoc&) = delete;
    cTrackDoc& operator=(const cTrackDoc&) = delete;

    bool IsTemporary() const { return temporary_; }

    // "New": the document is unmodified and holds a new layout.
    bool OnNewDocument();
    // Frees the whole layout; stops every view's worker first.
    void ClearLayout();
    // Gives every member its new-layout value.
    void InitNewLayout();

    // Views show the document; they are not owned.
    void AddView(CTrackView* view);
    void RemoveView(CTrackView* view);
    const std::vector<CTrackView*>& GetViews() const { return views_; }
    // The first view, or none.
    CTrackView* GetTrackView() const;

    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    // Trains: the list holds the head vehicle of every train.
    CTrain* AddTrain(std::unique_ptr<CTrain> train);
    // Wraps from 65535 to 0.
    std::uint16_t NextTrainId();
    TrainList& GetTrainList() { return trains_; }
    void DeleteAllTrains();
    // A train taken off the layout stays alive until the layout is cleared,
    // so that pointers to it elsewhere stay valid while it is open.
    void KeepRemovedTrain(std::unique_ptr<CTrain> train);

    // Features stepped by the simulation. Lever frames are owned by this
    // list, every other entry by its node.
    void AddActiveFeature(cFeature* feature);
    // Removes every occurrence; marks the document modified once for each.
    int RemoveActiveFeature(cFeature* feature);
    FeatureList& GetActiveFeatureList() { return activeFeatures_; }

    // Deferred deletion: each list takes ownership of what it is handed
    // (once, however often it is handed) and frees it with the layout.
    void KeepDeletedNode(cNode* node);
    void KeepRemovedLink(cLink* link);
    // Ignored while the layout is being cleared: the node that held the
    // feature frees it then.
    void KeepRemovedFeature(cFeature* feature);
    // Gives the feature back to the caller, which is about to free it.
    void ForgetRemovedFeature(cFeature* feature);
    bool IsRemovedFeature(const cFeature* feature) const;

    // Scenery the renderer draws in a pass of its own; not owned.
    void AddSceneryToRenderList(cSceneryItem* item);
    void RemoveSceneryFromRenderList(cSceneryItem* item);
    const SceneryRenderList& GetSceneryRenderList(int index) const { return sceneryRenderLists_[index]; }
    // The links the renderer found visible; not owned.
    std::vector<cLink*>& GetVisibleLinks() { return visibleLinks_; }

    // Puts the panel (and its chain) in front of the document's panels.
    void AddPanel(std::unique_ptr<cPanel> panel);
    cPanel* GetFirstPanel() const { return firstPanel_.get(); }

    ToDoList& GetToDoList() { return toDoList_; }
    OverlayPlanList& GetOverlayPlans() { return overlayPlans_; }
    int GetCurrentOverlay() const { return currentOverlay_; }
    void SetCurrentOverlay(int index) { currentOverlay_ = index; }

    // The cell holding the plan point, created on the way when asked; none
    // outside 0 <= x, y < 655360. Every cell answered widens the used extent.
    cCell* GetCell(float x, float y, bool create);
    cCell* GetCellByIndex(std::uint16_t x, std::uint16_t y, bool create);
    const CellExtent& GetUsedExtent() const { return usedExtent_; }

    CVRNMap& GetMap() { return map_; }
    cTerrain* GetTerrain() const { return terrain_.get(); }
    cTerrain* GetSecondTerrain() const { return secondTerrain_.get(); }
    int GetStoreTerrain() const;
    void SetStoreTerrain(int flag);
    void NewTerrain();
    cSceneryTypeTable* GetSceneryTypeTable() const { return sceneryTypes_.get(); }
    cSceneryTypeTable* GetMergeSceneryTypeTable() const { return mergeSceneryTypes_.get(); }
    cTimetable* GetTimetable() const { return timetable_.get(); }
    cScript* GetDocumentScript() const { return script_.get(); }
    void SetDocumentScript(std::unique_ptr<cScript> script);

    float GetLowestHeight() const { return lowestHeight_; }
    void UpdateLowestHeight(float height);

    // Layout properties.
    std::string GetDefaultSignalType() const { return defaultSignalType_; }
    const std::string& GetDefaultSpeedSign() const { return defaultSpeedSign_; }
    const std::string& GetDefaultGradientBoard() const { return defaultGradientBoard_; }
    const std::string& GetDefaultWhistleBoard() const { return defaultWhistleBoard_; }
    const std::string& GetAwsRampModel() const { return awsRampModel_; }
    float GetAwsRampDistance() const { return awsRampDistance_; }
    int GetAwsRampsByDefault() const { return awsRampsByDefault_; }
    std::uint8_t IsMetric() const { return metric_; }
    std::uint8_t Is3DTrack() const { return track3D_; }
    int GetShowGroundPlane() const { return showGroundPlane_; }
    int GetGroundPlaneAutoLevel() const { return groundPlaneAutoLevel_; }
    int GetSeaPlane() const { return seaPlane_; }
    int GetSeaPlaneLevel() const { return seaPlaneLevel_; }
    int GetTimetableWindow() const { return timetableWindow_; }
    void GetDaylightHours(int& start, int& end) const;
    // Clearly day: the hour lies more than one hour inside the daylight hours.
    bool IsBrightDaylight() const;
    const std::string& GetRockTextureName() const { return rockTexture_; }
    const std::string& GetGrassTextureName() const { return grassTexture_; }
    const std::string& GetSkyTextureName() const { return skyTexture_; }
    const TrackLayingSettings& GetTrackLayingDefaults() const { return trackLayingDefaults_; }

    void GetZeroPoint(float& x, float& y) const;
    void GetReferencePoint(float& x, float& y) const;
    const std::string& GetReferenceLayoutPath() const { return referenceLayoutPath_; }
    const std::string& GetCompanionFilePath() const { return companionFilePath_; }
    const std::string& GetToDoFilePath() const { return toDoFilePath_; }
    const std::string& GetReadme() const { return readme_; }
    const std::string& GetDutyDiagrams() const { return dutyDiagrams_; }
    const std::string& GetDocumentScriptText() const { return scriptText_; }
    std::uint32_t GetLastAutosaveSecond() const { return lastAutosaveSecond_; }

    // The simulation clock and step.
    // While suspended (during a whole-layout store or load) the step does
    // nothing.
    void SetSuspended(bool suspended) { suspended_ = suspended ? 1 : 0; }
    bool IsSuspended() const { return suspended_ != 0; }
    // One tick of `dt` simulated seconds: the whole seconds first, then the
    // movement of the trains and the per-tick work of trains and features.
    // With `followedOnly` only the trains the view follows run.
    void AdvanceSimulation(CTrackView* view, float dt, bool followedOnly);
    void AdvanceClock(int seconds);
    void SetClock(int hour, int minute, bool reapplyRoutes);
    // "hh:mm"
    std::string GetClockText() const;
    void GetClock(std::uint8_t& hour, std::uint8_t& minute) const;
    void GetClockHMS(std::uint8_t& hour, std::uint8_t& minute, std::uint8_t& second) const;
    float GetAccumulatedTime() const { return accumulatedTime_; }
    // Routes are released when the countdown, counted down once a clock
    // second, runs out.
    void StartRouteReleaseCountdown(int seconds);
    int GetRouteReleaseCountdown() const { return routeReleaseCountdown_; }

    // Gives the train its route text again at the current clock.
    void SetTrainRoute(CTrain& train, const std::string& text);

private:
    explicit cTrackDoc(bool temporary);
    void DeleteLeverFramesAndRemovedFeatures();

    bool temporary_ = false;
    bool modified_ = false;
    std::vector<CTrackView*> views_;

    float lowestHeight_ = 0.0f;
    int suspended_ = 0;
    CVRNMap map_{3};
    std::uint16_t trainCounter_ = 0;
    std::uint32_t lastAutosaveSecond_ = 0;
    std::unique_ptr<cTimetable> timetable_;
    int showGroundPlane_ = 1;
    int groundPlaneAutoLevel_ = 1;
    int seaPlane_ = 0;
    int seaPlaneLevel_ = 0;
    int awsRampsByDefault_ = 0;
    std::string referenceLayoutPath_;
    std::uint8_t metric_ = 0;
    std::uint8_t track3D_ = 0;
    std::string companionFilePath_;
    std::string awsRampModel_;
    float awsRampDistance_ = 0.0f;
    std::string dutyDiagrams_;
    std::unique_ptr<cScript> script_;
    std::string scriptText_;
    std::vector<cLink*> visibleLinks_;
    std::vector<std::unique_ptr<cFeature>> removedFeatures_;
    float zeroX_ = 0.0f;
    float zeroY_ = 0.0f;
    std::unique_ptr<cSceneryTypeTable> sceneryTypes_;
    std::unique_ptr<cSceneryTypeTable> mergeSceneryTypes_;
    std::int16_t routeReleaseCountdown_ = 0;
    std::string readme_;
    std::uint8_t hour_ = 12;
    std::uint8_t minute_ = 0;
    std::uint8_t second_ = 0;
    float accumulatedTime_ = 0.0f;
    int timetableWindow_ = 5;
    int daylightStart_ = 5;
    int daylightEnd_ = 20;
    std::string rockTexture_;
    std::string grassTexture_;
    std::string skyTexture_;
    TrackLayingSettings trackLayingDefaults_;
    float referenceX_ = 0.0f;
    float referenceY_ = 0.0f;
    std::string defaultSignalType_;
    std::string defaultSpeedSign_;
    std::string defaultGradientBoard_;
    std::string defaultWhistleBoard_;
    std::unique_ptr<cPanel> firstPanel_;
    std::unique_ptr<cTerrain> terrain_;
    std::unique_ptr<cTerrain> secondTerrain_;
    TrainList trains_;
    FeatureList activeFeatures_;
    ToDoList toDoList_;
    std::string toDoFilePath_;
    SceneryRenderList sceneryRenderLists_[3];
    CellExtent usedExtent_;
    std::vector<std::unique_ptr<cNode>> deletedNodes_;
    std::vector<std::unique_ptr<cLink>> removedLinks_;
    TrainList removedTrains_;
    OverlayPlanList overlayPlans_;
    int currentOverlay_ = 0;
};

// Counts of the high-resolution clock the last tick's train movement took;
// the view's profiling display shows it.
extern std::uint32_t TrainMovementCounts;
