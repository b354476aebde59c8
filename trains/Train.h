#pragma once

#include "library/ModelState.h"
#include "platform/core/Archive.h"
#include "script/ScriptEditorWindow.h"
#include "trains/StockDynamics.h"
#include "trains/TimetableStopLookup.h"
#include "trains/TrainSound.h"
#include "trains/VehicleDrawState.h"
#include "trains/VehicleDynamics.h"

#include <array>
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

class cFeature;
class cLeverFrame;
class cLibraryEntry;
class cLink;
class cNode;
class cSignal;
class LayoutScript;
class LayoutView;
class cTrackDoc;
class DiagramEditor;
class CVRNMap;
class PathWalk;
struct PathPoint;
class CabWindow;
class EditTrainWindow;
struct EditTrainFields;
struct EditTrainReadouts;
class SmokePuffs;
struct CabReadouts;

// One vehicle. A train is a chain of vehicles, head first, linked towards the
// rear by the next-vehicle link and towards the head by the previous-vehicle
// link; the head owns the vehicles behind it. The document's train list holds
// the heads. Train-wide state (route, speeds, targets, stop point, start
// time) is read from the head whichever vehicle is asked; SetSpeed and the
// state code act on the vehicle asked.
//
// Each vehicle is bound to a model of the stock library, which gives its
// length, mass, power, cab, number format, parts and script; a vehicle whose
// model is missing is bound to the model "default", or to none.
class CTrain : public platform::Serializable
{
public:
    static const platform::RuntimeClass Class;

    // What a tick answers when the train list changed while it ran; the
    // caller must stop walking the list.
    static constexpr int TrainListChanged = -100;

    // Flag word bits.
    static constexpr std::uint16_t ReverseOnCouple = 0x0001;
    static constexpr std::uint16_t RouteOnCouple = 0x0002;
    static constexpr std::uint16_t QueryPending = 0x0008;
    static constexpr std::uint16_t Shunting = 0x0020;
    static constexpr std::uint16_t PassAtDanger = 0x0040;
    static constexpr std::uint16_t EndOfTrack = 0x0080;
    static constexpr std::uint16_t StopPointFromSignal = 0x0100;
    static constexpr std::uint16_t FollowedByView = 0x0200;
    static constexpr std::uint16_t ReverseRequested = 0x0400;
    static constexpr std::uint16_t VehicleReversed = 0x0800;
    static constexpr std::uint16_t HeldAtSignal = 0x1000;
    static constexpr std::uint16_t Propelling = 0x2000;
    static constexpr std::uint16_t Combining = 0x4000;
    static constexpr std::uint16_t HeldByRoundhouse = 0x8000;

    // State codes; features also use -20, -10, 15 to 29 and 100.
    static constexpr std::int16_t StateStabled = -1;
    static constexpr std::int16_t StateRunning = 0;
    static constexpr std::int16_t StateWaiting = 10;

    // A start or departure hour or minute byte that is not set.
    static constexpr std::uint8_t TimeUnset = 255;

    static constexpr int SpeedTargetCount = 5;
    static constexpr int PathHistoryLength = 30;
    static constexpr int ParameterCount = 30;
    static constexpr int ControlCount = 16;
    // A vehicle held at a signal longer than this many seconds is stuck.
    static constexpr int StuckSeconds = 120;

    // One slot of the head's speed-target table; a speed below 0 marks the
    // slot free. Slot 0 belongs to the look-ahead, the others to AddTarget.
    struct SpeedTarget
    {
        float speed = -1.0f;
        float x = 0.0f;
        float y = 0.0f;
        float distance = -1.0f;
        std::string name;
    };

    struct PlanPoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // A vehicle that the stock model makes part of this one (an articulated
    // part), at its offset along the vehicle.
    struct Component
    {
        std::unique_ptr<CTrain> vehicle;
        float offset = 0.0f;
        bool reversed = false;
    };

    CTrain();
    // A new vehicle at (x, y). `text` is the stock name, optionally followed
    // by "$" and the running number; the route starts as the stock name.
    CTrain(cTrackDoc* document, const std::string& text, float x, float y, float maxSpeed);
    // Frees the vehicles behind as well.
    ~CTrain() override;
    CTrain(const CTrain&) = delete;
    CTrain& operator=(const CTrain&) = delete;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // The vehicle's record in layout and position files, followed by the
    // records of the vehicles behind it: storing writes the whole consist
    // from this vehicle on, loading reads it and builds the vehicles behind.
    // Records of older format versions are read by LayoutFileVersion. A
    // damaged record raises ArchiveError.
    void Serialize(platform::Archive& archive) override;

    // --- document, script, consist links ---

    // Gives this vehicle, every vehicle behind it and their scripts the
    // document.
    void SetDocument(cTrackDoc* document);
    cTrackDoc* GetDocument() const { return document_; }
    // The document has taken the vehicle off the layout (a sink, a deletion)
    // and only keeps it for those that still point at it.
    void MarkTakenOff() { takenOff_ = true; }
    bool IsTakenOff() const { return takenOff_; }
    LayoutScript* GetScript() const { return script_.get(); }
    void SetScript(std::unique_ptr<LayoutScript> script);

    CTrain* GetNextVehicle() const { return next_; }
    CTrain* GetPrevVehicle() const { return prev_; }
    // The consist links; neither frees what it replaces.
    void SetNextVehicle(CTrain* vehicle) { next_ = vehicle; }
    void SetPrevVehicle(CTrain* vehicle) { prev_ = vehicle; }
    CTrain* GetHead();
    const CTrain* GetHead() const;
    // Vehicles from the head to the last, each counted.
    int CountConsistVehicles() const;
    // A copy of the whole train this vehicle belongs to, vehicle for vehicle,
    // standing where it stands but registered on no link and followed by no
    // view. See TrainCopy.cpp.
    std::unique_ptr<CTrain> CopyConsist();
    // The stock names from this vehicle on, joined by "+", a reversed
    // vehicle's marked by a leading "!".
    std::string GetComposition() const;
    // The document tells every train that `train` goes away: this vehicle
    // and those behind it follow none of its vehicles any more, and one
    // that drove from it as its cab vehicle drives from the head again.
    void ForgetTrain(const CTrain* train);

    // A vehicle joined to its neighbour as one unit (engine and tender) is
    // not counted on its own.
    void SetAttachedToNext(bool attached) { attachedToNext_ = attached ? 1 : 0; }
    void SetAttachedToPrevious(bool attached) { attachedToPrevious_ = attached ? 1 : 0; }
    bool IsAttachedToNext() const { return attachedToNext_ != 0; }
    bool IsAttachedToPrevious() const { return attachedToPrevious_ != 0; }
    // Vehicles from this one to the end of the consist.
    int CountVehicles() const;

    void AddComponent(const std::string& stockName, float offset, bool reversed);
    const std::vector<Component>& GetComponents() const { return components_; }

    // --- route, type, number, texts ---

    // From the head.
    std::string GetRoute() const;
    // This vehicle and every following one; an open Edit Train window shows
    // the new route, and the vehicles' labels are made again.
    void SetRoute(const std::string& text);
    std::string GetType() const { return stockName_; }
    void SetType(const std::string& text) { stockName_ = text; }

