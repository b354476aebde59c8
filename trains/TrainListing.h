#pragma once

#include <string>

class CTrain;
class cTrackDoc;

// The train's line of the layout's train listing, appended to `text`: the
// first seven characters of its route, its number, and its state (its start
// time, "Trn", "  ---" at a signal that keeps held trains from counting as
// stuck, "held since hh:mm" once stopped long) or, running, its speed in the
// layout's unit; each followed by a tab. The train the view follows starts
// on a line of its own. Stabled trains, trains kept out of the roster and
// the route "~" give no line. A running train's stopped count starts again.
void AppendListingLine(CTrain& train, std::string& text);

// Every train of the layout listed so, in the layout's order.
std::string ListTrains(cTrackDoc& document);
