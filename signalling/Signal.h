#pragma once

#include "features/Feature.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cLeverFrame;
class cLibraryEntry;
class cLink;
class cNode;
class cPanel;
class cScript;
class cSignalType;
struct SignalPage;
class wxWindow;
class cXmlNode;
class LayoutView;
class xDirectX;
class xObject;
struct SignalDrawContext;

// What the last route setting or tracing answered ("Set OK", "Held", ...).
std::string& RouteResultText();

// A signal standing at a track node: it faces one direction of travel, shows
// an aspect, takes its lamps and default options from a signal type, and is
// stepped by the simulation, so it stands in the document's active-feature
// list while it lives. The point indicator and the crossing gate build on it.
class cSignal : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Bits of the aspect word (the high byte is the signal's own, the low
    // byte a copy of the next signal's high byte). Lamp states are matched
    // against the whole word.
    enum AspectBit : std::uint16_t
    {
        OnBit = 0x8000,
        JunctionBit = 0x4000,
        Junction2Bit = 0x2000,
        CautionBit = 0x1000,
        Caution2Bit = 0x0800,
        ShuntBit = 0x0400,
        PermissiveBit = 0x0100,
    };

    // The option flags word of the differential file, one bit per option.
    enum OptionFlag : std::uint32_t
    {
        LinkWithTrackCircuitFlag = 0x0001,
        BlockIntermediateFlag = 0x0002,
        HoldFlag = 0x0004,
        ShuntSignalFlag = 0x0008,
        HiddenFlag = 0x0010,
        LockThroughFlag = 0x0020,
        StopFlag = 0x0040,
        DistantFlag = 0x0080,
        RepeaterFlag = 0x0100,
        SemaphoreFlag = 0x0200,
        K3ExemptFlag = 0x0400,
        FourAspectFlag = 0x0800,
        FrameWorkedFlag = 0x1000,
        AwsRampFlag = 0x2000,
        PermissiveFlag = 0x4000,
        TrafficLightFlag = 0x8000,
    };

    static constexpr int MaxRoutePoints = 128;
    // The last lamp state that makes the next drawing refresh the lamps.
    static constexpr int LampRefresh = 0xFFFF;

    // With a document, the signal joins the features of the node within 2.0
    // of (x, y), which then owns it, shows the layout's default type and is
    // put on; without a node there, the caller keeps it.
    cSignal(cTrackDoc* document, float x, float y);
    ~cSignal() override;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }

    // Storage: the layout record, the position-file record, the differential
    // element and the copy line.
    void AppendListLine(std::string& text) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void SerializeLinks(platform::Archive& archive, cTrackDoc* document) override;
    // Works out the state a load would (see SettleWithoutTime), so that the
    // file holds what the layout loads into. A save keeps the running state
    // first and gives it back once the file is written.
    void Relink() override;
    // What the settling before a write may change and the running layout
    // must get back unchanged: the aspect, the facing, the countdown, the
    // next signal and the route.
    struct RunningState
    {
        std::uint8_t aspectLow = 0;
        std::uint8_t aspectHigh = 0;
        std::int32_t upDown = 0;
        std::uint8_t passCountdown = 0;
        std::array<float, 2> nextSignal{};
        std::array<float, 2> stopTarget{};
        std::string routeName;
        CTrain* routedTrain = nullptr;
    };
    RunningState GetRunningState() const;
    void RestoreRunningState(const RunningState& state);
    void WriteFeatureXmlEnd(std::string& output) override;
    // The signal's element against the same node's signal of the base
    // layout; none writes the whole element.
    void WriteSignalXml(std::string& output, const cSignal* base);
    // Only the signal's own elements are read.
    void ReadXml(const cXmlNode& element) override;
    bool IsEqual(cFeature& other) override;
    int GetSignalValue() override { return IsSemaphore() ? 1 : 0; }
    // A post with a semaphore arm or two lamps, at least 1/15 inch long.
    void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float x, float y,
                    int textX, int textY) override;

    // Type.
    // Resolves the type again (the layout's default when the default-type
    // flag is set) and builds the signal's script from the type's script text
    // and its own.
    void ApplyType();
    void SetTypeByName(const std::string& name);
    // The type's "set" codes, then its "clear" codes, on the options.
    void ApplyTypeOptions();
    // Two-letter codes, read in pairs from the start: the set list sets its
    // options, then the clear list clears its own.
    void ApplyKindCodes(const std::string& setKinds, const std::string& clearKinds);
    const cSignalType* GetType() const { return type_; }
    // The type's name, or the name of a type the library lacks.
    std::string GetSignalTypeName() const;
    bool UsesDefaultType() const { return defaultType_ != 0; }
    bool HasCabType() const;
    const cScript* GetScript() const { return script_.get(); }
    // Makes the script's "Signal" this signal.
    void BindScript(cScript& script);
    const std::string& GetOwnScript() const { return ownScript_; }
    // The page's values; a signal without a type comes to use the default.
    SignalPage OpenPage();
    // Takes the page's values when `ok`; answers whether the page asked for
    // the signal to be removed. See SignalPage.cpp.
    bool ClosePage(const SignalPage& page, bool ok);
    void SetOwnScript(const std::string& text) { ownScript_ = text; }

    // Aspect.
    std::uint16_t GetAspect() const { return static_cast<std::uint16_t>(aspectHigh_ << 8 | aspectLow_); }
    bool IsOn() const { return HasBit(OnBit); }
    bool IsJunction() const { return HasBit(JunctionBit); }
    bool IsJunction2() const { return HasBit(Junction2Bit); }
    bool IsCaution() const { return HasBit(CautionBit); }
    bool IsCaution2() const { return HasBit(Caution2Bit); }
    bool IsShunt() const { return HasBit(ShuntBit); }
    bool IsPermissiveBit() const { return HasBit(PermissiveBit); }
    // Clear when no bit of the signal's own is set.
    bool IsClear() const { return GetAspect() < 0x100; }
    // Caution 2, Caution or On, the first that is set; 0 for none.
    int IsRestrictive() const;
    // On, without shunt or permissive.
    void PutOn();
    void ClearOn() { ClearBit(OnBit); }
    void SetOn(bool on);
    void SetCaution(bool caution) { SetBit(CautionBit, caution); }
    void SetJunctionBit(bool set) { SetBit(JunctionBit, set); }
    void SetJunction2Bit(bool set) { SetBit(Junction2Bit, set); }
    void SetCaution2Bit(bool set) { SetBit(Caution2Bit, set); }
    void SetShuntBit(bool set) { SetBit(ShuntBit, set); }
    void SetPermissiveBit(bool set) { SetBit(PermissiveBit, set); }
    // The next signal's own bits, as the periodic update copies them.
    void SetNextAspect(std::uint8_t high) { aspectLow_ = high; }

    // Options.
    std::uint32_t PackFlags() const;
    // Each option takes its bit's value, not 1: options are tested for
    // non-zero only.
    void UnpackFlags(std::uint32_t flags);
    bool IsControlled() const { return controlled_ != 0; }
    void SetControlled(bool controlled) { controlled_ = controlled ? 1 : 0; }
    bool IsHold() const { return hold_ != 0; }
    bool IsHidden() const { return hidden_ != 0; }
    std::int32_t GetHiddenValue() const { return hidden_; }
    bool IsShuntSignal() const { return shuntSignal_ != 0; }
    bool IsSemaphore() const { return semaphore_ != 0; }
    bool IsDistant() const { return distant_ != 0; }
    bool IsStop() const { return stop_ != 0; }
    bool IsSection() const { return section_ != 0; }
    void SetSection(bool section) { section_ = section ? 1 : 0; }
    bool IsTrafficLight() const { return trafficLight_ != 0; }
    bool IsFourAspect() const { return fourAspect_ != 0; }
    bool IsApproachControl() const { return approachControl_ != 0; }
    bool IsApproachShunt() const { return approachShunt_ != 0; }
    // Announces the next signal only; walks that stop at signals pass it.
    bool IsDistantOnly() const { return distant_ != 0 && stop_ == 0; }
    void SetDistantOnly(bool distantOnly);
    bool IsRepeater() const { return repeater_ != 0; }
    void SetRepeater(bool repeater) { repeater_ = repeater ? 1 : 0; }
    bool HasAws() const { return awsRamp_ != 0; }
    void SetAws(bool aws);
    void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
    int GetTrafficLightPhase() const { return trafficLightPhase_; }

    // Routes and their state. See RouteSetting.cpp.
    // Route names that mark a route set by hand, which requests for other
    // routes leave in place.
    static constexpr const char* ManualRouteName = "xxxxMANSETROUTExxxx";
    // Asks for a route for the train and, while depth lasts, the signals
    // beyond.
    void RequestRoute(const std::string& routeName, CTrain* train, int depth);
    // Walks the track to the next signal or route end, reserving and setting
    // the points; 1 when the route is set. The reason is left in
    // RouteResultText().
    virtual int SetRoute(std::string routeName, CTrain* train, int forced);
    // Releases the signal's route and the route of a cleared signal ahead;
    // the aspect is left to the track circuit.
    void CancelRoute();
    // Reserves the first link, sets the points along the route points and
    // works out the route's limit and label.
    void CommitRoute();
    // Records the route as the points lie, then sets them.
    void TraceRoute();
    void ApplyRoutePoints();
    // Removes an equal point, else appends it.
    void ToggleRoutePoint(float x, float y);
    cSignal* GetNextSignal() const;
    // Whether a route may end at this signal for the train: the block ahead
    // of a block intermediate signal is free, and the signal's script and
    // panels allow it.
    bool CanRouteTo(CTrain* train);
    // Whether the signal's script and panels let it clear toward `next`.
    bool CanClear(CTrain* train, cSignal* next);
    const std::string& GetTagMapping() const { return tagMapping_; }
    void SetTagMapping(const std::string& mapping) { tagMapping_ = mapping; }
    void ApplyTagMapping();
    // "Edit Tag mapping", modally; OK keeps the edited lines. See
    // gui/EditTagMapDialog.cpp.
    void EditTagMapping(wxWindow* parent);
    int GetRouteTimeout() const { return routeTimeout_; }
    bool HasTrainPassed() const { return trainPassed_ != 0; }
    bool IsPermissive() const { return permissive_ != 0; }
    void SetPermissive(bool permissive) { permissive_ = permissive ? 1 : 0; }
    void SetLockThroughOption(bool lockThrough) { lockThrough_ = lockThrough ? 1 : 0; }
    void SetFourAspect(bool fourAspect) { fourAspect_ = fourAspect ? 1 : 0; }
    // Scripts set and read the value they choose; any non-zero value holds.
    void SetHold(std::int32_t hold) { hold_ = hold; }
    std::int32_t GetHoldValue() const { return hold_; }
    void SetTrafficLight(bool trafficLight, int phase);

    // A train at the signal: scripts and panels hear of it, the route is
    // asked for, and the train is stopped at danger or given the point it
    // must be able to stop at. 1 only when a train driven from its cab was
    // stopped. See SignalPassing.cpp.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    // Speed targets of the links up to the next signal for the train.
    void AddSectionTargets(const std::string& routeName, CTrain* train);

    // Track circuit and the once-a-second update. See TrackCircuit.cpp.
    void Tick(LayoutView* view, float elapsedSeconds) override;
    void PeriodicUpdate(LayoutView* view) override;
    // The junction marks and route points move with the layout.
    void Transform(const LayoutTransform& transform) override;
    // How a walk from the signal towards the next one ended.
    enum class ScanEnd
    {
        Signal,
        EndOfSection,
        Train,
        Lost,
        Overflow,
    };
    // Walks ahead, starting as if come from `previous`, to the first signal
    // facing the same way that is neither a repeater nor distant-only; its
    // position goes to `found`.
    ScanEnd ScanToNextSignal(std::array<float, 2> previous, std::array<float, 2>& found) const;
    // The track circuit of an automatic signal: clears it when the line up
    // to the next signal is free.
    void ScanTrackCircuit();
    void UpdateTrackCircuit();
    // Simulated seconds one periodic update stands for.
    void RunPeriodicUpdate(int secondsPerStep);
    // The update that stands for no simulated time: the aspect worked out
    // from the signals ahead, the countdowns left alone, and no route held
    // by a controlled signal at danger.
    void SettleWithoutTime();
    void RecheckRouteAfterLoad();
    // A semaphore distant arm shows caution until the signals ahead are off
    // up to the end of the section.
    void UpdateDistantArm();
    // Off, or for a semaphore within a section, whether the signals ahead
    // are off up to the end of the section.
    bool IsSectionClearAhead() const;
    // Trains still to be held; the track circuit counts releases.
    int GetHoldCount() const { return holdCount_; }
    void ResetHoldCount() { holdCount_ = 0; }
    void AddRelease() { ++holdCount_; }
    int GetPassCountdown() const { return passCountdown_; }
    void SetPassCountdown(int seconds) { passCountdown_ = static_cast<std::uint8_t>(seconds); }
    void ClearPassCountdown() { passCountdown_ = 0; }
    int GetLockThrough() const { return lockThrough_; }
    void SetLockThrough(int value) { lockThrough_ = value; }
    void SetManualControl(int value) { manualControl_ = value; }
    bool IsManualControl() const { return manualControl_ != 0; }
    void SetLeverFrame(cLeverFrame* frame) { leverFrame_ = frame; }
    cLeverFrame* GetLeverFrame() const { return leverFrame_; }
    bool IsFrameWorked() const { return frameWorked_ != 0; }
    void SetFrameWorked(bool worked) { frameWorked_ = worked ? 1 : 0; }
    const std::string& GetRouteName() const { return routeName_; }
    void SetRouteName(const std::string& name) { routeName_ = name; }
    std::string GetRouteLabel() const { return routeLabel_; }
    // Metres per second.
    float GetRouteLimit() const;
    void SetRouteLimitMph(float mph) { routeLimit_ = mph; }
    void GetNextSignalPosition(float& x, float& y) const;
    // Also the stop target the trains are given.
    void SetNextSignalPosition(float x, float y);
    void GetStopTarget(float& x, float& y) const;
    // Index 0 or 1; others are ignored.
    void SetJunctionMark(int index, float x, float y);
    bool HasJunctionMark(int index) const { return junctionMarkSet_[index & 1] != 0; }
    std::array<float, 2> GetJunctionMark(int index) const { return junctionMarks_[index & 1]; }
    // The signal (or barrier) this one works with, in whole metres; (0, 0)
    // for none.
    void SetInterlockPosition(std::uint16_t x, std::uint16_t y) { linkedSignal_ = {x, y}; }
    std::array<std::uint16_t, 2> GetInterlockPosition() const { return linkedSignal_; }
    CTrain* GetRoutedTrain() const { return routedTrain_; }
    // The first link at the signal's node on its own end, or on the other.
    cLink* GetExitLink(bool own) const;
    void AddPanel(cPanel* panel);
    bool IsOnPanel() const { return !panels_.empty(); }
    // Up to MaxRoutePoints; those beyond are not kept. Ignored at the
    // signal's own position.
    void AddRoutePoint(float x, float y);
    const std::vector<std::array<float, 2>>& GetRoutePoints() const { return routePoints_; }
    bool NeedsRecheckAfterLoad() const { return recheckAfterLoad_ != 0; }

    const std::string& GetName() const { return id_; }
    void SetName(const std::string& id) { id_ = id; }

    // Drawing.
    int GetLastLampState() const { return lastLampState_; }
    // Values scripts set for a lamp (flash, red, green, blue from the top
    // byte down) or an arm (whole degrees, 0 to 359) of that ID.
    // ID 0 is never kept.
    void SetLampOverride(int id, std::uint32_t value);
    // The lamp or arm shows its own state again.
    void ClearLampOverride(int id);
    const std::vector<std::pair<int, std::uint32_t>>& GetLampOverrides() const { return lampOverrides_; }
    // Draws the signal, refreshes its lamps when its aspect changed and
    // draws its AWS ramp. See draw/SignalDrawing.cpp.
    void Render(const SignalDrawContext& context);
    // The option letters the view shows beside the signal.
    std::string FlagLabel() const;
    // The AWS ramp the layout places its ramp distance ahead of the signal:
    // where, and its scenery model; none without that model.
    struct AwsRampPlacement
    {
        float x = 0.0f;
        float y = 0.0f;
        float height = 0.0f;
        double heading = 0.0;
        cLibraryEntry* model = nullptr;
    };
    AwsRampPlacement PlaceAwsRamp() const;

