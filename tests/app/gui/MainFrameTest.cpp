/*
 * Checks the main frame: how its tool bars are laid out, docked, hidden and remembered, what its
 * status panes show, and how its menu commands act on the document and the view. The fixture joins
 * a real frame and document to a RecordingView, which lists the requests it gets, and a
 * ScriptedHost, which answers pickers and messages. Most tests send events straight to the frame
 * and then read these recordings or the window state. What must last from one frame to the next
 * goes through the program's settings store, so several tests make a second frame to read it back.
 */
#include "app/gui/MainFrame.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "app/gui/ExtraToolBars.h"
#include "app/gui/ToolBarImages.h"
#include "app/gui/ToolBarRows.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gui/DockedToolBar.h"
#include "platform/gui/FullScreenView.h"
#include "platform/gui/WxText.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "trains/ExtensionModule.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{

TEST(ToolBarRowsTest, BarsWrapIntoRowsTwoPixelsApart)
{
    // The gaps give x = 0, 100 + 25 = 125, 125 + 80 + 25 = 230 and 230 + 80 + 25 = 335. At width
    // 300 the third bar would end at 230 + 80 = 310, so it wraps to y = 24 + 2 = 26, and the
    // fourth follows it at x = 80 + 25 = 105. At width 50 the rows start at 0, 22 + 2 = 24, 24 +
    // 24 + 2 = 50 and 50 + 22 + 2 = 74.
    const std::vector<wxSize> sizes = {{100, 22}, {80, 22}, {80, 24}, {60, 22}};
    // All in one row, 25 pixels apart.
    EXPECT_EQ(ArrangeToolBarRows(sizes, 1000), (std::vector<wxPoint>{{0, 0}, {125, 0}, {230, 0}, {335, 0}}));
    // The third bar does not fit: its row starts its own height plus 2 lower.
    EXPECT_EQ(ArrangeToolBarRows(sizes, 300), (std::vector<wxPoint>{{0, 0}, {125, 0}, {0, 26}, {105, 26}}));
    // Too narrow for any: every bar gets a row, the first stays where it is.
    EXPECT_EQ(ArrangeToolBarRows(sizes, 50), (std::vector<wxPoint>{{0, 0}, {0, 24}, {0, 50}, {0, 74}}));
}

TEST(ToolBarImagesTest, EveryGlyphDrawsSomethingAndGreysWhenDisabled)
{
    // Relies on the glyphs being numbered from 0 without gaps and on Marker being the last; a
    // glyph added after it would go untested.
    for (int glyph = 0; glyph <= static_cast<int>(ToolGlyph::Marker); ++glyph)
    {
        const wxImage image = DrawToolImage(static_cast<ToolGlyph>(glyph)).ConvertToImage();
        const wxImage disabled = DrawDisabledToolImage(static_cast<ToolGlyph>(glyph)).ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(ToolImageSize, ToolImageSize));
        ASSERT_TRUE(image.HasAlpha());
        const unsigned char* alpha = image.GetAlpha();
        // Counts the pixels that are at least partly opaque. The bounds below reject both an
        // almost empty glyph and one that fills its whole square.
        const int drawn = static_cast<int>(std::count_if(alpha, alpha + ToolImageSize * ToolImageSize,
                                                         [](unsigned char a) { return a > 0; }));
        EXPECT_GT(drawn, 10) << glyph;
        EXPECT_LT(drawn, ToolImageSize * ToolImageSize) << glyph;
        // wxImage keeps alpha apart from the colours, so this compares 3 bytes for each of the
        // first 256 pixels. The image must have at least that many pixels.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(image.GetData()), 3 * 256),
                  std::string(reinterpret_cast<const char*>(disabled.GetData()), 3 * 256))
            << glyph;
    }
}

