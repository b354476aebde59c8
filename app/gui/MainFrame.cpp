/*
 * Builds the program's main window and sends its commands on to the document or the current view.
 * The constructor makes the status panes, then the bars, then the menus, each relying on what came
 * before; SetView supplies the view later, so handlers look it up when they run and allow for
 * there being none. Bars and menu entries share command numbers and therefore handlers. Changes to
 * the bars end in ArrangeToolBars, which packs the top bars into rows and tells the view when
 * their area changes. Opening another layout first goes through the document's SaveModified.
 */
#include "app/gui/MainFrame.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutView.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "app/gui/ExtraToolBars.h"
#include "app/gui/ToolBarImages.h"
#include "app/gui/ToolBarRows.h"
#include "network/gui/NetworkCommands.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "render/gui/TrainWindowCommands.h"
#include "render/gui/ViewCommandTable.h"
#include "render/gui/ViewContextMenu.h"
#include "script/gui/ScriptCommands.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "signalling/gui/PanelCommands.h"
#include "trains/ExtensionModule.h"
#include "trains/TrainHaltNotice.h"

#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/BarDockingManager.h"
#include "platform/gui/DockedToolBar.h"
#include "platform/gui/RecentFiles.h"
#include "platform/gui/WxText.h"

#include <wx/aui/aui.h>
#include <wx/dnd.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace
{

constexpr const char* ProgramTitle = "Vireon3";
constexpr const char* LayoutFilter = "Vireon3 Files (*.trk3)|*.trk3|All files (*.*)|*.*";

// The document's file commands beside New, Open and Save, with their menu
// texts, in menu order; each asks for its own file. A group starts with a
// separator. Those that save or change the layout's state hold the
// simulation while their dialogs are open: the view's timer fires under a
// modal dialog, and trains would run on behind it.
struct DocumentCommand
{
    const char* text;
    void (cTrackDoc::*run)();
    bool startsGroup;
    bool pauses;
};

constexpr std::array<DocumentCommand, 9> DocumentCommands = {{
    {"Save Area...", &cTrackDoc::OnSaveArea, true, true},
    {"Save Fixed objects", &cTrackDoc::OnSaveFixedObjects, false, true},
    {"Merge File...", &cTrackDoc::OnMergeFile, false, true},
    {"Save Position", &cTrackDoc::OnSavePosition, true, true},
    {"Load Position", &cTrackDoc::OnLoadPosition, false, true},
    {"Save Differential File", &cTrackDoc::OnSaveDifferential, true, true},
    {"Merge Differential File", &cTrackDoc::OnMergeDifferential, false, true},
    {"Export Timetable", &cTrackDoc::OnExportTimetable, true, false},
    {"Import Timetable", &cTrackDoc::OnImportTimetable, false, false},
}};

// The texts that size the panes, left to right. The percentage and the frame
// rate are sized by the widest text they show ("100%", "999.9fps"): a pane
// too narrow for its text shows it cut short behind an ellipsis.
constexpr std::array<const char*, StatusPane::Ids.size()> PaneTexts = {
    "", "00:00", "000%", "00:00:00", "000.0fps", "NORMAL NORMAL", "000000,000000,0000"};

// The look of a button on the Tools bar. Its command stands at the same index of a separate array
// in CreateToolBars.
struct Tool
{
    ToolGlyph glyph;
    const char* tip;
};

// Expects a path already in lower case: "a.trp" matches, "a.TRP" does not. The length test comes
// first because size() - 4 would wrap around for a shorter path.
bool IsPackagePath(const std::string& lowered)
{
    return lowered.size() >= 4 && lowered.compare(lowered.size() - 4, 4, ".trp") == 0;
}

// Passes files dropped on the window to the frame as file system paths. The frame owns its drop
// target, so the reference stays valid for the target's whole life.
class FileDropTarget : public wxFileDropTarget
{
public:
    explicit FileDropTarget(CMainFrame& frame) : frame_(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        std::vector<std::string> files;
        for (const wxString& name : names)
            files.push_back(platform::PathFromWx(name));
        frame_.OnDropFiles(files);
        return true;
    }

private:
    CMainFrame& frame_;
};

platform::DockedToolBar* NewToolBar(wxWindow* frame, const char* name)
{
    auto* bar = new platform::DockedToolBar(frame);
    bar->SetName(name);
    bar->SetToolBitmapSize(wxSize(ToolImageSize, ToolImageSize));
    return bar;
}

} // namespace

