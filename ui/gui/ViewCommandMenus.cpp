/*
 * Builds the main window's menus from a table of view commands, then routes menu and tool bar
 * events for those commands to the view. InstallViewCommandMenus drives it: MenuTitled finds or
 * makes a menu by title, AddCommands fills it group by group, and ArrangeMenus puts the finished
 * menus in their fixed order. Handlers are bound to the frame by command id and not to the menu
 * items, so filling and ordering the menus stays separate from running the commands. The handlers
 * keep references to the frame and the view, so both must outlive them.
 */
#include "ui/gui/ViewCommandMenus.h"

#include "app/gui/MainFrame.h"
#include "platform/gui/DockedToolBar.h"
#include "render/TrackView.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewSwitchCommands.h"
#include "ui/gui/FeatureCommands.h"
#include "ui/gui/SceneryToolCommands.h"

#include <wx/accel.h>
#include <wx/aui/auibar.h>
#include <wx/menu.h>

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

// Appends one group of commands, taking each item's text and kind from the command table. Every id
// other than Separator must have an entry there, since the result of the lookup is used without a
// null test.
void AddCommands(wxMenu& menu, std::initializer_list<int> ids)
{
    // A menu that already has items gets a separator first, so each call starts a new group.
    // Adding Copy and Paste and then the delete commands to Edit puts a line between the two
    // groups, while an empty menu does not start with one.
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
        // The kind is fixed when the item is made, and the update handler bound later sets a check
        // mark only on a checkable item.
        if (entry->checkable)
            menu.AppendCheckItem(id, text);
        else
            menu.Append(id, text);
    }
}

// The menu of that title, made (at the end) when the bar has none.
wxMenu& MenuTitled(wxMenuBar& bar, const char* title, const char* label)
{
    // FindMenu ignores the mnemonic mark, so the plain title "Signals" finds a menu labelled
    // "Si&gnals". The label is used only when the menu has to be made.
    const int index = bar.FindMenu(title);
    if (index != wxNOT_FOUND)
        return *bar.GetMenu(static_cast<std::size_t>(index));
    auto* menu = new wxMenu;
    // The bar owns the menu from here on, and the returned reference stays good while ArrangeMenus
    // moves the menu about.
    bar.Append(menu, label);
    return *menu;
}

// Empties the bar and fills it again in the order of MenuOrder. Remove hands ownership of each
// menu to this function, so every one must be appended again or it would leak.
void ArrangeMenus(wxMenuBar& bar)
{
    std::vector<std::pair<wxMenu*, wxString>> menus;
    while (bar.GetMenuCount() > 0)
    {
        // The label has to be read before Remove, because the bar holds it and the later Append
        // needs it with its mnemonic.
        const wxString label = bar.GetMenuLabel(0);
        menus.emplace_back(bar.Remove(0), label);
    }
    std::vector<std::pair<wxMenu*, wxString>> ordered;
    for (const char* title : MenuOrder)
    {
        for (auto& menu : menus)
        {
            // GetLabelText strips the mnemonic, so "F&eatures" matches "Features".
            if (menu.first != nullptr && wxMenuItem::GetLabelText(menu.second) == title)
            {
                ordered.push_back(menu);
                // Null marks the menu as placed, so the pass over the leftovers below skips it.
                // The copy in the ordered list keeps the pointer.
                menu.first = nullptr;
            }
        }
    }
    // With no Help menu this stays at the end, and the unlisted menus then go last.
    auto help = ordered.end();
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
    {
        if (wxMenuItem::GetLabelText(it->second) == "Help")
            help = it;
    }
    // Kept as an index because inserting into the vector can invalidate iterators.
    const auto helpIndex = help - ordered.begin();
    for (const auto& menu : menus)
    {
        // Each leftover goes in at the same index, ahead of the one before it: unlisted menus A
        // and B come out as B, A, Help.
        if (menu.first != nullptr)
            ordered.insert(ordered.begin() + helpIndex, menu);
    }
    for (const auto& [menu, label] : ordered)
        bar.Append(menu, label);
}

} // namespace

