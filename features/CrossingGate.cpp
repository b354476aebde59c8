/*
 * Sets up a crossing gate from its position and side; the document argument goes unused, so a gate
 * carries no document pointer in its base.
 */
#include "features/CrossingGate.h"

const platform::RuntimeClass cCrossingGate::Class("cCrossingGate", 1,
                                                  []() -> platform::Serializable*
                                                  { return new cCrossingGate(nullptr, 0.0f, 0.0f, 0); });

cCrossingGate::cCrossingGate(cTrackDoc*, float x, float y, int rightSide) : rightSide_(rightSide)
{
    typeName_ = "Gate";
    SetPosition(x, y);
}

void cCrossingGate::SerializeBody(platform::Archive&, cTrackDoc*) {}
