/*
 * Builds the view's context menu and the main menu's Train menu, sets their entries to match the
 * view, and carries a chosen id to the view's action. Ids come from two sources: the lists and
 * switches here, and the entry table behind FindViewCommandEntry, which brings its own text, state
 * and action. Binding puts a menu handler and an update handler on a window for an id. Both ask
 * the caller's function for the view at each event, so they follow a view that is opened, changed
 * or closed. A menu that is not bound shows its entries as built until UpdateViewCommands has
 * walked it.
 */
#include "render/gui/ViewContextMenu.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "render/gui/GotoDialog.h"
#include "render/gui/TrainWindowCommands.h"
#include "render/gui/ViewCommandTable.h"
#include "ui/gui/FeatureCommands.h"
#include "trains/Train.h"
#include "trains/gui/FindTrainDialog.h"
#include "trains/gui/StockLibraryDialog.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace
{

using MenuEntry = std::pair<int, const char*>;

// The ids outside the entry table that get a check mark; a table entry says so itself with its
// checkable field.
constexpr int CheckItems[] = {ViewCommand::FollowTrain, ViewCommand::Unit};
// The ids outside the entry table that count as view commands. An id with a case in RunViewCommand
// but no place here would be neither bound to a window nor updated in a menu, because
// IsViewCommand turns it down.
constexpr int Commands[] = {
    ViewCommand::Step,
    ViewCommand::FollowTrain,
    ViewCommand::StopFollowing,
    ViewCommand::DeleteTrain,
    ViewCommand::EditText,
    ViewCommand::Goto,
    ViewCommand::FindTrain,
    ViewCommand::DriveTrain,
    ViewCommand::PassSignalAtDanger,
    ViewCommand::Centre,
    ViewCommand::EditCell,
    ViewCommand::StartNow,
    ViewCommand::ShowStockLibrary,
    ViewCommand::ReverseVehicle,
    ViewCommand::UncoupleInFront,
    ViewCommand::ShowSceneryLibrary,
    ViewCommand::ClearTrainNumbers,
    ViewCommand::Unit,
    ViewCommand::StableTrain,
    ViewCommand::EditTrainScript,
};

bool Contains(const auto& ids, int id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Binding and updating both pass through this test. An item whose id is in neither source is left
// alone and keeps the state that its builder or the caller gave it.
bool IsViewCommand(int id)
{
    return Contains(Commands, id) || FindViewCommandEntry(id) != nullptr;
}

// Asked before an item is made, since a menu item's kind is fixed when it is appended and only a
// checkable item may be checked later.
bool IsCheckItem(int id)
{
    const ViewCommandEntry* entry = FindViewCommandEntry(id);
    return Contains(CheckItems, id) || (entry != nullptr && entry->checkable);
}

// Appends entries whose texts are given here rather than taken from the table. The table is still
// asked, through IsCheckItem, whether an entry is a check item, so a table id added this way gets
// the right kind.
void Add(wxMenu& menu, std::initializer_list<MenuEntry> entries)
{
    for (const auto& [id, label] : entries)
    {
        const bool check = IsCheckItem(id);
        wxMenuItem* item = check ? menu.AppendCheckItem(id, wxString::FromUTF8(label))
                                 : menu.Append(id, wxString::FromUTF8(label));
        // Entries without a command of their own yet.
        if (id == wxID_ANY)
            item->Enable(false);
    }
}

// The labels go in under wxID_ANY, which Add takes as the sign to disable the item.
void AddDisabled(wxMenu& menu, std::initializer_list<const char*> labels)
{
    for (const char* label : labels)
        Add(menu, {{wxID_ANY, label}});
}

// The submenu is made with a plain new because AppendSubMenu hands it to the parent menu, which
// deletes it along with itself.
void AddSubmenu(wxMenu& menu, const char* label, std::initializer_list<const char*> labels)
{
    auto* submenu = new wxMenu;
    AddDisabled(*submenu, labels);
    menu.AppendSubMenu(submenu, wxString::FromUTF8(label));
}

// The view's commands that the entry table holds, by id, with their texts.
void AddCommands(wxMenu& menu, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        // Each id passed in must be in the table. The lookup answers none for an unknown id, and
        // the entry is used on the next line without a test.
        const ViewCommandEntry* entry = FindViewCommandEntry(id);
        const wxString text = wxString::FromUTF8(entry->text);
        if (entry->checkable)
            menu.AppendCheckItem(id, text);
        else
            menu.Append(id, text);
    }
}

// Whether the command is offered now, whether it shows checked, and the
// text it shows when that is not its own.
CommandState StateOf(int id, const CTrackView& view)
{
    // The table is asked first, since only its entries can bring a text of their own. For the
    // other ids UpdateViewCommand fills in the two flags and the text stays as CommandState starts
    // it.
    if (const ViewCommandEntry* entry = FindViewCommandEntry(id))
        return ViewCommandEntryState(*entry, view);
    CommandState state;
    UpdateViewCommand(id, view, state.enabled, state.checked);
    return state;
}

// The cell at the click, made when missing, edits its label; the layout
// changes only when the label did.
void EditCellText(CTrackView& view, wxWindow* parent)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    const std::array<float, 2>& at = view.GetLastClickedPoint();
    cCell* cell = document->GetCell(at[0], at[1], true);
    if (cell == nullptr)
        return;
    // Both values are kept from before the edit, the text as a copy that the edit cannot change.
    // Comparing the flag as well as the text catches a label that was added or dropped while
    // GetLabel reads the same.
    const bool labelled = cell->HasLabel();
    const std::string label = cell->GetLabel();
    cell->EditLabel(parent);
    if (cell->HasLabel() == labelled && cell->GetLabel() == label)
        return;
    document->SetModifiedFlag();
    view.Redraw();
}

