#pragma once

#include "features/Feature.h"

// The lever frame of a signal box. It stands in no node's chain: the
// document's active-feature list owns it.
class cLeverFrame : public cFeature
{
public:
    cLeverFrame(cTrackDoc* document, float x, float y);
};
