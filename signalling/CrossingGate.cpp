/*
 * Makes a crossing barrier out of a signal: the constructor sets up the signal's fields and picks
 * the left or right model, and BuildGeometry turns the opening angle into the model's first arm
 * angle.
 */
#include "signalling/CrossingGate.h"

#include "library/SignalList.h"

#include <numbers>

const platform::RuntimeClass cCrossingGate::Class("cCrossingGate", 1,
                                                  []() -> platform::Serializable*
                                                  { return new cCrossingGate(nullptr, 0.0f, 0.0f, 0); });

cCrossingGate::cCrossingGate(cTrackDoc* document, float x, float y, int rightSide)
    : cSignal(document, x, y), rightSide_(rightSide)
{
    typeName_ = "Gate";
    defaultType_ = 0;
    awsRamp_ = 0;
    // The barrier keeps the angle its crossing gives it instead of following
    // the lamp script's arm states.
    armsFrozen_ = true;
    SetModel(rightSide ? RightModel : LeftModel);
}

void cCrossingGate::SerializeBody(platform::Archive&, cTrackDoc*) {}

void cCrossingGate::SetModel(const std::string& name)
{
    // The name is kept even when the list has no such type.
    wantedType_ = name;
    type_ = SignalTypeList.FindByName(name);
    ApplyType();
    ApplyTypeOptions();
}

void cCrossingGate::BuildGeometry(FeatureDrawer&, int, cNode*)
{
    if (!type_)
        return;
    const int gateFactor = type_->ResolveComponents();
    // With a factor of 1, an opening angle of 90 gives about -1.571 radians.
    armAngles_[0] = static_cast<float>(gateFactor * -std::numbers::pi * openingAngle_ / 180.0);
}
