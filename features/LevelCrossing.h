#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cLink;
class cNode;

// What the level crossing's page shows and edits.
struct LevelCrossingPage
{
    std::string leftModel;
    std::string rightModel;
    bool interlockWithSignals = true;
    double approachDistance = 0.0;
    double trackSpacing = 0.0;
    double roadSpacing = 0.0;
    bool remove = false;
};

// A level crossing on a road node. Connecting it walks the road from its
// node, collects the road links that cross track, the track links they
// cross and the parallel road lanes, and puts a crossing gate on every road
// node it meets. Every frame it decides whether the road must close (a
// train near, or in interlocked mode a route or a train on the crossing),
// turns the barriers towards down or up at 10 degrees a second and sets the
// gates' aspects so that road vehicles stop at closed gates.
class cLevelCrossing : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    static constexpr float DefaultApproachDistance = 500.0f;
    // The approach distances a crossing keeps from its record and its page.
    // Far larger, the walk's sum of link lengths would stop growing, and a
    // walk round a loop of track would never end.
    static constexpr float MostApproachDistance = 10000.0f;
    static constexpr float DefaultSpacing = 4.0f;
    // Barrier angles in degrees.
    static constexpr float BarrierDown = 0.0f;
    static constexpr float BarrierUp = 90.0f;

    cLevelCrossing(cTrackDoc* document, float x, float y);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Builds the crossing and its gates; answers 1, also when no node is
    // there to build on. The warning starts afresh, unless the crossing was
    // just read from a layout: then it goes on as it was saved.
    int Connect() override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // The barrier angle.
    void SerializeLinks(platform::Archive& archive, cTrackDoc* document) override;
    // Counts the seconds the road has been open and the warning down. The
    // update the loader gives a crossing it has just read counts nothing:
    // the layout holds the counts of the second it was saved in.
    void PeriodicUpdate(LayoutView* view) override;
    // Decides, moves the barriers and sets the gates.
    void Tick(LayoutView* view, float elapsedSeconds) override;

    // Signalling asks the crossing to close for a route; refused while a
    // road vehicle is on the crossing, and 0 asks nothing.
    void RequestClose(std::int32_t value);

    // The page: made from the crossing's values; closing it with OK takes
    // them back and gives every gate its side's model. Answers whether the
    // page asked for the crossing to be removed.
    LevelCrossingPage& AddPage();
    LevelCrossingPage* GetOpenPage() const { return openPage_.get(); }
    bool ClosePage(bool ok);

    float GetGateAngle() const { return gateAngle_; }
    bool IsRoadOpen() const { return roadOpen_ != 0; }
    int GetWarningCountdown() const { return warningCountdown_; }
    int GetOpenCounter() const { return openCounter_; }
    std::int32_t GetCloseRequest() const { return closeRequest_; }
    bool IsInterlocked() const { return interlockWithSignals_ != 0; }
    void SetInterlocked(bool interlocked) { interlockWithSignals_ = interlocked ? 1 : 0; }
    float GetApproachDistance() const { return approachDistance_; }
    void SetApproachDistance(float metres) { approachDistance_ = metres; }
    const std::string& GetLeftModel() const { return leftModel_; }
    const std::string& GetRightModel() const { return rightModel_; }
    float GetTrackSpacing() const { return trackSpacing_; }
    float GetRoadSpacing() const { return roadSpacing_; }
    void SetRoadSpacing(float metres) { roadSpacing_ = metres; }
    const std::vector<cLink*>& GetCrossingLinks() const { return crossingLinks_; }
    const std::vector<cLink*>& GetRoadLinks() const { return roadLinks_; }
    const std::vector<cNode*>& GetGateNodes() const { return gateNodes_; }

private:
    // Interlocked mode: trains on the crossing, routes over it and the close
    // request close the road; a road vehicle on it keeps it open.
    void DecideInterlocked();
    // Automatic mode: a train within the approach distance closes the road.
    void DecideAutomatic();
    bool IsTrainApproaching(cLink* link, cNode* node) const;
    // The warning starts when an open road closes.
    void CloseRoad(bool wasOpen);
    void MoveBarriers(LayoutView* view, float elapsedSeconds);
    void ReserveRoad();
    void SetGates();
    void ApplyGateModels();

    std::unique_ptr<LevelCrossingPage> openPage_;
    std::int32_t roadOpen_ = 0;
    std::int32_t roadReserved_ = 0;
    std::int32_t closeRequest_ = 0;
    // Seconds, up to a limit.
    std::int32_t openCounter_ = 0;
    std::int32_t interlockWithSignals_ = 1;
    std::string leftModel_;
    std::string rightModel_;
    // Seconds of warning before the barriers start to fall.
    std::int32_t warningCountdown_ = 0;
    float approachDistance_ = DefaultApproachDistance;
    float gateAngle_ = BarrierDown;
    // Stored and edited only.
    float trackSpacing_ = DefaultSpacing;
    // How far aside parallel lanes of the road are looked for.
    float roadSpacing_ = DefaultSpacing;
    // The crossing owns none of these.
    std::vector<cLink*> crossingLinks_;
    std::vector<cLink*> roadLinks_;
    std::vector<cNode*> gateNodes_;
    // Set when the running state has been read from a layout, until the
    // next periodic update.
    bool stateAsRead_ = false;
};
