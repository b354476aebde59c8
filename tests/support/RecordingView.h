/*
 * Gives model code a view that draws and simulates nothing. Calls from the model end up as strings
 * in one request list, as typed lists of trains, links or places, or as plain values; the getters
 * answer from fields that a test sets beforehand. Most answers do not follow from the requests:
 * asking for a pause, for instance, does not make the view paused. Trains, nodes, links, devices
 * and sound slots are held as bare pointers, so whoever sets them keeps them alive.
 */
#pragma once

#include "app/LayoutView.h"
#include "platform/core/Strings.h"
#include "trains/SmokePuff.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The view of the model tests: it keeps what it is told, answers with what
// the test set, and records by name, oldest first, each thing it is asked to
// do: "Init", "ReleaseAll", "StopWorker", "UpdateDaylight <flag>", "Repaint",
// "InvalidateLayoutMap", "PauseSimulation", "RunSimulation",
// "SetViewCentre", "OnMove", "SelectChaseCamera", "InitD3D",
// "ClearShuntMove". Train steps are only counted.
class RecordingView final : public LayoutView
{
public:
    const std::vector<std::string>& GetRequests() const { return requests_; }
    // Lets a test drop the requests made while setting up and compare the whole list from here on.
    void ClearRequests() { requests_.clear(); }

    void Init() override
    {
        // Init ends fast forwarding, but leaves every other answer and record as it was.
        fastForwarding_ = false;
        requests_.push_back("Init");
    }
    void ReleaseAll() override { requests_.push_back("ReleaseAll"); }
    void StopWorker() override { requests_.push_back("StopWorker"); }
    void UpdateDaylight(int flag) override
    {
        requests_.push_back(platform::Format("UpdateDaylight %d", flag));
    }
    void Repaint() override { requests_.push_back("Repaint"); }
    void OnTrainStep(cNode&, int, int, float) override { ++trainSteps_; }
    // The count is never reset, so compare it before and after to measure one stretch of running.
    int GetTrainSteps() const { return trainSteps_; }

    // Pausing and running are only recorded; IsPaused keeps its answer until SetPaused is called.
    void PauseSimulation() override { requests_.push_back("PauseSimulation"); }
    void RunSimulation() override { requests_.push_back("RunSimulation"); }
    bool IsFastForwarding() const override { return fastForwarding_; }
    void SetFastForwarding(bool fastForwarding) { fastForwarding_ = fastForwarding; }
    // Ends fast forwarding as Init does, but leaves no request behind, so a test sees it through
    // IsFastForwarding.
    void EndRunAhead() override { fastForwarding_ = false; }
    bool IsAlertPopupsEnabled() const override { return alertPopups_; }
    void SetAlertPopupsEnabled(bool enabled) { alertPopups_ = enabled; }

    void SetCabInstruction(const std::string& text) override { cabInstruction_ = text; }
    const std::string& GetCabInstruction() const override { return cabInstruction_; }

    float GetSnapRadius() const override { return snapRadius_; }
    void SetSnapRadius(float radius) { snapRadius_ = radius; }

    const TrackLayingSettings& GetTrackLayingSettings() const override { return trackLayingSettings_; }
    // Stored without a request, so tests check it by reading the settings back.
    void SetTrackLayingSettings(const TrackLayingSettings& settings) override
    {
        trackLayingSettings_ = settings;
    }

    bool IsLayoutMapOpen() const override { return layoutMapOpen_; }
    void SetLayoutMapOpen(bool open) { layoutMapOpen_ = open; }
    // Recorded whether or not the map is said to be open; a caller that should skip a closed map
    // has to ask IsLayoutMapOpen itself.
    void InvalidateLayoutMap() override { requests_.push_back("InvalidateLayoutMap"); }