    // The running number; a vehicle without one borrows (and keeps) that of
    // the nearest vehicle of its unit that has one.
    std::string GetNumber();
    void SetNumber(const std::string& number) { number_ = number; }
    std::string CopyNumber() const { return number_; }
    // The stock's display form of the number.
    const std::string& GetDisplayedNumber() const { return displayedNumber_; }
    // This vehicle and every following one lose their numbers.
    void ClearNumbers();
    std::uint16_t GetUnitId() const { return unitId_; }
    void SetUnitId(std::uint16_t unitId) { unitId_ = unitId; }
    // A new number from the stock's number format when the vehicle has none.
    void AssignNumber();
    void AssignNumberFromStock(cTrackDoc* document, const cLibraryEntry* stock);

    // The last location the train passed.
    std::string GetLocation() const { return location_; }
    // Every vehicle of the train passes the location.
    void SetLocation(const std::string& text);
    void SetLocationAndDirection(const std::string& text, int direction);
    // The route text the train takes when it couples: left by a combiner,
    // divider or uncoupler, emptied when a signal sets the train's route.
    void SetPendingLabel(const std::string& text) { couplingRoute_ = text; }
    const std::string& GetPendingLabel() const { return couplingRoute_; }
    const std::string& GetDestinationIndicator() const { return destination_; }
    // This vehicle, every following one and their component vehicles show
    // the destination; their labels are drawn again.
    void SetDestination(const std::string& text);
    // Combiners and dividers describe the train they made here.
    const std::string& GetFormationText() const { return formation_; }
    void SetFormationText(const std::string& text) { formation_ = text; }
    const std::string& GetShuntDestination() const { return shuntDestination_; }
    void SetShuntDestination(const std::string& text) { shuntDestination_ = text; }
    // The head's.
    std::string GetNote() const;
    void SetNote(const std::string& text);
    // The vehicle's own script text, compiled after the stock's script.
    const std::string& GetScriptText() const { return scriptText_; }
    // Makes the vehicle's script anew from the stock's script and its own
    // text; a non-empty `text` replaces the vehicle's own.
    void LoadScripts(const std::string& text);
    // The edited text replaces the vehicle's own, also by an empty one.
    void ReplaceScript(const std::string& text);
    // Opens the vehicle's script editor; a vehicle without a script text of
    // its own hands the command to the train's cab vehicle.
    void EditScript();
    void CloseScriptEditor() { scriptEditor_.reset(); }
    std::int32_t GetLabelTexture() const { return labelTexture_; }
    void SetLabelTexture(std::int32_t texture) { labelTexture_ = texture; }

    // --- stock ---

    // Binds the vehicle to the stock model of that name, else to the model
    // "default", else to none; the model's parts become component vehicles.
    void SetStock(const std::string& name);
    void RefreshStock();
    void UpdateConsistTotals();
    int GetTotalMass() const { return static_cast<int>(motion_.totalMass); }
    int GetTotalPower() const { return totalPower_; }
    int GetTotalTractiveEffort() const { return totalTractiveEffort_; }
    double GetBrakeFactor() const { return dynamics_.brakeFactor; }
    cLibraryEntry* GetLibraryEntry() const { return stock_; }
    // The vehicle whose stock can be driven: this one, else the one joined
    // ahead, else the one joined behind; none when neither can.
    CTrain* FindDrivableVehicle();
    int GetStockPower() const;
    bool IsRoadVehicle() const;
    // A road vehicle held up by something ahead may pull out: a lane beside
    // its own (a link within 6 m running within 10 degrees of it) is clear
    // of traffic over the gap ahead.
    bool CanOvertake() const;
    // How far (metres, 0..4) an overtaking road vehicle runs to the right of
    // its lane.
    float GetLateralOffset() const { return lateralOffset_; }
    // The stock's loco and tender flags; 0 without stock.
    int IsLoco() const;
    int IsTender() const;
    float GetVehicleLength() const;
    float GetWheelbase() const;
    // The sum of the vehicle lengths of the whole consist.
    float GetTrainLength() const;

    // --- position and geometry ---

    // The node the vehicle's current link starts at.
    void GetPosition(float& x, float& y) const;
    float GetX() const { return nodeX_; }
    float GetY() const { return nodeY_; }
    // The mean of the two bogie heights.
    float GetZ() const { return (bogieHeights_[0] + bogieHeights_[1]) / 2.0f; }
    std::int16_t GetGradient() const { return dynamics_.gradient; }
    void SetGradient(std::int16_t gradient) { dynamics_.gradient = gradient; }
    // Node end and connection slot of the current link at that node.
    void GetNodeSlots(int& side, int& slot) const;
    float GetTrackDistance() const { return distance_; }
    // (0, 0, 0, 0, 0) places the vehicle again at its start.
    void SetStartPlacement(float x, float y, int side, int slot, float distance);
    // The signed side byte of the track position.
    int GetUpDown() const { return side_; }

    // The mean of the two end points.
    void GetMidPoint(float& x, float& y) const;
    void GetCentre(float& x, float& y, float& z) const;
    // A circle of 5 pixels round the vehicle's centre on a plan; nothing
    // while the vehicle is not on the layout.
    void DrawOnPlan(platform::Canvas& canvas, const platform::ViewMapping& mapping) const;
    void SetCentre(float x, float y, float z);
    // Index 0 is the front, 1 the rear.
    PlanPoint GetEndPoint(int index) const { return ends_.at(index); }
    void SetEndPoint(int index, float x, float y) { ends_.at(index) = {x, y}; }
    PlanPoint GetBogiePoint(int index) const { return bogies_.at(index); }
    float GetBogieHeight(int index) const { return bogieHeights_.at(index); }
    void SetBogiePoint(int index, float x, float y, float height);
    // Bearing from the rear bogie to the front one.
    float GetHeading() const;
    float GetBogieHeading(int index) const { return bogieHeadings_.at(index); }
    void SetBogieHeading(int index, float heading) { bogieHeadings_.at(index) = heading; }

    // The nodes the head has passed and will pass: entry CurrentNode is the
    // node of its track position, the entries below it lie ahead (0 the
    // farthest) and those above it behind; (0, 0) marks the end of the known
    // track.
    static constexpr int CurrentNode = 9;
    PlanPoint GetPathHistory(int index) const { return pathHistory_.at(index); }
    void SetPathHistory(int index, float x, float y) { pathHistory_.at(index) = {x, y}; }
    // The entries behind, then those ahead, anew from the track position.
    void RebuildPathHistory();
    // The entries ahead, choosing the exits this train would take; with
    // `findSignal` the first signal facing the train becomes its stop point.
    void FillPathAhead(bool findSignal);
    // The entries behind, as a train running backwards would choose them.
    void FillPathBehind();
    // Turns the train round at its current node.
    void ReflectAtNode();
    // Metres along the track from the layout's zero point; -1 when the node
    // of the track position has gone.
    float GetDistanceFromZero() const;
    float GetRunningDistance() const { return runningDistance_; }
    void SetRunningDistance(float metres) { runningDistance_ = metres; }

    // Hands every plan position of this vehicle to the transform: the node of
    // its track position, centre (with height), end points, bogie points
    // (with heights), speed targets, remembered signal positions and path
    // history.
    void TransformPlanPositions(const std::function<void(float& x, float& y)>& applyXY,
                                const std::function<void(float& x, float& y, float& z)>& apply);

    // --- track registration and placement ---