// The settings store is a global that keeps bar places and recent files, so it is emptied before
// the frame is made and again at the end. The frame is a raw pointer because wxWidgets deletes
// top-level windows itself: Destroy only schedules that, and pumping events lets it happen while
// the document still exists. A test that replaces the frame must leave frame_ pointing to a live
// one for the destructor.
class MainFrameTest : public ::testing::Test
{
protected:
    MainFrameTest()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        frame_ = new CMainFrame(document_);
        document_.AddView(&view_);
        viewWindow_ = new wxPanel(frame_);
        // The panel is a child of the frame and is deleted with it, so no test may use viewWindow_
        // after closing this frame.
        frame_->SetView(viewWindow_, &view_);
        frame_->Show();
        platform::PumpEvents();
    }
    ~MainFrameTest() override
    {
        document_.RemoveView(&view_);
        frame_->Destroy();
        platform::PumpEvents();
        ProgramBuild = 0;
        CadetMode = false;
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // Leaves out the seconds, so two readings can be compared as hours and minutes.
    std::string ClockText()
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        document_.GetClockHMS(hour, minute, second);
        return platform::Format("%02d:%02d", hour, minute);
    }

    platform::ScriptedHost host_;
    cTrackDoc document_;
    RecordingView view_;
    CMainFrame* frame_ = nullptr;
    wxPanel* viewWindow_ = nullptr;
};

TEST_F(MainFrameTest, HasSevenPanesAndSevenBars)
{
    wxStatusBar* status = frame_->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 7);
    EXPECT_EQ(status->GetStatusText(0), "Ready");
    // The fixed panes are as wide as their sizing texts, the longest last.
    wxRect mode;
    wxRect position;
    wxRect percent;
    // Field indexes count from the left: 2 is the percent pane, 5 the mode and 6 the position.
    status->GetFieldRect(5, mode);
    status->GetFieldRect(6, position);
    status->GetFieldRect(2, percent);
    EXPECT_GT(position.width, mode.width);
    EXPECT_GT(mode.width, percent.width);

    ASSERT_NE(frame_->GetToolsBar(), nullptr);
    EXPECT_EQ(frame_->GetToolsBar()->GetName(), "Tools");
    EXPECT_EQ(frame_->GetToolsBar()->GetToolCount(), 4u);
    EXPECT_TRUE(frame_->GetToolsBar()->GetToolEnabled(wxID_OPEN));
    for (int index = 0; index < CMainFrame::ExtraBarCount; ++index)
    {
        platform::DockedToolBar* bar = frame_->GetExtraBar(index);
        ASSERT_NE(bar, nullptr);
        ASSERT_GT(bar->GetToolCount(), 1u);
        // The tools start out disabled, so a button cannot be clicked before its command has
        // reported a state.
        EXPECT_FALSE(bar->GetToolEnabled(bar->FindToolByIndex(0)->GetId())) << "until its command enables it";
        EXPECT_TRUE(bar->IsShown());
    }
    EXPECT_NE(frame_->GetMenuBar(), nullptr);
}

// Full screen the view shows alone: every tool bar, docked or floating, and
// the status bar are hidden, and stay hidden as the frame lays its bars out
// again (as it does after every key); leaving it shows what showed before.
TEST_F(MainFrameTest, FullScreenShowsTheViewAlone)
{
    wxAuiManager& manager = *wxAuiManager::GetManager(frame_);
    platform::DockedToolBar* floating = frame_->GetExtraBar(0);
    platform::DockedToolBar* hiddenBefore = frame_->GetExtraBar(1);
    // One bar floats and another is hidden beforehand, so leaving full screen must restore a mixed
    // state and not simply show everything. Pane settings are just data until the bars are
    // arranged again.
    manager.GetPane(floating).Float();
    manager.GetPane(hiddenBefore).Hide();
    frame_->ArrangeToolBars();
    platform::PumpEvents();
    ASSERT_TRUE(floating->IsShownOnScreen());
    std::vector<wxWindow*> bars = {frame_->GetToolsBar()};
    for (int index = 0; index < CMainFrame::ExtraBarCount; ++index)
        bars.push_back(frame_->GetExtraBar(index));
    // Collects the windows in a fixed order, so the lists taken before, during and after full
    // screen can be compared directly. IsShownOnScreen also looks at the parents, so a bar in a
    // hidden floating window does not count as shown.
    const auto shown = [&]
    {
        std::vector<wxWindow*> on;
        for (wxWindow* window : bars)
            if (window->IsShownOnScreen())
                on.push_back(window);
        if (frame_->GetStatusBar()->IsShownOnScreen())
            on.push_back(frame_->GetStatusBar());
        return on;
    };
    const std::vector<wxWindow*> before = shown();
    // One bar is missing from the list and the status bar is added, so the two sizes come out
    // equal.
    ASSERT_EQ(before.size(), bars.size()) << "every bar but the one hidden, and the status bar";

    // The view window is passed in, but the frame around it is what must go full screen and hide
    // its bars.
    platform::FullScreenView fullScreen(*viewWindow_);
    fullScreen.Show(true);
    frame_->ArrangeToolBars();
    platform::PumpEvents();
    EXPECT_EQ(shown(), std::vector<wxWindow*>{});
    EXPECT_TRUE(frame_->IsFullScreen());

    fullScreen.Show(false);
    platform::PumpEvents();
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(manager.GetPane(floating).IsFloating());
    EXPECT_FALSE(frame_->IsFullScreen());
}

