#pragma once

#include "features/DepartureHeadway.h"
#include "features/Feature.h"

#include <cstdint>
#include <string>

// A reverser: trains that the route filter lets through stop at its node,
// wait, and change direction, the last vehicle becoming the head. Like a
// stop it shows approaching trains a speed target of 0, tells a train where
// it is, gives the arrival effects, and can keep departures a fixed number of
// minutes apart together with a linked stop or reverser. Nobody reverses a
// train driven from its cab: the driver is told to.
class cReverse : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    static constexpr std::int16_t DefaultDwell = 30;

    // Takes the name of the nearest place as its label.
    cReverse(cTrackDoc* document, float x, float y);
    cReverse(cTrackDoc* document, ReadingRecord);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void WriteFeatureXmlEnd(std::string& output) override;
    void ReadXml(const cXmlNode& element) override;
    bool IsEqual(cFeature& other) override;
    // A target of 0 at the reverser.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    // The arrival: location, arrival effects, and the halt for the dwell or
    // until the headway departure time.
    void StopTrain(CTrain* train);
    void SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn);
    // Asked by a road vehicle's look-ahead at the end of its road. No lane
    // beside the vehicle's is ever offered for the turn, so the answer is
    // always no and the vehicle is not turned.
    bool TurnsRoadVehicle(const CTrain* vehicle) const;

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    // The values the reverser's page edits besides the common ones.
    std::int16_t GetDwell() const { return dwell_; }
    void SetDwell(std::int16_t seconds) { dwell_ = seconds; }
    const DepartureHeadway& GetHeadway() const { return headway_; }
    void SetLinkedPosition(std::int16_t x, std::int16_t y);
    // An empty label becomes the name of the place nearest to the reverser,
    // as the page shows it.
    void CompleteLabel();

private:
    void HaltForHeadway(CTrain& train);

    // The reverser takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    // Negative: headway mode with -dwell minutes between departures.
    std::int16_t dwell_ = DefaultDwell;
    DepartureHeadway headway_;
};