// The order matters: the bars are added to the manager, so it comes first, and the menus capture
// the bars' pointers, so they come after the bars.
CMainFrame::CMainFrame(cTrackDoc& document)
    : wxFrame(nullptr, wxID_ANY, ProgramTitle, wxDefaultPosition, wxSize(1024, 720)), document_(document)
{
    aui_ = std::make_unique<platform::BarDockingManager>(this);
    CreateStatusPanes();
    CreateToolBars();
    CreateMenus();

    Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    // wxWidgets calls the handler bound last first. The bars' places are therefore kept before
    // OnClose runs, and the Skip below is what lets OnClose run at all.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // The bars are where the person left them when the program next starts.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             event.Skip();
             platform::KeepToolBarPlaces(*aui_);
         });
    // The title follows the path even when the document changes it without going through one of
    // the frame's handlers. Comparing with the path last shown avoids setting the title at every
    // idle moment.
    Bind(wxEVT_IDLE,
         [this](wxIdleEvent& event)
         {
             if (document_.GetPathName() != titlePath_)
                 UpdateTitle();
             event.Skip();
         });
    SetDropTarget(new FileDropTarget(*this));

    for (int n = 0; n < ExtraBarCount; ++n)
        DestroyToolBar(n);
    // The manager must already know every bar here, as the kept places are applied to its panes.
    // The bars are then arranged again from the restored places.
    platform::RestoreToolBarPlaces(*aui_);
    ArrangeToolBars();
    UpdateTitle();
    // A halted train changes which of the bars' buttons apply. Running ahead
    // the bars wait for the run's end: laying them out draws the whole window
    // again at once, which a run ahead would pay at every halt of every train.
    SetTrainHaltHandler(
        [this]
        {
            if (!IsRunningAhead(view_))
                ArrangeToolBars();
        });
}

void CMainFrame::CreateStatusPanes()
{
    wxStatusBar* bar = CreateStatusBar(static_cast<int>(PaneTexts.size()));
    std::array<int, PaneTexts.size()> widths{};
    // A negative width makes the first pane take whatever room the others leave.
    widths[0] = -1;
    // Each other pane is as wide as its sample text in the bar's font, plus 12 pixels: a text of
    // 40 pixels gives a pane of 52.
    for (std::size_t i = 1; i < PaneTexts.size(); ++i)
        widths[i] = bar->GetTextExtent(PaneTexts[i]).x + 12;
    bar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    bar->SetStatusText("Ready", 0);
}

// Makes the Tools bar and the extra bars and gives each to the manager as a pane. Tools are added
// before Realize, which lays out the buttons.
void CMainFrame::CreateToolBars()
{
    toolsBar_ = NewToolBar(this, "Tools");
    const Tool tools[ToolImageCount] = {{ToolGlyph::New, "New"},
                                        {ToolGlyph::Open, "Open"},
                                        {ToolGlyph::Save, "Save"},
                                        {ToolGlyph::Help, "About"}};
    // Paired by index with the tools above, so both must change together. These are the standard
    // ids that the File and Help menus use as well, and one handler serves button and entry.
    const int commands[ToolImageCount] = {wxID_NEW, wxID_OPEN, wxID_SAVE, wxID_ABOUT};
    for (int i = 0; i < ToolImageCount; ++i)
    {
        toolsBar_->AddTool(commands[i], tools[i].tip, DrawToolImage(tools[i].glyph),
                           DrawDisabledToolImage(tools[i].glyph), wxITEM_NORMAL, tools[i].tip, tools[i].tip,
                           nullptr);
    }
    toolsBar_->Realize();
    aui_->AddPane(toolsBar_, toolsBar_->Pane("Tools", BarCaption));

    for (int index = 0; index < ExtraBarCount; ++index)
    {
        platform::DockedToolBar* bar = NewToolBar(this, ExtraBars()[index].name);
        for (const ExtraButton& button : ExtraBars()[index].buttons)
        {
            if (button.command == 0)
            {
                bar->AddSeparator();
                continue;
            }
            bar->AddTool(button.command, button.tip, DrawToolImage(button.glyph),
                         DrawDisabledToolImage(button.glyph), button.check ? wxITEM_CHECK : wxITEM_NORMAL,
                         button.tip, button.tip, nullptr);
            // Disabled until an update handler for the command enables it; a command nobody
            // answers for stays grey.
            bar->EnableTool(button.command, false);
        }
        bar->Realize();
        // Filled in the order of ExtraBars: the Toolbars menu finds a bar's window by the index of
        // its entry.
        extraBars_[index] = bar;
        aui_->AddPane(bar, bar->Pane(ExtraBars()[index].name, BarCaption));
        FollowShowing(bar);
    }
}