TEST_F(MainFrameTest, StatusPaneTextGoesToThePaneWithThatIdOnly)
{
    wxStatusBar* status = frame_->GetStatusBar();
    frame_->SetStatusPaneText(StatusPane::ModeId, "Track");
    // No pane has this id, so the text must be dropped without touching any field. The loop checks
    // them all: field 5 holds the new text, field 0 still says \"Ready\" and the others are empty.
    frame_->SetStatusPaneText(12345, "nowhere");
    for (int pane = 0; pane < status->GetFieldsCount(); ++pane)
        EXPECT_EQ(status->GetStatusText(pane), pane == 5 ? "Track" : pane == 0 ? "Ready" : "") << pane;
}

// The widest texts the fixed panes show fit them, with room for the bar's own
// margins, so none is cut short behind an ellipsis.
TEST_F(MainFrameTest, PanesHoldTheWidestTextsTheyShow)
{
    wxStatusBar* status = frame_->GetStatusBar();
    const std::pair<int, const char*> shown[] = {
        {StatusPane::PercentId, "100%"},
        {StatusPane::ClockId, "23:59:59"},
        {StatusPane::FrameRateId, "999.9fps"},
        {StatusPane::PositionId, "655360,655360,9999"},
    };
    for (const auto& [id, text] : shown)
    {
        wxRect field;
        // GetFieldRect wants a position in the bar and not a pane id, hence the conversion.
        ASSERT_TRUE(status->GetFieldRect(StatusPane::IndexOf(id), field));
        // The text is measured in the status bar's own font, and the 8 pixels are the room for
        // margins.
        EXPECT_GE(field.width, status->GetTextExtent(text).x + 8) << text;
    }
}

TEST_F(MainFrameTest, NarrowFramePutsBarsInRows)
{
    // Wide enough for all the bars, so the last extra bar must share the first row with the Tools
    // bar.
    ASSERT_TRUE(platform::ResizeClient(*frame_, 1600, 600));
    frame_->ArrangeToolBars();
    const int oneRow = frame_->GetToolsBar()->GetPosition().y;
    EXPECT_EQ(frame_->GetExtraBar(5)->GetPosition().y, oneRow);

    view_.ClearRequests();
    ASSERT_TRUE(platform::ResizeClient(*frame_, 300, 600));
    frame_->ArrangeToolBars();
    platform::DockedToolBar* last = frame_->GetExtraBar(5);
    EXPECT_GT(last->GetPosition().y, oneRow);
    // The view has to start below the lowest row, or the wrapped bars would cover it.
    EXPECT_GT(viewWindow_->GetPosition().y, last->GetRect().GetBottom());
    // A new arrangement makes the view's device anew.
    EXPECT_NE(std::find(view_.GetRequests().begin(), view_.GetRequests().end(), "InitD3D"),
              view_.GetRequests().end());

    view_.ClearRequests();
    // Neither index leads to a new arrangement: the view gets no request, whereas a real one asks
    // it for InitD3D as above.
    frame_->DestroyToolBar(6);
    frame_->DestroyToolBar(-1);
    EXPECT_TRUE(view_.GetRequests().empty());
}

