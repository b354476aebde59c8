/*
 * Builds the short menu bar, tool bar and context menu of the reduced edition and binds their
 * commands to the frame. The menus and the bar hold only ids, so one handler on the frame serves
 * an entry wherever it appears. Switching editions sets the shared CadetMode flag and then has the
 * frame apply it. The Advanced menu is built from copies of the full menus, which are left
 * unchanged.
 */
#include "ui/gui/ReducedEdition.h"

#include "app/ApplicationStartup.h"
#include "app/LayoutGlobals.h"
#include "app/gui/MainFrame.h"
#include "app/gui/ToolBarImages.h"
#include "library/LibraryIndex.h"
#include "render/TrackView.h"
#include "render/TrainRemoval.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewSwitchCommands.h"
#include "trains/gui/StockLibraryDialog.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <array>

namespace
{

// The full menus the "Advanced" menu holds, in its order.
constexpr std::array<const char*, 10> AdvancedMenus = {"Tools", "Scenery", "Signals",    "Features", "Train",
                                                       "Track", "Simulation", "View", "Edit",     "File"};

// A separator in a tool bar.
constexpr int ReducedSeparator = 0;

// One row of the tool bar. The tip also serves as the tool's label, and for a separator only the
// kind counts, its glyph being a filler.
struct ReducedTool
{
    int id;
    ToolGlyph glyph;
    const char* tip;
    wxItemKind kind;
};

constexpr std::array<ReducedTool, 14> ReducedTools = {{
    {wxID_NEW, ToolGlyph::New, "New", wxITEM_NORMAL},
    {ReducedSeparator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {CadetCommand::BuildTrack, ToolGlyph::Straight, "Build Track", wxITEM_CHECK},
    {CadetCommand::AddTrain, ToolGlyph::Train, "Add Train", wxITEM_NORMAL},
    {ViewCommand::DriveTrain, ToolGlyph::Drive, "Drive Train", wxITEM_NORMAL},
    {ReducedSeparator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {EditCommand::Pause, ToolGlyph::Pause, "Pause", wxITEM_NORMAL},
    {EditCommand::Run, ToolGlyph::Run, "Run", wxITEM_NORMAL},
    {ReducedSeparator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {CadetCommand::CabView, ToolGlyph::Eye, "Cab View", wxITEM_NORMAL},
    {CadetCommand::ChaseView, ToolGlyph::Camera, "Chase View", wxITEM_NORMAL},
    {CadetCommand::PlanView, ToolGlyph::ZoomOut, "Plan View", wxITEM_NORMAL},
    {ReducedSeparator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {CadetCommand::NextTrain, ToolGlyph::FastForward, "Next train", wxITEM_NORMAL},
}};

// The same entries under the same ids, so that the frame's handlers serve
// both.
wxMenu* CopyMenu(const wxMenu& menu)
{
    auto* copy = new wxMenu;
    // Separators are sorted out first, then sub-menus are copied recursively, and what remains is
    // a plain, check or radio entry. Checked and enabled states are not copied; they are left to
    // the update events for the shared ids. The caller owns the result until it is appended to
    // another menu.
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            copy->AppendSeparator();
        else if (const wxMenu* submenu = item->GetSubMenu())
            copy->AppendSubMenu(CopyMenu(*submenu), item->GetItemLabel());
        else
            copy->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
    }
    return copy;
}

// An entry this edition shows with no command behind it: always disabled.
void AppendWithoutCommand(wxMenu& menu, const char* text)
{
    menu.Append(wxID_ANY, text)->Enable(false);
}

// The copied entry `text`, when the menu has it, stays in its place without
// its command.
void TakeCommandAway(wxMenu& menu, const char* text)
{
    // The search by text also goes through sub-menus and ignores mnemonics and shortcuts, so the
    // plain title is enough.
    const int id = menu.FindItem(text);
    if (id == wxNOT_FOUND)
        return;
    // The entry may sit in a sub-menu, and removing and inserting must be done on the menu that
    // holds it directly.
    wxMenu* owner = nullptr;
    wxMenuItem* item = menu.FindItem(id, &owner);
    // The label is copied before Destroy deletes the item. An entry taken from position 3 is put
    // back at 3 under a fresh id; disabling it under its old id would not last if an update
    // handler for that id enabled it again.
    const wxString label = item->GetItemLabel();
    std::size_t position = 0;
    owner->FindChildItem(id, &position);
    owner->Destroy(item);
    owner->Insert(position, wxID_ANY, label)->Enable(false);
}

} // namespace

wxMenuBar* MakeReducedMenus(const wxMenuBar& full)
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N");
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_CLOSE, "&Close");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    file->AppendSeparator();
    file->Append(EditCommand::Print, "&Print...");
    file->AppendSeparator();
    // This must stay the File menu's first sub-menu, since FindRecentFilesMenu returns the first
    // one it meets.
    file->AppendSubMenu(new wxMenu, "Recent &Files");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q");

    auto* build = new wxMenu;
    build->Append(wxID_NEW, "New Layout");
    build->AppendCheckItem(CadetCommand::BuildTrack, "Build Track");
    build->AppendCheckItem(EditCommand::Digitiser, "Digitising Wizard");
    // Only this edition's menu offers the ground's outline.
    build->AppendCheckItem(SwitchCommand::OutlineTerrain, "Outline Terrain");

    auto* trains = new wxMenu;
    trains->Append(CadetCommand::AddTrain, "Add Train");
    // The tool bar's "Drive Train" is the one with a command.
    AppendWithoutCommand(*trains, "Drive Train");
    trains->Append(CadetCommand::DeleteTrain, "Delete Train");

    auto* advanced = new wxMenu;
    // The copies follow the order of AdvancedMenus, not that of the full bar, and a title the full
    // bar lacks is skipped.
    for (const char* title : AdvancedMenus)
    {
        const int index = full.FindMenu(title);
        if (index == wxNOT_FOUND)
            continue;
        const auto at = static_cast<std::size_t>(index);
        wxMenu* copy = CopyMenu(*full.GetMenu(at));
        // From here the Advanced menu owns the copy, and the changes below still reach it through
        // the pointer.
        advanced->AppendSubMenu(copy, full.GetMenuLabel(at));
        TakeCommandAway(*copy, "Generate Terrain");
        TakeCommandAway(*copy, "Clear train numbers");
        // Only a menu that has "Cameras" gets the two extra entries. It must be a sub-menu there,
        // as its menu is used without a check.
        const int cameras = copy->FindItem("Cameras");
        if (cameras != wxNOT_FOUND)
        {
            wxMenu* cameraMenu = copy->FindItem(cameras)->GetSubMenu();
            AppendWithoutCommand(*cameraMenu, "Flying Camera\t6");
            AppendWithoutCommand(*cameraMenu, "Chase view (cab)\t7");
        }
    }
    advanced->AppendSeparator();
    advanced->Append(CadetCommand::EnterFull, "Vireon Full");

    auto* help = new wxMenu;
    AppendWithoutCommand(*help, "&About Vireon...");
    help->Append(EditCommand::UserGuide, "User Guide");
    help->Append(EditCommand::Tutorials, "Tutorials");

    auto* bar = new wxMenuBar;
    // File has to come first, because the search for the recent files looks only in the bar's
    // first menu.
    bar->Append(file, "&File");
    bar->Append(build, "Build");
    bar->Append(trains, "Trains");
    bar->Append(advanced, "Advanced");
    bar->Append(help, "&Help");
    return bar;
}

wxMenu* FindRecentFilesMenu(const wxMenuBar& bar)
{
    if (bar.GetMenuCount() == 0)
        return nullptr;
    // Entries without a sub-menu are passed over, so the result does not depend on the position or
    // title of "Recent Files".
    for (const wxMenuItem* item : bar.GetMenu(0)->GetMenuItems())
    {
        if (wxMenu* submenu = item->GetSubMenu())
            return submenu;
    }
    return nullptr;
}

void FillReducedToolsBar(wxAuiToolBar& bar)
{
    // Tools are only added, so the bar should be empty when it is passed in; filling it twice
    // would show each tool twice.
    for (const ReducedTool& tool : ReducedTools)
    {
        if (tool.kind == wxITEM_SEPARATOR)
            bar.AddSeparator();
        else
            bar.AddTool(tool.id, tool.tip, DrawToolImage(tool.glyph), DrawDisabledToolImage(tool.glyph),
                        tool.kind, tool.tip, tool.tip, nullptr);
    }
    // The tool bar lays out and sizes its tools only when realized, so this comes after the last
    // one.
    bar.Realize();
}

std::unique_ptr<wxMenu> MakeCadetContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    // The texts come from the view's command table, so they match the entries there. Each id
    // listed must be in that table, because the entry found is used without a check.
    for (const int id : {EditCommand::InsertNode, EditCommand::DeleteNode, EditCommand::DeleteLink})
        menu->Append(id, wxString::FromUTF8(FindViewCommandEntry(id)->text));
    return menu;
}