// Offers the names the view lists and passes the chosen text on only when the box is closed with
// OK; cancelling leaves the view as it was. RunViewCommand calls it inside WhilePaused, so the
// simulation stands still while the box is open.
void FindTrain(CTrackView& view, wxWindow* parent)
{
    dFindTrain dialog(parent, view.ListTrainNames());
    if (platform::RunModal(dialog) == wxID_OK)
        view.FindTrain(dialog.text);
}

// Works as FindTrain does, with the labels of the cells as the choices.
void GotoPlace(CTrackView& view, wxWindow* parent)
{
    dGoto dialog(parent, view.ListCellLabels());
    if (platform::RunModal(dialog) == wxID_OK)
        view.Goto(dialog.text);
}

} // namespace

// The order of the calls is the order of the entries, which is why table entries and entries with
// texts given here alternate in short runs. The submenus are owned by the menu they are appended
// to, and the caller owns the whole through the returned pointer. Nothing here looks at a view, so
// the states have to be set afterwards.
std::unique_ptr<wxMenu> MakeViewContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    auto* train = new wxMenu;
    AddCommands(*train, {TrainWindowCommand::EditTrain});
    Add(*train, {{ViewCommand::FollowTrain, "Follow Train"},
                 {ViewCommand::DriveTrain, "Drive Train"},
                 {ViewCommand::PassSignalAtDanger, "Pass Signal At Danger"},
                 {ViewCommand::StartNow, "Start Now"},
                 {ViewCommand::ReverseVehicle, "Reverse vehicle"}});
    AddCommands(*train, {TrainWindowCommand::EditTimetable});
    Add(*train,
        {{ViewCommand::DeleteTrain, "Delete Train"}, {ViewCommand::UncoupleInFront, "Uncouple (in front)"}});
    menu->AppendSubMenu(train, "Train");
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::Run, EditCommand::Pause});
    Add(*menu, {{ViewCommand::Centre, "Centre"}});
    AddSubmenu(*menu, "Cameras", {"Place Camera", "Edit Camera"});
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::SetMarker1, EditCommand::SetMarker2});
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::BuildTrack});
    Add(*menu, {{ViewCommand::EditCell, "Edit Cell"}, {ViewCommand::EditText, "Edit Text"}});
    AddCommands(*menu, {EditCommand::ClearCell});
    menu->AppendSeparator();
    auto* signals = new wxMenu;
    AddCommands(*signals, {FeatureCommand::LinkToNewRelease});
    AddCommands(*signals, {EditCommand::ControlledSignal});
    AddCommands(*signals, {FeatureCommand::NewSignal});
    AddCommands(*signals, {EditCommand::InterlockSignals, EditCommand::MarkJPoint, EditCommand::MarkJ2Point});
    auto* types = new wxMenu;
    // The five types have consecutive ids, from 33200 - 30000 = 3200 for Type1 up to 3204. The
    // table must hold an entry for each of them.
    AddCommands(*types, {EditCommand::Type1, EditCommand::Type1 + 1, EditCommand::Type1 + 2, EditCommand::Type1 + 3,
                         EditCommand::Type1 + 4});
    signals->AppendSubMenu(types, "Type");
    AddCommands(*signals, {EditCommand::ReverseSignal});
    AddCommands(*signals, {EditCommand::NewLeverFrame});
    AddCommands(*signals, {FeatureCommand::EditTagMapping});
    menu->AppendSubMenu(signals, "Signals");
    AddCommands(*menu, {EditCommand::ClearSection, EditCommand::LinkPoints});
    auto* stops = new wxMenu;
    AddCommands(*stops, {EditCommand::RemoveStop, EditCommand::LinkStopReversal});
    AddCommands(*stops, {FeatureCommand::NewStop, FeatureCommand::NewReversal});
    menu->AppendSubMenu(stops, "Stops and Reverse");
    // These two take their texts from here, not from the table. New Location Marker comes again
    // under Track Features with the same id; UpdateViewCommands goes item by item and not by id,
    // so both copies get their state.
    Add(*menu, {{FeatureCommand::NewLocationMarker, "New Location Marker"},
                {FeatureCommand::NewSpeedRestriction, "New Speed Limit"}});
    auto* trackFeatures = new wxMenu;
    AddCommands(*trackFeatures, {FeatureCommand::NewLocationMarker, FeatureCommand::NewShunt,
                                 FeatureCommand::NewUncouple, FeatureCommand::NewTurntable, FeatureCommand::NewWhistle,
                                 FeatureCommand::NewReflector});
    menu->AppendSubMenu(trackFeatures, "Track Features");
    auto* trainFeatures = new wxMenu;
    AddCommands(*trainFeatures,
                {FeatureCommand::NewStockChange, FeatureCommand::NewRouteChange, FeatureCommand::NewPanChange});
    menu->AppendSubMenu(trainFeatures, "Train Features");
    auto* scenery = new wxMenu;
    AddCommands(*scenery, {EditCommand::StitchTerrain});
    AddCommands(*scenery, {FeatureCommand::NewTunnelMouth});
    menu->AppendSubMenu(scenery, "Scenery Features");
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::MarkToDo});
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::InsertNode, EditCommand::SmoothNode, EditCommand::DeleteNode,
                        EditCommand::DeleteLink, EditCommand::BlendOutNode, EditCommand::SwapTrackSide});
    menu->AppendSeparator();
    AddCommands(*menu, {EditCommand::DeleteSceneryItem});
    // This id is not in Commands and has no case in the switches here, so it is appended directly
    // and disabled at once.
    menu->AppendCheckItem(SetShuntMoveCommand, "Set Shunt Move")->Enable(false);
    return menu;
}