// Hiding a bar moves the bars after it along at once; showing it again gives
// its place back.
TEST_F(MainFrameTest, BarsMakeRoomAsSoonAsOneIsHiddenOrShown)
{
    // All bars need to be in one row here, because the test expects bar 3 to slide exactly into
    // the place of bar 2.
    ASSERT_TRUE(platform::ResizeClient(*frame_, 1600, 600));
    frame_->ArrangeToolBars();
    platform::DockedToolBar* track = frame_->GetExtraBar(2);
    platform::DockedToolBar* train = frame_->GetExtraBar(3);
    const wxPoint trackPlace = track->GetPosition();
    const wxPoint trainPlace = train->GetPosition();
    ASSERT_NE(trackPlace, trainPlace);

    track->Hide();
    // No arranging or event pumping comes before this check, so hiding the bar must move its
    // neighbour within the call itself.
    EXPECT_EQ(train->GetPosition(), trackPlace);
    track->Show();
    EXPECT_EQ(track->GetPosition(), trackPlace);
    EXPECT_EQ(train->GetPosition(), trainPlace);
}

// The person docks a bar on another edge or floats it; the program starts
// next with the bars where they were left.
TEST_F(MainFrameTest, BarsDockOnAnyEdgeOrFloatAndAreWhereTheyWereLeftNextTime)
{
    wxAuiManager& docking = *wxAuiManager::GetManager(frame_);
    platform::DockedToolBar* train = frame_->GetExtraBar(3);
    platform::DockedToolBar* terrain = frame_->GetExtraBar(4);
    // Sets one bar to each new state, docked left and floating, while bar 2 stays at the top for
    // comparison after the restart.
    docking.GetPane(train).Left().Row(0).Position(0);
    docking.GetPane(terrain).Float().FloatingPosition(300, 200);
    frame_->ArrangeToolBars();
    // A floating pane sits in a top-level window of its own, so its top-level parent is no longer
    // the frame.
    ASSERT_NE(wxGetTopLevelParent(terrain), frame_);
    EXPECT_LT(train->GetPosition().x, viewWindow_->GetPosition().x);
    // It turns upright along the edge once the program is idle.
    EXPECT_TRUE(platform::WaitFor([train] { return train->GetSize().y > train->GetSize().x; }));
    // Floating, its buttons still take their commands' states, and its
    // clicks still reach the frame's commands.
    terrain->EnableTool(BarCommand::GenerateTerrain, false);
    // The button was disabled by hand just before, so finding it enabled shows that the command's
    // state was fetched and applied.
    terrain->UpdateButtons();
    EXPECT_TRUE(terrain->GetToolEnabled(BarCommand::GenerateTerrain));
    bool clicked = false;
    frame_->Bind(
        wxEVT_MENU, [&clicked](wxCommandEvent&) { clicked = true; }, BarCommand::GenerateTerrain);
    // In wxWidgets wxEVT_TOOL is the same event type as wxEVT_MENU, so the handler bound above
    // receives this click once it has travelled up from the bar to the frame.
    wxCommandEvent click(wxEVT_TOOL, BarCommand::GenerateTerrain);
    click.SetEventObject(terrain);
    terrain->ProcessWindowEvent(click);
    EXPECT_TRUE(clicked);

    // Quitting keeps the places; the frame is gone at the next idle time.
    document_.RemoveView(&view_);
    ASSERT_TRUE(frame_->Close());
    // Kept to compare addresses and not to be used. The second frame is made before events are
    // pumped, so both frames exist for a moment and cannot share an address.
    CMainFrame* closed = frame_;
    frame_ = new CMainFrame(document_);
    document_.AddView(&view_);
    platform::PumpEvents();
    ASSERT_NE(closed, frame_);

    wxAuiManager& again = *wxAuiManager::GetManager(frame_);
    const wxAuiPaneInfo& trainPane = again.GetPane(frame_->GetExtraBar(3));
    EXPECT_EQ(trainPane.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_FALSE(trainPane.IsFloating());
    const wxAuiPaneInfo& terrainPane = again.GetPane(frame_->GetExtraBar(4));
    EXPECT_TRUE(terrainPane.IsFloating());
    EXPECT_EQ(terrainPane.floating_pos, wxPoint(300, 200));
    EXPECT_EQ(again.GetPane(frame_->GetExtraBar(2)).dock_direction, wxAUI_DOCK_TOP);
    EXPECT_TRUE(frame_->GetExtraBar(4)->IsShown());
    // Its window shows with the frame, above it.
    ASSERT_NE(terrainPane.frame, nullptr);
    // Restoring the layout must not put a lone tool window on the screen while the main frame is
    // still hidden.
    EXPECT_FALSE(terrainPane.frame->IsShown());
    frame_->Show();
    EXPECT_TRUE(terrainPane.frame->IsShown());
    EXPECT_EQ(terrainPane.frame->GetParent(), frame_);
    EXPECT_TRUE(terrainPane.frame->HasFlag(wxFRAME_FLOAT_ON_PARENT));
}

// View > Toolbars hides each bar, docked or floating, and shows it again;
// its item is checked while the bar shows.
TEST_F(MainFrameTest, ViewToolbarsHidesAndShowsEachBarCheckedWhileItShows)
{
    wxAuiManager& docking = *wxAuiManager::GetManager(frame_);
    // Bar 4 floats, so the loop covers both the docked and the floating case.
    docking.GetPane(frame_->GetExtraBar(4)).Float().FloatingPosition(300, 200);
    frame_->ArrangeToolBars();
    // Asks for the menu item's state the way the toolkit does, with an update event. GetSetChecked
    // tells whether a handler set the mark at all, so a command nobody answers counts as not
    // checked.
    const auto checked = [this](int command)
    {
        wxUpdateUIEvent update(command);
        frame_->ProcessWindowEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    };
    for (int index = 0; index < CMainFrame::ExtraBarCount - 1; ++index)
    {
        SCOPED_TRACE(index);
        platform::DockedToolBar* bar = frame_->GetExtraBar(index);
        // A reference to the manager's own record, so the checks after each click read the new
        // state without fetching the pane again.
        const wxAuiPaneInfo& pane = docking.GetPane(bar);
        const int command = frame_->GetToolBarCommand(index);
        wxCommandEvent click(wxEVT_MENU, command);
        EXPECT_TRUE(checked(command));

        // The command is a toggle: the same event is sent twice, first to hide the bar and then to
        // show it.
        frame_->ProcessWindowEvent(click);
        EXPECT_FALSE(pane.IsShown());
        // A docked bar has the visible frame as its top-level parent, so the bar itself must be
        // hidden. For the floating one it is enough that its own window is hidden.
        EXPECT_FALSE(wxGetTopLevelParent(bar)->IsShown() && bar->IsShown());
        EXPECT_FALSE(checked(command));

        frame_->ProcessWindowEvent(click);
        EXPECT_TRUE(pane.IsShown());
        EXPECT_TRUE(bar->IsShownOnScreen());
        EXPECT_TRUE(checked(command));
        // Hiding and showing must not change how a bar is placed: bar 4 still floats and the
        // others are still docked.
        EXPECT_EQ(pane.IsFloating(), index == 4);
    }
}

TEST_F(MainFrameTest, TheReducedEditionsBarIsWhereItWasLeftToo)
{
    // ApplyEdition acts on this global, so the flag is set first. The fixture's destructor clears
    // it again.
    CadetMode = true;
    frame_->ApplyEdition();
    wxAuiManager::GetManager(frame_)->GetPane(frame_->GetToolsBar()).Bottom();
    frame_->ArrangeToolBars();

    document_.RemoveView(&view_);
    ASSERT_TRUE(frame_->Close());
    frame_ = new CMainFrame(document_);
    document_.AddView(&view_);
    platform::PumpEvents();
    // The new frame has to be switched to the reduced edition before its Tools bar is looked at,
    // just as the first one was before its bar was moved.
    frame_->ApplyEdition();
    EXPECT_EQ(wxAuiManager::GetManager(frame_)->GetPane(frame_->GetToolsBar()).dock_direction,
              wxAUI_DOCK_BOTTOM);
}

TEST_F(MainFrameTest, ArrangingGivesTheButtonsTheirCommandsStatesAtOnce)
{
    platform::DockedToolBar* terrain = frame_->GetExtraBar(4);
    // Sets a state that differs from the command's, so the check can tell a refreshed button from
    // an untouched one.
    terrain->EnableTool(BarCommand::GenerateTerrain, false);
    frame_->ArrangeToolBars();
    EXPECT_TRUE(terrain->GetToolEnabled(BarCommand::GenerateTerrain));
}

TEST_F(MainFrameTest, AHaltedTrainGivesTheButtonsTheirCommandsStates)
{
    platform::DockedToolBar* terrain = frame_->GetExtraBar(4);
    terrain->EnableTool(BarCommand::GenerateTerrain, false);
    CTrain train(&document_, "Engine", 0.0f, 0.0f, 0.0f);
    // No bar is arranged or updated by the test here, so the button can be enabled again through
    // the halt alone.
    train.Halt(30);
    EXPECT_TRUE(terrain->GetToolEnabled(BarCommand::GenerateTerrain));

    // Running ahead, halts leave the bars to the run's end.
    terrain->EnableTool(BarCommand::GenerateTerrain, false);
    // The button is disabled again before this, so it stays disabled unless the halt refreshes the
    // bars. The flag is cleared before the check, so the view is back to normal whatever the
    // outcome.
    view_.SetFastForwarding(true);
    train.Halt(30);
    view_.SetFastForwarding(false);
    EXPECT_FALSE(terrain->GetToolEnabled(BarCommand::GenerateTerrain));
}

TEST_F(MainFrameTest, MovesReachTheView)
{
    view_.ClearRequests();
    // The event is sent by hand, so the result does not depend on a window manager really moving
    // the frame.
    wxMoveEvent move(wxPoint(40, 30), frame_->GetId());
    move.SetEventObject(frame_);
    frame_->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(view_.GetRequests(), std::vector<std::string>{"OnMove"});
}

TEST_F(MainFrameTest, DroppedPackageGoesToTheViewAndALayoutOpens)
{
    std::vector<std::string> packages;
    frame_->SetPackageOpener([&packages](const std::string& path) { packages.push_back(path); });
    // Of several dropped files the first one counts: the second path is neither opened nor handed
    // on. The package is recognised although its extension is in capitals, and the opener gets the
    // path in lower case: \"/home/Me/Demo.TRP\" arrives as \"/home/me/demo.trp\".
    frame_->OnDropFiles({"/home/Me/Demo.TRP", "/ignored.trk3"});
    EXPECT_EQ(packages, std::vector<std::string>{"/home/me/demo.trp"});

    TemporaryFolder folder;
    const std::string path = (folder.Path() / "Main.trk3").string();
    ProgramBuild = 108;
    {
        cTrackDoc saved;
        ASSERT_TRUE(saved.SaveLayout(path));
    }
    // Unlike a package, a layout keeps the case of its path, as the comparison with the document's
    // path name shows.
    frame_->OnDropFiles({path});
    EXPECT_EQ(document_.GetPathName(), path);
    EXPECT_EQ(frame_->GetTitle(), "Main.trk3 - Vireon3");
    EXPECT_EQ(packages.size(), 1u);

    // The opened layout heads the recent files, and the next frame finds it.
    EXPECT_EQ(frame_->GetRecentFiles(), std::vector<std::string>{path});
    cTrackDoc other;
    // Made while the first frame is still open, so the list must be in the settings store as soon
    // as a layout is opened and not just when the frame closes.
    CMainFrame* next = new CMainFrame(other);
    EXPECT_EQ(next->GetRecentFiles(), std::vector<std::string>{path});
    next->Destroy();
}

// Sends the File menu's command with that text to the frame.
void RunFileCommand(CMainFrame& frame, const char* text)
{
    const int id = frame.GetMenuBar()->FindMenuItem("File", text);
    ASSERT_NE(id, wxNOT_FOUND) << text;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(&frame);
    frame.GetEventHandler()->ProcessEvent(command);
}

TEST_F(MainFrameTest, FileCommandsAskForTheirFilesWithTheSimulationHeld)
{
    enum class Asks
    {
        OpenPicker,
        SavePicker,
        Dialog
    };
    struct Case
    {
        const char* command;
        Asks asks;
        const char* title;
        // The simulation is paused while it asks and runs on after.
        bool held;
    };
    // Each row names a File menu entry, the kind of box it must open, that box's title, and
    // whether the simulation has to be held meanwhile.
    const Case cases[] = {
        {"Open...", Asks::OpenPicker, "Open", false},
        {"Save As...", Asks::SavePicker, "Save As", false},
        {"Save Area...", Asks::Dialog, "Dialog", true},
        {"Save Fixed objects", Asks::SavePicker, "Save fixed objects only as:", true},
        {"Merge File...", Asks::OpenPicker, "Merge File", true},
        {"Save Position", Asks::Dialog, "Save Position", true},
        {"Load Position", Asks::Dialog, "Load Position", true},
        {"Save Differential File", Asks::Dialog, "Save Differential", true},
        {"Merge Differential File", Asks::Dialog, "Load Differential", true},
    };
    std::vector<std::string> dialogs;
    std::vector<std::string> viewRequestsUnderDialog;
    platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            dialogs.push_back(platform::FromWx(dialog.GetTitle()));
            // A copy taken while the box is open. It must show the pause without the restart,
            // which proves that the simulation is held during the question and not merely paused
            // and resumed around it.
            viewRequestsUnderDialog = view_.GetRequests();
            return wxID_CANCEL;
        });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        host_.Clear();
        dialogs.clear();
        view_.ClearRequests();
        viewRequestsUnderDialog.clear();
        // An empty answer cancels the picker. It is queued for the expected kind, so each command
        // meets the question it should ask.
        if (c.asks == Asks::OpenPicker)
            host_.QueueOpenFile(std::nullopt);
        if (c.asks == Asks::SavePicker)
            host_.QueueSaveFile(std::nullopt);

        RunFileCommand(*frame_, c.command);

        // Boxes and pickers go into one list, which must equal the single expected title: asking
        // twice, or with the wrong kind of box as well, fails.
        std::vector<std::string> asked = dialogs;
        for (const platform::RecordedPicker& picker : host_.Pickers())
            asked.push_back(picker.request.title);
        EXPECT_EQ(asked, std::vector<std::string>{c.title});
        // Nothing was chosen: the layout is as it was.
        EXPECT_EQ(document_.GetPathName(), "");
        EXPECT_FALSE(document_.IsModified());
        if (!c.held)
            continue;
        EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation"}));
        // The driver's callback runs for dialogs and not for scripted pickers, so for the latter
        // there is no copy to compare.
        if (c.asks == Asks::Dialog)
        {
            EXPECT_EQ(viewRequestsUnderDialog, std::vector<std::string>{"PauseSimulation"});
        }
    }

    // Paused already, the simulation stays paused.
    view_.SetPaused(true);
    view_.ClearRequests();
    // An empty list means that the command neither paused nor restarted the simulation, so a pause
    // set by the user survives it.
    RunFileCommand(*frame_, "Save Position");
    EXPECT_TRUE(view_.GetRequests().empty());
}

