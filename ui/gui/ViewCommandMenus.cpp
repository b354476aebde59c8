#include "ui/gui/ViewCommandMenus.h"

#include "app/gui/MainFrame.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "ui/gui/FeatureCommands.h"
#include "ui/gui/SceneryToolCommands.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A separator in a list of commands.
constexpr int Separator = 0;

// The order of the main menus; menus not named here go before Help.
const char* const MenuOrder[] = {"File",  "Edit",    "View",     "Simulation", "Track", "Train",
                                 "Signals", "Features", "Scenery", "Tools",      "Help"};

// The "Train" bar and its Reverse button.
constexpr int TrainBar = 3;
constexpr int ReverseButton = 3;

void AddCommands(wxMenu& menu, std::initializer_list<int> ids)
{
    if (menu.GetMenuItemCount() > 0)
        menu.AppendSeparator();
    for (int id : ids)
    {
        if (id == Separator)
        {
            menu.AppendSeparator();
            continue;
        }
        const ViewCommandEntry* entry = FindViewCommandEntry(id);
        const wxString text = wxString::FromUTF8(entry->text);
        if (entry->checkable)
            menu.AppendCheckItem(id, text);
        else
            menu.Append(id, text);
    }
}

// The menu of that title, made (at the end) when the bar has none.
wxMenu& MenuTitled(wxMenuBar& bar, const char* title, const char* label)
{
    const int index = bar.FindMenu(title);
    if (index != wxNOT_FOUND)
        return *bar.GetMenu(static_cast<std::size_t>(index));
    auto* menu = new wxMenu;
    bar.Append(menu, label);
    return *menu;
}

void ArrangeMenus(wxMenuBar& bar)
{
    std::vector<std::pair<wxMenu*, wxString>> menus;
    while (bar.GetMenuCount() > 0)
    {
        const wxString label = bar.GetMenuLabel(0);
        menus.emplace_back(bar.Remove(0), label);
    }
    std::vector<std::pair<wxMenu*, wxString>> ordered;
    for (const char* title : MenuOrder)
    {
        for (auto& menu : menus)
        {
            if (menu.first != nullptr && wxMenuItem::GetLabelText(menu.second) == title)
            {
                ordered.push_back(menu);
                menu.first = nullptr;
            }
        }
    }
    auto help = ordered.end();
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
    {
        if (wxMenuItem::GetLabelText(it->second) == "Help")
            help = it;
    }
    const auto helpIndex = help - ordered.begin();
    for (const auto& menu : menus)
    {
        if (menu.first != nullptr)
            ordered.insert(ordered.begin() + helpIndex, menu);
    }
    for (const auto& [menu, label] : ordered)
        bar.Append(menu, label);
}

} // namespace