// Start Now and Pass Signal At Danger use the same ids as in the context menu, so one case in each
// switch serves both menus. The part of a text after the tab, such as F3, is the shortcut key that
// the toolkit shows and listens for.
std::unique_ptr<wxMenu> MakeTrainMenu()
{
    auto menu = std::make_unique<wxMenu>();
    Add(*menu, {{ViewCommand::FindTrain, "Find Train\tF3"},
                {ViewCommand::Goto, "Goto..."},
                {ViewCommand::StopFollowing, "Stop Following"},
                {ViewCommand::ShowStockLibrary, "Show Rolling Stock Library"}});
    menu->AppendSeparator();
    Add(*menu, {{ViewCommand::Step, "Step\tF10"},
                {ViewCommand::StartNow, "Start Now"},
                {ViewCommand::PassSignalAtDanger, "Pass Signal At Danger"}});
    menu->AppendSeparator();
    Add(*menu, {{ViewCommand::ClearTrainNumbers, "Clear train numbers"},
                {ViewCommand::StableTrain, "Stable Train"},
                {ViewCommand::Unit, "Unit"}});
    menu->AppendSeparator();
    AddCommands(*menu, {TrainWindowCommand::ShowTrainRoster, TrainWindowCommand::EditDiagram,
                        TrainWindowCommand::SetTime, TrainWindowCommand::FastForward,
                        TrainWindowCommand::RenameRoute, TrainWindowCommand::GlobalStockChange,
                        TrainWindowCommand::RunTrainToDistance, TrainWindowCommand::TraceWindow});
    Add(*menu, {{ViewCommand::EditTrainScript, "Edit Script"}});
    return menu;
}

