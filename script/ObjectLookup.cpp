#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "script/ExpressionEvaluator.h"
#include "script/ObjectMethods.h"
#include "script/Script.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"

namespace
{

using Kind = ScriptObjects::Kind;

std::string Argument(const std::vector<std::string>& arguments, std::size_t index)
{
    return index < arguments.size() ? arguments[index] : std::string{};
}

double Number(const std::vector<std::string>& arguments, std::size_t index)
{
    return EvaluateFloatText(Argument(arguments, index));
}

int WholeNumber(const std::vector<std::string>& arguments, std::size_t index)
{
    std::string text = Argument(arguments, index);
    const bool quoted = text.find('"') != std::string::npos;
    return EvaluateIntText(std::move(text), quoted);
}

std::string Text(const std::vector<std::string>& arguments, std::size_t index)
{
    return EvaluateStringText(Argument(arguments, index));
}

cNode* NodeNear(cTrackDoc& document, double x, double y)
{
    return document.FindNearestNode(static_cast<float>(x), static_cast<float>(y), ScriptNodeRadius);
}

cPanel* PanelNamed(const cTrackDoc& document, const std::string& name)
{
    for (cPanel* panel = document.GetFirstPanel(); panel; panel = panel->GetNext())
    {
        // A deleted panel waits in the chain until the layout is cleared.
        if (!panel->IsTransient() && panel->GetName() == name)
            return panel;
    }
    return nullptr;
}

// The marker's nearest node, or none while the marker is not set.
cNode* NodeAtMarker(cTrackDoc& document, cScript& script, int number)
{
    const LayoutView* view = ViewForScript(script);
    if (!view)
        return nullptr;
    const std::array<float, 2> marker = view->GetMarker(number);
    return NodeNear(document, marker[0], marker[1]);
}

} // namespace

std::uint64_t LookupObject(cScript& script, std::string_view lookup, const std::vector<std::string>& arguments)
{
    cTrackDoc* document = script.GetDocument();
    if (!document)
        return 0;
    ScriptObjects& objects = TheScriptObjects();
    // The position is evaluated, so that variables give their values rather
    // than the map's corner.
    if (lookup == "s")
        return objects.IdOf(Kind::Signal,
                            FirstSignalAt(NodeNear(*document, WholeNumber(arguments, 0), WholeNumber(arguments, 1))));
    if (lookup == "si")
        return objects.IdOf(Kind::Signal, document->FindSignalByName(Text(arguments, 0)));
    // Evaluated as a signal's position is.
    if (lookup == "n")
        return objects.IdOf(Kind::Node, NodeNear(*document, Number(arguments, 0), Number(arguments, 1)));
    if (lookup == "nc")
    {
        const LayoutView* view = ViewForScript(script);
        return objects.IdOf(Kind::Node, view ? view->GetCurrentNode() : nullptr);
    }
    if (lookup == "nm" || lookup == "nn")
        return objects.IdOf(Kind::Node, NodeAtMarker(*document, script, lookup == "nm" ? 1 : 2));
    if (lookup == "p")
        return objects.IdOf(Kind::Panel, PanelNamed(*document, Text(arguments, 0)));
    // Evaluated as a signal's position is, the height too.
    if (lookup == "fl")
        return objects.IdOf(Kind::Link, document->FindLinkNearWithHeight(static_cast<float>(Number(arguments, 0)),
                                                                         static_cast<float>(Number(arguments, 1)),
                                                                         static_cast<float>(Number(arguments, 2))));
    if (lookup == "ft")
    {
        // The route runs to its first ")"; the compiler leaves the call's
        // closing parenthesis on it.
        const std::string route = Argument(arguments, 0);
        return objects.IdOf(Kind::Train, document->FindTrainByRoute(EvaluateStringText(route.substr(0, route.find(')')))));
    }
    return 0;
}
