#include "signalling/gui/OperateFrame.h"

#include "app/TrackDoc.h"
#include "platform/core/Clock.h"
#include "platform/gui/ScreenFit.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/TrainRegister.h"
#include "signalling/gui/EditLeverFrameDialog.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "signalling/gui/LeverStrip.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

dOperateFrame* OpenWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* open = dynamic_cast<dOperateFrame*>(window); open && !open->IsBeingDeleted())
            return open;
    }
    return nullptr;
}

class OperateFrameTest : public ::testing::Test
{
protected:
    OperateFrameTest()
    {
        AppendLeverFrameCommands(menu_, *owner_, *document_, [this] { return &view_; });
        frame_ = new cLeverFrame(document_.get(), 100.0f, 100.0f);
        frame_->SetName("Crewe North");
        frame_->SetLeverCount(3);
        document_->AddView(&view_);
    }
    ~OperateFrameTest() override
    {
        document_->RemoveView(&view_);
        document_.reset();
        SetLeverFrameWindowMaker({});
        SetLockingEditorMaker({});
        owner_->Destroy();
        platform::PumpEvents();
    }

    platform::ScriptedHost host_;
    wxFrame* owner_ = new wxFrame(nullptr, wxID_ANY, "Vireon");
    wxMenu menu_;
    RecordingView view_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cLeverFrame* frame_ = nullptr;
};

TEST_F(OperateFrameTest, TheWindowShowsTheFrameAndItsRegister)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Crewe North - Register");

    frame_->RecordLineClear("1A01", 1, true, -1, "Main", nullptr);
    frame_->RecordLineClear("2B02", 0, false, -1, "Branch", nullptr);

    ASSERT_EQ(window->GetGrid(0)->GetNumberRows(), 1);
    EXPECT_EQ(window->GetGrid(0)->GetCellValue(0, cTrainRegister::Train), "1A01");
    EXPECT_EQ(window->GetGrid(0)->GetCellValue(0, cTrainRegister::LineClearTime), "12:00");
    ASSERT_EQ(window->GetGrid(1)->GetNumberRows(), 1);
    EXPECT_EQ(window->GetGrid(1)->GetCellValue(0, cTrainRegister::Line), "Branch");

    // Every time column shows "12:00" whole in the grid's own font.
    for (int grid : {0, 1})
    {
        wxGrid& register_ = *window->GetGrid(grid);
        int width = 0;
        int height = 0;
        const wxFont font = register_.GetDefaultCellFont();
        register_.GetTextExtent("00:00", &width, &height, nullptr, nullptr, &font);
        for (int column = 0; column < cTrainRegister::Columns; ++column)
        {
            if (column != cTrainRegister::Train && column != cTrainRegister::Line)
            {
                EXPECT_GT(register_.GetColSize(column), width) << "column " << column;
            }
        }
    }
}

TEST_F(OperateFrameTest, SigningOnAndPullingALeverFromTheWindow)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    view_.SetPaused(true);

    wxToolBar* tools = window->GetTools();
    // The tool bar's buttons in their order.
    const int order[] = {33281, 33287, 33285, 33286, 33299, 33302};
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(tools->GetToolByPos(position)->GetId(), order[position]);
    wxCommandEvent clicked(wxEVT_TOOL, dOperateFrame::IdSignOn);
    clicked.SetEventObject(tools);
    tools->HandleWindowEvent(clicked);
    EXPECT_TRUE(frame_->IsWorking());
    EXPECT_TRUE(tools->GetToolState(dOperateFrame::IdSignOn));
    EXPECT_EQ(tools->GetToolShortHelp(dOperateFrame::IdSignOn), "Sign off");
    EXPECT_EQ(window->GetGrid(1)->GetCellValue(0, cTrainRegister::Line), "Sign on");

    cLeverStrip* strip = window->GetStrip();
    const wxRect second = strip->LeverRect(1);
    EXPECT_EQ(strip->ItemAt(second.GetPosition() + wxPoint(3, 3)), 2);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(second.GetPosition() + wxPoint(3, 3));
    click.SetEventObject(strip);
    strip->HandleWindowEvent(click);
    EXPECT_EQ(frame_->GetLevers()[1].state, 1);
    EXPECT_EQ(frame_->GetLevers()[0].state, 0);
}

TEST_F(OperateFrameTest, ALockedLeverClickedInTheStripIsToldOfAtThatPlaceOfTheView)
{
    // The frame places its balloons by points of the view; the strip stands
    // elsewhere over it.
    struct Balloons final : LeverFrameWindow
    {
        explicit Balloons(std::vector<wxPoint>& shown) : shown_(shown) {}
        void Refresh() override {}
        void CallAttention() override {}
        void AutoShrink(bool) override {}
        void ShowLocked(int x, int y, const std::string&, const std::string&) override
        {
            shown_.push_back({x, y});
        }
        void StayClearOf(const std::vector<std::array<int, 2>>&, const std::vector<std::array<int, 2>>&) override {}
        std::vector<wxPoint>& shown_;
    };
    std::vector<wxPoint> shown;
    SetLeverFrameWindowMaker([&shown](cLeverFrame&, LayoutView*)
                             { return std::make_unique<Balloons>(shown); });
    frame_->OpenOperating(&view_);
    frame_->SetWorking(true, false);
    frame_->GetLever(0)->lockingNormalToReverse = "2";
    auto* viewWindow = new wxWindow(owner_, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    auto* strip = new cLeverStrip(owner_, *frame_, viewWindow);
    strip->SetSize(40, 60, 200, 160);
    owner_->Show();

    const wxPoint at = strip->LeverRect(0).GetPosition() + wxPoint(3, 3);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(at);
    click.SetEventObject(strip);
    strip->HandleWindowEvent(click);
    EXPECT_EQ(frame_->GetLevers()[0].state, 0) << "locked";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], viewWindow->ScreenToClient(strip->ClientToScreen(at)));
    EXPECT_NE(shown[0], at) << "not the strip's own point";
    // The frame goes with the document before the owner's windows.
    strip->Detach();
}