    // Enters the vehicle on its occupied link's occupant list, or takes it
    // off; a vehicle behind the head without an occupied link is entered on
    // the link under its bogies. A train held by a roundhouse is not
    // registered either way, nor is a driven train on a shunt move entered.
    void RegisterOnTrack(bool add);
    void RegisterConsistOnTrack(bool add);
    // Enters the vehicle on the link under the midpoint of its bogies, as a
    // standing train's vehicles are after a load.
    void RegisterAtBogies();
    // Leaves the links that this vehicle and every following one occupy.
    void UnregisterFromTrack();
    // The occupied link becomes the one at the stored end and slot of the
    // node within 2.0 of the track position; none when there is no node.
    void ReattachLink();
    cLink* GetOccupiedLink() const { return occupiedLink_; }
    void SetOccupiedLink(cLink* link) { occupiedLink_ = link; }
    // Puts the head, standing at a node, on the link toward the neighbour at
    // (towardX, towardY) with its centre `distance` along it, and lays the
    // consist behind it; false when no link leads there.
    bool PutOnTrack(float towardX, float towardY, float distance);
    // Lays every vehicle of the consist along the head's path history, from
    // the head's place on its link; called on any vehicle, it works from the
    // head. With `noEnds` the end points keep their values.
    void PlaceVehicles(LayoutView* view, float dt, bool noEnds);
    // Moves the head along the track by the distance run in `dt`, telling the
    // features it passes. A forced speed of 0 or more replaces the train's.
    // Answers TrainListChanged when a feature took the train over.
    int MoveVehicles(LayoutView* view, float dt, float forcedSpeed, cFeature* feature);
    // Asks the view for a new frame, unless `suppress` is set.
    static void RedrawView(LayoutView* view, int suppress);
    // The centre snaps to a feature's node.
    void SetPosition(float x, float y);
    // While shunting from the cab: the distance to the standing vehicle
    // ahead, -1 when none; TrainListChanged when the trains coupled.
    float CheckShuntContact();
    // After a load: the first signal of the node at the stored position of
    // the signal the train waited for becomes it again.
    void FindSignalAtPosition();
    cFeature* GetWaitSignal() const { return waitSignal_; }
    // The signal the train passed last.
    void SetWaitSignal(cFeature* signal) { waitSignal_ = signal; }
    // After a load: the last signal at the node where the stored signal the
    // train waited for stood becomes it again.
    void ResolveWaitSignal();
    // The aspect word of the signal at the next stop, for stock that shows
    // signal lamps in its cab; kept from second to second.
    std::int32_t GetStopSignalAspect() const { return stopSignalAspect_; }

    // --- flags ---

    // Whether the view follows the train: its head carries the
    // followed-by-view flag.
    bool IsFollowedByView() const;
    // Sets or clears the followed-by-view flag here and on every vehicle ahead.
    void MarkFollowedFlag(bool followed);
    // This vehicle and those behind it are no longer followed; the view lets
    // go of any of them it follows.
    void ClearFollowed(LayoutView* view);
    // Tells every view of the document that the train changed or left.
    void NotifyViews();
    // Every view lets go of the roster rows of this vehicle and every
    // following one; the next refresh lists them afresh.
    void DropFromRosters();
    bool IsCombining() const { return (flags_ & Combining) != 0; }
    void MarkCombining() { flags_ |= Combining; }
    bool IsVehicleReversed() const { return (flags_ & VehicleReversed) != 0; }
    void SetReversedFlag(int reversed) { SetFlag(VehicleReversed, reversed != 0); }
    // The head's flag: the train is held by a turntable or roundhouse.
    void SetOnTurntable(int held);
    bool IsOnTurntable() const;
    void SetRouteOnCouple(int on) { SetFlag(RouteOnCouple, on != 0); }
    void SetReverseOnCouple(int on) { SetFlag(ReverseOnCouple, on != 0); }
    // The head's flag that makes features ask "here?".
    void SetQueryFlag(bool on);
    bool GetQueryFlag() const;
    void SetShuntMode(bool on, bool propel);
    void SetCombinerNumbered(int on) { SetFlag(RouteOnCouple, on != 0); }
    void SetVehicleReversed(bool on) { SetFlag(VehicleReversed, on); }
    // The train's next update turns it round.
    void RequestReverse() { flags_ |= ReverseRequested; }
    bool IsReverseRequested() const { return (flags_ & ReverseRequested) != 0; }
    bool IsAtEndOfTrack() const { return (GetHead()->flags_ & EndOfTrack) != 0; }
    bool IsHeldAtSignal() const { return (flags_ & HeldAtSignal) != 0; }
    void SetHeldAtSignal(bool held) { SetFlag(HeldAtSignal, held); }
    bool IsShunting() const { return (flags_ & Shunting) != 0; }
    bool IsPropelling() const { return (flags_ & Propelling) != 0; }
    std::uint16_t GetFlags() const { return flags_; }

    // 0 or 1.
    int GetDirection() const { return direction_; }
    void SetDirectionFlag(int direction) { direction_ = direction; }

    // This vehicle and every following one leave the roster.
    void HideFromRoster();
    bool IsShownInRoster() const { return showInRoster_ != 0; }

    // --- speed and state ---

    void SetSpeed(float metresPerSecond) { motion_.speed = metresPerSecond; }
    // The head's.
    float GetSpeed() const;
    // The head's speed as the train's windows and head-up display give it.
    // A stabled train stands, whatever speed it had when it was taken out of
    // service (the roster stables a train routed "~" as it runs).
    float GetShownSpeed() const;
    float GetMaxSpeed() const;
    float GetSpeedLimit() const;
    // This vehicle and every following one.
    void SetMaxSpeed(float metresPerSecond);
    void SetSpeedLimit(float metresPerSecond) { speedLimit_ = metresPerSecond; }

    std::int16_t GetStateCode() const { return stateCode_; }
    // The head's state code is not 0, or above 5.
    bool IsWaiting() const;
    bool IsHeldLong() const;
    // The head's start time is unset and its state code is 0 to 10.
    bool IsDueToRun() const;
    // The head stands at the signal that set its stop point, no cab driving.
    bool IsWaitingAtStopSignal() const;
    std::int16_t GetStoppedCount() const { return stoppedCount_; }
    void SetStoppedCount(std::int16_t seconds) { stoppedCount_ = seconds; }
    bool IsStuck() const { return stoppedCount_ > StuckSeconds; }
    void SetStateCode(std::int16_t code) { stateCode_ = code; }
    void SetRunning() { stateCode_ = StateRunning; }
    // The head becomes stabled.
    void ResetStateCode();
    // The head vehicle moves slower than 0.01 m/s.
    bool IsStopped() const;
    bool IsStationary() const;
    // The head has a departure time and a wait.
    bool IsWaitingForDeparture() const;

    // Stops the train and gives it `code` as its state unless it has one.
    // With `onlyIfMoved` nothing happens while the train stands where it last
    // halted. A consist with neither power nor a drivable vehicle is stabled.
    void Halt(int code, bool onlyIfMoved = false);
    // On the head: a waiting train runs at once.
    void StartNow();
    // The Run command: the route target is forgotten and the signal ahead
    // asked for a route.
    void Resume();
    // Changed with each halt.
    std::int16_t GetRandomNumber() const { return randomNumber_; }
    // Seconds left of a wait that the movement reads.
    std::int32_t GetCountdown() const { return countdown_; }
    void SetCountdown(std::int32_t seconds) { countdown_ = seconds; }
    // The clock time the train came to be held at a signal.
    void GetHeldSince(int& hour, int& minute) const;

    // --- targets, stop point, signals ---

