/*
 * Carries out the statements a script addresses to its document. RunDocumentMethod picks the case
 * by the statement's method code and takes the argument text from slot 1, handing the longer cases
 * to the helpers above it. Working out an argument can end the script, so each case that evaluates
 * one checks for that before it touches the layout. Clearing, loading and merging are only queued
 * on the document; the other cases call the document or the script's view directly.
 */
#include "app/AreaOperation.h"
#include "app/Cell.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "script/ObjectMethods.h"
#include "script/Script.h"
#include "script/ScriptStatement.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{

namespace DocumentMethod
{
constexpr int ClearAll = 22;
constexpr int Merge = 23;
constexpr int Triangulate = 24;
constexpr int SetSaveTriangles = 25;
constexpr int BuildLink = 26;
constexpr int LinkNodes = 27;
constexpr int DeleteFeature = 28;
constexpr int Load = 29;
constexpr int RunGlobalScripts = 30;
constexpr int SetTrackType = 31;
constexpr int SetDefaultTrackType = 32;
constexpr int DeleteNode = 33;
// 34 has no constant here: a statement with that code reaches the default case and does nothing.
constexpr int SetTime = 35;
} // namespace DocumentMethod

// Load and merge name a layout file; what the file holds is checked by the
// loading itself, once the step is over.
void QueueLayoutFile(cTrackDoc& document, LayoutCommandQueue::Kind kind, const std::string& path)
{
    // With an error code the file test returns false instead of throwing, so a path that cannot be
    // examined is reported like one that does not exist.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
    {
        ReportScriptError("Layout file not found: " + path);
        return;
    }
    document.GetLayoutCommands().Push({kind, path});
}

// Each end within ScriptNodeRadius of a node moves onto that node and takes its height; an end
// with no node near stays at the given point with height 0. So 100, 200 far from any node becomes
// (100, 200, 0).
void LayLinkBetweenNodes(cTrackDoc& document, const LayoutView& view, MethodArguments& arguments)
{
    float x1 = static_cast<float>(arguments.Int(0));
    float y1 = static_cast<float>(arguments.Int(1));
    float x2 = static_cast<float>(arguments.Int(2));
    float y2 = static_cast<float>(arguments.Int(3));
    // One check after the last read covers all four arguments; nothing is looked up or laid for a
    // script that has ended.
    if (arguments.Ended())
        return;
    float z1 = 0.0f;
    float z2 = 0.0f;
    if (const cNode* node = document.FindNearestNode(x1, y1, ScriptNodeRadius))
        node->GetPosition(x1, y1, z1);
    if (const cNode* node = document.FindNearestNode(x2, y2, ScriptNodeRadius))
        node->GetPosition(x2, y2, z2);
    document.LayLink(x1, y1, z1, x2, y2, z2, view.GetTrackLayingSettings(), false);
}

void DeleteFirstFeature(cTrackDoc& document, MethodArguments& arguments)
{
    const std::string type = arguments.Text(0);
    const auto x = static_cast<float>(arguments.Int(1));
    const auto y = static_cast<float>(arguments.Int(2));
    if (arguments.Ended())
        return;
    cNode* node = document.FindNearestNode(x, y, ScriptNodeRadius);
    // With no node in reach the walk starts at null and nothing is deleted.
    for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature; feature = feature->GetNext())
    {
        if (feature->IsType(type))
        {
            // Leaves at once after the removal: the loop's step would otherwise ask the removed
            // feature for its successor. Further features of the same type on the node stay.
            node->RemoveFeature(feature, true);
            return;
        }
    }
}

// By a point ("x, y") or by the node's reference.
void DeleteNodeNamed(cTrackDoc& document, cScript& script, const std::string& argument)
{
    cNode* node = nullptr;
    // The comma is looked for in the text as written, before any value is put in: "12,40" is a
    // point, "57" a reference.
    if (argument.find(',') != std::string::npos)
    {
        MethodArguments arguments(script, argument, 2);
        const auto x = static_cast<float>(arguments.Float(0));
        const auto y = static_cast<float>(arguments.Float(1));
        if (arguments.Ended())
            return;
        node = document.FindNearestNode(x, y, ScriptNodeRadius);
    }
    else
    {
        // Taken before the substitution, which may end the script; the token can still be read
        // afterwards, the script perhaps not.
        const std::shared_ptr<const bool> alive = script.LifeToken();
        const std::string reference = script.SubstituteValues(argument, -1);
        if (!*alive)
            return;
        // Only the reference of a node the layout still holds names one.
        node = static_cast<cNode*>(TheScriptObjects().Find(ScriptObjects::Kind::Node,
                                                           std::strtoull(reference.c_str(), nullptr, 10)));
    }
    if (!node)
        return;
    // Nodes are deleted through the cell that covers their position, so the cell is looked up from
    // the node's own coordinates, not from the point the script gave.
    if (cCell* cell = document.GetCell(node->GetX(), node->GetY(), false))
        cell->DeleteNode(document, node);
}

