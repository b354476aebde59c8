/*
 * Ties the editor's window together: a docked tool bar, a workspace pane with category tabs, one
 * tree and a small preview, and a notebook of documents in the centre. Menu commands go to the
 * view in the active tab, and update handlers enable the items from the same state. The frame owns
 * the trees, while the tree window and popupTarget_ only point into them. Several tabs may share
 * one text, recognised by an equal document pointer, which closing and saving both take into
 * account. Trees and preview wait for the first show event.
 */
#include "editor/gui/MainFrame.h"

#include "editor/ModelFile.h"
#include "editor/ModelTextEdits.h"
#include "editor/gui/AboutDialog.h"
#include "editor/gui/EditToolBar.h"
#include "editor/gui/GeneratorCommands.h"
#include "editor/gui/ModelTextPrintout.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/SelectionEditCommands.h"
#include "editor/gui/StockPreview.h"
#include "editor/gui/TreeWnd.h"
#include "library/LibraryEntry.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/DockedToolBar.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/RecentFiles.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <utility>

namespace
{

// Descriptions and patterns alternate between the bars, and several patterns of one entry are
// split by semicolons.
constexpr const char* ModelFileFilter =
    "Model Files (*.stk;*.stc;*.sig;*.stt)|*.stk;*.stc;*.sig;*.stt|Vireon Stock Files (*.stk)|*.stk|All "
    "Files (*.*)|*.*";

// The panes of the status bar: the message, then the lock keys.
enum StatusPane
{
    // The values are pane indexes counted from 0, so their order must match the widths set in the
    // constructor.
    MessagePane,
    CapsPane,
    NumPane,
    ScrollPane,
};

constexpr int KeyIndicatorPollMs = 250;
// Both timers send their events to the frame; the id keeps the preview's ticks apart from those of
// the key indicators.
constexpr int PreviewTimerId = 101;
constexpr int PreviewTickMs = 100;

// How one workspace category looks: the text on its tab and the colour behind its tree.
struct CategoryLook
{
    const char* tab;
    wxColour background;
};

// Indexed by the category number, which is also the page index of its tab, so the order here must
// follow the category constants.
const CategoryLook Categories[WorkspaceCategoryCount] = {
    {"Stock", wxColour(200, 200, 255)}, {"Scenic", wxColour(200, 255, 200)},
    {"Sigs", wxColour(255, 200, 200)},  {"Track", wxColour(255, 255, 255)},
    {"OHLE", wxColour(150, 200, 250)},
};

} // namespace

// The order of the steps counts. The docking manager needs its window before it takes panes, the
// tool bar's kept place is restored once the panes are there, and BindCommands binds to the
// notebook, which must exist by then.
CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, "Modelsmithy", wxDefaultPosition, wxSize(1100, 760)), keyTimer_(this),
      previewTimer_(this, PreviewTimerId)
{
    aui_.SetManagedWindow(this);
    toolBar_ = new CEditToolBar(this);
    aui_.AddPane(toolBar_, toolBar_->Pane("Toolbar", "Toolbar"));
    CreateStatusBar(4);
    // The message pane takes what the three fixed panes leave: in a bar 1000 pixels wide, roughly
    // 880.
    const int widths[] = {-1, 40, 40, 40};
    GetStatusBar()->SetStatusWidths(4, widths);

    CreateWorkspacePane();
    documents_ = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_DEFAULT_STYLE | wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
    aui_.AddPane(documents_, wxAuiPaneInfo().CenterPane().Name("documents"));
    platform::RestoreToolBarPlaces(aui_);

    CreateMenus();
    BindCommands();
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             event.Skip();
             if (!event.IsShown())
                 return;
             // Both calls return at once when their work is already done, so hiding and showing
             // the frame again builds nothing twice.
             BuildWorkspaceTrees();
             CreateMiniPreview();
         });
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { UpdateKeyIndicators(); }, keyTimer_.GetId());
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&)
        {
            // The timer starts in the constructor but the preview is made at the first show, so
            // early ticks find none. A change of selection or category reaches the preview with
            // the next tick.
            if (miniPreview_)
                miniPreview_->Tick(selectedModel_, category_);
        },
        PreviewTimerId);
    // Serves moves as well as size changes. Skip passes the event on, so the frame's own handling
    // still runs.
    const auto fitPreview = [this](wxEvent& event)
    {
        event.Skip();
        if (miniPreview_)
            miniPreview_->ReSize();
    };
    Bind(wxEVT_SIZE, fitPreview);
    Bind(wxEVT_MOVE, fitPreview);
    previewTimer_.Start(PreviewTickMs);
    // Keys go to the window with the focus; one that ends up at the frame
    // itself has nothing to act on.
    Bind(wxEVT_KEY_UP,
         [](wxKeyEvent& event)
         {
             if (event.GetKeyCode() != 0)
                 platform::CurrentHost().Beep();
             event.Skip();
         });
    keyTimer_.Start(KeyIndicatorPollMs);
    UpdateTitle();
}