void CMainFrame::FollowShowing(platform::DockedToolBar* bar)
{
    // A bar shown or hidden makes or takes its room at once, not at the
    // frame's next resize.
    bar->Bind(wxEVT_SHOW,
              [this, bar](wxShowEvent& event)
              {
                  event.Skip();
                  wxAuiPaneInfo& pane = aui_->GetPane(bar);
                  // The manager shows and hides the bars itself as it lays
                  // them out: then the pane says so already.
                  if (!pane.IsOk() || pane.IsShown() == event.IsShown())
                      return;
                  // The pane has to say so before the bars are arranged, because ArrangeToolBars
                  // takes only panes marked as shown.
                  pane.Show(event.IsShown());
                  ArrangeToolBars();
              });
}

// Binds one command to the track view and its enabled state to IsOffered. The view is looked up at
// each event, so the binding outlasts a change of view; without a track view the command does
// nothing.
void CMainFrame::BindViewCommand(int id)
{
    Bind(
        wxEVT_MENU,
        [this, id](wxCommandEvent&)
        {
            if (auto* view = dynamic_cast<CTrackView*>(view_))
                RunViewCommand(id, *view, this);
        },
        id);
    Bind(
        wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& event) { event.Enable(IsOffered(id)); }, id);
}

// Nothing is offered without a track view. With one, an id in the command table follows its
// entry's state, and an id without an entry is offered at any time.
bool CMainFrame::IsOffered(int id) const
{
    const auto* view = dynamic_cast<const CTrackView*>(view_);
    const ViewCommandEntry* entry = FindViewCommandEntry(id);
    return view != nullptr && (entry == nullptr || ViewCommandEntryState(*entry, *view).enabled);
}

// Has the track view refresh the buttons when its run state changes, or takes that listener away.
// The listener holds this frame, so it must be removed before the frame goes or another view takes
// over.
void CMainFrame::FollowRunState(bool following)
{
    if (auto* view = dynamic_cast<CTrackView*>(view_))
        view->SetRunStateListener(following ? std::function<void()>([this] { UpdateToolBarButtons(); })
                                            : std::function<void()>());
}

