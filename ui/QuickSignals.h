#pragma once

#include <array>
#include <string>

class cNode;
class cTrackDoc;

// The spacing "Quick Sigs" offers first, in metres.
inline constexpr float QuickSignalSpacing = 1000.0f;

// Signals the line on from the signal at `start`, in its direction: a new
// signal of the type `typeName` stands at the first node beyond each
// `spacing` metres, counted from the last signal. The walk ends at a dead
// end, at points and at a node that already has a signal. Answers the
// position of the last node visited.
std::array<float, 2> PlaceQuickSignals(cTrackDoc& document, cNode& start, const std::string& typeName,
                                       float spacing);