// The docking manager has put its own event handler on the frame and must be detached while the
// frame still exists. The timers stop first, so no tick reaches a frame that is being taken apart.
CMainFrame::~CMainFrame()
{
    keyTimer_.Stop();
    previewTimer_.Stop();
    aui_.UnInit();
}

void CMainFrame::CreateWorkspacePane()
{
    auto* pane = new wxPanel(this);
    workspacePane_ = pane;
    categoryTabs_ = new wxNotebook(pane, 1010);
    // The pages are empty panels: the notebook serves only as a strip of tabs, and the one tree
    // below it shows whichever category is chosen.
    for (const CategoryLook& look : Categories)
        categoryTabs_->AddPage(new wxPanel(categoryTabs_, wxID_ANY, wxDefaultPosition, wxSize(1, 1)),
                               look.tab);
    categoryTabs_->SetFont(wxFontInfo(9).FaceName("Arial"));
    // The callbacks stand in a fixed order: an item selected, an item opened, a popup asked for.
    tree_ = new CTreeWnd(pane, 1021,
                         {[this](TreeItem& item) { SelectModel(item); },
                          [this](TreeItem& item) { OpenModel(item); },
                          [this](TreeItem& item, const wxPoint& point) { ShowTreePopup(item, point); }});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(categoryTabs_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    sizer->Add(tree_, 1, wxEXPAND | wxALL, 4);
    auto* footBox = new wxTextCtrl(pane, 1001, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    sizer->Add(footBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    pane->SetSizer(sizer);
    // Bound after the pages are added and the tree is made, so filling the strip cannot call
    // ShowCategory while tree_ is still unset.
    categoryTabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED,
                        [this](wxBookCtrlEvent& event) { ShowCategory(event.GetSelection()); });
    aui_.AddPane(pane, wxAuiPaneInfo()
                           .Name("workspace")
                           .Caption("Workspace")
                           .Left()
                           .BestSize(340, 500)
                           .MinSize(160, 200)
                           .CloseButton(false));
}

void CMainFrame::CreateMiniPreview()
{
    // Each show event of the frame comes here; one preview is enough.
    if (miniPreview_)
        return;
    miniPreview_ = std::make_unique<CStockPreview>(workspacePane_);
    // Under the tree, above the box at the pane's foot.
    wxSizer* sizer = workspacePane_->GetSizer();
    // The box at the foot is the last item, so the preview goes in at its index. With tabs, tree
    // and box that is 3 - 1 = 2, and the box moves on to 3.
    sizer->Insert(sizer->GetItemCount() - 1, miniPreview_->Window(), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    // Adding to a sizer moves nothing by itself; the new window gets its place from this layout.
    workspacePane_->Layout();
}

void CMainFrame::BuildWorkspaceTrees()
{
    if (treesBuilt_)
        return;
    // Set before the build, so a further show event coming during it would return above.
    treesBuilt_ = true;
    trees_ = BuildWorkspace();
    ShowCategory(StockCategory);
}

// Makes a category the current one for tab strip, tree and preview alike. It is called by the tab
// strip's event and directly after the trees are built, so it has to bring the tab into line
// itself.
void CMainFrame::ShowCategory(int category)
{
    // Also turns away the -1 that a notebook reports for no selection, which must not index the
    // tables.
    if (category < 0 || category >= WorkspaceCategoryCount)
        return;
    category_ = category;
    // ChangeSelection sends no page-changed event, where SetSelection would send one and lead back
    // into this method.
    if (categoryTabs_->GetSelection() != category)
        categoryTabs_->ChangeSelection(static_cast<std::size_t>(category));
    tree_->SetBackground(Categories[category].background);
    tree_->SetRoot(GetTree(category));
}

// Takes the name from whichever kind of record the item holds. An item with neither kind leaves
// the previous name in place, and the status bar shows that one again. The preview is not told
// here: its timer passes the name on.
void CMainFrame::SelectModel(TreeItem& item)
{
    if (const auto* entry = std::get_if<cLibraryEntry*>(&item.GetRecord()))
        selectedModel_ = (*entry)->GetName();
    else if (const auto* type = std::get_if<cSignalType*>(&item.GetRecord()))
        selectedModel_ = (*type)->GetName();
    SetStatusText(platform::ToWx(selectedModel_), MessagePane);
}

// Finds the file behind a tree item, opens it and moves to the model in the text. An item with
// neither kind of record, such as a folder, does nothing.
void CMainFrame::OpenModel(TreeItem& item)
{
    std::string stored;
    if (const auto* entry = std::get_if<cLibraryEntry*>(&item.GetRecord()))
        stored = (*entry)->GetPath();
    else if (const auto* type = std::get_if<cSignalType*>(&item.GetRecord()))
        stored = (*type)->GetFilePath();
    else
        return;
    // Index lines and type lists name the files: nothing outside the
    // library opens from them.
    const std::filesystem::path file = LibraryModelFile(stored);
    // An empty path means that the stored name led to no library file; the message quotes the name
    // as it was stored.
    if (file.empty())
    {
        platform::ShowMessage("Can't find file " + stored);
        return;
    }
    const bool selectsModel = category_ == StockCategory || category_ == SceneryCategory;
    // Set before the opening and cleared at the end, so the name serves this one request. Outside
    // the stock and scenery categories it stays empty.
    GotoModelName = selectsModel ? item.Text() : std::string();
    // A file already open comes back as its existing view, so the search runs there too.
    if (CModelsmithyView* view = OpenDocument(file))
        view->FindModelInText();
    GotoModelName.clear();
}

void CMainFrame::ShowTreePopup(TreeItem& item, const wxPoint& point)
{
    // The menu handlers reach the item through this member and test it for null, because creating
    // or deleting a model and finishing a rebuild reset it when items go away.
    popupTarget_ = &item;
    if (item.HasRecord())
        SelectModel(item);
    wxMenu menu;
    menu.Append(ID_TREE_DELETE, "Delete");
    menu.Append(ID_TREE_NEW, "New");
    menu.Append(ID_TREE_MOVE, "Move");
    menu.Append(ID_DELETE_FOLDER, "Delete Folder");
    menu.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            if (popupTarget_ != nullptr)
                DeleteModelAt(*popupTarget_);
        },
        ID_TREE_DELETE);
    menu.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            if (popupTarget_ != nullptr)
                NewModelAt(*popupTarget_);
        },
        ID_TREE_NEW);
    menu.Bind(
        wxEVT_MENU, [](wxCommandEvent&) { platform::CurrentHost().Beep(); }, ID_TREE_MOVE);
    menu.Bind(
        wxEVT_MENU, [](wxCommandEvent&) { platform::CurrentHost().Beep(); }, ID_DELETE_FOLDER);
    // PopupMenu returns once the menu is closed, so the menu can live on the stack.
    tree_->PopupMenu(&menu, point);
}

