#pragma once

#include "app/DrawnObject.h"
#include "features/Feature.h"
#include "features/TurnTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class cLibraryEntry;
class cNode;
class xDirectX;
class xObject;

// What the roundhouse's page shows and edits.
struct RoundHousePage
{
    int updn = 0;
    std::string label;
    int numberOfRoads = 0;
    float roadLength = 0.0f;
    float alpha = 0.0f;
    float spacing = 0.0f;
    std::string turntableLabel;
    std::string trackType;
    bool ohle = false;
    bool leaveForwards = false;
    std::string exceptionList;
    bool remove = false;
};

// An engine shed round a turntable at the node where its approach track
// ends. Up to 32 roads radiate from the centre at a fixed spacing. A train
// that arrives in the roundhouse's direction and passes its route filter is
// taken off the track, driven onto the table, turned to a free road and
// parked there. A parked train that becomes ready to run again is taken out,
// turned (round, when its locomotive would otherwise face the wrong way) and
// handed back to the track at the approach node. Only one train moves at a
// time; the roundhouse moves it frame by frame itself.
class cRoundHouse : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    static constexpr int MaxRoads = 32;

    // The movement's states.
    enum State : std::int32_t
    {
        Idle = 0,
        Spare = 1,
        TurningHome = 2,
        DrivingOnTable = 4,
        PausingOnTable = 5,
        TurningToRoad = 6,
        PausingAtRoad = 7,
        DrivingIntoRoad = 8,
        TurningToLeaver = 9,
        DrivingOutOfRoad = 10,
        TurningHalfRound = 12,
        TurningBackToReverse = 14,
        LettingTrainClear = 15,
        HandingBack = 16,
    };

    explicit cRoundHouse(cTrackDoc* document);
    ~cRoundHouse() override;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Finds the parked trains again after a load; answers 0.
    int Connect() override;
    // 1 when the train is taken in.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // Trains the filter lets through are asked to stop at the centre.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;
    // Lets a ready train leave, then moves the train being served.
    void Tick(LayoutView* view, float elapsedSeconds) override;
    void ForgetTrain(CTrain* train) override;
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    // Draws the turntable at its angle, then the roads and, with OHLE, the
    // wires over them, each turned to its road (features/draw/).
    void Render(LayoutView* view, xDirectX* device, cNode* node);

    // Asked before a route into the roundhouse is set: 1 refuses it (a train
    // is moving, no road is free, or the table is not at rest, which then
    // turns home).
    int PrepareToAccept();
    // Puts every vehicle of the served road's train on the line through the
    // centre at the table's angle.
    void PlaceTrainInRoad(int road);

    RoundHousePage& AddPage();
    // Answers whether the page asked for the roundhouse to be removed.
    bool ClosePage(bool ok);

    // Radians: the direction road `road` leaves the centre in.
    double GetRoadDirection(int road) const;
    CTrain* GetRoadTrain(int road) const;
    std::int32_t GetState() const { return state_; }
    std::int32_t GetCurrentRoad() const { return currentRoad_; }
    std::int32_t GetNextRoad() const { return nextRoad_; }
    // Radians, from the approach heading.
    float GetAngle() const { return angle_; }
    float GetTravelOffset() const { return travelOffset_; }
    int GetNumberOfRoads() const { return numberOfRoads_; }
    float GetRoadLength() const { return roadLength_; }
    float GetAlpha() const { return alpha_; }
    float GetSpacing() const { return spacing_; }
    bool HasOhle() const { return ohle_ != 0; }
    bool LeavesForwards() const { return leaveForwards_ != 0; }
    const std::string& GetExceptionList() const { return exceptionList_; }
    const std::string& GetTrackType() const { return trackType_; }
    const std::string& GetTurntableLabel() const { return turntableLabel_; }

private:
    cNode* ApproachNode() const;
    // No train on the approach node's links and no route over them.
    bool IsExitFree() const;
    // The line out is clear up to the first signal, which takes a route for
    // the train.
    bool IsWayOutOpen(CTrain& train) const;
    void CheckDepartures();
    // Metres a second while driving into or out of a road: slow at the
    // table and at the road's end, faster between.
    float TravelSpeed() const;
    // Drives the served train along its road towards a point `distance`
    // metres away, its travel offset changing by `sense` (-1 into the road,
    // 1 out); the speed is taken afresh each view tick as it changes along
    // the road. Answers whether the train gets there.
    bool DriveInRoad(CTrain& train, float distance, float sense, float& seconds);
    // Runs the current state within the `seconds` left of the tick, leaving
    // in them what a state that ended did not need; answers whether the
    // table or the train moved. `train` is the served road's, none only
    // while the table turns home or the exit clears.
    bool Advance(CTrain* train, float& seconds);
    // The state after a leaving train has reached the table: turned back to
    // reverse it, or half round.
    State ChooseLeavingTurn(CTrain& train) const;
    void ParkTrain(CTrain& train);
    void HandBack();
    // The render objects of one road and of the wire over it, from the
    // table's edge to the road's end; drawn once per road.
    void BuildRoadObject(xDirectX& device);

    std::unique_ptr<RoundHousePage> openPage_;
    std::int32_t state_ = Idle;
    // The head of the train in each road; none when the road is free.
    std::array<CTrain*, MaxRoads> roads_{};
    float timer_ = 0.0f;
    // Radians, from the approach heading.
    float angle_ = 0.0f;
    // Of the approach node.
    float heading_ = 0.0f;
    std::int32_t currentRoad_ = -1;
    std::int32_t nextRoad_ = 0;
    std::int32_t numberOfRoads_ = 8;
    float roadLength_ = 20.0f;
    // Degrees: the angle of road 0, and between neighbouring roads.
    float alpha_ = -100.0f;
    float spacing_ = 30.0f;
    std::uint8_t ohle_ = 0;
    std::uint8_t leaveForwards_ = 0;
    // Routes that leave the other way round than leaveForwards_ says.
    std::string exceptionList_;
    // Of the moving train's middle along its line through the centre: 0 at
    // the centre, negative towards the road.
    float travelOffset_ = 0.0f;
    std::string trackType_ = "STDGGE";
    std::string turntableLabel_ = DefaultDeckModel;
    // The scenery model named by the turntable label; none until found.
    cLibraryEntry* turntableModel_ = nullptr;
    DrawnPtr<xObject> roadsObject_;
    DrawnPtr<xObject> wiresObject_;
};