void InstallReducedEdition(CMainFrame& frame, CTrackView& view)
{
    wxMenuBar& bar = *frame.GetMenuBar();
    // Only top-level titles are searched, so this has to run while the full menu bar is on the
    // frame. Without a "Tools" menu the entry is left out, but the commands are still bound.
    const int tools = bar.FindMenu("Tools");
    if (tools != wxNOT_FOUND)
    {
        wxMenu& menu = *bar.GetMenu(static_cast<std::size_t>(tools));
        menu.AppendSeparator();
        menu.Append(CadetCommand::EnterCadet, "Vireon Cadet");
    }

    // Each handler keeps its own copy of `run`, while the frame and the view are held by reference
    // and must outlive the binding.
    const auto bind = [&frame](int id, auto&& run)
    { frame.Bind(wxEVT_MENU, [run](wxCommandEvent&) { run(); }, id); };
    bind(CadetCommand::EnterCadet,
         [&frame]
         {
             // The flag is set before ApplyEdition, which is not told the edition in its call.
             CadetMode = true;
             frame.ApplyEdition();
         });
    // The flag is read at each update, so the entry follows a later change in whether the stock
    // list is there.
    frame.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(CadetStockAvailable); },
               CadetCommand::EnterCadet);
    bind(CadetCommand::EnterFull,
         [&frame]
         {
             CadetMode = false;
             frame.ApplyEdition();
         });
    bind(CadetCommand::BuildTrack, [&view] { view.CadetBuildTrack(); });
    // The check mark follows the view's state, not the click, so the menu entry and the tool bar
    // button with this id agree.
    frame.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { event.Check(view.IsCadetBuildTrackOn()); },
               CadetCommand::BuildTrack);
    bind(CadetCommand::AddTrain,
         [&frame, &view]
         {
             // The simulation is paused before the library opens, and nothing in this handler
             // starts it again.
             view.PauseSimulation();
             ShowLibraryWindow(&frame, view, LibraryKind::Stock);
             frame.ArrangeToolBars();
         });
    // Takes off the train the view follows, the one the next-train button
    // picked.
    bind(CadetCommand::DeleteTrain,
         [&view]
         {
             // The entry is disabled without a followed train, but the train is looked up again
             // when the command runs, as it may have gone since the last update.
             if (CTrain* train = view.GetFollowedTrain())
                 RemoveTrainFromLayout(view, *train);
         });
    frame.Bind(
        wxEVT_UPDATE_UI,
        [&view](wxUpdateUIEvent& event) { event.Enable(view.GetFollowedTrain() != nullptr); },
        CadetCommand::DeleteTrain);
    bind(CadetCommand::NextTrain,
         [&frame, &view]
         {
             view.FollowNextTrain();
             frame.ArrangeToolBars();
         });
    // The camera mode is passed as a character, so '1' here is not the number 1.
    bind(CadetCommand::CabView, [&view] { view.SetCameraMode('1', 0, 0); });
    bind(CadetCommand::ChaseView, [&view] { view.SetCameraMode('2', 0, 0); });
    bind(CadetCommand::PlanView, [&view] { view.SetCameraMode('5', 0, 0); });
}