// Opens a file in a new tab, or brings forward the tab that already has it. Returns null when the
// file cannot be read into a view, and then no tab is added and the recent files stay as they
// were.
CModelsmithyView* CMainFrame::OpenDocument(const std::filesystem::path& file)
{
    std::error_code error;
    // Resolving both sides lets different spellings match: "stock/../a.stk" and "a.stk" in the
    // same folder are one file. The overload with an error code gives an empty path on failure
    // instead of throwing.
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
    for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
    {
        auto* view = dynamic_cast<CModelsmithyView*>(documents_->GetPage(n));
        // A view without a path has no file to compare, so a new document is never taken for the
        // wanted one.
        if (view != nullptr && !view->GetPath().empty() &&
            std::filesystem::weakly_canonical(view->GetPath(), error) == wanted)
        {
            documents_->SetSelection(n);
            return view;
        }
    }
    auto* view = new CModelsmithyView(documents_);
    // When the path could not be resolved, the name is tried as it was given.
    if (!view->OpenFile(wanted.empty() ? file : wanted))
    {
        // The view is not a page yet, so the notebook would not remove it; it has to be destroyed
        // here.
        view->Destroy();
        return nullptr;
    }
    documents_->AddPage(view, view->GetTitleText(), true);
    AddRecentFile(view->GetPath());
    UpdateTitle();
    view->SetFocus();
    return view;
}

// Adds an empty view as the selected tab. Unlike OpenDocument it leaves the recent files alone, as
// there is no file to list yet.
CModelsmithyView* CMainFrame::NewDocument()
{
    auto* view = new CModelsmithyView(documents_);
    documents_->AddPage(view, view->GetTitleText(), true);
    UpdateTitle();
    return view;
}

// Opens a second tab on the text of the active one. Both views then edit the same document, so a
// change in one shows in the other. Null when no model view is active.
CModelsmithyView* CMainFrame::NewWindow()
{
    CModelsmithyView* active = GetActiveView();
    if (active == nullptr)
        return nullptr;
    auto* view = new CModelsmithyView(documents_);
    view->ShareTextOf(*active);
    documents_->AddPage(view, view->GetTitleText(), true);
    UpdateTitle();
    return view;
}

