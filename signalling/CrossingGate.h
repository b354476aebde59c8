#pragma once

#include "signalling/Signal.h"

#include <cstdint>
#include <string>

// The barrier of a level crossing on one road node: a signal that road
// vehicles obey and whose model's first moving part shows the barrier at
// the angle its crossing writes every frame. Gates belong to their crossing,
// which puts them on the road nodes each time the layout is connected; a
// gate record found in a stored node chain is read and dropped.
class cCrossingGate : public cSignal
{
public:
    static const platform::RuntimeClass Class;

    // Joins the node at (x, y) like any signal, without the layout's default
    // type or an AWS ramp, showing the left or the right gate model.
    cCrossingGate(cTrackDoc* document, float x, float y, int rightSide);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // A gate stores nothing of its own.
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // Turns the barrier to the opening angle before the signal is drawn.
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;

    // A model no signal type carries leaves the gate without one.
    void SetModel(const std::string& name);
    int IsRightSide() const { return rightSide_; }
    // Whole degrees: 0 down, 90 up.
    int GetOpeningAngle() const { return openingAngle_; }
    void SetOpeningAngle(int degrees) { openingAngle_ = degrees; }
    // Radians of the barrier's turn as drawn.
    float GetBarrierRotation() const { return armAngles_[0]; }

    static constexpr const char* LeftModel = "CrossingGate";
    static constexpr const char* RightModel = "CrossingGateR";

private:
    std::int32_t openingAngle_ = 0;
    std::int32_t rightSide_ = 0;
};