    // Adds a target to the head's first free slot unless one of the same
    // speed lies within 0.5.
    void AddTarget(float speed, float x, float y, const std::string& name);
    // Frees every target of the train within 1.0 of (x, y).
    void ClearTargetAt(float x, float y);
    // Marks the signal's section as learned by the train for the route in
    // this tick; false when it was marked already in this tick (the parts of
    // a long tick running ahead), where learning the section's targets again
    // would only give what they gave.
    bool MarkSectionLearned(const cSignal& signal, const std::string& route);
    const SpeedTarget& GetSpeedTarget(int slot) const { return targets_.at(slot); }

    void GetTargetPoint(float& x, float& y) const;
    void SetTargetPoint(float x, float y);
    // Records the signal position as the stop point; clearing frees the
    // look-ahead's own target.
    void SetSignalStop(int fromSignal, float x, float y);
    bool IsSignalStopPoint() const { return (flags_ & StopPointFromSignal) != 0; }
    // The position of the signal the train stopped for and of the one after
    // it; (0, 0) clears them.
    void SetStoppedSignalPos(float x, float y) { stoppedSignal_ = {x, y}; }
    void SetSecondSignalPos(float x, float y) { secondSignal_ = {x, y}; }
    void GetStoppedSignalPos(float& x, float& y) const;
    void GetSecondSignalPos(float& x, float& y) const;
    // The signal at the stop point sets its route for the train afresh, and
    // the signal beyond it gives up the route it held.
    void ResetRouteAtSignal();
    // Before the train turns round: the signal at its stop point (else the
    // next one it approaches) and the signal beyond it give up the routes
    // they hold and go back to danger.
    void ReleaseSignalRoutes();

    // Authorises this vehicle and every one ahead to pass `signal` at
    // danger: the stop point and the look-ahead's own target are freed.
    void PassSignalAtDanger(cFeature* signal);
    // The head's.
    cFeature* GetAuthorisedSignal() const;
    // Withdraws the permission from this vehicle and every one ahead.
    void ClearPassAuthority();
    // The register binding: the lever frame that recorded the vehicle
    // entering a block section, and whether that was the section ahead of
    // the box. See TrainLeverFrame.cpp.
    void SetLeverFrameRecord(cLeverFrame* frame, int block);
    cLeverFrame* GetLeverFrameRecord() const { return pendingLeverFrame_; }
    int GetLeverFrameBlock() const { return pendingLeverValue_; }
    // The bound frame writes the time the vehicle left its section into its
    // register, and the binding is cleared.
    void FirePendingLeverFrame();
    // Passing a signal that is not distant-only ends the section.
    void ReportToLeverFrame() { FirePendingLeverFrame(); }
    // Why the train waits, as the last route refused for it gave it; empty
    // once it passes a signal.
    const std::string& GetStatusText() const { return statusText_; }
    void SetStatusText(const std::string& text) { statusText_ = text; }
    // The aspect of the last signal the train passed.
    void SetStopSignalAspect(std::int32_t aspect) { stopSignalAspect_ = aspect; }
    float GetTargetSpeed(int slot) const { return targets_.at(slot).speed; }
    float GetTargetDistance(int slot) const { return targets_.at(slot).distance; }

    // Bit 0 on, bit 1 mode.
    std::uint8_t GetDriveOnSight() const { return driveOnSight_; }
    // How far ahead the last scan of a train driving on sight or shunting
    // found the way clear; 300 when nothing was in sight.
    float GetDriveOnSightDistance() const { return gapAhead_; }
    void SetDriveOnSight(int on, int mode);

    // --- stop bookkeeping and times ---

    void SetStoppingAt(cFeature* stop) { stoppingAt_ = stop; }
    cFeature* GetStoppingAt() const { return stoppingAt_; }
    int GetStopWaitFlag() const { return stopWaitFlag_; }
    void SetStopWaitFlag(int value) { stopWaitFlag_ = value; }
    // The head's start time; -1 for a byte that is not set.
    void GetStartTime(int& hour, int& minute) const;
    void SetStartTime(int hour, int minute, int window = TimeUnset);
    void ClearStartTime();
    void SetDepartureTime(int hour, int minute);

    // --- doors, pantographs, engine ---

    // Every vehicle from this one on; a reversed vehicle takes the sides
    // swapped. The model is drawn with its doors on these sides open, and
    // keeps them while the doors close, which the tick begins once the
    // train is about to leave.
    void SetDoors(int left, int right, float delay);
    void GetDoorSides(int& left, int& right) const;
    bool AreDoorsOpen() const { return doorsOpen_ != 0; }
    float GetDoorDelay() const { return doorDelay_; }
    // Percent open.
    float GetDoorPosition() const { return modelState_.doorPosition; }
    // Every vehicle from this one on. State 0 lowers both pantographs by
    // command; a zero delay keeps the delay running.
    void SetPantographs(int state, float delay, int manual);
    int GetPantographWanted(int index) const { return pantographWanted_.at(index); }
    // This vehicle's own wish, front and rear.
    void SetPans(int front, int rear) { pantographWanted_ = {front, rear}; }
    // A sound a script asked the vehicle to play, kept with its request
    // flag; nothing plays it yet.
    void PlaySound(const std::string& name)
    {
        requestedSound_ = name;
        soundRequested_ = 1;
    }
    const std::string& GetRequestedSound() const { return requestedSound_; }
    bool IsSoundRequested() const { return soundRequested_ != 0; }
    bool IsPantographManual() const { return pantographManual_ != 0; }
    bool IsPantographLoweredByCommand() const { return pantographLowered_ != 0; }
    float GetPantographDelay() const { return pantographDelay_; }
    void SetEngineOff(int value);
    int GetEngineOff() const;
    float GetEngineChangeTimer() const;

    // --- following, horn, cab, view ---

    // This vehicle and every following one.
    void SetFollowTarget(CTrain* train);
    CTrain* GetFollowTarget() const { return followTarget_; }
    // Without sound slots only the horn request is set.
    void SoundHorn(platform::sound::SoundSlots* sound);
    bool IsHornPending() const;
    // A horn that sounds is cut short, and one requested does not sound.
    void StopHorn();
    bool IsHornSounding() const;
    // The open cab window of this vehicle, else that of the articulated part
    // or the vehicle it drives its train from; none while the program drives
    // it.
    CabWindow* GetCabDialog() const;
    void SetCabDialog(std::unique_ptr<CabWindow> window);
    // A window is open on this vehicle, or, on the head, on the articulated
    // part or the vehicle that carries the train's cab.
    bool HasCabDialog() const;
    // Opens the cab window of the vehicle that carries the cab (this one
    // unless it has a cab part), or closes the one that is open.
    void OpenCab(LayoutView* view);
    // The view's drive report starts afresh for this train: its route and
    // number, then a row at the clock's time where driving starts.
    void StartDriveReport(LayoutView& view);
    void CloseCabDialog();
    // Closes only the cab windows that go with this vehicle: its own and
    // its articulated parts'. Those of the train it stands in stay open.
    void CloseOwnCabWindows();
    // The window that drives this vehicle's train: the head's, its cab
    // part's or its cab vehicle's; none while the program drives it.
    CabWindow* FindOpenCab() const;
    // The stock drives power and brake with one lever (control 5).
    bool HasCombinedLever();
    // What the cab window shows of the train.
    CabReadouts GetCabReadouts() const;
    // Fills the open cab window's read-outs.
    void UpdateCabDialog();
    // Takes the open cab window's sliders into the controls, with the
    // sounds of the brake being released or applied when they are heard.
    void ReadCabWindow(CabWindow& window, bool heard);
    // The driver reports the train ready to start: the signal ahead (the next
    // one known, else the first found on the track ahead) is asked for a
    // route.
    void RequestRouteAhead();
    // The first signal, stop, reverser or uncoupler ahead becomes the
    // stopped-signal position.
    void ScanAheadForSignal();
    // Sets control n (0..15) and moves the open cab window's slider with it.
    void SetCabLever(int n, int value);
    // A key press on the followed train: the cab keys work the controls,
    // and the open cab window's sliders follow.
    void CabKeyboard(int key);
    // On the head: the vehicle, or the component vehicle, that carries the
    // driving cab, when it is not the head itself.
    CTrain* FindCabVehicle();
    CTrain* GetCabVehicle() const { return cabVehicle_; }
    CTrain* GetCabPart() const { return cabComponent_; }