// Looks for another tab on the same text. A result other than null means the text survives when
// this view closes, so nobody need be asked to save it.
CModelsmithyView* CMainFrame::FindSharingView(CModelsmithyView& view) const
{
    for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
    {
        auto* other = dynamic_cast<CModelsmithyView*>(documents_->GetPage(n));
        if (other != nullptr && other != &view && other->GetDocPointer() == view.GetDocPointer())
            return other;
    }
    return nullptr;
}

void CMainFrame::TileDocuments()
{
    const int page = documents_->GetSelection();
    // Split moves the selected page into a strip of its own at the top; with a single page there
    // would be nothing left to tile against.
    if (page != wxNOT_FOUND && documents_->GetPageCount() > 1)
        documents_->Split(static_cast<std::size_t>(page), wxTOP);
}

void CMainFrame::CascadeDocuments()
{
    // Taking every page out drops the split tab strips; put back, the pages
    // share the one strip in their old order.
    wxWindow* selected = documents_->GetCurrentPage();
    std::vector<std::pair<wxWindow*, wxString>> pages;
    // RemovePage takes the page out without destroying its window, where DeletePage would destroy
    // it. Page 0 is taken each time, as the rest move up, and its title is read before it goes.
    while (documents_->GetPageCount() > 0)
    {
        pages.emplace_back(documents_->GetPage(0), documents_->GetPageText(0));
        documents_->RemovePage(0);
    }
    for (const auto& [page, title] : pages)
        documents_->AddPage(page, title, page == selected);
}

// Null with no tab open or a report in front, so a caller has to test the result before using it.
CModelsmithyView* CMainFrame::GetActiveView() const
{
    const int page = documents_->GetSelection();
    // A report tab is no model view.
    return page == wxNOT_FOUND ? nullptr : dynamic_cast<CModelsmithyView*>(documents_->GetPage(page));
}

// To be called whenever the active tab or its name changes, as after opening, saving and closing.
void CMainFrame::UpdateTitle()
{
    const CModelsmithyView* view = GetActiveView();
    SetTitle(view != nullptr ? "Modelsmithy - " + view->GetTitleText() : wxString("Modelsmithy"));
}

void CMainFrame::UpdateKeyIndicators()
{
    const auto show = [this](int pane, wxKeyCode key, const char* text)
    {
        // For the three lock keys wxGetKeyState tells whether the lock is on, not whether the key
        // is held down.
        const wxString wanted = wxGetKeyState(key) ? text : "";
        // Writing only on a change keeps the status bar from being redrawn at every poll, four
        // times a second.
        if (GetStatusBar()->GetStatusText(pane) != wanted)
            SetStatusText(wanted, pane);
    };
    show(CapsPane, WXK_CAPITAL, "CAP");
    show(NumPane, WXK_NUMLOCK, "NUM");
    show(ScrollPane, WXK_SCROLL, "SCRL");
}

wxMenu* CMainFrame::CreateFileMenu()
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N");
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_CLOSE, "&Close");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...");
    file->AppendSeparator();
    file->Append(wxID_PRINT, "&Print...\tCtrl+P");
    file->Append(wxID_PREVIEW, "Print Pre&view");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent &Files");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q");

    // Makes the history that AddRecentFile and the recent file commands use, so the menus must be
    // created before a document is opened.
    recentFiles_ = platform::LoadRecentFiles(*recent, RecentFileCount);
    return file;
}

