#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>

class xDirectX;

// The scenery model a turntable's deck is drawn with unless a roundhouse
// names another.
inline constexpr const char* DefaultDeckModel = "turntable";

// What the turntable's page edits besides the common ones.
struct TurnTablePage
{
    int updn = 0;
    bool remove = false;
};

// A turntable at a track node. A train that arrives in its direction and
// passes its route filter is taken off the track, driven on until its middle
// is at the centre, turned through half a revolution and handed back to the
// track at the same node, facing the way it came. The table always turns
// the same way: from 0 to half a turn, then on round to 0.
class cTurnTable : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    enum State : std::int32_t
    {
        Idle = 0,
        DrivingOn = 2,
        Pausing = 3,
        TurningToHalf = 4,
        TurningToWhole = 5,
        HandingBack = 6,
    };

    explicit cTurnTable(cTrackDoc* document);
    ~cTurnTable() override;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // After a load: takes up the train the record brought, found again among
    // the document's trains, and the node's heading; answers 1.
    int Connect() override;
    // 1 when the train is taken on.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // Trains the filter lets through are asked to stop at the centre.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;
    void Tick(LayoutView* view, float elapsedSeconds) override;
    void ForgetTrain(CTrain* train) override;
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    // The deck, turned to the table's angle (features/draw/).
    void Render(LayoutView* view, xDirectX* device, cNode* node);

    TurnTablePage& AddPage();
    // Answers whether the page asked for the table to be removed.
    bool ClosePage(bool ok);

    void PlaceTrainOnTable();
    // Holding a train: route setting ends no route here meanwhile.
    bool IsBusy() const { return train_ != nullptr; }
    CTrain* GetTrain() const { return train_; }
    std::int32_t GetState() const { return state_; }
    // Radians.
    float GetAngle() const { return angle_; }
    float GetTravelOffset() const { return travelOffset_; }
    float GetTimer() const { return timer_; }

private:
    void HandBack();
    // The document's train the stored record describes; none when the
    // document has no such train.
    CTrain* FindStoredTrain() const;

    std::unique_ptr<TurnTablePage> openPage_;
    // The head of the train on the table.
    CTrain* train_ = nullptr;
    // Seconds of the pause before turning.
    float timer_ = 0.0f;
    float angle_ = 0.0f;
    // The node's.
    float heading_ = 0.0f;
    // Of the train's middle from the centre, along the table.
    float travelOffset_ = 0.0f;
    std::int32_t state_ = Idle;
    // The record of the train on the table as a load read it, until Connect
    // finds the document's own copy of that train.
    std::unique_ptr<CTrain> storedTrain_;
};
