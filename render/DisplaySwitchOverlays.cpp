/*
 * Turns layout data into overlay labels for the view's display switches. The node function runs
 * for one node at a time and fans out to its signals and links, while the shunt function walks the
 * document's whole train list itself. Both project world positions to the screen and add a label
 * only where that succeeds.
 */
#include "render/DisplaySwitchOverlays.h"

#include "app/TrackDoc.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "render/D3DLabelList.h"
#include "render/TrackView.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <array>
#include <cmath>

namespace
{

constexpr std::uint32_t JunctionLinkColour = 0xFFFF8000;
constexpr std::uint32_t TrackSettingColour = 0xFF80FFFF;
constexpr std::uint32_t ShuntAssignmentColour = 0xFFFF80FF;
// A point found this close to a junction mark gives the line's far height.
constexpr float MarkNodeRadius = 2.0f;
// Shunt destinations float above the roofs.
constexpr float AboveVehicle = 5.0f;

void AddJunctionLinks(const cNode& node, CTrackView& view)
{
    int sx = 0, sy = 0;
    // The signal's end of every line is the node itself, so without a screen position for it no
    // mark is drawn, even one that could be projected.
    if (!view.WorldToScreen(node.GetX(), node.GetY(), node.GetHeight(), sx, sy))
        return;
    for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        const auto* signal = dynamic_cast<const cSignal*>(feature);
        if (signal == nullptr)
            continue;
        for (int mark = 0; mark < 2; ++mark)
        {
            if (!signal->HasJunctionMark(mark))
                continue;
            const std::array<float, 2> at = signal->GetJunctionMark(mark);
            // A mark stores only x and y. Its height comes from the node found beside it, or else
            // from the signal's own node: with the signal at 10 and points at 14, the line ends at
            // 14, but at 10 when no node lies within the radius.
            float height = node.GetHeight();
            if (cTrackDoc* document = view.GetDocument())
            {
                if (const cNode* points = document->FindNearestNode(at[0], at[1], MarkNodeRadius))
                    height = points->GetHeight();
            }
            int mx = 0, my = 0;
            // Skips just this mark; the signal's other mark may still have a screen position.
            if (!view.WorldToScreen(at[0], at[1], height, mx, my))
                continue;
            view.AddLabel(LineLabel(sx, sy, mx, my, JunctionLinkColour));
            view.AddLabel(TextLabel(mx, my, mark == 0 ? "J" : "J2", JunctionLinkColour));
        }
    }
}

std::string TrackSettingText(const cLink& link, float wireHeight)
{
    std::string text = TrackTypeList.GetNameById(link.GetTrackTypeId());
    // The wire height is printed to one decimal, so 4.72 reads 4.7; without overhead line the
    // value passed in is ignored.
    if (link.HasOhle())
        text += platform::Format(" %s %.1f", link.GetOhleTypeName().c_str(), double{wireHeight});
    return text;
}

void AddTrackSettingLabels(const cNode& node, CTrackView& view)
{
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            const cLink* link = node.GetLink(end, slot);
            // Each link is labelled once, from its start.
            if (link == nullptr || link->GetStartNode() != &node)
                continue;
            float x = 0, y = 0, height = 0, wireHeight = 0;
            // Half the length measured from the start node gives the middle of the track itself,
            // so the label stays on a curved link. The same call yields the rail height for
            // placing the label and the wire height for its text.
            link->PositionAtDistance(&node, link->GetLength() / 2, x, y, height, nullptr, nullptr,
                                     &wireHeight);
            int sx = 0, sy = 0;
            if (view.WorldToScreen(x, y, height, sx, sy))
                view.AddLabel(TextLabel(sx, sy, TrackSettingText(*link, wireHeight), TrackSettingColour));
        }
    }
}

} // namespace

void AddNodeSwitchOverlays(const cNode& node, CTrackView& view)
{
    const ViewOptions& options = view.GetOptions();
    if (options.signalAndPointLinks != 0)
        AddJunctionLinks(node, view);
    if (options.trackSettingLabels != 0)
        AddTrackSettingLabels(node, view);
}

void AddShuntAssignmentLabels(CTrackView& view)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr || view.GetOptions().shuntAssignmentLabels == 0)
        return;
    for (const auto& train : document->GetTrainList())
    {
        const std::string& destination = train->GetShuntDestination();
        if (destination.empty())
            continue;
        float x = 0, y = 0;
        train->GetMidPoint(x, y);
        int sx = 0, sy = 0;
        // The label sits over the train's mid point in plan, with its height taken from the
        // train's Z plus the clearance.
        if (view.WorldToScreen(x, y, train->GetZ() + AboveVehicle, sx, sy))
            view.AddLabel(TextLabel(sx, sy, destination, ShuntAssignmentColour));
    }
}