// Builds the menu bar, then binds the commands of the Library, Translations and Tools menus; the
// standard commands are bound in BindCommands. Some Tools entries are appended only after the bar
// is in place, which works because toolsMenu_ still points to the menu.
void CMainFrame::CreateMenus()
{
    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z");
    edit->AppendSeparator();
    edit->Append(wxID_CUT, "Cu&t\tCtrl+X");
    edit->Append(wxID_COPY, "&Copy\tCtrl+C");
    edit->Append(wxID_PASTE, "&Paste\tCtrl+V");
    edit->AppendSeparator();
    edit->Append(wxID_FIND, "Find");
    edit->Append(wxID_REPLACE, "Replace");

    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_TOOLBAR, "&Toolbar");
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");
    view->Append(ID_PREVIEW, "Preview");

    auto* translations = new wxMenu;
    translations->Append(ID_SHIFT, "Shift");
    translations->Append(ID_REFLECT, "Reflect");
    translations->Append(ID_STRETCH, "Stretch");
    translations->Append(ID_ROTATE_90_LEFT, "Rotate 90 Left");
    translations->Append(ID_ROTATE_90_RIGHT, "Rotate 90 Right");
    translations->Append(ID_ROTATE_PANEL_LEFT, "Rotate Panel Vertices Lft");
    translations->Append(ID_ROTATE_PANEL_RIGHT, "Rotate Panel Vertices Rgt");
    translations->Append(ID_REVERSE_PANEL, "Reverse Panel");
    translations->Append(ID_MATRIX_TRANSFORMATION, "Matrix Transformation");
    translations->Append(ID_DIVIDE_PANELS, "Divide Panel(s)");
    translations->Append(ID_CUT_OUT, "Cut-Out");

    toolsMenu_ = new wxMenu;
    toolsMenu_->Append(ID_CYLINDER_GENERATOR, "Cylinder Generator");
    toolsMenu_->Append(ID_SPHERE_GENERATOR, "Sphere Generator");
    toolsMenu_->Append(ID_WHEEL_TOOL, "Wheel Tool");
    toolsMenu_->Append(ID_SKIN_TOOL, "Skin Tool");
    toolsMenu_->Append(ID_GENERATE_SKIN, "Generate Skin");
    toolsMenu_->AppendSeparator();

    auto* library = new wxMenu;
    library->Append(ID_NEW_MODEL, "New Model");
    library->Append(ID_REBUILD_DATABASE, "Rebuild Database");
    library->Append(ID_REBUILD_INDEXES, "Rebuild Indexes");
    library->Append(ID_GENERATE_CATALOG, "Generate Catalog");
    library->AppendSeparator();
    library->Append(ID_CHECK_LIBRARY, "Check Library");
    library->Append(ID_DEDUPLICATE_LIBRARY, "DeDuplicate Library");
    library->AppendSeparator();
    library->Append(ID_UPLOAD, "Upload");
    library->Append(ID_SET_FOLDERS, "Set Folders");

    auto* window = new wxMenu;
    window->Append(ID_WINDOW_NEW, "&New Window");
    window->Append(ID_WINDOW_CASCADE, "&Cascade");
    window->Append(ID_WINDOW_TILE, "&Tile");

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Modelsmithy...");

    auto* bar = new wxMenuBar;
    bar->Append(CreateFileMenu(), "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(translations, "Translations");
    bar->Append(toolsMenu_, "Tools");
    bar->Append(library, "Library");
    bar->Append(window, "&Window");
    bar->Append(help, "&Help");
    // The frame owns the bar from here on, and the bar owns its menus.
    SetMenuBar(bar);

    // Not built yet: the library commands; some of these never were.
    for (const int id : {ID_ROTATE_90_LEFT, ID_ROTATE_90_RIGHT, ID_MATRIX_TRANSFORMATION,
                         ID_DIVIDE_PANELS, ID_CUT_OUT, ID_SKIN_TOOL, ID_GENERATE_SKIN, ID_NEW_MODEL,
                         ID_REBUILD_DATABASE, ID_GENERATE_CATALOG, ID_UPLOAD, ID_SET_FOLDERS})
        bar->Enable(id, false);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CheckLibrary(); }, ID_CHECK_LIBRARY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeduplicateLibrary(); }, ID_DEDUPLICATE_LIBRARY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RebuildIndexes(); }, ID_REBUILD_INDEXES);
    // The same condition guards RebuildIndexes itself; the two have to be changed together.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        { event.Enable(category_ == StockCategory || category_ == SceneryCategory); },
        ID_REBUILD_INDEXES);

    // The edits on selected text and the generators: each generator only
    // outside any block or in a block of its own.
    const std::pair<int, SelectionEdit> edits[] = {
        {ID_SHIFT, SelectionEdit::Shift},
        {ID_REFLECT, SelectionEdit::Reflect},
        {ID_STRETCH, SelectionEdit::Stretch},
        {ID_ROTATE_PANEL_LEFT, SelectionEdit::RotatePanelLeft},
        {ID_ROTATE_PANEL_RIGHT, SelectionEdit::RotatePanelRight},
        {ID_REVERSE_PANEL, SelectionEdit::ReversePanel},
    };
    // The value is captured by copy, since the table is a local array that is gone when the
    // command is chosen.
    for (const auto& [id, edit] : edits)
        BindViewCommand(id, [edit](CModelsmithyView& v) { RunSelectionEdit(v, edit); });
    BindViewCommand(ID_PREVIEW, [](CModelsmithyView& v) { v.TogglePreview(); });
    const std::pair<int, Generator> generators[] = {
        {ID_CYLINDER_GENERATOR, Generator::Cylinder},
        {ID_SPHERE_GENERATOR, Generator::Sphere},
        {ID_WHEEL_TOOL, Generator::Wheel},
    };
    // Unlike the edits above, a generator brings a test of its own, which is asked on top of there
    // being an active view.
    for (const auto& [id, generator] : generators)
        BindViewCommand(
            id, [generator](CModelsmithyView& v) { RunGenerator(v, generator); },
            [generator](CModelsmithyView& v) { return GeneratorCommandEnabled(v, generator); });

    // Entries are appended in the order of these calls, below the separator that ends the fixed
    // part of the menu.
    AddToolsCommand(
        ID_STRIP_SKINNER, "Strip Skinner", [](CModelsmithyView& v) { v.StripSkinner(); },
        [](CModelsmithyView& v) { return v.CanStripSkinner(); });
    AddToolsCommand(ID_CLEAN_FILE, "Clean File", [](CModelsmithyView& v) { v.CleanFile(); });
    toolsMenu_->AppendCheckItem(ID_CONVERSION_CALCULATOR, "Conversion Calculator");
    // Bound by hand rather than through AddToolsCommand, because the entry needs its check mark
    // updated as well as its enabled state.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.ToggleConverter(); }); },
        ID_CONVERSION_CALCULATOR);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        {
            CModelsmithyView* active = GetActiveView();
            event.Enable(active != nullptr);
            // The mark follows the active view, so changing tabs can change it without the command
            // being used.
            event.Check(active != nullptr && active->HasConverter());
        },
        ID_CONVERSION_CALCULATOR);
    // Offered, and does nothing.
    toolsMenu_->Append(ID_SWATCHING, "Swatching");

    // The text control takes Alt+Backspace, Shift+Delete, Ctrl+Insert and
    // Shift+Insert itself; F6 steps through the open documents.
    const wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F6, wxID_FORWARD},
        {wxACCEL_SHIFT, WXK_F6, wxID_BACKWARD},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