void InstallViewCommandMenus(CMainFrame& frame, CTrackView& view)
{
    wxMenuBar& bar = *frame.GetMenuBar();
    namespace C = EditCommand;

    AddCommands(MenuTitled(bar, "Edit", "&Edit"),
                {C::DeleteNode, C::DeleteLink, C::DeleteSceneryItem, C::DeleteText, C::ClearArea});
    AddCommands(MenuTitled(bar, "View", "&View"), {C::Labels, C::VariableLighting, C::TestLighting});
    AddCommands(MenuTitled(bar, "Simulation", "&Simulation"), {C::ClearAllRoutes});
    AddCommands(MenuTitled(bar, "Track", "&Track"),
                {C::InsertNode, C::SmoothNode, C::BlendOutNode, C::SwapTrackSide, C::ClearSection,
                 C::VerifyIntersections, Separator, C::SetMarker1, C::SetMarker2, C::GotoMarker1, C::GotoMarker2,
                 C::Straighten, Separator, C::MarkZeroPoint, C::GotoZeroPoint, C::SetHomePosition});
    AddCommands(MenuTitled(bar, "Train", "&Train"),
                {C::CloneTrain, C::IgnoreGradient, C::RecompileCurrentTrain});

    wxMenu& signals = MenuTitled(bar, "Signals", "Si&gnals");
    auto* types = new wxMenu;
    AddCommands(*types, {C::Type1, C::Type1 + 1, C::Type1 + 2, C::Type1 + 3, C::Type1 + 4});
    signals.AppendSubMenu(types, "Type");
    AddCommands(signals, {C::ReverseSignal, C::MarkJPoint, C::MarkJ2Point, C::LinkPointsMenu, Separator, C::SetAws,
                          C::ClearAws});
    namespace F = FeatureCommand;
    AddCommands(signals, {F::NewSignal, F::QuickSigs, F::NewPointIndicator});
    AddCommands(MenuTitled(bar, "Features", "F&eatures"),
                {C::LinkStopReversal, Separator, F::NewStop, F::NewReversal, F::NewSpeedRestriction,
                 F::NewLocationMarker, F::NewRouteTag, F::NewGradientPost, F::NewWhistle, F::NewShunt,
                 F::NewUncouple, F::NewDivider, F::NewSplitter, F::NewCombiner, F::NewReflector, F::NewIncrementer,
                 Separator, F::NewStockChange, F::NewRouteChange, F::NewPanChange, F::SetDriveOnSight, Separator,
                 F::NewTrainSource, F::NewTrainSink, F::NewTurntable, F::NewRoundHouse, F::NewLevelCrossing,
                 F::NewTunnelMouth});
    wxMenu& scenery = MenuTitled(bar, "Scenery", "S&cenery");
    AddCommands(scenery, {C::ClearTerrain, C::StitchTerrain, C::RecalculateSceneryElevations, C::ExportTerrain,
                          C::OverlayPlan, C::TerrainSettingTrain, C::HedgerowTool});
    namespace S = SceneryToolCommand;
    AddCommands(scenery, {S::CreateFence, S::SprayGun, S::SceneryEraser, Separator, S::TerrainMode, S::TerrainEraser,
                          S::PaintTerrainTexture, S::SetTerrainHeight});
    // The cell's text, as the context menu edits it.
    scenery.Append(ViewCommand::EditText, "Edit Text");
    frame.Bind(
        wxEVT_MENU, [&view, &frame](wxCommandEvent&) { RunViewCommand(ViewCommand::EditText, view, &frame); },
        ViewCommand::EditText);
    AddCommands(MenuTitled(bar, "Tools", "T&ools"),
                {C::RebuildStockIndex, C::RebuildSceneryIndex, C::ReloadDefinitions});
    AddCommands(MenuTitled(bar, "Help", "&Help"), {C::UserGuide, C::Tutorials});
    ArrangeMenus(bar);

    for (const ViewCommandEntry& entry : ViewCommandEntries())
    {
        frame.Bind(
            wxEVT_MENU, [&view, &frame, id = entry.id](wxCommandEvent&) { RunViewCommand(id, view, &frame); },
            entry.id);
        frame.Bind(
            wxEVT_UPDATE_UI,
            [&view, &entry](wxUpdateUIEvent& event)
            {
                const CommandState state = ViewCommandEntryState(entry, view);
                event.Enable(state.enabled);
                if (event.IsCheckable())
                    event.Check(state.checked);
                if (!state.text.empty())
                    event.SetText(wxString::FromUTF8(state.text));
            },
            entry.id);
    }

    // The bar's button stands for the command, whose update keeps it
    // enabled while a train is followed.
    wxToolBar* trains = frame.GetExtraBar(TrainBar);
    if (wxToolBarToolBase* reverse = trains->GetToolByPos(ReverseButton))
    {
        trains->EnableTool(reverse->GetId(), true);
        frame.Bind(
            wxEVT_TOOL, [&view, &frame](wxCommandEvent&) { RunViewCommand(C::ReverseTrain, view, &frame); },
            reverse->GetId());
        frame.Bind(
            wxEVT_UPDATE_UI,
            [&view](wxUpdateUIEvent& event) { event.Enable(view.GetFollowedTrain() != nullptr); },
            reverse->GetId());
    }
}
