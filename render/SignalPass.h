#pragma once

#include "signalling/draw/SignalLampDrawing.h"

#include <cstdint>
#include <vector>

class CTrackView;
class cNode;

// The signals of the frame: every signal standing at a node the scene passes
// listed draws its type's body, lamps and arms, its option letters and its
// AWS ramp; the signal decides for itself whether it can be seen.
class SignalPass
{
public:
    void Render(CTrackView& view, const std::vector<cNode*>& nodes);

private:
    // Made once for each lamp definition and kept while the device lives
    // and the signal type list is not loaded anew: the definitions of a new
    // list may take the addresses of the old ones.
    SignalLampSymbols symbols_;
    std::uint32_t symbolsGeneration_ = 0;
};