    // --- the Edit Train window (TrainEditWindow.cpp) ---

    EditTrainWindow* GetEditDialog() const { return editDialog_.get(); }
    // Opens the Edit Train window on this vehicle, or brings the one that is
    // open forward.
    void OpenEditDialog();
    // Closes this vehicle's window, or else the head's.
    void CloseEditDialog();
    EditTrainFields GetEditFields() const;
    EditTrainReadouts GetEditReadouts() const;
    // Fills the window's read-outs; none stands for this vehicle's own.
    void UpdateEditReadouts(EditTrainWindow* window);
    // Every tick while the window is open: its fields go into the train,
    // and it shows the train again.
    void ReadEditWindow();
    // On the head: the open Edit Train and cab windows show the train's
    // figures as it stands, where no tick filled them (a run ahead).
    void ShowInWindows();
    // This vehicle and every following one.
    void SetShownInRoster(bool shown);
    // The vehicle `index` places behind this one (1 the next) leaves the
    // train and the layout; the train's totals and cab are found again.
    // False when there is no such vehicle.
    bool RemoveVehicleAt(int index);
    // Lets go of what a vehicle holds before it leaves the layout: the links
    // to its neighbours, which close up behind it, then its own sounds,
    // windows and diagram editor. Its train keeps its cab window and driver.
    void ReleaseVehicle();

    // --- controls, parameters, model state ---

    // Percent; n in 0 .. 15.
    std::uint8_t GetControl(int n) const { return motion_.controls.at(n); }
    void SetControl(int n, std::uint8_t percent) { motion_.controls.at(n) = percent; }
    // The 30 numbers the dynamics and the scripts share; n in 0 .. 29.
    float GetParam(int n) const { return dynamics_.parameters.at(n); }
    void SetParam(int n, float value) { dynamics_.parameters.at(n) = value; }
    cModelState& GetModelState() { return modelState_; }
    const cModelState& GetModelState() const { return modelState_; }
    VehicleDrawState& GetDrawState() { return drawState_; }
    const VehicleDrawState& GetDrawState() const { return drawState_; }
    // The sound slots the vehicle plays in (-1 none) and their
    // states (255 none).
    int GetSoundSlot(int n) const { return sound_.GetSlot(n); }
    std::uint8_t GetSoundState(int n) const { return sound_.GetSlotState(n); }
    void ResetSoundSlots() { sound_.ResetSlots(); }
    // The engine and running sounds of this vehicle and the ones behind it;
    // nothing without sound slots.
    void UpdateEngineSound(float dt, LayoutView* view, platform::sound::SoundSlots* sound);
    // A one-shot (or looping) sound of this vehicle; without sound slots the
    // first view's are used.
    void PlayTrainSound(platform::sound::SoundSlots* sound, TrainSoundKind kind, bool loop);
    void AWSIndication(platform::sound::SoundSlots* sound, bool caution);
    // Silences and frees the slots of this and the following vehicles.
    void ReleaseSounds(platform::sound::SoundSlots* sound);
    std::uint16_t GetModuleId() const { return moduleId_; }
    void SetModuleId(std::uint16_t id) { moduleId_ = id; }
    void CentreView(LayoutView* view);

    // --- consist operations ---

    // The last vehicle becomes the head and takes over the train's state; it
    // also takes the old head's place in the document's train list.
    void Reverse();
    // Turns the chain round and answers the new head. Whoever owns the old
    // head must own the new one instead.
    CTrain* ReverseVehicles();
    // Answer the detached part, or none when the train cannot be split there.
    // `count` counts vehicles not joined to the one behind them (from the
    // front) or ahead of them (from the rear). The detached part is added
    // to the document's train list; without a document the caller owns it.
    CTrain* Uncouple(LayoutView* view, int count, bool keepRearRunning, bool fromRear);
    // A count below 1 takes -count vehicles from the rear.
    CTrain* Divide(LayoutView* view, int count, const std::string& routeOfDetached,
                   const std::string& routeOfRemaining, const std::string& location, bool reverseRemaining,
                   bool reverseDetached, bool continueMoving);

    // Cuts the vehicles behind this one loose and answers the first of them,
    // which the caller then owns; none when this is the last vehicle.
    CTrain* DetachFollowing();
    // Adds `count` vehicles made from the stock text (as for the
    // constructor) behind the last vehicle of the consist.
    void AddVehicles(const std::string& text, int count);

    // --- simulation ---

    // --- working diagram ---

    // The diagram text ("DOCUMENT:" and a section name for one of the
    // layout notes) and its current line; a negative line means none.
    const std::string& GetDiagram() const { return diagramText_; }
    void SetDiagram(const std::string& text, int line = 0);
    int GetDiagramLineNumber() const { return diagramLine_; }
    bool IsDiagramWaiting() const { return diagramWait_ == 1; }
    // Runs the diagram one step for the clock and, when `routeEvent` is not
    // empty, for the train being given that route.
    void RunTrainDiagram(const std::string& routeEvent);
    // The current line, trimmed.
    std::string GetDiagramLine();
    // The next line becomes current; after the last, the first.
    void AdvanceDiagramLine();
    // The current line waits when its time has already passed.
    void SyncDiagramWait();
    // Opens the diagram editor, or closes it when it is open.
    void EditDiagram();
    void CloseDiagramEditor();
    DiagramEditor* GetDiagramEditor() const { return diagramEditor_.get(); }
    // 0 takes the open editor's fields into the train, 1 shows the train's
    // diagram in it.
    void UpdateDiagramEditor(int direction);
    // The editor's "Next".
    void StepDiagram();
    // The vehicle of the consist whose diagram a call on this one works.
    CTrain* FindDiagramHolder();