// The frame must already have its menu bar and its extra tool bars, as both are used without a
// null test.
void InstallViewCommandMenus(CMainFrame& frame, CTrackView& view)
{
    wxMenuBar& bar = *frame.GetMenuBar();
    namespace C = EditCommand;

    wxMenu& edit = MenuTitled(bar, "Edit", "&Edit");
    AddCommands(edit, {C::Copy, C::Paste});
    // The keys the clipboard answers to besides Ctrl+C and Ctrl+V.
    edit.FindItem(C::Copy)->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, WXK_INSERT));
    edit.FindItem(C::Paste)->AddExtraAccel(wxAcceleratorEntry(wxACCEL_SHIFT, WXK_INSERT));
    AddCommands(MenuTitled(bar, "Edit", "&Edit"),
                {C::DeleteNode, C::DeleteLink, C::DeleteSceneryItem, C::DeleteText, C::ClearArea});
    AddCommands(MenuTitled(bar, "View", "&View"), {C::Labels, C::VariableLighting, C::TestLighting});
    namespace S = SwitchCommand;
    wxMenu& viewMenu = MenuTitled(bar, "View", "&View");
    AddCommands(viewMenu, {S::ShowTerrain, S::ShowOhle, S::ShowScenery, S::GroundPlane, S::DirectXFog,
                           S::ShowTerrainPoints, S::SceneryMarkers, S::ToDoMarkers, Separator,
                           S::HeadUpDisplay, S::Performance, S::Coordinates, S::DistanceFromZero,
                           S::SignalTypeFlags, S::SignalLocking, S::SignalAndPointLinks, S::TrackSettings,
                           S::ShuntAssignments, Separator, S::SKeyStitching, S::GhostTrainMode, S::AlertPopups,
                           S::SoundOn, S::ControlMarkers});
    auto* cameras = new wxMenu;
    AddCommands(*cameras,
                {S::CabView, S::ChaseView, S::TailView, S::RunbyView, S::PlanView, S::PerspectivePlan});
    // Added without AddCommands, so no separator precedes it and the submenu joins the last group
    // of the View menu. The parent menu owns it from here.
    viewMenu.AppendSubMenu(cameras, "Cameras");
    AddCommands(MenuTitled(bar, "Simulation", "&Simulation"), {C::ClearAllRoutes});
    AddCommands(MenuTitled(bar, "Simulation", "&Simulation"), {S::Speed1x, S::Speed2x, S::Speed5x});
    AddCommands(MenuTitled(bar, "Track", "&Track"),
                {C::InsertNode, C::SmoothNode, C::BlendOutNode, C::SwapTrackSide, C::ClearSection,
                 C::VerifyIntersections, Separator, C::SetMarker1, C::SetMarker2, C::GotoMarker1, C::GotoMarker2,
                 C::Straighten, Separator, C::MarkZeroPoint, C::GotoZeroPoint, C::SetHomePosition});
    AddCommands(MenuTitled(bar, "Track", "&Track"), {C::QuickTrack});
    // The lookup is by id across the whole bar, so it works only after the item has been added.
    bar.FindItem(C::QuickTrack)->SetHelp("Build parallel line (on left)");
    AddCommands(MenuTitled(bar, "Track", "&Track"), {C::TrackSettingOptions});
    AddCommands(MenuTitled(bar, "Train", "&Train"),
                {C::CloneTrain, C::IgnoreGradient, C::RecompileCurrentTrain});

    wxMenu& signals = MenuTitled(bar, "Signals", "Si&gnals");
    auto* types = new wxMenu;
    // Relies on the five type commands having consecutive ids, each with its own entry in the
    // table.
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
    namespace T = SceneryToolCommand;
    AddCommands(scenery, {T::CreateFence, T::SprayGun, T::SceneryEraser, Separator, T::TerrainMode, T::TerrainEraser,
                          T::PaintTerrainTexture, T::SetTerrainHeight});
    AddCommands(scenery, {C::Digitiser});
    // The cell's text, as the context menu edits it.
    scenery.Append(ViewCommand::EditText, "Edit Text");
    // This item was appended with fixed text and not through AddCommands, and it gets its run
    // handler here.
    frame.Bind(
        wxEVT_MENU, [&view, &frame](wxCommandEvent&) { RunViewCommand(ViewCommand::EditText, view, &frame); },
        ViewCommand::EditText);
    AddCommands(MenuTitled(bar, "Tools", "T&ools"),
                {C::RebuildStockIndex, C::RebuildSceneryIndex, C::ReloadDefinitions});
    AddCommands(MenuTitled(bar, "Tools", "T&ools"),
                {C::GradeBetweenMarkers, C::DistanceBetweenMarkers, C::GradeAreaFromMarkers});
    AddCommands(MenuTitled(bar, "Tools", "T&ools"), {C::MarkToDo, C::ToDoList});
    AddCommands(MenuTitled(bar, "Tools", "T&ools"), {C::Preferences});
    AddCommands(MenuTitled(bar, "Help", "&Help"), {C::UserGuide, C::Tutorials});
    // The layout's own settings sit in the File menu, above Exit.
    wxMenu& file = MenuTitled(bar, "File", "&File");
    std::size_t exitAt = 0;
    // FindChildItem looks at the File menu's own items, not at submenus, and fills in the position
    // when it finds Exit.
    if (file.FindChildItem(wxID_EXIT, &exitAt) != nullptr)
    {
        // The new item takes Exit's position and pushes Exit down one, so the separator at the
        // next position falls between them. With Exit at 4, the properties item is at 4, the
        // separator at 5 and Exit at 6.
        file.Insert(exitAt, C::LayoutProperties, FindViewCommandEntry(C::LayoutProperties)->text);
        file.InsertSeparator(exitAt + 1);
    }
    else
    {
        AddCommands(file, {C::LayoutProperties});
    }
    // Has to follow the last MenuTitled call, since a menu made later would stay at the end of the
    // bar, after Help.
    ArrangeMenus(bar);

    // Binds every entry of the table, whether or not it was put into a menu above.
    for (const ViewCommandEntry& entry : ViewCommandEntries())
    {
        frame.Bind(
            wxEVT_MENU, [&view, &frame, id = entry.id](wxCommandEvent&) { RunViewCommand(id, view, &frame); },
            entry.id);
        // The entry is captured by reference, so the table must live as long as the frame can send
        // update events. The state is worked out afresh at each event, which keeps items right
        // however the view was changed.
        frame.Bind(
            wxEVT_UPDATE_UI,
            [&view, &entry](wxUpdateUIEvent& event)
            {
                const CommandState state = ViewCommandEntryState(entry, view);
                event.Enable(state.enabled);
                // Check may be called only for an element that can show a mark, and plain items
                // share this handler.
                if (event.IsCheckable())
                    event.Check(state.checked);
                // An empty text leaves the present label alone.
                if (!state.text.empty())
                    event.SetText(wxString::FromUTF8(state.text));
            },
            entry.id);
    }

    // The extra bars' buttons that stand for the view's commands.
    for (int index = 0; index < CMainFrame::ExtraBarCount; ++index)
    {
        wxAuiToolBar* toolBar = frame.GetExtraBar(index);
        for (std::size_t i = 0; i < toolBar->GetToolCount(); ++i)
        {
            const wxAuiToolBarItem* button = toolBar->FindToolByIndex(static_cast<int>(i));
            // Only separators are passed over; items of any other kind have their id bound. The
            // view is handed over as a function that returns its address.
            if (button->GetKind() != wxITEM_SEPARATOR)
                BindViewCommand(frame, button->GetId(), [&view] { return &view; });
        }
    }
}