// Builds the menu bar and binds the handlers of its entries. It must run after CreateToolBars,
// whose bar pointers are captured at the end.
void CMainFrame::CreateMenus()
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N");
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    for (const DocumentCommand& command : DocumentCommands)
    {
        if (command.startsGroup)
            file->AppendSeparator();
        // These commands have no fixed number, so each gets a free id at run time that ties its
        // entry to its handler. The handler keeps its own copy of the member pointer and the pause
        // flag.
        const int id = wxWindow::NewControlId();
        file->Append(id, command.text);
        Bind(
            wxEVT_MENU,
            [this, run = command.run, pauses = command.pauses](wxCommandEvent&)
            { RunDocumentCommand(run, pauses); },
            id);
    }
    file->AppendSeparator();
    const int packageLayoutId = wxWindow::NewControlId();
    const int openPackageId = wxWindow::NewControlId();
    file->Append(packageLayoutId, "Package Layout...");
    file->Append(openPackageId, "Open Package...");
    // The package functions are set from outside the frame. Until then they are empty, and calling
    // an empty std::function would throw, hence the tests here and below.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (packageBuilder_)
                packageBuilder_();
        },
        packageLayoutId);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (packageOpener_)
                packageOpener_({});
        },
        openPackageId);
    file->AppendSeparator();
    file->Append(EditCommand::Print, "&Print...");
    BindViewCommand(EditCommand::Print);
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent &Files");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q");

    recentFiles_ = platform::LoadRecentFiles(*recent, RecentFileCount);
    // Both ends of the range belong to it, hence the - 1: the entries take RecentFileCount
    // consecutive ids from wxID_FILE1 on.
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, wxID_FILE1, wxID_FILE1 + RecentFileCount - 1);

    auto* bars = new wxMenu;
    for (std::size_t n = 0; n < toolBarCommands_.size(); ++n)
    {
        toolBarCommands_[n] = wxWindow::NewControlId();
        bars->AppendCheckItem(toolBarCommands_[n], ExtraBars()[n].name);
    }
    auto* view = new wxMenu;
    view->AppendSubMenu(bars, "&Toolbars");
    const int extensionToolId = wxWindow::NewControlId();
    view->AppendCheckItem(extensionToolId, "Extension Module");
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The entry works as a switch: choosing it in the extension's mode returns to mode 0,
            // and from any other mode it enters the extension's.
            if (view_ != nullptr)
                view_->SetToolMode(view_->GetToolMode() == ExtensionToolMode ? 0 : ExtensionToolMode);
        },
        extensionToolId);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            const ExtensionToolState state = UpdateExtensionTool(view_ != nullptr ? view_->GetToolMode() : 0);
            event.Enable(state.enabled);
            event.Check(state.checked);
        },
        extensionToolId);

    view->Append(EditCommand::Map, "Map");
    BindViewCommand(EditCommand::Map);
    view->AppendSeparator();
    const int newPanelId = wxWindow::NewControlId();
    const int openPanelId = wxWindow::NewControlId();
    view->Append(newPanelId, "New Signalling Panel...");
    view->Append(openPanelId, "Open Panel...");
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { NewSignallingPanel(document_, view_, this); }, newPanelId);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanCreateSignallingPanel(view_)); },
         newPanelId);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenPanel(document_, view_, this); }, openPanelId);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanOpenPanel(document_)); }, openPanelId);

    // Run and Pause carry the numbers of the Simulation bar's buttons, so
    // that menu and buttons are offered alike.
    auto* simulation = new wxMenu;
    const int joystickId = wxWindow::NewControlId();
    simulation->Append(EditCommand::Run, "Run\tF5");
    simulation->Append(EditCommand::Pause, "Pause\tF9");
    // Each pair joins a command with the view's method for it, and the loop binds both alike. The
    // method runs on whatever view is current when the command arrives.
    for (const auto& [id, command] : {std::pair(EditCommand::Run, &LayoutView::OnRun),
                                      std::pair(EditCommand::Pause, &LayoutView::PauseSimulation)})
    {
        Bind(
            wxEVT_MENU,
            [this, command](wxCommandEvent&)
            {
                if (view_ != nullptr)
                    (view_->*command)();
            },
            id);
        Bind(
            wxEVT_UPDATE_UI,
            [this, id](wxUpdateUIEvent& event)
            {
                // A view of another kind: Run while paused, Pause while running.
                if (dynamic_cast<CTrackView*>(view_) != nullptr)
                    event.Enable(IsOffered(id));
                else
                    event.Enable(view_ != nullptr && (id == EditCommand::Run) == view_->IsPaused());
            },
            id);
    }
    simulation->AppendSeparator();
    simulation->AppendCheckItem(joystickId, "Connect Joystick");
    Bind(wxEVT_MENU, [](wxCommandEvent&) { xDirectX::ToggleJoystick(); }, joystickId);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(xDirectX::JoystickActive()); }, joystickId);

    // The ground is rebuilt around the view's focus point, or everywhere.
    auto* scenery = new wxMenu;
    const int generateTerrainId = wxWindow::NewControlId();
    const int localTriangulationId = wxWindow::NewControlId();
    scenery->Append(generateTerrainId, "Generate Terrain");
    scenery->Append(localTriangulationId, "Local Triangulation");
    const auto generateTerrain = [this](bool local)
    {
        // Without a view the centre is the origin, and there is nothing to repaint afterwards.
        const std::array<float, 3> centre = view_ != nullptr ? view_->GetViewCentre() : std::array<float, 3>{};
        document_.GenerateTerrain(local, centre[0], centre[1]);
        if (view_ != nullptr)
            view_->Repaint();
    };
    // Shift or Ctrl held while choosing the entry limits the work to the surroundings of the
    // centre, as "Local Triangulation" does without a key.
    Bind(
        wxEVT_MENU,
        [generateTerrain](wxCommandEvent&)
        { generateTerrain(wxGetKeyState(WXK_SHIFT) || wxGetKeyState(WXK_CONTROL)); },
        generateTerrainId);
    Bind(wxEVT_MENU, [generateTerrain](wxCommandEvent&) { generateTerrain(true); }, localTriangulationId);
    // The Terrain bar's button regenerates as the menu's entry does.
    Bind(
        wxEVT_MENU,
        [generateTerrain](wxCommandEvent&)
        { generateTerrain(wxGetKeyState(WXK_SHIFT) || wxGetKeyState(WXK_CONTROL)); },
        BarCommand::GenerateTerrain);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, BarCommand::GenerateTerrain);
    scenery->Append(ViewCommand::ShowSceneryLibrary, "Show Scenery Library");
    scenery->Append(TrainWindowCommand::GlobalSceneryChange, "Global Scenery Change ..");
    // The view is passed as a function because the menus are built before SetView can supply one.
    // A view that is no track view comes back as null.
    BindViewCommands(*this, *scenery, [this] { return dynamic_cast<CTrackView*>(view_); });
    AppendLeverFrameCommands(*simulation, *this, document_, [this] { return view_; });

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Vireon...");

    auto* menus = new wxMenuBar;
    menus->Append(file, "&File");
    menus->Append(view, "&View");
    menus->Append(simulation, "&Simulation");
    std::unique_ptr<wxMenu> trains = MakeTrainMenu();
    BindViewCommands(*this, *trains, [this] { return dynamic_cast<CTrackView*>(view_); });
    // The menu bar owns its menus from here on, so the unique_ptr has to let go or the menu would
    // be deleted twice.
    menus->Append(trains.release(), "&Train");
    menus->Append(scenery, "S&cenery");
    menus->Append(MakeToolsMenu(*this, document_, [this] { return view_; }), "T&ools");
    menus->Append(MakeNetworkMenu(*this, document_, [this] { return view_; }), "&Track");
    menus->Append(help, "&Help");
    SetMenuBar(menus);

    Bind(wxEVT_MENU, &CMainFrame::OnNew, this, wxID_NEW);
    Bind(wxEVT_MENU, &CMainFrame::OnOpen, this, wxID_OPEN);
    Bind(wxEVT_MENU, &CMainFrame::OnSave, this, wxID_SAVE);
    Bind(wxEVT_MENU, &CMainFrame::OnSaveAs, this, wxID_SAVEAS);
    // The reduced edition's "Close" closes the layout, offering to save it
    // first, and leaves an empty one, as New does.
    Bind(wxEVT_MENU, &CMainFrame::OnNew, this, wxID_CLOSE);
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    // Entry n switches bar n. Its check mark is read from the bar's pane at each update, so it is
    // also right after a bar has been closed by its own button.
    for (std::size_t n = 0; n < toolBarCommands_.size(); ++n)
    {
        Bind(wxEVT_MENU, &CMainFrame::OnToolBarCommand, this, toolBarCommands_[n]);
        Bind(
            wxEVT_UPDATE_UI,
            [this, bar = extraBars_[n]](wxUpdateUIEvent& event) { event.Check(aui_->GetPane(bar).IsShown()); },
            toolBarCommands_[n]);
    }
}