    // The train's work once each whole simulated second.
    void SecondTick(bool fastForward);
    // Moves the train by one tick of `dt` seconds: controls, driver, forces,
    // movement and placement; answers TrainListChanged when the train list
    // changed during the call, else 0.
    int TrainTick(LayoutView* view, CVRNMap& map, float dt);
    // How much of the document's tick of `dt` seconds the train runs when
    // its turn comes: all of it, or, for a train divided off inside the tick,
    // what its train had left of the tick then, once.
    float TakeTickLeft(float dt);
    // A train divided off inside the tick that has yet to run what its
    // train had left of it.
    bool HasTickLeftToRun() const { return tickLeft_ >= 0.0f; }
    // A train divided off inside a tick that did not come to it runs whole
    // ticks from the next one.
    void ForgetTickLeft() { tickLeft_ = NoTickLeft; }
    // The cab's or the program's driver; TrainListChanged when the train
    // coupled into another.
    int DriverStep(LayoutView* view, float dt);
    // The followed train's speed in the status bar, in the layout's units:
    // "[54]" driving on sight, "54~" shunting, "54 *" with a signal's stop
    // point ahead, else "54 ".
    void ShowSpeedReadout() const;
    // The permitted speed of the tick from the targets, limits, timetable
    // and, driving on sight or shunting, the scan ahead; the program's
    // driver then runs at it. TrainListChanged when the train coupled.
    int UpdateTargets(float dt);
    // Keeps the view following the train it marks followed, and asks the
    // signal the train stands at, or is on its way to, for a route.
    void UpdateSignalRequests(LayoutView* view);
    // The body leans into the turn the vehicle made since the last tick,
    // swaying with its neighbours.
    void UpdateBodyLean(float dt);
    // Passing the AWS magnet short of the next signal: the followed train's
    // cab warns of a signal at danger or caution and rings for a clear one,
    // where the signal is AWS-fitted.
    void CheckAwsMagnet(LayoutView* view);
    // The driver cancels the AWS warning.
    void AcknowledgeAws();
    // Exhaust puffs of this vehicle and those behind it, one per beat run
    // over `distance`, into the view's puff list.
    void EmitSmoke(LayoutView* view, float distance, float dt);
    void UpdatePantographs(LayoutView* view, float dt, int stateCode);
    void UpdateDoors(LayoutView* view, float dt, int stateCode);
    // The next stop of the train's timetable; its speed keeps to it.
    const TimetableStopRecord& GetTimetableStop() const { return timetableStop_; }
    void SetTimetableStop(const TimetableStopRecord& stop) { timetableStop_ = stop; }
    // The head takes the next time after the clock from the layout
    // timetable of its route as its next stop.
    void FindNextTimetableStop();
    // A feature that acts once the train has stopped.
    void SetPendingFeature(cFeature* feature) { pendingFeature_ = feature; }
    cFeature* GetPendingFeature() const { return pendingFeature_; }
    // Where a signal's route ends for the train (at a reverser, uncoupler,
    // turntable or roundhouse): Run resumes a train that has one. A negative
    // value makes the feature act once the train has stopped.
    void SetRouteTarget(std::int32_t x, std::int32_t y, std::int16_t value, const std::string& couplingRoute,
                        cFeature* feature);
    bool HasRouteTarget() const { return routeTargetX_ > 0 && routeTargetY_ > 0; }
    // Each vehicle's script step of the tick.
    void RunFrameScripts(float dt);
    // On the head, after the program's driver: every vehicle's script may
    // set the train's controls.
    void RunSetControlsScripts();