void UpdateViewCommand(int id, const CTrackView& view, bool& enabled, bool& checked)
{
    // Both results are set before the switch, so a command without a case, such as Goto or Find
    // Train, is offered and unchecked. The cases for Follow Train and Unit hand both on to the
    // view, which may change either.
    enabled = true;
    checked = false;
    switch (id)
    {
    case ViewCommand::FollowTrain:
        view.OnUpdateFollowTrain(enabled, checked);
        break;
    case ViewCommand::StopFollowing:
        enabled = view.GetFollowedTrain() != nullptr;
        break;
    case ViewCommand::DriveTrain:
    case ViewCommand::DeleteTrain:
    case ViewCommand::EditTrainScript:
        enabled = view.GetTrainAtClick() != nullptr;
        break;
    case ViewCommand::UncoupleInFront:
        enabled = view.GetTrainOnClickedNode() != nullptr;
        break;
    case ViewCommand::PassSignalAtDanger:
        enabled = view.CanPassSignalAtDanger();
        break;
    case ViewCommand::StartNow:
        enabled = view.CanStartNow();
        break;
    case ViewCommand::Step:
        enabled = view.IsPaused();
        break;
    case ViewCommand::Unit:
        view.OnUpdateUnit(enabled, checked);
        break;
    case ViewCommand::ReverseVehicle:
        enabled = false;
        break;
    case ViewCommand::EditCell:
        enabled = view.HasNodeAtClick();
        break;
    // Reached with a table id only when this function is called directly, as StateOf deals with
    // those ids before calling it. A text in the entry's state is dropped here, since the two
    // flags are all that the caller gets.
    default:
        if (const ViewCommandEntry* entry = FindViewCommandEntry(id))
        {
            const CommandState state = ViewCommandEntryState(*entry, view);
            enabled = state.enabled;
            checked = state.checked;
        }
        break;
    }
}

// Must run again whenever the view may have changed, because it copies the state into the items
// once and keeps no link to the view.
void UpdateViewCommands(wxMenu& menu, const CTrackView& view)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        if (wxMenu* submenu = item->GetSubMenu())
        {
            // Only the entries inside the submenu are updated. The item that opens it is passed
            // over, so it can be opened even when everything in it is disabled.
            UpdateViewCommands(*submenu, view);
            continue;
        }
        const int id = item->GetId();
        if (!IsViewCommand(id))
            continue;
        const CommandState state = StateOf(id, view);
        item->Enable(state.enabled);
        // The toolkit allows Check only on a checkable item, so a checked state for a plain entry
        // is ignored.
        if (item->IsCheckable())
            item->Check(state.checked);
        // An empty text means that the label stays as it is. A text replaces the whole label,
        // including a shortcut after a tab, and a later empty text does not bring the old label
        // back, so an entry that changes its text should give one in every state.
        if (!state.text.empty())
            item->SetItemLabel(wxString::FromUTF8(state.text));
    }
}