    void SetViewCentre(float x, float y, float height) override
    {
        // Height comes last here, whereas the camera eye has it in the middle. A centre at x 10, y
        // 20 and height 5 is kept as {10, 20, 5}.
        viewCentre_ = {x, y, height};
        requests_.push_back("SetViewCentre");
    }
    const std::array<float, 3>& GetViewCentre() const override { return viewCentre_; }
    // The arguments are dropped; only the fact and the order of the call are kept.
    void OnMove(int, int) override { requests_.push_back("OnMove"); }
    void SelectChaseCamera() override { requests_.push_back("SelectChaseCamera"); }
    void InitD3D(int) override { requests_.push_back("InitD3D"); }
    void OpenLeverFrame(cLeverFrame* frame, int mode) override
    {
        // The text tells only whether a frame was given, as in "OpenLeverFrame frame 1" or
        // "OpenLeverFrame none 0". Which frame it was comes from GetOpenedLeverFrame, which a
        // later call with null clears.
        requests_.push_back(platform::Format("OpenLeverFrame %s %d", frame != nullptr ? "frame" : "none", mode));
        openedLeverFrame_ = frame;
    }
    cLeverFrame* GetOpenedLeverFrame() const { return openedLeverFrame_; }

    // Following a train does not change the camera: IsCabCamera answers from its own flag.
    void SetFollowedTrain(CTrain* train) override { followedTrain_ = train; }
    CTrain* GetFollowedTrain() const override { return followedTrain_; }
    bool IsCabCamera() const override { return cabCamera_; }
    void SetCabCamera(bool inCab) { cabCamera_ = inCab; }

