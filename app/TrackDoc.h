#pragma once

#include "app/AddressSet.h"
#include "app/LayoutCommandQueue.h"
#include "app/VRNMap.h"
#include "network/TrackLayingSettings.h"
#include "script/MacroMenu.h"
#include "script/ScriptEditorWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class Canvas;
class ViewMapping;
} // namespace platform

class TerrainProgress;
class cCell;
class cFeature;
class cLink;
class cNode;
class cOverlayPlan;
class cPanel;
class cSceneryItem;
class cSceneryTypeTable;
class LayoutScript;
class cSignal;
class cTerrain;
class cTimetable;
class cToDo;
class CTrackView;
class cTrackPathStep;
class TreeBlockList;
class LayoutView;
class CTrain;
struct AreaOperation;
struct PrintInfo;
struct PrintSetup;
struct SaveAreaFields;
struct LinkSearchResult;
struct TreeBrush;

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
    // A temporary document that a layout is read into only to be compared
    // with the open one: reading it leaves the program as the open layout
    // has it (the clock pane, the drawing ranges, the type lists' default
    // types, the readme). It is never written.
    static std::unique_ptr<cTrackDoc> MakeForComparison();
    ~cTrackDoc();
    cTrackDoc(const cTrackDoc&) = delete;
    cTrackDoc& operator=(const cTrackDoc&) = delete;

    bool IsTemporary() const { return temporary_; }
    bool IsForComparison() const { return forComparison_; }

    // "New": the document is unmodified and holds a new layout.
    bool OnNewDocument();
    // Frees the whole layout; stops every view's worker first.
    void ClearLayout();
    // Gives every member its new-layout value.
    void InitNewLayout();
    // Every view looks at the layout now in the document from its reference
    // point, behind the followed train when there is one, and draws it.
    void ShowLayoutInViews();

    // Views show the document; they are not owned.
    void AddView(LayoutView* view);
    void RemoveView(LayoutView* view);
    const std::vector<LayoutView*>& GetViews() const { return views_; }
    // The first view, or none.
    LayoutView* GetTrackView() const;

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
    // Every signalling panel drops its element bound to the link.
    void RemoveLinkFromPanels(const cLink* link);
    // Links whose drawing is out of date: the views throw their geometry away
    // (and build it again while the link is still on the layout). Each link
    // is listed once; taking the list empties it.
    void QueueLinkRebuild(cLink* link);
    std::vector<cLink*> TakeLinkRebuilds();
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
    // The blocks the far trees are drawn in.
    TreeBlockList& GetTreeBlocks() { return *treeBlocks_; }
    // A tree placed or moved at (x, y): the block whose square holds it is
    // built again.
    void InvalidateTreeBlock(float x, float y);
    // Stops the views' workers and frees every tree block.
    void ClearTreeBlocks();
    // The links the renderer found visible; not owned.
    std::vector<cLink*>& GetVisibleLinks() { return visibleLinks_; }

    // Puts the panel (and its chain) in front of the document's panels.
    void AddPanel(std::unique_ptr<cPanel> panel);
    cPanel* GetFirstPanel() const { return firstPanel_.get(); }

    ToDoList& GetToDoList() { return toDoList_; }
    // To-do markers (TrackDocToDo.cpp). While an external list is set every
    // change is written to that file too; the list a layout file named is
    // written only once the person has allowed it, and a failed write is
    // reported.
    void AddToDo(std::unique_ptr<cToDo> marker);
    void DeleteToDo(cToDo* marker);
    // After the marker's done state changed from `previousValue`: its line
    // in the external list is replaced.
    void UpdateToDo(const cToDo& marker, int previousValue);
    // The layout's external to-do list, as the person chose it (empty for
    // none). A list set where there was none receives every marker.
    void SetExternalToDoFile(const std::string& path);
    // The external list's markers join the list, those listed already left
    // out.
    void LoadExternalToDoList();
    // Each marker among the view's overlay items (ui/draw/ToDoDrawing.cpp).
    void DrawToDoMarkers(CTrackView& view);
    OverlayPlanList& GetOverlayPlans() { return overlayPlans_; }
    int GetCurrentOverlay() const { return currentOverlay_; }
    void SetCurrentOverlay(int index) { currentOverlay_ = index; }

    // The cell holding the plan point, created on the way when asked; none
    // outside 0 <= x, y < 655360. Every cell answered widens the used extent.
    cCell* GetCell(float x, float y, bool create);
    cCell* GetCellByIndex(std::uint16_t x, std::uint16_t y, bool create);
    const CellExtent& GetUsedExtent() const { return usedExtent_; }
    // Recomputes the used extent from the cells that hold anything, frees
    // the map's empty branches, and answers the extent in cell indices. An
    // empty map answers 65535, 65535, 0, 0.
    void GetCellExtent(std::uint16_t& minX, std::uint16_t& minY, std::uint16_t& maxX, std::uint16_t& maxY);

    // Lookups by position; nothing there is answered as none.
    //
    // The node nearest to (x, y) and strictly closer than `distance`. Only
    // the 3 x 3 cells around the point and the first 99 nodes of each are
    // looked at, which every caller relies on for speed; of two nodes
    // equally near, the one met first (lower cell indices, earlier in the
    // chain) is answered. None for x < 0 or y < 0.
    cNode* FindNearestNode(float x, float y, float distance);
    // How far FindNearestNode looks: the cell indices it searches (every
    // cell of the map, up to its last) and the nodes of each cell's chain.
    static constexpr double HighestSearchedIndex = 65535.0;
    static constexpr int NodesExaminedPerCell = 99;
    // The nearest node over the whole map; for commands, never per frame.
    cNode* FindNearestNodeAnywhere(float x, float y);
    // The height of the node nearest (x, y) among the 16 x 16 cells of the
    // map block that holds the point; 0 when they hold none.
    float GetBlockNodeHeight(float x, float y);
    // Every node's distance along the track from the node at the layout's
    // zero point; nodes the track does not lead to from there, and every
    // node when none stands there, keep cNode::DistanceNotReached.
    void ComputeDistanceFromZero();
    // The label of the cell whose centre is nearest over the whole map;
    // empty when the map has no label.
    std::string GetLabelNear(float x, float y);
    // The first scenery item found in the cell of (x, y), then in the eight
    // cells around it (see cCell::FindSceneryNear).
    cSceneryItem* FindSceneryNear(float x, float y, bool fromFront, float distance);
    // The same nine cells asked for an item of that type at that place and
    // angle (see cCell::FindSceneryAt).
    cSceneryItem* FindMatchingScenery(float x, float y, float angle, const std::string& typeName);
    // Frees the scenery and trees of the cell of (x, y).
    void ClearSceneryInCell(float x, float y);
    // A fence (wall, hedge, wires) of that kind from (x1, y1) to (x2, y2),
    // standing on the ground: a two-point item with its partner at the far
    // end.
    void AddSceneryItem(float x1, float y1, float x2, float y2, std::uint16_t kind);
    // The first link other than `excluded` that the map lists at (x, y) and
    // whose formation (its cut width) the point lies on; with
    // `cutLinksOnly`, only links with a cutting. `result` receives the point
    // of the curve found.
    cLink* FindLinkNear(float x, float y, const cLink* excluded, bool cutLinksOnly = false,
                        LinkSearchResult* result = nullptr);
    // As FindLinkNear, measured with the three-dimensional search distance
    // (cLink::SearchDistance3D) with `height` as its margin; with
    // `cutLinksOnly`, only links with a cutting.
    cLink* FindLinkNearWithHeight(float x, float y, float height, bool cutLinksOnly = false);
    // The first link the map lists at (x, y) whose curve passes within 1.0
    // of the point.
    cLink* FindLinkAt(float x, float y);
    // The first link, over every cell in the map's order and each cell's
    // nodes in chain order, that passes near (x, y) (cNode::LinkNearPoint),
    // with the distance of the nearest point along it from its first node
    // and its length. Walks the whole map: for commands, never per frame.
    cLink* FindLinkNearPoint(float x, float y, float& along, float& length);
    // The ground height of the live terrain at (x, y); false, with `z`
    // untouched, where no terrain triangle covers the point.
    bool GetTerrainHeight(float x, float y, float& z) const;
    // A user point of the live terrain at (x, y) when both are above 0; the
    // ground follows it at the next regeneration.
    void AddTerrainPoint(float x, float y, float z);
    // Forwards to the live terrain (nothing without one): user points within
    // 5 of (x, y) erased; point n moved; the nearest user corner within
    // `radius`; the texture painted within 5. Erasing or painting a point
    // changes the layout.
    void EraseTerrainPoints(float x, float y);
    void SetTerrainPoint(std::size_t n, float x, float y, float z);
    bool SnapToTerrainPoint(float& x, float& y, float& z, float radius, int& index) const;
    void PaintTerrainTexture(float x, float y, const std::string& name);
    // Regenerates the live terrain, around (x, y) only when `local`.
    void GenerateTerrain(bool local, float x, float y);
    // Writes the live terrain's points to a text file the user chooses.
    void ExportTerrainText();

    // The library files the layout uses, appended to text lists one entry a
    // line, each entry once, for a layout package: the trains' stock ("\r\n"
    // type TAB path, the path below the program folder when inside it),
    // what the map's cells use, and the signal types (the AWS ramp first).
    void ListStockItems(std::string& stockList, std::string& textureList, std::string& scriptList,
                        std::string& soundList);
    void ListSceneryItems(std::string& sceneryList, std::string& ohleList, std::string& trackList,
                          std::string& textureList);
    void ListSignalItems(std::string& signalList, std::string& textureList, std::string& scriptList);
    // Cuttings and embankments along every cut link, or with x and y both
    // above 0 along those starting within 2500 of (x, y).
    void AutoCutTerrain(cTerrain& terrain, TerrainProgress* progress, float x, float y);

    // Placement.
    //
    // The shortest link laid unless forced.
    static constexpr float ShortestLink = 2.0f;
    // Lays one link from the start point to the end point and answers its
    // length, or 0.0 when nothing was laid (shorter than 2.0 unless forced,
    // no cell there, or both ends on one node). Unless forced, an end within
    // 2.0 of a node moves onto it and uses it; forced, only a node within
    // 0.05 is used. A link that joins the two nodes already is answered
    // instead of a second one. With autoHand set, the link turns so that
    // the tracks beside it lie on its left.
    float LayLink(float startX, float startY, float startZ, float endX, float endY, float endZ,
                  TrackLayingSettings settings, bool forced);
    // Deletes or visits what lies inside the record's area (see AreaOperation):
    // the cells' nodes, links, scenery and labels; the user terrain points
    // inside it; with a script, every train and then every terrain user point.
    void ApplyAreaOperation(const AreaOperation& area);
    // The user terrain points inside the record's area are erased.
    void EraseTerrainArea(const AreaOperation& area);
    // Plants trees with the brush along the stroke from (x1, y1) to
    // (x2, y2); a brush with a width plants parallel strokes across it.
    void PlantTreesAlongStroke(float x1, float y1, const TreeBrush& brush, float x2, float y2);
    // Plants trees along the stroke itself.
    void PlantTrees(float x1, float y1, const TreeBrush& brush, float x2, float y2);

    // The track path that the points follow for the train the view follows
    // ("Set Shunt Move", block sections). The document owns the path's tree
    // from its start step; `target` is the step of the tree that reached the
    // target.
    void SetTrackPath(std::unique_ptr<cTrackPathStep> start, cTrackPathStep* target);
    void ClearTrackPath();
    bool HasTrackPath() const { return trackPathTarget_ != nullptr; }
    // For a train at `node`: the end and slot of the node's connection toward
    // the next node of the track path, answered 1; 0, with end and slot
    // untouched, when there is no path or it does not pass the node.
    int FollowTrackPath(const cNode* node, int& end, int& slot);

    CVRNMap& GetMap() { return map_; }
    // One printed page of the plan (DocumentPlanDrawing.cpp): the grids,
    // the terrain dots, the header and every cell of the print area.
    void PrintPage(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup);
    void DrawCellsOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup);
    // The mark of every train that is neither a road vehicle nor
    // stationary.
    void DrawTrainsOnPlan(platform::Canvas& canvas, const platform::ViewMapping& mapping);
    // Appends the text lines of every cell of the layout, as copied to the
    // clipboard.
    void ExportCellsAsText(std::string& text) { map_.ExportText(text); }
    cTerrain* GetTerrain() const { return terrain_.get(); }
    cTerrain* GetSecondTerrain() const { return secondTerrain_.get(); }
    int GetStoreTerrain() const;
    void SetStoreTerrain(int flag);
    void NewTerrain();
    // A new, empty live terrain in place of the present one, once no view's
    // worker builds blocks from it any more.
    void ResetTerrain();
    // The live terrain's drawn tiles are let go, to be built again.
    void ResetTerrainBlocks();
    // Every scenery item and tree takes its height from the track or the
    // ground again.
    void RecalculateSceneryElevations();
    // The scenery items of every cell forget their models, to find them again
    // in a rebuilt scenery index.
    void DropSceneryModels();
    // Every link carrying overhead line is drawn afresh, as the view's
    // "Show OHLE" now asks.
    void RebuildOHLELinks();
    cSceneryTypeTable* GetSceneryTypeTable() const { return sceneryTypes_.get(); }
    cSceneryTypeTable* GetMergeSceneryTypeTable() const { return mergeSceneryTypes_.get(); }
    // Merged scenery still numbered by the merged file's table takes the
    // numbers of the layout's own, and the merged table goes; done before
    // anything writes scenery by its type.
    void MergeSceneryTypeTables();
    cTimetable* GetTimetable() const { return timetable_.get(); }
    // Whether the timetable of `route` lists a departure from the feature's
    // label: the "{timetabled}" word of route filters.
    bool TimetableAllows(const cFeature& feature, const std::string& route) const;
    // The timetable of the train's route; empty when it has none.
    std::string GetTimetableText(const CTrain& train) const;
    // The timetable's entry of that route (letter case ignored) takes the
    // new name; false when there is none.
    bool RenameTimetableRoute(const std::string& from, const std::string& to);
    // The timetable as a text file. A file that cannot be opened or read is
    // said and changes nothing; importing replaces the whole timetable.
    bool ExportTimetable(const std::string& file);
    bool ImportTimetable(const std::string& file);
    // Ask for the file first.
    void OnExportTimetable();
    void OnImportTimetable();
    // The centre of the 10 m cell whose label is `text` (letter case
    // ignored); x and y stay as they were when no cell has it.
    bool FindLabelPosition(const std::string& text, float& x, float& y) { return map_.FindLabelPosition(text, x, y); }
    // Makes the layout's scripts, bound to this document: the program's
    // own unless a test has put its recorder in their place.
    using ScriptMaker = std::function<std::unique_ptr<LayoutScript>(const std::string& name)>;
    void SetScriptMaker(ScriptMaker maker) { scriptMaker_ = std::move(maker); }
    std::unique_ptr<LayoutScript> MakeScript(const std::string& name);
    LayoutScript* GetDocumentScript() const { return script_.get(); }
    void SetDocumentScript(std::unique_ptr<LayoutScript> script);
    // Replaces the document script by one named "Document" made from the
    // text; an empty text leaves the layout without a document script.
    void SetDocumentScript(const std::string& text);
    // A path beginning with "\doc\" runs the document script's macro of
    // that name; any other path names a script file that is run once. A
    // clear, load or merge the script asked for follows at once, with the
    // question about unsaved changes, as no simulation step is under way.
    void LoadScriptFile(const std::string& path);
    // Lists the document script's macros in the popup; nothing without a
    // document script.
    void AddMacroMenu(MacroMenu& menu, MacroPathTable& paths, int& count);
    // "Document Script" and "Duty Diagrams": each opens its own editor,
    // made on first use; clearing the layout closes both.
    void EditDocumentScript();
    void EditDutyDiagrams();
    // The duty diagrams as their editor applies them.
    void SetDiagramText(const std::string& text);

    float GetLowestHeight() const { return lowestHeight_; }
    void UpdateLowestHeight(float height);

    // Layout properties.
    std::string GetDefaultSignalType() const { return defaultSignalType_; }
    // Every signal showing the default type takes the new one at once.
    void SetDefaultSignalType(const std::string& name);
    const std::string& GetDefaultSpeedSign() const { return defaultSpeedSign_; }
    void SetSpeedSign(std::string name) { defaultSpeedSign_ = std::move(name); }
    const std::string& GetDefaultGradientBoard() const { return defaultGradientBoard_; }
    void SetGradientSign(std::string name) { defaultGradientBoard_ = std::move(name); }
    const std::string& GetDefaultWhistleBoard() const { return defaultWhistleBoard_; }
    void SetWhistleSign(std::string name) { defaultWhistleBoard_ = std::move(name); }
    const std::string& GetAwsRampModel() const { return awsRampModel_; }
    void SetAWSObject(std::string name) { awsRampModel_ = std::move(name); }
    float GetAwsRampDistance() const { return awsRampDistance_; }
    void SetAWSDistance(float metres) { awsRampDistance_ = metres; }
    int GetAwsRampsByDefault() const { return awsRampsByDefault_; }
    void SetAWSRampsDefault(int flag) { awsRampsByDefault_ = flag; }
    std::uint8_t IsMetric() const { return metric_; }
    void SetMetric(std::uint8_t flag) { metric_ = flag; }
    std::uint8_t Is3DTrack() const { return track3D_; }
    void SetUse3DTrack(std::uint8_t flag) { track3D_ = flag; }
    int GetShowGroundPlane() const { return showGroundPlane_; }
    void SetGroundPlane(int flag) { showGroundPlane_ = flag; }
    int GetGroundPlaneAutoLevel() const { return groundPlaneAutoLevel_; }
    void SetAutoLevel(int flag) { groundPlaneAutoLevel_ = flag; }
    int GetSeaPlane() const { return seaPlane_; }
    void SetSeaPlane(int flag) { seaPlane_ = flag; }
    int GetSeaPlaneLevel() const { return seaPlaneLevel_; }
    void SetSeaLevel(int metres) { seaPlaneLevel_ = metres; }
    int GetTimetableWindow() const { return timetableWindow_; }
    void SetDefaultTimetableWindow(int window) { timetableWindow_ = window; }
    void GetDaylightHours(int& start, int& end) const;
    void SetDaylightHours(int start, int end)
    {
        daylightStart_ = start;
        daylightEnd_ = end;
    }
    // Clearly day: the hour lies more than one hour inside the daylight hours.
    bool IsBrightDaylight() const;
    const std::string& GetRockTextureName() const { return rockTexture_; }
    void SetRockTextureName(std::string name) { rockTexture_ = std::move(name); }
    const std::string& GetGrassTextureName() const { return grassTexture_; }
    void SetGrassTextureName(std::string name) { grassTexture_ = std::move(name); }
    const std::string& GetSkyTextureName() const { return skyTexture_; }
    void SetSkyTextureName(std::string name) { skyTexture_ = std::move(name); }
    const TrackLayingSettings& GetTrackLayingDefaults() const { return trackLayingDefaults_; }
    // The layout keeps them, so changing them is a change to save.
    void SetTrackLayingDefaults(const TrackLayingSettings& settings)
    {
        trackLayingDefaults_ = settings;
        SetModifiedFlag();
    }
    void SetDefaultTrackType(std::int32_t trackTypeId) { trackLayingDefaults_.trackTypeId = trackTypeId; }

    void GetZeroPoint(float& x, float& y) const;
    // Moves the zero point and measures every node's distance from it again.
    void SetZeroPoint(float x, float y);
    void GetReferencePoint(float& x, float& y) const;
    // The home position: where a loaded layout is first shown and where the
    // Home key goes.
    void SetHomePosition(float x, float y);
    const std::string& GetReferenceLayoutPath() const { return referenceLayoutPath_; }
    const std::string& GetCompanionFilePath() const { return companionFilePath_; }
    const std::string& GetToDoFilePath() const { return toDoFilePath_; }
    const std::string& GetReadme() const { return readme_; }
    // A readme that differs marks the layout modified.
    void SetReadme(const std::string& readme)
    {
        if (readme == readme_)
            return;
        readme_ = readme;
        SetModifiedFlag();
    }
    const std::string& GetDutyDiagrams() const { return dutyDiagrams_; }
    void SetDutyDiagrams(const std::string& notes) { dutyDiagrams_ = notes; }
    const std::string& GetDocumentScriptText() const { return scriptText_; }
    std::uint32_t GetLastAutosaveSecond() const { return lastAutosaveSecond_; }

    // The layout file (.trk3): stored when the archive stores, loaded
    // otherwise. A load replaces the layout unless MergingLayout is set.
    // Answers false when the file was not taken as a layout: a file of a
    // newer build is refused (a plain load then leaves a new, empty layout),
    // a differential file is offered for merging. A damaged file raises
    // platform::ArchiveError. A store with `autosave` clear deletes the
    // autosave file, which the layout now supersedes. `layoutPath` names the
    // layout's file when the archive is another (a file written beside it);
    // by default it is the archive's.
    bool SerializeLayout(platform::Archive& archive, bool autosave, const std::string& layoutPath = {});
    // A plain load of the file with the partial-save and merge flags clear;
    // the document stays bound to its own file.
    bool LoadFromFile(const std::string& path);

    // "Save Differential File": asks for the reference layout (offering the
    // one chosen last, which the layout remembers) and the file to write.
    void OnSaveDifferential();
    // "Merge Differential File": asks for the file and merges it.
    void OnMergeDifferential();

    // Position files (.trkp) keep the running state of a layout: its clock,
    // daylight hours, points and feature states, trains and timetable.
    //
    // Writes the position under `title`. False, with the reason shown, when
    // nothing was written.
    bool SavePosition(const std::string& path, const std::string& title);
    // Reads a position file into the open layout. False when it was not
    // taken: a refused file (another layout's, when the person declines, or
    // a newer build's) changes nothing; a damaged one is reported.
    bool LoadPosition(const std::string& path);
    // The body of a position file, behind its three header strings: stored
    // when the archive stores, loaded otherwise. False when a load was
    // refused, before anything changed; a damaged file raises
    // platform::ArchiveError.
    bool SerializePosition(platform::Archive& archive);
    // "Save Position" and "Load Position": their dialogs, then the above.
    void OnSavePosition();
    void OnLoadPosition();

    // Partial saves and merge.
    //
    // "Save Area...": the area dialog, then SaveArea.
    void OnSaveArea();
    // Keeps the area for the next "Save Area..."; refuses an empty one;
    // else asks for a file and writes the part of the layout inside the
    // area without trains and run-time state. True when a file was written.
    bool SaveArea(const SaveAreaFields& area);
    // "Save Fixed objects": asks for a file and writes the layout without
    // trains and run-time state.
    void OnSaveFixedObjects();
    // "Merge File...": asks for a layout file and merges it.
    void OnMergeFile();
    // Reads the layout file into the open layout, which keeps what it holds,
    // and marks the document modified. False when nothing was merged (a
    // refused file) or the file could not be read to its end (reported;
    // what was merged by then stays).
    bool MergeFile(const std::string& path);

    // The file the document is bound to; empty for a layout never saved.
    const std::string& GetPathName() const { return pathName_; }
    // Saves the layout to the path and binds the document to it: the layout
    // is written beside the file first, and only once it is complete are the
    // numbered backups moved on and the file replaced. A layout whose load
    // read past data it cannot keep asks first, naming what the save drops.
    // False, with the reason shown, when nothing was saved or the person
    // declined.
    bool SaveLayout(const std::string& path);
    // What follows a layout that was not opened, which the message saying
    // so tells the person.
    enum class AfterFailedOpen
    {
        NewLayout,
        ProgramEnds,
    };
    // Opens the layout file in place of the open layout and binds the
    // document to it. False, with the reason shown, when it was not opened:
    // a file that cannot be read leaves the open layout as it was; a damaged
    // or refused one leaves a new, empty layout bound to no file.
    bool OpenLayout(const std::string& path, AfterFailedOpen after = AfterFailedOpen::NewLayout);
    // Opens an autosave in place of the open layout, bound to the layout
    // file it was made for and marked modified, so that it is saved there.
    // The autosave stays the layout's own, to be recovered again should the
    // program end before the layout is saved or closed. False, as
    // OpenLayout, when it was not opened.
    bool RecoverAutosave(const std::string& autosavePath, const std::string& layoutPath);
    // Before the layout is closed: offers to save changes. False when the
    // person cancels or the save fails. When the layout had no changes or
    // the person chose not to save them, its autosave goes with them.
    bool SaveModified();
    // While the simulation is paused: writes the layout to its autosave file
    // when the last autosave was more than 300 seconds ago.
    void AutoSave();
    // Autosaves at once, unless the system has run for 300 seconds or less.
    void ForceAutoSave();

    // The simulation clock and step.
    // While suspended (during a whole-layout store or load) the step does
    // nothing.
    void SetSuspended(bool suspended) { suspended_ = suspended ? 1 : 0; }
    bool IsSuspended() const { return suspended_ != 0; }
    // One tick of `dt` simulated seconds: the whole seconds first, then the
    // movement of the trains and the per-tick work of trains and features.
    // With `followedOnly` only the trains the view follows run. While the
    // view runs ahead, the tick stands for `ClockStepSeconds` such ticks.
    void AdvanceSimulation(LayoutView* view, float dt, bool followedOnly);
    // Where scripts queue the commands that replace the layout; the step
    // runs them once it is over.
    LayoutCommandQueue& GetLayoutCommands() { return layoutCommands_; }
    void RunQueuedLayoutCommands();
    void AdvanceClock(int seconds);
    // The clock in its pane of the status bar, "hh:mm:ss".
    void ShowClock() const;
    void SetClock(int hour, int minute, bool reapplyRoutes);
    // "hh:mm"
    std::string GetClockText() const;
    void GetClock(std::uint8_t& hour, std::uint8_t& minute) const;
    void GetClockHMS(std::uint8_t& hour, std::uint8_t& minute, std::uint8_t& second) const;
    float GetAccumulatedTime() const { return accumulatedTime_; }
    // The longest tick after which the clock's next second has gathered
    // whole but does not count yet, and the shortest after which it counts.
    float TimeToWholeSecond() const;
    float TimeToNextSecond() const;
    // Routes are released when the countdown, counted down once a clock
    // second, runs out.
    void StartRouteReleaseCountdown(int seconds);
    int GetRouteReleaseCountdown() const { return routeReleaseCountdown_; }

    // Trains, signals and routes across the whole layout.
    //
    // Takes a listed train off the layout: off the track, forgotten by the
    // other trains and the features, and kept until the layout is cleared.
    // Answers 1, or 0 for a train that is not listed.
    int RemoveTrain(CTrain* train);
    // As RemoveTrain, but every node forgets the train first and the train
    // is handed to the caller; none for a train that is not listed.
    std::unique_ptr<CTrain> UnlinkTrain(CTrain* train);
    // Whether the layout script lets `train` be routed onto the stabled
    // `occupant` (OnCanShunt); yes without a script.
    bool CanShunt(CTrain* train, CTrain* occupant);
    // The first train whose route equals the text exactly, case included.
    CTrain* FindTrainByRoute(const std::string& route) const;
    // Every other train and every active feature forgets the train.
    void ForgetTrain(CTrain* train);
    // Every train binds its vehicles to their stock again.
    void ReloadTrainDefinitions();
    // Runs the train's working diagram with the text; when that leaves the
    // start time as it was, the layout timetable gives the train its time
    // for the text as a location. Then fills the start time into the first
    // "%T" of the train's route.
    void SetTrainRoute(CTrain& train, const std::string& text);
    // 1 when a stopped train of that route (any case), other than `except`,
    // stands at that location (any case) with that start time.
    int IsTrainAtLocation(const std::string& route, const std::string& location, int hour, int minute,
                          const CTrain* except = nullptr) const;
    // Applies "old>new" stock changes, separated by blanks, commas or full
    // stops, to every vehicle of every train. A new type written "!type"
    // marks the vehicle reversed, "^type" clears the mark.
    void GlobalStockChange(const std::string& changes);
    // The same changes for the layout's scenery: every scenery type of an
    // old name takes the new one.
    void GlobalSceneryChange(const std::string& changes);
    // Renames a route on every train, in every condition and feature route
    // list of the network and in the timetable.
    void RenameRoute(const std::string& from, const std::string& to);
    // "Clear All Routes": every controlled signal drops its route, every link
    // its occupancy, and the trains register on the track again; routes are
    // released after 10 clock seconds when `quick`, else after 120.
    void ClearAllRoutes(bool quick);
    void SetAwsOnAllSignals(bool on);
    // The first active signal whose name equals the text exactly.
    cSignal* FindSignalByName(const std::string& name);