protected:
    // The view lets the train it follows pass signals unseen.
    static bool IsGhostOf(const LayoutView* view, const CTrain& train);
    // The node within 2.0 of (x, y).
    cNode* NodeAt(float x, float y) const;
    // The first signal feature at the node within 2.0 of (x, y).
    cSignal* SignalAt(float x, float y) const;
    // Releases the link from the node at `from` toward `to` when this signal
    // holds it.
    void ReleaseLinkToward(float fromX, float fromY, float toX, float toY);
    void SetRouteNameFor(const std::string& routeName, const CTrain* train);
    // The route was set for another train, still on the layout and not yet
    // past the signal, that stands nearer to it than `train`.
    bool IsSetForATrainNearer(const CTrain* train) const;
    // Block working toward `next`, whose lever frame works it: offers the
    // train, or sees whether an earlier offer was taken up; true when the
    // route may go on.
    bool OfferBlock(cSignal& next, const std::string& routeName, CTrain* train);
    // From the signal along its direction up to the next stop signal: no
    // train stands in the block and no signal beyond holds a route into it.
    bool IsBlockSectionFree(CTrain* train) const;
    // A train passed the signal: it leaves the block section its register
    // binding names, and enters the next one a box keeps.
    void RecordPassingInRegisters(CTrain& train);
    bool HasBit(std::uint16_t bit) const { return (GetAspect() & bit) != 0; }
    void SetBit(std::uint16_t bit, bool set);
    void ClearBit(std::uint16_t bit) { SetBit(bit, false); }
    void ClearSectionWhenDistantOnly();
    // A controlled signal loaded on drops its route; one loaded off checks
    // its route at the next update.
    void FinishLoading();
    void LoadScript(const std::string& name, const std::string& text);
    void TransferRouteState(platform::Archive& archive, bool dynamic);
    void TransferType(platform::Archive& archive);
    void DrawAwsRamp(const SignalDrawContext& context);

    // The option members of the flags word, from its lowest bit up.
    static const std::array<std::int32_t cSignal::*, 16> FlagMembers;

    std::uint8_t aspectLow_ = 0;
    std::uint8_t aspectHigh_ = 0;
    int lastLampState_ = LampRefresh;
    // AWS ramp position, height and heading; the first is below 0 while the
    // cache must be rebuilt.
    std::array<float, 4> awsRampCache_{-1.0f, 0.0f, 0.0f, 0.0f};
    cLibraryEntry* awsRampModel_ = nullptr;
    std::int32_t defaultType_ = 0;
    const cSignalType* type_ = nullptr;
    // The name of the type the signal shows when not the default; kept when
    // the library has no type of that name.
    std::string wantedType_;
    std::array<std::int32_t, 2> junctionMarkSet_{};
    std::array<std::array<float, 2>, 2> junctionMarks_{};
    std::int32_t frameWorked_ = 0;
    std::int32_t awsRamp_ = 0;
    std::int32_t permissive_ = 0;
    std::int32_t trafficLight_ = 0;
    std::int32_t linkWithTrackCircuit_ = 0;
    std::int32_t blockIntermediate_ = 0;
    std::int32_t approachControl_ = 0;
    std::int32_t approachShunt_ = 0;
    std::int32_t approachJunction_ = 0;
    std::uint8_t trafficLightPhase_ = 0;
    std::string id_;
    std::array<float, 10> modelPartValues_{};
    std::unique_ptr<cScript> script_;
    std::string ownScript_;
    std::vector<cPanel*> panels_;
    std::vector<std::pair<int, std::uint32_t>> lampOverrides_;
    std::array<float, 10> armAngles_{};
    // The arms are drawn at the angle kept in the first slot of armAngles_.
    bool armsFrozen_ = false;
    CTrain* routedTrain_ = nullptr;
    std::int32_t shuntSignal_ = 0;
    std::int32_t hidden_ = 0;
    std::int32_t lockThrough_ = 0;
    std::int32_t stop_ = 1;
    std::int32_t distant_ = 1;
    std::int32_t repeater_ = 0;
    std::int32_t semaphore_ = 0;
    std::int32_t k3Exempt_ = 0;
    std::int32_t fourAspect_ = 0;
    std::array<float, 2> nextSignal_{};
    std::array<float, 2> stopTarget_{};
    std::int32_t controlled_ = 0;
    std::string routeName_;
    // The route name the train carries on past the next signal, once the
    // route-change and increment features of this route have rewritten it;
    // empty while no route to a next signal is set.
    std::string routeNameBeyond_;
    std::int32_t routeTimeout_ = 0;
    std::int32_t hold_ = 0;
    std::int8_t blockOfferMinute_ = -1;
    std::int32_t holdCount_ = 0;
    std::int32_t trainPassed_ = 0;
    std::int32_t recheckAfterLoad_ = 0;
    std::int32_t manualControl_ = 0;
    std::int32_t section_ = 1;
    cLeverFrame* leverFrame_ = nullptr;
    float routeLimit_ = 0.0f;
    std::string routeLabel_;
    std::string tagMapping_;
    std::uint8_t passCountdown_ = 0;
    std::vector<std::array<float, 2>> routePoints_;
    // No role in the signal; kept as stored.
    std::uint16_t reservedWord_ = 0;
    std::array<std::uint16_t, 2> linkedSignal_{};
};