// Adds an entry at the end of the Tools menu and binds it in one step; toolsMenu_ must already
// exist.
void CMainFrame::AddToolsCommand(int id, const wxString& label, std::function<void(CModelsmithyView&)> run,
                                 std::function<bool(CModelsmithyView&)> enabled)
{
    toolsMenu_->Append(id, label);
    BindViewCommand(id, std::move(run), std::move(enabled));
}

// Binds a command that acts on the active view, together with the handler that enables it. Leaving
// out the enabled function makes the command available whenever a model view is in front.
void CMainFrame::BindViewCommand(int id, std::function<void(CModelsmithyView&)> run,
                                 std::function<bool(CModelsmithyView&)> enabled)
{
    Bind(
        wxEVT_MENU, [this, run](wxCommandEvent&) { OnViewCommand(run); }, id);
    Bind(
        wxEVT_UPDATE_UI,
        [this, enabled](wxUpdateUIEvent& event)
        {
            CModelsmithyView* view = GetActiveView();
            // The order guards both calls: the view is tested before it is dereferenced, and an
            // empty function, which would throw if called, before it is asked.
            event.Enable(view != nullptr && (!enabled || enabled(*view)));
        },
        id);
}

// Passes the active view to the command and does nothing when there is none, so the commands
// themselves can take a reference.
void CMainFrame::OnViewCommand(const std::function<void(CModelsmithyView&)>& run)
{
    if (CModelsmithyView* view = GetActiveView())
        run(*view);
}