private:
    explicit cTrackDoc(bool temporary);
    // Reads and writes the sections of the layout file.
    friend class LayoutFileSections;
    // Reads and writes the body of a position file.
    friend class PositionFileBody;
    void DeleteLeverFramesAndRemovedFeatures();
    void RunSimulationTick(LayoutView* view, float dt, bool followedOnly);
    // The changes the layout's autosave holds are not wanted: the file is
    // deleted and no longer offered for recovery.
    void DiscardAutosave();

    bool temporary_ = false;
    bool forComparison_ = false;
    bool modified_ = false;
    std::vector<LayoutView*> views_;

    float lowestHeight_ = 0.0f;
    int suspended_ = 0;
    CVRNMap map_{3};
    std::uint16_t trainCounter_ = 0;
    std::uint32_t lastAutosaveSecond_ = 0;
    // The autosave this document has written for the open layout, or the
    // one it recovered; empty when there is none.
    std::string autosavePath_;
    std::unique_ptr<cTimetable> timetable_;
    int showGroundPlane_ = 1;
    int groundPlaneAutoLevel_ = 1;
    int seaPlane_ = 0;
    int seaPlaneLevel_ = 0;
    int awsRampsByDefault_ = 0;
    std::string referenceLayoutPath_;
    std::string pathName_;
    std::uint8_t metric_ = 0;
    std::uint8_t track3D_ = 0;
    std::string companionFilePath_;
    std::string awsRampModel_;
    float awsRampDistance_ = 0.0f;
    std::string dutyDiagrams_;
    ScriptMaker scriptMaker_;
    std::unique_ptr<LayoutScript> script_;
    LayoutCommandQueue layoutCommands_;
    std::string scriptText_;
    std::unique_ptr<ScriptEditorWindow> scriptEditor_;
    std::unique_ptr<ScriptEditorWindow> dutyDiagramEditor_;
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
    // The person chose the external list, or allowed writing to the one the
    // layout file named.
    bool toDoFileAllowed_ = false;
    bool MayWriteToDoFile();
    void ReportToDoFileError(const std::string& error);
    SceneryRenderList sceneryRenderLists_[3];
    std::unique_ptr<TreeBlockList> treeBlocks_;
    CellExtent usedExtent_;
    std::vector<std::unique_ptr<cNode>> deletedNodes_;
    std::vector<std::unique_ptr<cLink>> removedLinks_;
    std::vector<cLink*> linkRebuilds_;
    // What the two lists above hold: clearing a layout hands every link to
    // them, which must cost neither a walk of the list nor an allocation
    // each time.
    AddressSet keptNetworkElements_;
    TrainList removedTrains_;
    OverlayPlanList overlayPlans_;
    int currentOverlay_ = 0;
    std::unique_ptr<cTrackPathStep> trackPath_;
    cTrackPathStep* trackPathTarget_ = nullptr;
};

// Counts of the high-resolution clock the last tick's train movement took;
// the view's profiling display shows it.
extern std::uint32_t TrainMovementCounts;

// Counts of the high-resolution clock the last simulation step took, whole
// and by stage: the whole seconds' work, train movement, frame scripts,
// feature ticks and queued layout commands. The view's statistics show them.
struct SimulationStepTimings
{
    static constexpr int StageCount = 5;
    std::int64_t whole = 0;
    std::int64_t stages[StageCount] = {};
};
extern SimulationStepTimings LastSimulationStepTimings;