    // For the document step's tests: the seconds and the ticks taken in one
    // that the step gave the train, and a tick that answers what it was told
    // to, as one whose train list changed under it does.
    int GetSecondTicks() const { return secondTicks_; }
    bool GetLastFastForward() const { return lastFastForward_; }
    int GetTicks() const { return ticks_; }
    void SetTickResult(int result) { tickResult_ = result; }

private:
    // What the sound schemes read of this vehicle, its train and the view.
    TrainSoundInputs SoundInputs(LayoutView* view);
    void ReleaseVehicleSound(platform::sound::SoundSlots* sound);
    void SetFlag(std::uint16_t bit, bool on);
    CTrain* FindCutVehicle(int count, bool fromRear);
    // Cuts the vehicles behind `cut` loose as a train of their own.
    CTrain* DetachAfter(CTrain* cut);
    // What laying the consist along the path does to the vehicles behind
    // the head and to the component vehicles: runs them on (their wheels
    // turned over the tick, the link under each one's middle taken), sets
    // their places (ends, bogies, centre), or both. The head is laid in
    // whole every time.
    enum class Laying
    {
        Whole,
        RunOnly,
        PlacesOnly,
    };
    void LayVehicles(LayoutView* view, float dt, bool noEnds, Laying laying);
    // Lays this vehicle with its front end `start` back along the walk.
    // `end` comes as its front end and goes as its rear end.
    // The view, when given, hears of the link the vehicle comes onto.
    void PlaceOnPath(PathWalk& walk, float start, PathPoint& end, bool noEnds, float axleSpacing,
                     LayoutView* view);
    // Where the bogies stand along the vehicle from its front end.
    struct BogieSpan
    {
        float overhang;
        float wheelbase;
    };
    BogieSpan GetBogieSpan() const;
    // A vehicle behind the head run on without being laid, its front end
    // `start` back along the walk: it takes the link under its middle.
    void TakeLinkOnPath(PathWalk& walk, float start, LayoutView* view);
    // The axle spacing of the bogies; a vehicle carried behind the head
    // turns its bogies even when its model gives none.
    float GetAxleSpacing(bool carried) const;
    // Turns the wheels for the train's speed over `dt`, or spins them while
    // they slip.
    void TurnWheels(float trainSpeed, float dt);
    // Carries this vehicle's component vehicles along, at their offsets
    // from its front end `start` back along the walk.
    void PlaceComponents(const PathWalk& walk, float start, bool noEnds, float dt, Laying laying);
    // A vehicle behind the head whose middle came onto another link.
    void EnterLink(const PathPoint& middle, LayoutView* view);
    // The stock changes at the node between the two links see the vehicle
    // pass.
    void TellStockChanges(const cLink& left, const cLink& entered, LayoutView* view);
    // A rack engine runs on the rack of a rack link.
    void TakeRackMode(const cLink& link);
    // The placed train as the view shows it: where the followed train
    // stands, and the vehicles the run-by camera may turn to.
    void ShowPlacement(LayoutView& view);
    // The views that follow this train hear that it turned round; one that
    // followed the old head follows this new head.
    void TellViewsReversed(const CTrain& oldHead);
    // The new head of a reversed train, standing in its new place, looks
    // for its stop ahead (not on a shunt move), and the views and rosters
    // hear of the train; every vehicle now climbs what it descended.
    void FinishReversal(const CTrain& oldHead, bool shuntMove);
    // The link under the midpoint of the two bogies, if any.
    cLink* LinkUnderBogies() const;
    // Enters the vehicle on the link under its bogies, leaving the one it
    // was entered on before.
    void EnterLinkUnderBogies();
    // Takes the vehicle off the link it was entered on by its bogies unless
    // that is `now` or its occupied link, and forgets that link.
    void LeaveLinkUnderBogies(const cLink* now);
    // The train is driven and a view has a shunt move pending for it.
    bool IsOnShuntMove() const;
    // The vehicle whose cab window drives the train, as OpenCab chose it:
    // the head's cab part, else its cab vehicle, else the head.
    CTrain* CabDriver();
    // On the head that held them: its Edit Train window goes over to
    // `train`, and its cab window to the vehicle that drives `train` (its
    // cab vehicle found already), as `train` carries on as the train; each
    // window is told.
    void HandWindowsTo(CTrain& train);
    // Both ends of the link lie on the path history.
    bool IsOnPath(const cLink& link) const;
    bool IsLaneFree(const cLink& link) const;
    // The lateral offset moves a step out or back; answers the gap the
    // driver keeps to.
    float SteerToOvertake(float gap, float dt);
    bool IsCruising() const;
    // Running, or driven from its cab in any state: the person's train runs
    // on its forces also while it waits.
    bool IsAtWork() const;
    // One tick of `dt` seconds taken in one.
    int TickOnce(LayoutView* view, float dt);
    // A tick longer than the view's, taken in parts by `head`, which
    // becomes the head that runs on (see RunStretch).
    static int TickInParts(CTrain*& head, LayoutView* view, float dt);
    // Whether this stretch of a tick taken in parts, running ahead, may
    // leave the vehicles behind the head unlaid: more of the tick is to
    // come, and nothing before its end looks at their places.
    bool MayLeaveVehiclesUnlaid(const LayoutView* view, bool scripted) const;
    // Lays the vehicles that a tick in parts ended before its last part
    // (the train list changed on the way) left unlaid, where it left them.
    void LayVehiclesLeftUnlaid(LayoutView* view);
    // Every body of the consist leans for `dt` and for the time it was
    // owed; owed while the vehicles wait to be laid.
    void LeanBodies(float dt);
    // A stretch of `part` seconds of a tick, run by `head`, with `leftAfter`
    // seconds of the tick to come. `head` becomes the head of the train that
    // runs on: a reversal hands the train to its last vehicle, and a part
    // divided off runs its share of the tick as a train of its own.
    static int RunStretch(CTrain*& head, LayoutView* view, float part, float leftAfter);
    // The time the train takes at its speed to come just past the far node
    // of its link; infinite while it stands or backs.
    float SecondsToPassNextNode() const;
    static bool IsSet(PlanPoint point) { return point.x != 0.0f || point.y != 0.0f; }
    // The far node of (end, slot) at `node`, and there the exit this train
    // takes; (0, 0) where the known track ends.
    PlanPoint NextNodeOnPath(const cNode& node, int& end, int& slot) const;
    // How far at least the head's centre is from (x, y) along the track the
    // way it goes now, looking up to `reach` metres ahead: the straight
    // distance where the point may lie on the link under the train or the
    // line ends before it; a point not met within `reach` is taken to lie
    // beyond.
    float TrackDistanceAtLeast(float x, float y, float reach) const;
    // Driving on sight or shunting: the distance to the next obstacle along
    // the history, with the stop point and targets of what lies there.
    int ScanAhead(float& gap);
    // Driving on sight from the cab: the first facing signal or gate ahead
    // within sight becomes the stop point; a stop or turntable ahead is told
    // of the train instead.
    void CheckSightTargets();
    // Nearer the front bogie than the rear one.
    bool IsAhead(const cNode& node) const;
    // Beyond the front end of the vehicle, as it faces.
    bool IsAheadOfFront(const cNode& node) const;
    // The gap left by the crossings of `link`, entered from `from`: 8 m
    // short of the point where an occupied crossing link fouls it; `gap` as
    // it was when none does or that point lies behind the head.
    float CrossingGap(const cLink& link, const cNode* from, float gap) const;
    // Standing queued behind `leader`, this train takes over the stop and
    // reverse instructions the features there have for the train in front.
    void TakeOverFromTrainInFront(CTrain& leader);
    // The dynamics' figures of the stock, read at the first tick.
    const StockDynamics* GetStockDynamics();
    // Moves the track position past the far node, or back past its own.
    void PassFarNode(LayoutView* view, float linkLength, PlanPoint far);
    void PassNodeBehind();
    struct TrackPlace
    {
        int side = 0;
        float distance = 0.0f;
        float vehicleLength = 0.0f;
    };
    TrackPlace GetTrackPlace() const
    {
        return {static_cast<std::uint8_t>(side_), distance_, GetVehicleLength()};
    }
    using PathHistory = std::array<PlanPoint, PathHistoryLength>;
    static PathHistory MirroredHistory(const PathHistory& history);
    // A part cut from a train takes its track position on the link of the
    // train's path that passes under its centre, and its own path history;
    // it keeps its place when no such link is found.
    void TakePlaceOnPath(const PathHistory& history);
    // This new head of a reversed train takes its place on the track from
    // the old head's, along the history both share.
    void TakeReversedTrackPosition(const TrackPlace& old);
    // The length of the link from history entry `from` to entry `toward`;
    // 0 where the history holds no such link.
    float HistoryLinkLength(int from, int toward) const;
    // Moves the history along, at most 29 entries, until the track position
    // distance lies on the link from its node to the next one ahead; a
    // beep and "rn" in the log when it cannot.
    void AlignHistoryWithCentre();
    // This vehicle's puffs, with the head's power.
    void EmitVehicleSmoke(LayoutView& view, SmokePuffs& puffs, int power, float distance, float dt);
    // Tells the features at the node that the train is there.
    int TellFeatures(LayoutView* view, cNode& node);
    void ReportSignalPassedAtDanger(LayoutView* view);
    // Who couples a moving train to a standing one: the program's driver
    // or the driver in the cab, shunting by hand.
    enum class Coupler
    {
        Program,
        Cab,
    };
    // Couples this moving train to the standing vehicle it touched; see
    // TrainCoupling.cpp.
    int CoupleTo(CTrain& touched, Coupler coupler);
    // The train led by `head` leaves the track, the train list and the
    // memory of the other trains, to be chained into another consist.
    void TakeOffLayout(CTrain& head);
    // The joined train this vehicle belongs to stands coupled: placed,
    // halted, its shunt ended (also on `mover`, the train that moved), on
    // the track, with the route-after-coupling text applied and the view's
    // mark when either train had it. Led by the standing train, it runs
    // again and takes the mover's maximum speed when it has none.
    void FinishCoupling(CTrain& mover, const std::string& routeAfterCoupling, bool followed,
                        bool standingLeads);
    // The vehicle of another consist on the track just ahead and its
    // distance from this head's centre; none within the history.
    CTrain* FindStandingVehicleAhead(float& distance);
    // The first node within 50 ahead of the train, along the exits it
    // takes, for which `here` holds, given the node and the end the train
    // leaves it by.
    const cNode* WalkWayAhead(const std::function<bool(const cNode&, int end)>& here) const;
    // The first node within 50 ahead of the train, along the exits it
    // takes, where a feature facing it answers `stopsHere`.
    const cNode* FindNodeAhead(const std::function<bool(cFeature&, int end)>& stopsHere) const;
    // Answers whether a stop lies ahead.
    bool FindStopAhead();
    void RunStopEvents();
    void RunScriptEvent(const std::string& handler, CTrain* train, const std::string& text);
    void RunLocationEvents(const std::string& text);
    // The track node within 2.0 of (x, y), if any.
    cNode* FindNodeNear(float x, float y) const;
    // The features of type "signal" (not point indicators or gates), in the
    // node's order, at the node of the stored position of the signal the
    // train waited for.
    std::vector<cFeature*> SignalsAtWaitPosition() const;
    // The first "signal" feature of the node near (x, y), if any.
    cSignal* FindSignalNear(float x, float y) const;
    // The "signal" features of the node near (x, y) that face the train, in
    // the node's order: those for the end the train leaves that node by on
    // its way, or, off its way, for the end it leaves its own node by, as
    // the look-ahead faces the nodes it scans.
    std::vector<cSignal*> SignalsFacingAt(float x, float y) const;
    // Asks the signal for a route for the train's route.
    void RequestRouteFrom(cSignal& signal);
    // The signal at the next stop, when no stop signal is recorded.
    void RequestRouteAtNextStop();
    void RunSecondScripts();
    void HoldAtSignal(bool fastForward);
    void FollowTarget();
    void CountDownWait();
    void UpdateStopSignalAspect();
    // The followed train's state for the cab instruments.
    void PublishCabValues() const;
    void StoreRecord(platform::Archive& archive);
    // Reads this vehicle's fields up to its chain marker; answers whether the
    // next vehicle's record follows.
    bool LoadRecord(platform::Archive& archive);
    void BindStockOrReport();
    // The diagram line number, converting a stored character offset first.
    int DiagramLineIndex(const std::string& text);

