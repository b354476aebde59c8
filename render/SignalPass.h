#pragma once

#include "signalling/draw/SignalLampDrawing.h"

#include <cstdint>
#include <vector>

class CTrackView;
class cFeature;

// The signals of the frame: every active signal and point indicator of the
// layout draws its type's body, lamps and arms, its option letters and its
// AWS ramp; the signal decides for itself whether it is within the signals'
// drawing range, which may reach beyond the track's, and can be seen.
class SignalPass
{
public:
    void Render(CTrackView& view, const std::vector<cFeature*>& activeFeatures);

private:
    // Made once for each lamp definition and kept while the device lives
    // and the signal type list is not loaded anew: the definitions of a new
    // list may take the addresses of the old ones.
    SignalLampSymbols symbols_;
    std::uint32_t symbolsGeneration_ = 0;
};