TEST_F(MainFrameTest, SaveWritesTheLayoutAndNewAsksAboutChanges)
{
    TemporaryFolder folder;
    const std::string path = (folder.Path() / "Yard.trk3").string();
    ProgramBuild = 108;
    // Read before the clock is changed, to learn what a new layout starts with; the test compares
    // against it after the second New.
    const std::string newLayoutClock = ClockText();
    document_.SetClock(14, 35, false);
    document_.SetModifiedFlag();
    // The document has no path yet, so Save has to ask for one just as Save As does.
    host_.QueueSaveFile(path);
    RunFileCommand(*frame_, "Save");

    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(document_.GetPathName(), path);
    EXPECT_FALSE(document_.IsModified());
    EXPECT_EQ(frame_->GetTitle(), "Yard.trk3 - Vireon3");
    cTrackDoc reread;
    EXPECT_TRUE(reread.OpenLayout(path));

    // Cancel keeps the changed layout; No lets it go.
    document_.SetModifiedFlag();
    // The answer is set up before the command, because the question is asked and answered inside
    // RunFileCommand.
    host_.ExpectMessage("Save changes to Yard.trk3?", platform::MessageAnswer::Cancel);
    RunFileCommand(*frame_, "New");
    EXPECT_EQ(ClockText(), "14:35");
    EXPECT_TRUE(document_.IsModified());

    host_.ExpectMessage("Save changes to Yard.trk3?", platform::MessageAnswer::No);
    RunFileCommand(*frame_, "New");
    EXPECT_EQ(ClockText(), newLayoutClock);
    EXPECT_FALSE(document_.IsModified());
    // The new layout is not bound to the old file, so Save cannot overwrite it.
    EXPECT_EQ(document_.GetPathName(), "");
    EXPECT_EQ(frame_->GetTitle(), "Untitled - Vireon3");

    // A script's Load binds the document to the file it loads; the title
    // follows once the program is idle.
    document_.GetLayoutCommands().Push({LayoutCommandQueue::Kind::Load, path});
    document_.RunQueuedLayoutCommands();
    // The idle event is sent directly, so the title is brought up to date at a known moment
    // without waiting for the event loop.
    wxIdleEvent idle;
    frame_->ProcessWindowEvent(idle);
    EXPECT_EQ(frame_->GetTitle(), "Yard.trk3 - Vireon3");
}