// The full edition's menus, kept aside while the reduced edition shows, go
// with the frame.
CMainFrame::~CMainFrame()
{
    // The halt handler and the view's listener both hold this frame and could be called after it
    // is gone, so they are removed first. The manager must be detached from the frame before the
    // window itself is destroyed.
    SetTrainHaltHandler({});
    FollowRunState(false);
    aui_->UnInit();
}

// The old view loses its listener before the pointer changes; afterwards there would be no way to
// reach it. The window then fills the centre that the docked bars leave free.
void CMainFrame::SetView(wxWindow* window, LayoutView* view)
{
    FollowRunState(false);
    viewWindow_ = window;
    view_ = view;
    FollowRunState(true);
    aui_->AddPane(window, wxAuiPaneInfo().Name("view").CenterPane());
    aui_->Update();
}

// An id that belongs to no pane is ignored, as is a text that arrives while there is no status
// bar.
void CMainFrame::SetStatusPaneText(int paneId, const std::string& text)
{
    const int index = StatusPane::IndexOf(paneId);
    wxStatusBar* bar = GetStatusBar();
    if (index < 0 || bar == nullptr)
        return;
    bar->SetStatusText(platform::ToWx(text), index);
    bar->Refresh();
}

// Packs the shown bars docked at the top into rows that fit the frame's width, keeping their
// order. Floating bars, hidden bars and bars docked at other edges are left where they are.
void CMainFrame::ArrangeToolBars()
{
    std::vector<platform::DockedToolBar*> bars = {toolsBar_};
    std::copy(extraBars_.begin(), extraBars_.end(), std::back_inserter(bars));
    // The bars docked along the top, in the order the person left them.
    std::vector<platform::DockedToolBar*> alongTop;
    UpdateToolBarButtons();
    for (platform::DockedToolBar* bar : bars)
    {
        const wxAuiPaneInfo& pane = aui_->GetPane(bar);
        if (pane.IsShown() && pane.IsDocked() && pane.dock_direction == wxAUI_DOCK_TOP)
            alongTop.push_back(bar);
    }
    // Sorted by row, then by position within the row: (0, 200) comes before (1, 0). Bars with
    // equal places keep the order of the list, with the Tools bar first.
    std::stable_sort(alongTop.begin(), alongTop.end(),
                     [this](platform::DockedToolBar* a, platform::DockedToolBar* b)
                     {
                         const wxAuiPaneInfo& first = aui_->GetPane(a);
                         const wxAuiPaneInfo& second = aui_->GetPane(b);
                         return std::pair(first.dock_row, first.dock_pos) <
                                std::pair(second.dock_row, second.dock_pos);
                     });

    std::vector<wxSize> sizes;
    for (platform::DockedToolBar* bar : alongTop)
        sizes.push_back(bar->GetHintSize(wxAUI_DOCK_TOP));
    const std::vector<wxPoint> places = ArrangeToolBarRows(sizes, GetClientSize().x);
    // The rows are counted from changes of height: places at y 0, 0 and 30 give rows 0, 0 and 1.
    // The x of a place becomes the bar's position, so the next sort finds the same order again.
    int row = 0;
    for (std::size_t i = 0; i < alongTop.size(); ++i)
    {
        if (i > 0 && places[i].y != places[i - 1].y)
            ++row;
        aui_->GetPane(alongTop[i]).Row(row).Position(places[i].x);
    }
    // A row filled to the frame's edge would squeeze its last bar by the
    // bars' borders.
    platform::KeepDockedBarsWithinEdges(*aui_);
    aui_->Update();

    // The rectangle around all top bars, read after Update has moved them. The view is set up anew
    // only if it differs from the last one, which spares the device when an arrangement changes
    // nothing.
    wxRect docked;
    for (platform::DockedToolBar* bar : alongTop)
        docked = docked.IsEmpty() ? bar->GetRect() : docked.Union(bar->GetRect());
    if (view_ != nullptr && docked != lastArrangement_)
        view_->InitD3D(0);
    lastArrangement_ = docked;
}