// True says that the id was known and its action called, not that anything changed. The enabled
// state is not looked at here, so the view's methods are reached even if the entry would show
// disabled.
bool RunViewCommand(int id, CTrackView& view, wxWindow* parent)
{
    switch (id)
    {
    case ViewCommand::FollowTrain:
        view.FollowTrain();
        return true;
    case ViewCommand::StopFollowing:
        view.StopFollowing();
        return true;
    case ViewCommand::DriveTrain:
        view.DriveTrain();
        return true;
    case ViewCommand::DeleteTrain:
        view.DeleteTrain();
        return true;
    case ViewCommand::UncoupleInFront:
        view.UncoupleInFront();
        return true;
    case ViewCommand::FindTrain:
        // The lambda may capture by reference because WhilePaused runs the work before it returns.
        WhilePaused(view, [&] { FindTrain(view, parent); });
        return true;
    case ViewCommand::Goto:
        WhilePaused(view, [&] { GotoPlace(view, parent); });
        return true;
    case ViewCommand::ClearTrainNumbers:
        view.ClearTrainNumbers();
        return true;
    case ViewCommand::StartNow:
        view.StartNow();
        return true;
    case ViewCommand::Step:
        view.StepOnce();
        return true;
    case ViewCommand::PassSignalAtDanger:
        view.PassSignalAtDanger();
        return true;
    case ViewCommand::StableTrain:
        view.StableTrain();
        return true;
    case ViewCommand::EditTrainScript:
        // A train on the clicked node goes before the followed one. With neither there is nothing
        // to edit, yet the command still counts as handled.
        if (CTrain* train =
                view.GetTrainOnClickedNode() ? view.GetTrainOnClickedNode() : view.GetFollowedTrain())
            train->EditScript();
        return true;
    case ViewCommand::Unit:
        view.ToggleUnit();
        return true;
    case ViewCommand::Centre:
        view.CentreOnClick();
        return true;
    case ViewCommand::EditText:
        EditCellText(view, parent);
        return true;
    case ViewCommand::EditCell:
        // Edit Cell goes through the view's double-click handler, so a change to that handler
        // changes this command too.
        view.OnLButtonDblClk(0, 0);
        return true;
    case ViewCommand::ShowStockLibrary:
        ShowLibraryWindow(parent, view, LibraryKind::Stock);
        return true;
    case ViewCommand::ShowSceneryLibrary:
        ShowLibraryWindow(parent, view, LibraryKind::Scenery);
        return true;
    default:
        break;
    }
    const ViewCommandEntry* entry = FindViewCommandEntry(id);
    // An entry without a run function answers false like an unknown id, although IsViewCommand
    // accepts it and it can therefore be bound.
    if (entry == nullptr || entry->run == nullptr)
        return false;
    entry->run(view, parent);
    return true;
}

// Binds the items that the menu holds at the time of the call; entries added later need a call of
// their own. The result of BindViewCommand is not needed, as separators and foreign ids are simply
// turned down there.
void BindViewCommands(wxWindow& window, wxMenu& menu, std::function<CTrackView*()> view)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        if (wxMenu* submenu = item->GetSubMenu())
            BindViewCommands(window, *submenu, view);
        else
            BindViewCommand(window, item->GetId(), view);
    }
}

// The handlers keep their own copies of the id and of the view function. The window is captured by
// reference, which holds because the handlers belong to that same window. Binding an id twice, for
// a menu entry and a tool bar button, does not run the command twice: the newest handler gets the
// event first and, as it does not skip it, ends the search.
bool BindViewCommand(wxWindow& window, int id, std::function<CTrackView*()> view)
{
    if (!IsViewCommand(id))
        return false;
    window.Bind(
        wxEVT_MENU,
        [&window, view, id](wxCommandEvent&)
        {
            // Asked at the moment of the click; with no view shown the command does nothing.
            if (CTrackView* shown = view())
                RunViewCommand(id, *shown, &window);
        },
        id);
    window.Bind(
        wxEVT_UPDATE_UI,
        [view, id](wxUpdateUIEvent& event)
        {
            const CTrackView* shown = view();
            CommandState state;
            // This stands only while there is no view; otherwise the whole state is replaced by
            // the command's own.
            state.enabled = false;
            if (shown != nullptr)
                state = StateOf(id, *shown);
            event.Enable(state.enabled);
            // Plain entries and buttons send update events as well, and only a checkable one may
            // be given a check mark.
            if (event.IsCheckable())
                event.Check(state.checked);
            if (!state.text.empty())
                event.SetText(wxString::FromUTF8(state.text));
        },
        id);
    return true;
}
