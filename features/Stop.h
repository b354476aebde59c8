#pragma once

#include "features/DepartureHeadway.h"
#include "features/Feature.h"
#include "network/NetworkPool.h"

#include <cstdint>
#include <string>

// A platform stop. Trains that the route filter lets through see it ahead as
// a speed target of 0 and, once they have reached the stopping point, wait
// there: for the dwell time with a random addition, or in headway mode
// until a departure time that keeps trains a fixed number of minutes apart.
// A train that arrives learns where it is (label and direction) and gets the
// arrival effects. The stopping point is the node itself, or lies further on
// so that the middle or the rear of the train comes to the node.
// A large layout has stops by the ten thousand, kept with its nodes.
class cStop : public cFeature, public PooledInNetwork<cStop>
{
public:
    static const platform::RuntimeClass Class;

    // Which part of the train comes to rest at the node.
    static constexpr std::int8_t StopFront = 0;
    static constexpr std::int8_t StopMid = 1;
    static constexpr std::int8_t StopRear = 2;

    static constexpr std::int32_t DefaultDwell = 15;

    // Takes the name of the nearest place as its label, and faces the other
    // way for each stop already at the node within 2.0 m.
    cStop(cTrackDoc* document, float x, float y);
    cStop(cTrackDoc* document, ReadingRecord);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void WriteFeatureXmlEnd(std::string& output) override;
    void ReadXml(const cXmlNode& element) override;
    bool IsEqual(cFeature& other) override;
    // A target of 0 at the stopping point.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    // Moves (x, y), the node's position, to where the train must halt for the
    // stop position; the walk stops half a vehicle short of a signal met on
    // the way.
    void AdjustStopPoint(CTrain* train, float& x, float& y);
    // The same for a train `trainLength` long whose front vehicle's model is
    // `headModelLength` long (0 when it has none).
    void AdjustStopPoint(float trainLength, float headModelLength, float& x, float& y);
    void SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn);

    // The values the stop's page edits besides the common ones.
    std::int32_t GetDwell() const { return dwell_; }
    void SetDwell(std::int32_t seconds) { dwell_ = seconds; }
    std::int8_t GetStopPosition() const { return stopPosition_; }
    void SetStopPosition(std::int8_t position) { stopPosition_ = position; }
    // The stop position as the page's list shows it: "Front", "Mid" or
    // "Rear", and empty for a value that is none of them.
    std::string GetStopPositionText() const;
    // "Rear" and "Mid" choose those positions, any other text the front.
    void SetStopPositionText(const std::string& text);
    // An empty label becomes the name of the place nearest to the stop, as
    // the page shows it.
    void CompleteLabel();
    const DepartureHeadway& GetHeadway() const { return headway_; }
    void SetLinkedPosition(std::int16_t x, std::int16_t y);

private:
    // The train's front vehicle has reached its stopping point: halt it.
    void HaltAtStopPoint(CTrain& head);
    void HaltForHeadway(CTrain& head);
    void HaltForDwell(CTrain& head);

    // Negative: headway mode with -dwell minutes between departures.
    std::int32_t dwell_ = DefaultDwell;
    DepartureHeadway headway_;
    // Where the train was when it last arrived with a match.
    float arrivalX_ = 0.0f;
    float arrivalY_ = 0.0f;
    std::int8_t stopPosition_ = StopFront;
};