void CMainFrame::UpdateToolBarButtons()
{
    toolsBar_->UpdateButtons();
    for (platform::DockedToolBar* bar : extraBars_)
        bar->UpdateButtons();
}

// Destroys nothing: an index within the extra bars has the bars arranged again, and any other is
// ignored.
void CMainFrame::DestroyToolBar(int n)
{
    if (n < 0 || n >= ExtraBarCount)
        return;
    ArrangeToolBars();
}

// Only the first of the dropped files is used. A package goes to the package opener if one is set,
// and everything else is opened as a layout.
void CMainFrame::OnDropFiles(const std::vector<std::string>& files)
{
    if (files.empty())
        return;
    const std::string lowered = platform::ToLower(files.front());
    if (IsPackagePath(lowered) && packageOpener_)
        packageOpener_(lowered);
    else
        OpenDocumentFile(files.front());
}

// Unsaved changes are asked about first, since opening replaces the layout. False means either
// that the person kept the current layout or that the file did not open; only a file that opened
// joins the recent ones.
bool CMainFrame::OpenDocumentFile(const std::string& path)
{
    if (!document_.SaveModified())
        return false;
    const bool opened = document_.OpenLayout(path);
    if (opened)
        AddRecentFile(path);
    UpdateTitle();
    return opened;
}

void CMainFrame::AddRecentFile(const std::string& path)
{
    platform::AddRecentFile(*recentFiles_, path);
}

std::vector<std::string> CMainFrame::GetRecentFiles() const
{
    return platform::RecentFilePaths(*recentFiles_);
}

void CMainFrame::OnRecentFile(wxCommandEvent& event)
{
    // The ids are consecutive, so wxID_FILE1 + 2 is the entry at index 2. The test skips an id
    // beyond the files now in the list.
    const std::size_t index = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
    if (index < recentFiles_->GetCount())
        OpenDocumentFile(platform::PathFromWx(recentFiles_->GetHistoryFile(index)));
}