TEST_F(OperateFrameTest, TheWindowOpensOnTheDisplayClearOfTheMenuBar)
{
    auto* menus = new wxMenuBar;
    menus->Append(new wxMenu, "&Simulation");
    owner_->SetMenuBar(menus);
    const wxRect display = wxDisplay(0u).GetGeometry();
    owner_->SetSize(wxDisplay(0u).GetClientArea());
    owner_->Show();
    // The display server lays the menu bar out when it shows the window.
    wxStopWatch waited;
    while (platform::StripAbove(*owner_).height == 0 && waited.Time() < 10000)
    {
        platform::PumpEvents();
        wxMilliSleep(10);
    }
    const wxRect menuBar = platform::StripAbove(*owner_);
    ASSERT_GT(menuBar.height, 0);

    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const wxRect placed = window->GetScreenRect();
    EXPECT_TRUE(display.Contains(placed));
    EXPECT_FALSE(placed.Intersects(menuBar));
}

// Folded to its caption, the window opens again when a click on the caption
// makes it the active window, to the height it had and at least 250.
TEST_F(OperateFrameTest, ActivatingTheFoldedWindowOpensItAgain)
{
    struct ManualTime
    {
        ManualTime() { platform::SetCurrentClock(&clock); }
        ~ManualTime() { platform::SetCurrentClock(nullptr); }
        platform::ManualClock clock;
    } time;
    platform::ManualClock& clock = time.clock;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const int opened = std::max(window->GetSize().y, 250);

    clock.AdvanceMilliseconds(6000);
    window->AutoShrink(true);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetSize().y == WindowShrink::FoldedHeight; }));

    wxActivateEvent activated(wxEVT_ACTIVATE, true, window->GetId());
    activated.SetEventObject(window);
    window->HandleWindowEvent(activated);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetSize().y == opened; })) << window->GetSize().y;
    // The pointer was at the window: moving over the view folds it only
    // after six seconds more.
    clock.AdvanceMilliseconds(5000);
    window->AutoShrink(true);
    platform::PumpEvents();
    EXPECT_EQ(window->GetSize().y, opened);
}

TEST_F(OperateFrameTest, ClosingTheWindowLeavesTheFrame)
{
    frame_->OpenOperating(&view_);
    frame_->SetWorking(true, true);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);

    window->Close();
    platform::PumpEvents();

    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_FALSE(frame_->IsOperating());
    EXPECT_FALSE(frame_->IsWorking());
    EXPECT_EQ(frame_->GetWindow(), nullptr);
}

// The box takes the program's 8-bit text: a script in a folder named in UTF-8
// is named as the person sees it, not as its bytes read one by one.
TEST_F(OperateFrameTest, AScriptThatCannotBeReadIsNamedInTheBoxAsTyped)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    wxButton* script = nullptr;
    for (wxWindow* panel : window->GetChildren())
    {
        for (wxWindow* control : panel->GetChildren())
        {
            if (auto* button = dynamic_cast<wxButton*>(control); button && button->GetLabel() == "Script...")
                script = button;
        }
    }
    ASSERT_NE(script, nullptr);

    host_.QueueOpenFile("/nowhere/r\xC3\xA9seaux \xC3\xBC/levers.txt");
    wxCommandEvent pressed(wxEVT_BUTTON, script->GetId());
    pressed.SetEventObject(script);
    script->HandleWindowEvent(pressed);

    EXPECT_EQ(host_.LastMessage().text, "Can't read the script file /nowhere/r\xE9seaux \xFC/levers.txt.");
}

TEST_F(OperateFrameTest, TheLockingEditorIsMadeOnceAndLeftOpenBesideTheView)
{
    const auto editors = []
    {
        std::vector<dEditLeverFrame*> found;
        for (wxWindow* window : wxTopLevelWindows)
        {
            if (auto* editor = dynamic_cast<dEditLeverFrame*>(window); editor && !editor->IsBeingDeleted())
                found.push_back(editor);
        }
        return found;
    };
    EditLeverFrameLocking(owner_, *frame_, &view_);
    ASSERT_EQ(editors().size(), 1u);
    dEditLeverFrame* editor = editors().front();
    EXPECT_TRUE(editor->IsShown());
    EXPECT_FALSE(editor->IsModal());
    EXPECT_EQ(editor->GetGrid()->GetNumberRows(), 3);

    // Closed, it is kept, and the next edit shows it again with the frame
    // as it now stands.
    platform::PressButton(*editor, wxID_CLOSE);
    EXPECT_FALSE(editor->IsShown());
    frame_->SetLeverCount(5);
    EditLeverFrameLocking(owner_, *frame_, &view_);
    ASSERT_EQ(editors(), std::vector<dEditLeverFrame*>{editor});
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetGrid()->GetNumberRows(), 5);
}

} // namespace
