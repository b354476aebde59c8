/*
 * Builds a layout's train listing as one string, each train in the document's list appending its
 * own part to the shared text. A running train gives its speed, and a train in another state gives
 * a field picked by a fixed order of preference. Listing also changes the trains, because a
 * running train's stopped count goes back to zero.
 */
#include "trains/TrainListing.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "trains/DisplayUnits.h"
#include "trains/Train.h"

#include <cmath>

namespace
{

constexpr std::size_t RouteWidth = 7;
constexpr int HeldAfter = 90;
constexpr float NodeReach = 2.0f;
constexpr std::int16_t ShownAsTrain = -2;

// Whether the first signal at the node near (x, y) keeps held trains from
// counting as stuck.
bool KeepsHeldTrains(cTrackDoc& document, float x, float y)
{
    cNode* node = document.FindNearestNode(x, y, NodeReach);
    if (node == nullptr)
        return false;
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (const auto* signal = dynamic_cast<const cSignal*>(feature))
            return (signal->PackFlags() & cSignal::K3ExemptFlag) != 0;
    }
    return false;
}

std::string StateField(CTrain& train, std::int16_t state)
{
    if (state == ShownAsTrain)
        return "\tTrn";
    int hour = -1;
    int minute = -1;
    train.GetStartTime(hour, minute);
    // A start time wins over the held texts below; with either part negative the choice goes on.
    if (hour >= 0 && minute >= 0)
        return platform::Format("  %02d:%02d", hour, minute);
    std::string field = platform::Format("%d", state);
    if (cTrackDoc* document = train.GetDocument())
    {
        float signalX = 0.0f;
        float signalY = 0.0f;
        train.GetStoppedSignalPos(signalX, signalY);
        if ((signalX > 0.0f && signalY > 0.0f && KeepsHeldTrains(*document, signalX, signalY)) ||
            KeepsHeldTrains(*document, train.GetX(), train.GetY()))
            field = "  ---";
    }
    // Tested last so that it replaces both the state number and the dashes: a stopped count of 91
    // reads as held since, while 90 keeps the earlier field.
    if (train.GetStoppedCount() > HeldAfter && state < CTrain::StateWaiting)
    {
        train.GetHeldSince(hour, minute);
        field = platform::Format("held since %02d:%02d", hour, minute);
    }
    return field;
}

} // namespace

void AppendListingLine(CTrain& train, std::string& text)
{
    const std::int16_t state = train.GetStateCode();
    if (train.GetRoute() == "~" || state == CTrain::StateStabled || !train.IsShownInRoster())
        return;
    if (train.IsFollowedByView())
        text += "\r\n";
    text += train.GetRoute().substr(0, RouteWidth) + "\t" + train.GetNumber() + "\t";
    if (state != CTrain::StateRunning)
    {
        text += StateField(train, state) + "\t";
        return;
    }
    train.SetStoppedCount(0);
    // A train without a document is listed in metric.
    const bool metric = train.GetDocument() == nullptr || train.GetDocument()->IsMetric() != 0;
    // The cast drops the fraction, so 59.9 is listed as 59.
    const int speed = static_cast<int>(DisplayUnits::Speed(train.GetSpeed(), metric));
    text += platform::Format(metric ? "%d kph" : "%d mph", speed) + "\t";
}

std::string ListTrains(cTrackDoc& document)
{
    std::string text;
    for (const auto& train : document.GetTrainList())
        AppendListingLine(*train, text);
    return text;
}