    cTrackDoc* document_ = nullptr;
    bool takenOff_ = false;
    CTrain* next_ = nullptr;
    CTrain* prev_ = nullptr;
    int attachedToPrevious_ = 0;
    int attachedToNext_ = 0;
    std::uint16_t unitId_ = 0;
    std::vector<Component> components_;
    CTrain* followTarget_ = nullptr;

    std::string stockName_;
    cLibraryEntry* stock_ = nullptr;
    std::string number_;
    std::string route_;
    std::string location_;
    std::string couplingRoute_;
    std::unique_ptr<LayoutScript> script_;
    std::uint8_t showInRoster_ = 1;

    float nodeX_ = 0.0f;
    float nodeY_ = 0.0f;
    std::int8_t side_ = 0;
    std::uint8_t slot_ = 0;
    float distance_ = 0.0f;
    cLink* occupiedLink_ = nullptr;
    // The link the vehicle was entered on by its bogies.
    cLink* registeredLink_ = nullptr;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    float centreZ_ = 0.0f;
    std::array<PlanPoint, 2> ends_{};
    std::array<PlanPoint, 2> bogies_{};
    std::array<float, 2> bogieHeights_{};
    std::array<float, 2> bogieHeadings_{};
    std::array<PlanPoint, PathHistoryLength> pathHistory_{};
    float runningDistance_ = 0.0f;
    float lastStopX_ = 0.0f;
    float lastStopY_ = 0.0f;
    bool hasHalted_ = false;

    float speedLimit_ = 0.0f;
    std::array<SpeedTarget, SpeedTargetCount> targets_{};
    PlanPoint targetPoint_;
    PlanPoint stoppedSignal_;
    PlanPoint secondSignal_;
    cFeature* waitSignal_ = nullptr;
    std::int32_t stopSignalAspect_ = 0;
    std::string statusText_;
    std::uint8_t driveOnSight_ = 0;
    cLeverFrame* pendingLeverFrame_ = nullptr;
    std::int32_t pendingLeverValue_ = 0;

    std::uint16_t flags_ = 0;
    std::int16_t stateCode_ = StateStabled;
    int direction_ = 0;
    cFeature* stoppingAt_ = nullptr;
    int stopWaitFlag_ = 0;
    std::uint8_t startHour_ = TimeUnset;
    std::uint8_t startMinute_ = TimeUnset;
    std::uint8_t startWindow_ = TimeUnset;

    std::array<int, 2> doorSide_{};
    float doorDelay_ = 0.0f;
    std::uint8_t doorsOpen_ = 0;
    std::array<int, 2> pantographWanted_{1, 1};
    int pantographManual_ = 0;
    int pantographLowered_ = 0;
    float pantographDelay_ = 0.0f;
    int engineOff_ = 0;
    std::string requestedSound_;
    std::int32_t soundRequested_ = 0;
    float engineChangeTimer_ = 0.0f;

    int totalPower_ = 0;
    int totalTractiveEffort_ = 0;

    std::string destination_ = "Destination";
    std::string note_;
    std::string shuntDestination_;
    std::string displayedNumber_;
    std::string scriptText_;
    std::unique_ptr<ScriptEditorWindow> scriptEditor_;
    std::int32_t labelTexture_ = 0;
    std::uint16_t moduleId_ = 0;
    // Whole metres; the record keeps 16 bits of each (VehicleRecord.cpp).
    std::int32_t routeTargetX_ = -1;
    std::int32_t routeTargetY_ = -1;
    std::int16_t routeTargetValue_ = 0;
    std::array<float, 2> cant_{};
    float pathHistoryExtent_ = 0.0f;
    float waitSignalX_ = 0.0f;
    float waitSignalY_ = 0.0f;
    cFeature* authorisedSignal_ = nullptr;
    std::int16_t stoppedCount_ = 0;
    std::uint8_t heldSinceHour_ = 0;
    std::uint8_t heldSinceMinute_ = 0;
    std::int32_t countdown_ = 0;
    std::int16_t randomNumber_ = 0;
    std::uint8_t adviceFlag_ = 0;
    std::array<std::uint8_t, 2> adviceBytes_{};
    // The dynamics' view of this vehicle, and of the train on the head.
    VehicleDynamics dynamics_;
    TrainMotion motion_;
    std::unique_ptr<StockDynamics> stockDynamics_;
    // The figures of the stock before the last change, kept alive for a
    // dynamics step or driver that changed the stock through a script while
    // it still reads them.
    std::unique_ptr<StockDynamics> previousStockDynamics_;
    CTrain* cabVehicle_ = nullptr;
    CTrain* cabComponent_ = nullptr;
    cModelState modelState_;
    std::unique_ptr<CabWindow> cabDialog_;
    std::unique_ptr<EditTrainWindow> editDialog_;
    cFeature* pendingFeature_ = nullptr;
    TimetableStopRecord timetableStop_;
    // The distance to the next obstacle the scan ahead found.
    float gapAhead_ = 300.0f;
    float lateralOffset_ = 0.0f;
    // The node whose features were last told about the train.
    PlanPoint lastToldNode_{-1.0f, -1.0f};
    PlanPoint previousNode_;
    VehicleDrawState drawState_;
    std::string formation_;
    TrainSound sound_;
    // The AWS magnet watched (the next signal's position) and the last
    // distance to the point where the train passes it.
    PlanPoint awsPoint_;
    float awsLastDistance_ = 0.0f;
    // Exhaust: the distance run since the last beat, where the last puffs
    // left the chimney and whether this vehicle smokes at all.
    float chuffDistance_ = 0.0f;
    PlanPoint smokePrevious_;
    std::uint8_t smokeFlag_ = 1;
    // The heading of the last tick, which the body lean turns from.
    double leanHeading_ = 0.0;
    // On a head taking a tick in parts: the parts have left the vehicles
    // behind it unlaid; the time their bodies have not leaned for since.
    bool vehiclesUnlaid_ = false;
    float leanOwed_ = 0.0f;
    // Counts the trains' ticks, so that what a head learned in one tick is
    // told from what it learned in an earlier one, whichever vehicle led
    // then.
    static inline std::uint64_t tickCount_ = 0;
    // On a head: the signals' sections it learned in the tick counted
    // sectionsTick_, by route.
    std::uint64_t sectionsTick_ = 0;
    std::vector<std::pair<const cSignal*, std::string>> sectionsLearned_;
    // The brake application sound has played since the pipe fell.
    bool brakeApplySounded_ = false;

    std::string diagramText_;
    std::int32_t diagramLine_ = -1;
    std::uint16_t diagramValueA_ = 0;
    std::uint16_t diagramValueB_ = 0;
    std::string diagramLabel_;
    std::int32_t diagramWait_ = 0;
    std::unique_ptr<DiagramEditor> diagramEditor_;

    int secondTicks_ = 0;
    bool lastFastForward_ = false;
    int ticks_ = 0;
    int tickResult_ = 0;
    static constexpr float NoTickLeft = -1.0f;
    // On the head running a stretch of a tick: what the tick has left after
    // the stretch. On a train divided off inside a tick and not yet run:
    // what it has to run of that tick. Else NoTickLeft.
    float tickLeft_ = NoTickLeft;
};
