#pragma once

#include <wx/frame.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cTrackDoc;
class LayoutView;
class wxAuiManager;
class wxFileHistory;
class wxMenuBar;

namespace platform
{
class DockedToolBar;
}

// The main window: tool bars docked in rows along the top, or wherever the
// person docks or floats them, the view below them and the status bar with
// its seven panes. It acts for the document on the file commands and on
// files dropped on it.
class CMainFrame : public wxFrame
{
public:
    static constexpr int ExtraBarCount = 6;
    static constexpr int ToolImageCount = 4;

    static constexpr int RecentFileCount = 8;

    explicit CMainFrame(cTrackDoc& document);
    ~CMainFrame() override;

    // The view fills the space below the bars; `view` is its model side.
    void SetView(wxWindow* window, LayoutView* view);

    // An id no pane has does nothing.
    void SetStatusPaneText(int paneId, const std::string& text);
    // Lays the bars docked along the top out in rows across the frame, in
    // the order they stand in; bars docked on other edges and floating bars
    // keep their places. The buttons take their commands' states.
    void ArrangeToolBars();
    // Every bar's buttons, shown or hidden, take their commands' states now
    // rather than when the program is next idle, which a busy view may put
    // off for long.
    void UpdateToolBarButtons();
    // The reduced edition (CadetMode) or the full one takes over the frame:
    // its menus and "Tools" bar; the extra bars show only in the full
    // edition, all of them, those hidden before too. See
    // MainFrameEdition.cpp.
    void ApplyEdition();
    // For 0 <= n < ExtraBarCount the bars are arranged again; other n do
    // nothing.
    void DestroyToolBar(int n);

    platform::DockedToolBar* GetToolsBar() const { return toolsBar_; }
    platform::DockedToolBar* GetExtraBar(int index) const { return extraBars_.at(index); }
    // The View menu's commands that show or hide extra bars 0 .. 4, checked
    // while the bar shows.
    int GetToolBarCommand(int index) const { return toolBarCommands_.at(index); }

    // Opening a package is the view's: it is handed the dropped package's
    // path, lower-cased.
    void SetPackageOpener(std::function<void(const std::string& path)> opener)
    {
        packageOpener_ = std::move(opener);
    }
    // "Package Layout..." is the view's too: it pauses a running simulation
    // around it.
    void SetPackageBuilder(std::function<void()> builder) { packageBuilder_ = std::move(builder); }
    // The first file counts: a package goes to the package opener, anything
    // else is opened as a layout.
    void OnDropFiles(const std::vector<std::string>& files);
    // Offers to save changes first; false when the layout was not opened.
    bool OpenDocumentFile(const std::string& path);
    void UpdateTitle();
    // The File menu lists the layouts opened or saved last, kept in the
    // settings as "Recent File List"/File1 .. File8, most recent first.
    void AddRecentFile(const std::string& path);
    std::vector<std::string> GetRecentFiles() const;

private:
    // Every bar's caption, as its floating window shows it.
    static constexpr const char* BarCaption = "Tools";

    void CreateMenus();
    // A main menu item that runs the view's command of that id, offered as
    // the command is.
    void BindViewCommand(int id);
    // Whether the view's command of that id is offered as the view stands.
    bool IsOffered(int id) const;
    // The bars' buttons follow the view as its simulation starts and stops.
    void FollowRunState(bool following);
    void CreateToolBars();
    // Showing or hiding the bar's window shows or hides its pane.
    void FollowShowing(platform::DockedToolBar* bar);
    void CreateStatusPanes();

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void RunDocumentCommand(void (cTrackDoc::*command)(), bool pauses);
    void OnAbout(wxCommandEvent& event);
    void OnToolBarCommand(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    bool SaveAs();

    cTrackDoc& document_;
    LayoutView* view_ = nullptr;
    wxWindow* viewWindow_ = nullptr;
    std::unique_ptr<wxAuiManager> aui_;
    platform::DockedToolBar* toolsBar_ = nullptr;
    std::array<platform::DockedToolBar*, ExtraBarCount> extraBars_{};
    std::array<int, ExtraBarCount - 1> toolBarCommands_{};
    // Where the bars were docked the last time; the view makes its device
    // anew when that changes.
    wxRect lastArrangement_;
    std::function<void(const std::string&)> packageOpener_;
    std::function<void()> packageBuilder_;
    // The file the title names: a script that loads or clears the layout
    // binds the document anew, and the title follows when the program is
    // next idle.
    std::string titlePath_;
    std::unique_ptr<wxFileHistory> recentFiles_;
    // While the reduced edition shows, the full edition's menus and "Tools"
    // bar wait here.
    std::unique_ptr<wxMenuBar> fullMenus_;
    platform::DockedToolBar* fullToolsBar_ = nullptr;
    platform::DockedToolBar* reducedToolsBar_ = nullptr;
};
