#pragma once

#include "editor/IndexRebuild.h"
#include "editor/WorkspaceCommands.h"
#include "editor/WorkspaceTrees.h"
#include "platform/gui/BarDockingManager.h"

#include <wx/aui/aui.h>
#include <wx/aui/auibook.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CEditToolBar;
class CMDIHTML;
class CModelsmithyView;
class CStockPreview;
class CTreeWnd;
class wxNotebook;
class wxPanel;

// Command ids of the editor's menus: its resource numbers less 20000, as
// menu ids stay below 32767.
enum EditorCommand
{
    ID_PREVIEW = 12774,
    ID_SHIFT = 12776,
    ID_REFLECT = 12777,
    ID_STRETCH = 12778,
    ID_DELETE_FOLDER = 12780,
    ID_SKIN_TOOL = 12781,
    ID_REVERSE_PANEL = 12782,
    ID_WHEEL_TOOL = 12783,
    ID_CYLINDER_GENERATOR = 12784,
    ID_GENERATE_SKIN = 12785,
    ID_ROTATE_90_LEFT = 12786,
    ID_ROTATE_90_RIGHT = 12787,
    ID_CUT_OUT = 12789,
    ID_ROTATE_PANEL_LEFT = 12795,
    ID_MATRIX_TRANSFORMATION = 12796,
    ID_ROTATE_PANEL_RIGHT = 12799,
    ID_DIVIDE_PANELS = 12815,
    ID_TREE_DELETE = 12822,
    ID_TREE_NEW = 12823,
    ID_TREE_MOVE = 12824,
    ID_NEW_MODEL = 12825,
    ID_REBUILD_DATABASE = 12826,
    ID_REBUILD_INDEXES = 12827,
    ID_GENERATE_CATALOG = 12828,
    ID_CONVERSION_CALCULATOR = 12832,
    ID_SPHERE_GENERATOR = 12833,
    ID_CHECK_LIBRARY = 12834,
    ID_STRIP_SKINNER = 12839,
    ID_CLEAN_FILE = 12840,
    ID_UPLOAD = 12841,
    ID_SET_FOLDERS = 12842,
    ID_SWATCHING = 12843,
    ID_DEDUPLICATE_LIBRARY = 12844,
    // The bars' own commands.
    ID_VIEW_TOOLBAR = 12700,
    ID_VIEW_STATUS_BAR = 12701,
    // The document windows' commands.
    ID_WINDOW_NEW = 12702,
    ID_WINDOW_CASCADE = 12703,
    ID_WINDOW_TILE = 12704,
};

// The editor's main window: the "Workspace" pane with the library's five
// trees on the left, the open model files as tabs beside it, the tool bar
// with the quick converter, the status bar and the menus.
class CMainFrame : public wxFrame
{
public:
    static constexpr int RecentFileCount = 8;

    CMainFrame();
    ~CMainFrame() override;

    // Opens a model file in a tab of its own, or shows the tab that has it;
    // null when it cannot be read.
    CModelsmithyView* OpenDocument(const std::filesystem::path& file);
    CModelsmithyView* NewDocument();
    // A further tab on the active document's text: both show every edit.
    CModelsmithyView* NewWindow();
    // Tile splits the active tab off beside the others; Cascade gathers
    // every tab back into one strip.
    void TileDocuments();
    void CascadeDocuments();
    CModelsmithyView* GetActiveView() const;
    wxAuiNotebook* GetDocuments() const { return documents_; }
    CEditToolBar* GetEditToolBar() const { return toolBar_; }
    CTreeWnd* GetTreeWindow() const { return tree_; }
    std::vector<std::string> GetRecentFiles() const;

    // The workspace: built once the library is loaded, when the frame
    // first shows.
    void BuildWorkspaceTrees();
    TreeItem* GetTree(int category) const { return trees_[static_cast<std::size_t>(category)].get(); }
    int GetCurrentCategory() const { return category_; }
    void ShowCategory(int category);
    const std::string& GetSelectedModelName() const { return selectedModel_; }
    void SelectModel(TreeItem& item);
    // Opens the model's file; a stock or scenery model is selected in it.
    void OpenModel(TreeItem& item);
    // The small turning view of the selected model under the tree, made
    // when the frame first shows.
    void CreateMiniPreview();
    CStockPreview* GetMiniPreview() const { return miniPreview_.get(); }

    // The library commands: the check with its report as a tab, the
    // de-duplication from that report, and the rebuild of the shown
    // category's index on a worker.
    void CheckLibrary();
    void DeduplicateLibrary();
    void RebuildIndexes();
    bool IsRebuilding() const { return rebuild_.IsBusy(); }
    // Shows a report file in a tab of its own, read afresh.
    CMDIHTML* OpenReport(const std::filesystem::path& file);
    // The tree popup's "New" and "Delete" on the item it was raised on.
    void NewModelAt(TreeItem& target);
    void DeleteModelAt(TreeItem& target);

    // Puts a command of the text view into the Tools menu: it acts on the
    // active view and is enabled while there is one and `enabled` (when
    // given) says so.
    void AddToolsCommand(int id, const wxString& label, std::function<void(CModelsmithyView&)> run,
                         std::function<bool(CModelsmithyView&)> enabled = {});
    // The same for a command whose menu item is already there.
    void BindViewCommand(int id, std::function<void(CModelsmithyView&)> run,
                         std::function<bool(CModelsmithyView&)> enabled = {});

private:
    void CreateMenus();
    wxMenu* CreateFileMenu();
    void CreateWorkspacePane();
    void BindCommands();
    void ShowTreePopup(TreeItem& item, const wxPoint& point);
    void AddRecentFile(const std::filesystem::path& file);
    void OpenWithDialog();
    bool SaveView(CModelsmithyView& view, bool askForName);
    // Asks whether to save a changed document; false when the person
    // cancels.
    bool SaveModified(CModelsmithyView& view);
    void UpdateTitle();
    // Another tab that shows the same text as `view`, if any.
    CModelsmithyView* FindSharingView(CModelsmithyView& view) const;
    void FinishRebuild(int category);
    void UpdateKeyIndicators();
    void Print(bool preview);
    // Runs `run` on the active view.
    void OnViewCommand(const std::function<void(CModelsmithyView&)>& run);

    platform::BarDockingManager aui_;
    CEditToolBar* toolBar_ = nullptr;
    wxAuiNotebook* documents_ = nullptr;
    wxNotebook* categoryTabs_ = nullptr;
    CTreeWnd* tree_ = nullptr;
    wxMenu* toolsMenu_ = nullptr;
    std::unique_ptr<wxFileHistory> recentFiles_;
    wxPageSetupDialogData pageSetup_;
    wxTimer keyTimer_;
    wxPanel* workspacePane_ = nullptr;
    std::unique_ptr<CStockPreview> miniPreview_;
    wxTimer previewTimer_;
    WorkspaceTrees trees_;
    bool treesBuilt_ = false;
    int category_ = StockCategory;
    std::string selectedModel_;
    TreeItem* popupTarget_ = nullptr;
    cWorkspaceCommands workspaceCommands_;
    // Last, so that a running rebuild ends before anything it hands over to
    // goes.
    cIndexRebuild rebuild_;
};
