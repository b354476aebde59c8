/*
 * Supplies the table of commands that add features, signals and point indicators to track nodes.
 * Each row joins a menu id and label to a function that runs the command and, where there is one,
 * a function that decides whether it is enabled. Running mostly works on the node near the last
 * click, while enabling looks at the selected node, so a command can be enabled and still find no
 * node; the run functions therefore check again. Most features go through PlaceAtClick, which
 * builds, attaches and marks the layout modified, and the cell editor then opens on the result.
 * Signals and point indicators attach themselves instead.
 */
#include "ui/gui/FeatureCommands.h"

#include "app/TrackDoc.h"
#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/DrvOSght.h"
#include "features/GradientBoard.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/Location.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/Reverse.h"
#include "features/RoundHouse.h"
#include "features/RouteChange.h"
#include "features/Shunt.h"
#include "features/Sink.h"
#include "features/Source.h"
#include "features/Speed.h"
#include "features/Splitter.h"
#include "features/StockChange.h"
#include "features/Stop.h"
#include "features/Tunnel.h"
#include "features/TurnTable.h"
#include "features/Uncouple.h"
#include "features/Whistle.h"
#include "network/Node.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "signalling/gui/QuickSigDialog.h"
#include "ui/QuickSignals.h"

namespace
{

using Entry = ViewCommandEntry;

// How far from a clicked position a node may lie and still be taken, for the last click and the
// one before it alike.
constexpr float NodeReach = 2.0f;

// Null when the view has no document or no node is in reach. A node from here therefore also
// proves that the document exists, and callers use the document without a second check.
cNode* NodeAtClick(const CTrackView& view)
{
    cTrackDoc* document = view.GetDocument();
    const auto& click = view.GetLastClickedPoint();
    return document != nullptr ? document->FindNearestNode(click[0], click[1], NodeReach) : nullptr;
}

// Accepts a null node and answers null for it, so callers can pass the result of a node search
// straight in.
cSignal* FirstSignal(cNode* node)
{
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        // The search ends at the first feature calling itself "signal", even if the cast then
        // gives null; later features are not tried.
        if (feature->IsType("signal"))
            return dynamic_cast<cSignal*>(feature);
    }
    return nullptr;
}

void EditCell(CTrackView& view, wxWindow* parent)
{
    RunViewCommand(ViewCommand::EditCell, view, parent);
}

// Puts the feature that `make` builds at the head of the node's chain and
// marks the layout modified; nothing is built without a node.
template <typename Make> cFeature* PlaceAtClick(CTrackView& view, cNode* node, Make&& make)
{
    // Comes before the document is used, because a missing document shows up here as a missing
    // node.
    if (node == nullptr)
        return nullptr;
    cTrackDoc& document = *view.GetDocument();
    const auto& click = view.GetLastClickedPoint();
    // The feature is given the clicked position, not the node's own; the two may differ by up to
    // NodeReach when the node was found from the click.
    cFeature* feature = make(document, click[0], click[1]);
    node->AddFeature(feature);
    document.SetModifiedFlag();
    return feature;
}

// The new feature's page opens at once; the cell's editor opens even when
// there was no node to build on.
template <typename Make> void NewFeature(CTrackView& view, wxWindow* parent, Make&& make)
{
    // The result is dropped on purpose: the editor opens either way, and that is the one
    // difference from NewFeatureAtNode.
    PlaceAtClick(view, NodeAtClick(view), make);
    EditCell(view, parent);
}

// Commands that do nothing at all without a node.
template <typename Make> void NewFeatureAtNode(CTrackView& view, wxWindow* parent, Make&& make)
{
    if (PlaceAtClick(view, NodeAtClick(view), make) != nullptr)
        EditCell(view, parent);
}

// Looks at the selected node, not at the clicked one the command may use, so it is no promise that
// the command will find a node.
void WithSelectedNode(const CTrackView& view, CommandState& state)
{
    state.enabled = view.GetCurrentNode() != nullptr;
}

bool SignalOnSelectedNode(const CTrackView& view)
{
    return FirstSignal(view.GetCurrentNode()) != nullptr;
}

// The signal at the position of the click before last, when it is
// controlled and a node is selected: "Link to new Release".
cSignal* ControlledSignalAtPreviousClick(const CTrackView& view)
{
    // Serves both the enabled state and the command itself, so the two apply the same conditions.
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr || view.GetCurrentNode() == nullptr)
        return nullptr;
    const auto& previous = view.GetPreviousClickedPoint();
    cSignal* signal = FirstSignal(document->FindNearestNode(static_cast<float>(previous[0]),
                                                            static_cast<float>(previous[1]), NodeReach));
    return signal != nullptr && signal->IsControlled() ? signal : nullptr;
}