// Open and Save As start where the open layout is, not in the program folder.
TEST_F(MainFrameTest, FilePickersOpenInTheLayoutsFolder)
{
    TemporaryFolder folder;
    const std::string path = (folder.Path() / "Yard.trk3").string();
    ProgramBuild = 108;
    // The first Save As gives the document its path; the pickers examined below start from that
    // path's folder.
    host_.QueueSaveFile(path);
    RunFileCommand(*frame_, "Save As...");
    ASSERT_EQ(document_.GetPathName(), path);

    // Forgets the picker of that first save, which leaves exactly two records, in the order the
    // commands are run.
    host_.Clear();
    host_.QueueSaveFile(std::nullopt);
    RunFileCommand(*frame_, "Save As...");
    host_.QueueOpenFile(std::nullopt);
    RunFileCommand(*frame_, "Open...");
    const std::vector<platform::RecordedPicker> pickers = host_.Pickers();
    ASSERT_EQ(pickers.size(), 2u);
    for (const platform::RecordedPicker& picker : pickers)
        EXPECT_EQ(picker.request.startFolder, folder.Path().string()) << picker.request.title;
    // The Save As picker comes first and also suggests the present file name, not just the folder.
    EXPECT_EQ(pickers[0].request.fileName, "Yard.trk3");
}

