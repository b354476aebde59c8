#pragma once

#include "features/Feature.h"

// The barrier of a level crossing on one road node. Gates belong to their
// crossing, which puts them on the road nodes each time the layout is
// connected; a gate found by itself in a stored node chain is read and
// dropped.
class cCrossingGate : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    cCrossingGate(cTrackDoc* document, float x, float y, int rightSide);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // A gate stores nothing of its own.
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    int IsRightSide() const { return rightSide_; }

private:
    std::int32_t rightSide_ = 0;
};