    cNode* GetCurrentNode() const override { return currentNode_; }
    void SetCurrentNode(cNode* node) { currentNode_ = node; }
    // Markers 1 and 2.
    std::array<float, 2> GetMarker(int number) const override { return markers_[number == 2 ? 1 : 0]; }
    // Number 2 selects the second marker and any other number the first, as in GetMarker, so an
    // out-of-range number never leaves the array.
    void SetMarker(int number, float x, float y) { markers_[number == 2 ? 1 : 0] = {x, y}; }
    std::array<float, 4> GetSelectionCorners() const override { return selectedArea_; }
    void SetSelectionCorners(const std::array<float, 4>& corners) { selectedArea_ = corners; }
    int GetToolMode() const override { return toolMode_; }
    // Part of the view's interface, so the model may change the mode as well as the test; neither
    // is recorded.
    void SetToolMode(int mode) override { toolMode_ = mode; }
    bool IsPaused() const override { return paused_; }
    bool IsGhostTrainMode() const override { return ghostTrainMode_; }
    void SetGhostTrainMode(bool on) { ghostTrainMode_ = on; }
    void SetPaused(bool paused) { paused_ = paused; }
    // A link reported twice is listed twice, so a test can also catch needless rebuilds.
    void RebuildLink(cLink* link) override { rebuiltLinks_.push_back(link); }
    // The links whose curve changed, in the order they were reported; taken
    // once.
    std::vector<cLink*> TakeRebuiltLinks() { return std::exchange(rebuiltLinks_, {}); }
    // The puffs trains emitted into the view.
    SmokePuffs* GetSmokePuffList() override { return &puffs_; }
    xDirectX* GetDevice() const override { return device_; }
    void SetDevice(xDirectX* device) { device_ = device; }
    // Separate from the frame sounds below: setting one leaves the other null, so a test must set
    // the one its code asks for.
    platform::sound::SoundSlots* GetSoundSlots() const override { return soundSlots_; }
    void SetSoundSlots(platform::sound::SoundSlots* slots) { soundSlots_ = slots; }
    std::array<float, 3> GetCameraEye() const override { return cameraEye_; }
    // (x, height, plan y).
    void SetCameraEye(const std::array<float, 3>& eye) { cameraEye_ = eye; }
    platform::sound::SoundSlots* GetFrameSounds() override { return frameSounds_; }
    void SetFrameSounds(platform::sound::SoundSlots* sounds) { frameSounds_ = sounds; }
    bool IsLeverFrameCamera() const override { return leverFrameCamera_; }
    void SetLeverFrameCamera(bool on) { leverFrameCamera_ = on; }
    // The places of the vehicles offered to the run-by camera, oldest first,
    // kept from the time a test asks for them: a view that kept every
    // vehicle of every tick would grow without end as trains run.
    void RecordRunbyOffers() { recordingRunbyOffers_ = true; }
    void UpdateRunbyCamera(float x, float height, float y, const void*) override
    {
        // Offers made before RecordRunbyOffers are lost. Each is kept as (x, height, y), the order
        // of the arguments.
        if (recordingRunbyOffers_)
            runbyOffers_.push_back({x, height, y});
    }
    // Empties the list but leaves recording on, so each call returns the offers since the last
    // one.
    std::vector<std::array<float, 3>> TakeRunbyOffers() { return std::exchange(runbyOffers_, {}); }
    void OnTrainReversed(CTrain* train) override { reversedTrains_.push_back(train); }
    // Unlike the lists that are taken, this one keeps growing for the life of the view.
    const std::vector<CTrain*>& GetReversedTrains() const { return reversedTrains_; }
    void OnTrainChanged(CTrain* train) override { changedTrains_.push_back(train); }
    // The exchange hands over the list and leaves an empty one, so a second call straight after
    // returns nothing.
    std::vector<CTrain*> TakeChangedTrains() { return std::exchange(changedTrains_, {}); }
    // The vehicles whose roster rows went, oldest first; taken once.
    void RemoveFromRoster(const CTrain* vehicle) override { rosterRemovals_.push_back(vehicle); }
    // The vehicles are known here by address alone; nothing in the view reads through these
    // pointers.
    std::vector<const CTrain*> TakeRosterRemovals() { return std::exchange(rosterRemovals_, {}); }
    bool IsShuntMovePending() const override { return shuntMovePending_; }
    void SetShuntMovePending(bool pending) { shuntMovePending_ = pending; }
    void ClearShuntMove() override
    {
        // Clears the flag as well as recording the call, so code that asks IsShuntMovePending
        // afterwards sees the move gone.
        shuntMovePending_ = false;
        requests_.push_back("ClearShuntMove");
    }

private:
    std::vector<std::string> requests_;
    int trainSteps_ = 0;
    bool fastForwarding_ = false;
    bool alertPopups_ = false;
    bool layoutMapOpen_ = false;
    TrackLayingSettings trackLayingSettings_;
    std::string cabInstruction_;
    std::array<float, 3> viewCentre_{};
    cLeverFrame* openedLeverFrame_ = nullptr;
    CTrain* followedTrain_ = nullptr;
    bool cabCamera_ = false;
    float snapRadius_ = 0.0f;
    cNode* currentNode_ = nullptr;
    // Both markers start at (-1, -1), and the selected area below likewise at -1 in all four
    // values, until a test sets them.
    std::array<std::array<float, 2>, 2> markers_{{{-1.0f, -1.0f}, {-1.0f, -1.0f}}};
    std::array<float, 4> selectedArea_{-1.0f, -1.0f, -1.0f, -1.0f};
    int toolMode_ = 0;
    bool paused_ = false;
    bool ghostTrainMode_ = false;
    std::vector<cLink*> rebuiltLinks_;
    SmokePuffs puffs_;
    xDirectX* device_ = nullptr;
    // Both sets of slots, like the device, are null until set, so code under test meets a view
    // without sound by default.
    platform::sound::SoundSlots* frameSounds_ = nullptr;
    platform::sound::SoundSlots* soundSlots_ = nullptr;
    std::array<float, 3> cameraEye_{};
    bool leverFrameCamera_ = false;
    bool recordingRunbyOffers_ = false;
    std::vector<std::array<float, 3>> runbyOffers_;
    std::vector<CTrain*> reversedTrains_;
    std::vector<CTrain*> changedTrains_;
    std::vector<const CTrain*> rosterRemovals_;
    bool shuntMovePending_ = false;
};