// Names of the file system are UTF-8 and stay so, from the file dialog to
// the title, the recent files and the settings that keep them.
TEST_F(MainFrameTest, NonAsciiNamesShowAsTyped)
{
    TemporaryFolder folder;
    // A hex escape takes in every hex digit that follows it, so the character after one must not
    // be such a digit. Here a space or a full stop ends the escapes, and in the folder name below
    // the letter r does.
    const std::string name = "My Layout \xC3\x84\xC3\x96\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.trk3";
    const std::filesystem::path subfolder = folder.Path() / "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC";
    std::filesystem::create_directories(subfolder);
    const std::string path = (subfolder / name).string();
    ProgramBuild = 108;
    host_.QueueSaveFile(path);
    RunFileCommand(*frame_, "Save");
    ASSERT_TRUE(std::filesystem::is_regular_file(path));

    ASSERT_TRUE(frame_->OpenDocumentFile(path));

    // FromUTF8 is needed because building a wxString from a plain std::string converts by the
    // current locale, which may not be UTF-8.
    EXPECT_EQ(frame_->GetTitle(), wxString::FromUTF8(name + " - Vireon3"));
    ASSERT_FALSE(frame_->GetRecentFiles().empty());
    EXPECT_EQ(frame_->GetRecentFiles()[0], path);
    // Reads the stored value itself, so a mistake in writing cannot be hidden by a matching
    // mistake in reading.
    EXPECT_EQ(platform::ProgramSettingsStore().GetString("Recent File List", "File1", ""), path);
    // A frame of the next run reads them back as they were.
    auto* next = new CMainFrame(document_);
    EXPECT_EQ(next->GetRecentFiles()[0], path);
    next->Destroy();
}

TEST_F(MainFrameTest, ExtensionToolCommandStaysDisabledWithoutAModule)
{
    const int command = frame_->GetMenuBar()->FindMenuItem("View", "Extension Module");
    ASSERT_NE(command, wxNOT_FOUND);
    wxUpdateUIEvent update(command);
    update.SetEventObject(frame_);
    frame_->ProcessWindowEvent(update);
    // Tells that a handler really answered; without it, a disabled result could not be told from
    // an event nobody handled.
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_FALSE(update.GetEnabled());
    EXPECT_FALSE(update.GetChecked());

    // The command itself switches the view's tool to the module's and back.
    wxCommandEvent select(wxEVT_MENU, command);
    // Sent straight to the frame, the command runs even though its menu item is disabled.
    frame_->ProcessWindowEvent(select);
    EXPECT_EQ(view_.GetToolMode(), ExtensionToolMode);
    frame_->ProcessWindowEvent(select);
    EXPECT_EQ(view_.GetToolMode(), 0);
    // Extension modules are kept outside the fixture, so this clears what the command may have
    // left for later tests.
    UnloadExtensionModule();
}

} // namespace