// Starts from the signal at the clicked node, asks for a type and a spacing, and lets
// PlaceQuickSignals put the further signals along the track. Cancelling changes nothing.
void QuickSigs(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    cNode* node = NodeAtClick(view);
    // A signal here means there is a node, and so a document; both are used below without another
    // check.
    if (FirstSignal(node) == nullptr)
        return;
    dQuickSig dialog(parent, &view);
    // The dialog opens with the layout's default signal type and the standard spacing, and its
    // members hold the person's choice after OK.
    dialog.typeName = document->GetDefaultSignalType();
    dialog.spacing = QuickSignalSpacing;
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    // The position returned becomes the view's click position, so the view moves on from the
    // starting node to where the placing ended.
    const std::array<float, 2> last = PlaceQuickSignals(*document, *node, dialog.typeName, dialog.spacing);
    view.SetClickPosition(last[0], last[1]);
    view.Redraw();
}

// The run and state functions are plain function pointers, so the lambdas here must capture
// nothing. A null state function means the row sets no condition of its own. A row's make function
// picks the class and whether the clicked position matters to it: New Location Marker and New
// Route Tag both build a cLocation and differ only in its last argument, false for the marker and
// true for the tag.
constexpr Entry Entries[] = {
    // Features at the clicked node, whose pages then open.
    {FeatureCommand::NewSpeedRestriction, "New Speed Restriction", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cSpeed(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewIncrementer, "New Incrementer", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cIncrement(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewStockChange, "New Stock Change", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cStockChange(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewCombiner, "New Combiner", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cCombiner(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewLocationMarker, "New Location Marker", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cLocation(&d, x, y, false); }); },
     &WithSelectedNode},
    {FeatureCommand::NewTurntable, "New Turntable", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeatureAtNode(view, parent, [](cTrackDoc& d, float, float) { return new cTurnTable(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::SetDriveOnSight, "Set Drive on Sight", false,
     [](CTrackView& view, wxWindow* parent)
     {
         // This row has no state function, so it can be chosen with no node near the click; the
         // null result then ends it before anything is redrawn or opened.
         if (PlaceAtClick(view, NodeAtClick(view),
                          [](cTrackDoc& d, float, float) { return new cDrvOSght(&d); }) == nullptr)
             return;
         // Redrawn before the editor opens, so the view already shows the new feature behind it.
         view.Redraw();
         EditCell(view, parent);
     },
     nullptr},
    {FeatureCommand::NewStop, "New Stop", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeatureAtNode(view, parent, [](cTrackDoc& d, float x, float y) { return new cStop(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewUncouple, "New Uncouple", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cUncouple(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewRouteChange, "New Route Change", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeatureAtNode(view, parent, [](cTrackDoc& d, float, float) { return new cRouteChange(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewReversal, "New Reversal", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cReverse(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewDivider, "New Divider", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cDivider(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewPanChange, "New Pan Change", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cPanChange(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewWhistle, "New Whistle", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cWhistle(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewReflector, "New Reflector", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cReflect(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewSplitter, "New Splitter", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cSplitter(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewRouteTag, "New Route Tag", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cLocation(&d, x, y, true); }); },
     &WithSelectedNode},
    {FeatureCommand::NewGradientPost, "New Gradient Post", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float, float) { return new cGradientBoard(&d); }); },
     &WithSelectedNode},
    {FeatureCommand::NewTrainSink, "New Train Sink", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cSink(&d, x, y); }); },
     &WithSelectedNode},
    {FeatureCommand::NewTrainSource, "New Train Source", false,
     [](CTrackView& view, wxWindow* parent)
     { NewFeature(view, parent, [](cTrackDoc& d, float x, float y) { return new cSource(&d, x, y); }); },
     &WithSelectedNode},
    // These two go on the selected node itself.
    {FeatureCommand::NewTunnelMouth, "New Tunnel Mouth", false,
     [](CTrackView& view, wxWindow* parent)
     {
         // Takes the selected node, yet the tunnel still gets the position of the last click.
         // Without a selected node neither the editor nor a redraw follows.
         if (PlaceAtClick(view, view.GetCurrentNode(), [](cTrackDoc& d, float x, float y)
                          { return new cTunnel(&d, x, y); }) == nullptr)
             return;
         EditCell(view, parent);
         view.Redraw();
     },
     &WithSelectedNode},
    {FeatureCommand::NewShunt, "New Shunt", false,
     [](CTrackView& view, wxWindow* parent)
     {
         // The result is not looked at, so the editor opens here even when no node was selected,
         // unlike for the tunnel mouth above.
         PlaceAtClick(view, view.GetCurrentNode(), [](cTrackDoc& d, float, float) { return new cShunt(&d); });
         EditCell(view, parent);
     },
     &WithSelectedNode},
    // Built and shown, without a page.
    {FeatureCommand::NewLevelCrossing, "New Level Crossing", false,
     [](CTrackView& view, wxWindow*)
     {
         // Connect needs a crossing that is already in the node's chain, so it follows
         // PlaceAtClick, and it is skipped when there was no node to build on.
         if (cFeature* crossing = PlaceAtClick(view, NodeAtClick(view), [](cTrackDoc& d, float x, float y)
                                               { return new cLevelCrossing(&d, x, y); }))
             crossing->Connect();
         view.Redraw();
     },
     &WithSelectedNode},
    {FeatureCommand::NewRoundHouse, "New RoundHouse", false,
     [](CTrackView& view, wxWindow*)
     {
         // With no node in reach nothing is built and the redraw is all that happens.
         PlaceAtClick(view, NodeAtClick(view), [](cTrackDoc& d, float, float) { return new cRoundHouse(&d); });
         view.Redraw();
     },
     &WithSelectedNode},
    // Signals place themselves on the node within reach of where they are
    // made.
    {FeatureCommand::NewPointIndicator, "New Point Indicator", false,
     [](CTrackView& view, wxWindow*)
     {
         // The enabled state asks for a junction as the selected node; this only asks for some
         // node near the click.
         if (cNode* node = NodeAtClick(view))
         {
             // The pointer is not kept, since the constructor does the attaching. It gets the
             // node's own position rather than the click, so that its search for a node finds this
             // one. PlaceAtClick must not be used here, as it would attach the object a second
             // time.
             new cPointIndicator(view.GetDocument(), node->GetX(), node->GetY());
             view.GetDocument()->SetModifiedFlag();
         }
         view.Redraw();
     },
     [](const CTrackView& view, CommandState& state)
     { state.enabled = view.GetCurrentNode() != nullptr && view.GetCurrentNode()->IsJunction(); }},
    {FeatureCommand::NewSignal, "New Signal", false,
     [](CTrackView& view, wxWindow*)
     {
         // The enabled state wants a selected node that has no signal yet; the run itself does not
         // test the clicked node for one.
         if (cNode* node = NodeAtClick(view))
         {
             new cSignal(view.GetDocument(), node->GetX(), node->GetY());
             view.GetDocument()->SetModifiedFlag();
         }
         view.Redraw();
     },
     [](const CTrackView& view, CommandState& state)
     { state.enabled = view.GetCurrentNode() != nullptr && !SignalOnSelectedNode(view); }},
    {FeatureCommand::LinkToNewRelease, "Link to new Release", false,
     [](CTrackView& view, wxWindow*)
     {
         // Needs two clicks: the first on a controlled signal, the second selecting the node for
         // the release. Checked again here because the state may be older than the run, and a
         // non-null answer also proves the document and the selected node used below.
         if (ControlledSignalAtPreviousClick(view) == nullptr)
             return;
         const auto& previous = view.GetPreviousClickedPoint();
         // The release sits on the selected node but is given the signal's click position, which
         // is how it is tied to that signal.
         view.GetCurrentNode()->AddFeature(new cRelease(view.GetDocument(), static_cast<float>(previous[0]),
                                                        static_cast<float>(previous[1])));
         view.GetDocument()->SetModifiedFlag();
     },
     [](const CTrackView& view, CommandState& state)
     { state.enabled = ControlledSignalAtPreviousClick(view) != nullptr; }},
    {FeatureCommand::QuickSigs, "Quick Sigs", false, &QuickSigs,
     [](const CTrackView& view, CommandState& state) { state.enabled = SignalOnSelectedNode(view); }},
    {FeatureCommand::EditTagMapping, "Edit Tag Mapping", false,
     [](CTrackView& view, wxWindow* parent)
     {
         // With no state function on this row, a click away from any signal is caught here and
         // does nothing.
         if (cSignal* signal = FirstSignal(NodeAtClick(view)))
             signal->EditTagMapping(parent);
     },
     nullptr},
};

} // namespace

std::span<const ViewCommandEntry> FeatureCommandEntries()
{
    // The table has static storage, so the span stays good for as long as the program runs.
    return Entries;
}