// Binds the standard commands and the notebook's and frame's closing events. Most menu commands
// have an update handler beside them or further down that tests the state they need.
void CMainFrame::BindCommands()
{
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewDocument(); }, wxID_NEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenWithDialog(); }, wxID_OPEN);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            // A text still shown in another tab closes without a question. Otherwise SaveModified
            // must agree, and a cancelled question or a failed save keeps the tab open.
            if (CModelsmithyView* view = GetActiveView();
                view != nullptr && (FindSharingView(*view) != nullptr || SaveModified(*view)))
                documents_->DeletePage(static_cast<std::size_t>(documents_->GetSelection()));
            UpdateTitle();
        },
        wxID_CLOSE);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) { OnViewCommand([this](CModelsmithyView& v) { SaveView(v, false); }); },
        wxID_SAVE);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) { OnViewCommand([this](CModelsmithyView& v) { SaveView(v, true); }); },
        wxID_SAVEAS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Print(false); }, wxID_PRINT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Print(true); }, wxID_PREVIEW);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            // The dialog works on a copy of the page setup, which replaces the kept one only on
            // OK. Print reads it later.
            wxPageSetupDialog dialog(this, &pageSetup_);
            if (dialog.ShowModal() == wxID_OK)
                pageSetup_ = dialog.GetPageSetupDialogData();
        },
        wxID_PRINT_SETUP);
    // Close sends the frame's close event, so leaving by the menu asks about modified texts just
    // as the window's own button does.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            CAboutDlg about(this);
            platform::RunModal(about);
        },
        wxID_ABOUT);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event)
        {
            // The ids follow one another: wxID_FILE1 + 2 gives index 2, the third file. The test
            // below covers ids of the range that have no file behind them.
            const std::size_t index = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
            if (index < recentFiles_->GetCount())
                OpenDocument(platform::PathFromWx(recentFiles_->GetHistoryFile(index)));
        },
        wxID_FILE1, wxID_FILE1 + RecentFileCount - 1);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.UndoEdit(); }); },
        wxID_UNDO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.CutText(); }); },
        wxID_CUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.Copy(); }); },
        wxID_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.PasteText(); }); },
        wxID_PASTE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.ShowFind(); }); },
        wxID_FIND);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCommand([](CModelsmithyView& v) { v.ShowReplace(); }); },
        wxID_REPLACE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NewWindow(); }, ID_WINDOW_NEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CascadeDocuments(); }, ID_WINDOW_CASCADE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { TileDocuments(); }, ID_WINDOW_TILE);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(GetActiveView() != nullptr); },
        ID_WINDOW_NEW);
    for (const int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(documents_->GetPageCount() > 1); },
            id);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { documents_->AdvanceSelection(true); }, wxID_FORWARD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { documents_->AdvanceSelection(false); }, wxID_BACKWARD);

    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(GetActiveView() != nullptr); },
        wxID_CLOSE);
    for (const int id : {wxID_SAVE, wxID_SAVEAS, wxID_PRINT, wxID_PREVIEW, wxID_FIND, wxID_REPLACE})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(GetActiveView() != nullptr); },
            id);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        {
            CModelsmithyView* view = GetActiveView();
            event.Enable(view != nullptr && view->CanUndo());
        },
        wxID_UNDO);
    for (const int id : {wxID_CUT, wxID_COPY})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& event)
            {
                CModelsmithyView* view = GetActiveView();
                // Equal ends mean an empty selection, with nothing to cut or copy.
                event.Enable(view != nullptr && view->GetSelectionStart() != view->GetSelectionEnd());
            },
            id);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        {
            CModelsmithyView* view = GetActiveView();
            event.Enable(view != nullptr && view->CanPaste());
        },
        wxID_PASTE);

    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            wxAuiPaneInfo& pane = aui_.GetPane(toolBar_);
            // Changing the pane's information alone moves nothing on screen; the manager applies
            // it in Update.
            pane.Show(!pane.IsShown());
            aui_.Update();
        },
        ID_VIEW_TOOLBAR);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(aui_.GetPane(toolBar_).IsShown()); },
        ID_VIEW_TOOLBAR);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            GetStatusBar()->Show(!GetStatusBar()->IsShown());
            // Hiding or showing the bar does not resize the rest by itself; the size event makes
            // the frame share out its area again.
            SendSizeEvent();
        },
        ID_VIEW_STATUS_BAR);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetStatusBar()->IsShown()); },
        ID_VIEW_STATUS_BAR);

    // Comes before a tab closed by its own button goes away, and a veto keeps it. The event's
    // selection is the tab being closed, which need not be the active one. The test matches that
    // of the Close command.
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE,
                     [this](wxAuiNotebookEvent& event)
                     {
                         auto* view = dynamic_cast<CModelsmithyView*>(
                             documents_->GetPage(static_cast<std::size_t>(event.GetSelection())));
                         if (view != nullptr && FindSharingView(*view) == nullptr && !SaveModified(*view))
                             event.Veto();
                     });
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, [this](wxAuiNotebookEvent&) { UpdateTitle(); });
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED,
                     [this](wxAuiNotebookEvent& event)
                     {
                         UpdateTitle();
                         // An open preview follows the document being worked on.
                         const int old = event.GetOldSelection();
                         // An index of -1, or one past the last page, stands for no earlier page,
                         // and a report tab gives null from the cast.
                         auto* left = old >= 0 && static_cast<std::size_t>(old) < documents_->GetPageCount()
                                          ? dynamic_cast<CModelsmithyView*>(documents_->GetPage(old))
                                          : nullptr;
                         // Nothing is handed over unless two different model views are involved;
                         // changing to or from a report leaves the preview where it is.
                         if (CModelsmithyView* active = GetActiveView();
                             active != nullptr && left != nullptr && left != active)
                             active->TakePreviewOf(*left);
                     });
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             // The views are asked one after another, and the first refusal stops the whole
             // closing with the tabs still open. Texts saved before that stay saved.
             for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
             {
                 auto* view = dynamic_cast<CModelsmithyView*>(documents_->GetPage(n));
                 // A close that cannot be vetoed asks nothing, since the answer could not stop it.
                 if (event.CanVeto() && view != nullptr && !SaveModified(*view))
                 {
                     event.Veto();
                     return;
                 }
             }
             // The tool bar is where the person left it when the program
             // next starts.
             platform::KeepToolBarPlaces(aui_);
             // Skipping hands the event to the default handler, which destroys the frame.
             event.Skip();
         });
}