void CMainFrame::UpdateTitle()
{
    const std::string& path = document_.GetPathName();
    // Remembered for the idle handler, which calls this again as soon as the document's path
    // differs.
    titlePath_ = path;
    const std::string name = path.empty() ? "Untitled" : std::filesystem::path(path).filename().string();
    SetTitle(platform::PathToWx(name) + platform::ToWx(std::string(" - ") + ProgramTitle));
}

void CMainFrame::OnNew(wxCommandEvent&)
{
    // The layout is cleared only if SaveModified agrees; otherwise it stays open as it is.
    if (document_.SaveModified())
        document_.OnNewDocument();
    UpdateTitle();
}

void CMainFrame::OnOpen(wxCommandEvent&)
{
    platform::FileDialogRequest request;
    request.title = "Open";
    request.filter = LayoutFilter;
    request.defaultExtension = "trk3";
    // The dialog starts beside the open layout. An untitled one has no path, and the start folder
    // is then empty.
    request.startFolder = std::filesystem::path(document_.GetPathName()).parent_path().string();
    if (const auto path = platform::CurrentHost().ChooseOpenFile(request))
        OpenDocumentFile(*path);
}

void CMainFrame::OnSave(wxCommandEvent&)
{
    // A layout that has never been saved has no path to write to, so Save asks for one as Save As
    // does.
    if (document_.GetPathName().empty())
        SaveAs();
    else
        document_.SaveLayout(document_.GetPathName());
}

void CMainFrame::OnSaveAs(wxCommandEvent&)
{
    SaveAs();
}

bool CMainFrame::SaveAs()
{
    platform::FileDialogRequest request;
    request.title = "Save As";
    request.filter = LayoutFilter;
    request.defaultExtension = "trk3";
    // The dialog opens where the layout is, not in the program folder.
    const std::filesystem::path current(document_.GetPathName());
    request.startFolder = current.parent_path().string();
    request.fileName = current.filename().string();
    const auto path = platform::CurrentHost().ChooseSaveFile(request);
    // SaveLayout is called only with a chosen path. A cancelled dialog and a failed save both give
    // false and leave the recent files alone.
    const bool saved = path && document_.SaveLayout(*path);
    if (saved)
        AddRecentFile(*path);
    UpdateTitle();
    return saved;
}

void CMainFrame::RunDocumentCommand(void (cTrackDoc::*command)(), bool pauses)
{
    const auto run = [&document = document_, command] { (document.*command)(); };
    // WhilePaused needs a view to hold. Without one, the command runs directly even if it asks for
    // the pause.
    if (pauses && view_ != nullptr)
        WhilePaused(*view_, run);
    else
        run();
    UpdateTitle();
}

void CMainFrame::OnAbout(wxCommandEvent&)
{
    platform::ShowMessage("Vireon\nVersion " + ProgramFileVersion);
}

void CMainFrame::OnToolBarCommand(wxCommandEvent& event)
{
    const auto found = std::find(toolBarCommands_.begin(), toolBarCommands_.end(), event.GetId());
    if (found == toolBarCommands_.end())
        return;
    wxAuiPaneInfo& pane = aui_->GetPane(extraBars_[static_cast<std::size_t>(found - toolBarCommands_.begin())]);
    pane.Show(!pane.IsShown());
    // The bars are arranged before the frame is looked at, because the manager makes a floating
    // bar's frame only while it updates.
    ArrangeToolBars();
    // Shown again, a floating bar comes up in front, wherever it was left.
    if (pane.IsShown() && pane.IsFloating() && pane.frame != nullptr)
        pane.frame->Raise();
}

void CMainFrame::OnMove(wxMoveEvent& event)
{
    event.Skip();
    if (view_ != nullptr)
        view_->OnMove(event.GetPosition().x, event.GetPosition().y);
}

void CMainFrame::OnSize(wxSizeEvent& event)
{
    // Skipped so that the frame's usual handling and the manager see the new size too. A changed
    // width can move bars to another row.
    event.Skip();
    if (toolsBar_ != nullptr)
        ArrangeToolBars();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // The person may keep the window open by cancelling the question about unsaved changes. A
    // close that cannot be refused does not ask at all.
    if (event.CanVeto() && !document_.SaveModified())
    {
        event.Veto();
        return;
    }
    // Destroy puts off deleting a top-level window until its pending events are done, so this
    // handler can still return normally.
    Destroy();
}