void RunGlobalScriptsOverArea(cTrackDoc& document, const LayoutView& view, cScript& script)
{
    std::array<float, 4> corners = view.GetSelectionCorners();
    AreaOperation area = MakeAreaDescriptor(corners);
    area.everyCell = 1;
    // A plain pointer to the calling script: the descriptor is good for this call only and must
    // not be kept.
    area.script = &script;
    document.ApplyAreaOperation(area);
}

} // namespace

// Tells the caller whether it may go on with the script. End means the script no longer exists and
// must not be touched; failures such as a missing document, view or file still give Next, so the
// script runs on.
StatementResult RunDocumentMethod(const cScriptStatement& statement, cScript& script)
{
    using namespace DocumentMethod;
    cTrackDoc* document = script.GetDocument();
    if (!document)
    {
        ReportScriptError("Invalid use of Document.");
        return StatementResult::Next;
    }
    const std::shared_ptr<const bool> alive = script.LifeToken();
    const std::string& argument = statement.slots[1];
    // Six is the longest list any case reads, that of BuildLink. Cases that need fewer ask only
    // for the first ones.
    MethodArguments arguments(script, argument, 6);
    switch (statement.methodCode)
    {
    case ClearAll:
        document->GetLayoutCommands().Push({LayoutCommandQueue::Kind::Clear, {}});
        break;
    case Merge:
    case Load:
    {
        // The whole argument is evaluated as one string instead of going through the argument
        // list.
        const std::string path = script.EvaluateString(argument);
        if (!*alive)
            return StatementResult::End;
        QueueLayoutFile(*document,
                        statement.methodCode == Load ? LayoutCommandQueue::Kind::Load : LayoutCommandQueue::Kind::Merge,
                        path);
        break;
    }
    case Triangulate:
        document->GenerateTerrain(false, 0.0f, 0.0f);
        break;
    case SetSaveTriangles:
        document->SetStoreTerrain(1);
        break;
    case BuildLink:
        if (const LayoutView* view = ViewForScript(script))
        {
            float values[6];
            for (std::size_t index = 0; index < 6; ++index)
                values[index] = static_cast<float>(arguments.Float(index));
            // All six values are read before the check, in the order x, y, height of the first
            // end, then of the second. Unlike LinkNodes, the heights come from the script.
            if (arguments.Ended())
                return StatementResult::End;
            // Forced: the ends reuse only nodes within 0.05, and short links
            // are laid.
            document->LayLink(values[0], values[1], values[2], values[3], values[4], values[5],
                              view->GetTrackLayingSettings(), true);
        }
        break;
    case LinkNodes:
        if (const LayoutView* view = ViewForScript(script))
            LayLinkBetweenNodes(*document, *view, arguments);
        break;
    case DeleteFeature:
        DeleteFirstFeature(*document, arguments);
        break;
    case RunGlobalScripts:
        if (const LayoutView* view = ViewForScript(script))
            RunGlobalScriptsOverArea(*document, *view, script);
        break;
    case SetTrackType:
        if (LayoutView* view = ViewForScript(script))
        {
            const std::string name = arguments.Text(0);
            if (arguments.Ended())
                return StatementResult::End;
            // Changes a copy and hands it back, so the view's other settings survive. LinkNodes
            // and BuildLink read these settings, so the type holds for links laid afterwards.
            TrackLayingSettings settings = view->GetTrackLayingSettings();
            settings.trackTypeId = TrackTypeList.GetIdByName(name);
            view->SetTrackLayingSettings(settings);
        }
        break;
    case SetDefaultTrackType:
    {
        const std::string name = script.EvaluateString(argument);
        if (!*alive)
            return StatementResult::End;
        document->SetDefaultTrackType(TrackTypeList.GetIdByName(name));
        break;
    }
    case DeleteNode:
        DeleteNodeNamed(*document, script, argument);
        break;
    case SetTime:
    {
        const int hour = arguments.Int(0);
        const int minute = arguments.Int(1);
        if (arguments.Ended())
            return StatementResult::End;
        document->SetClock(hour, minute, false);
        break;
    }
    default:
        break;
    }
    // The helpers return nothing when an argument ends the script, so this last look at the token
    // is what reports it for LinkNodes, DeleteFeature, DeleteNode and RunGlobalScripts.
    return *alive ? StatementResult::Next : StatementResult::End;
}