void CMainFrame::OpenWithDialog()
{
    platform::FileDialogRequest request;
    request.title = "Open";
    request.filter = ModelFileFilter;
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
        OpenDocument(*path);
}

// Writes the view's text, asking for a name when told to or when there is none yet. False means
// nothing was saved, through a cancelled chooser or a failed write; SaveModified passes that on to
// keep a document from closing.
bool CMainFrame::SaveView(CModelsmithyView& view, bool askForName)
{
    std::filesystem::path target = view.GetPath();
    if (askForName || target.empty())
    {
        platform::FileDialogRequest request;
        request.title = "Save As";
        request.filter = ModelFileFilter;
        request.defaultExtension = "stk";
        // For a new document both target and this name are empty; otherwise the chooser offers the
        // present name in its present folder.
        request.fileName = target.filename().string();
        // A new model belongs in the library: the chooser starts at its root.
        request.startFolder = target.empty() ? platform::ProgramFolder().string() : target.parent_path().string();
        const std::optional<std::string> path = platform::CurrentHost().ChooseSaveFile(request);
        if (!path)
            return false;
        target = *path;
    }
    if (!view.SaveFile(target))
        return false;
    // Other tabs on the same text take over the saved state first and only then have their titles
    // read, so they show the new name too. The saved view's own tab passes through the same title
    // step, as Save As may have renamed it.
    for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
    {
        auto* other = dynamic_cast<CModelsmithyView*>(documents_->GetPage(n));
        if (other == nullptr)
            continue;
        if (other != &view && other->GetDocPointer() == view.GetDocPointer())
            other->TakeSavedState(view);
        if (other->GetDocPointer() == view.GetDocPointer())
            documents_->SetPageText(n, other->GetTitleText());
    }
    AddRecentFile(view.GetPath());
    UpdateTitle();
    return true;
}

// Answers whether the caller may go on and drop the text. Unmodified or No gives true, Cancel
// gives false, and Yes gives whatever SaveView returns, so a chooser cancelled there also stops
// the closing.
bool CMainFrame::SaveModified(CModelsmithyView& view)
{
    if (!view.IsDocumentModified())
        return true;
    const platform::MessageAnswer answer = platform::ShowMessage(
        "Save changes to " + platform::FileNameInText(platform::PathFromWx(view.GetTitleText())) + "?",
        platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
    if (answer == platform::MessageAnswer::Cancel)
        return false;
    return answer == platform::MessageAnswer::No || SaveView(view, false);
}

void CMainFrame::AddRecentFile(const std::filesystem::path& file)
{
    platform::AddRecentFile(*recentFiles_, file.string());
}

std::vector<std::string> CMainFrame::GetRecentFiles() const
{
    return platform::RecentFilePaths(*recentFiles_);
}

// Prints the active view or opens a preview of it, in both cases starting from the kept page
// setup.
void CMainFrame::Print(bool preview)
{
    CModelsmithyView* view = GetActiveView();
    if (view == nullptr)
        return;
    wxPrintDialogData printData(pageSetup_.GetPrintData());
    if (preview)
    {
        // The preview takes ownership of both printouts: the first draws its pages on screen, the
        // second prints when that is asked for from the preview window. One object cannot serve as
        // both, as each is deleted.
        auto* printPreview = new wxPrintPreview(new ModelTextPrintout(*view, pageSetup_),
                                                new ModelTextPrintout(*view, pageSetup_), &printData);
        if (!printPreview->IsOk())
        {
            // No preview frame has taken the object over yet, so it is deleted here, and its
            // printouts go with it.
            delete printPreview;
            platform::ShowMessage("There is no printer to preview for.");
            return;
        }
        auto* frame = new wxPreviewFrame(printPreview, this, "Print Preview");
        // Initialize makes the canvas and the control bar, so it has to come before the frame is
        // shown.
        frame->Initialize();
        platform::FitToDisplay(*frame);
        frame->Show();
        return;
    }
    wxPrinter printer(&printData);
    // Unlike the preview, wxPrinter does not take ownership, so this printout can live on the
    // stack.
    ModelTextPrintout printout(*view, pageSetup_);
    // The last argument shows the print dialog first. The printer settings chosen there are kept
    // for next time only when printing succeeded; a cancel leaves the old ones.
    if (printer.Print(this, &printout, true))
        pageSetup_.SetPrintData(printer.GetPrintDialogData().GetPrintData());
}
