#include "signalling/gui/OperateFrame.h"

#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/ScreenFit.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/TrainRegister.h"
#include "signalling/gui/EditLeverFrameDialog.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "signalling/gui/LeverStrip.h"
#include "signalling/gui/NewRegisterEntryDialog.h"
#include "tests/signalling/LeverFrameFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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

// A click on a button of the window's tool bar, as the toolkit hands it on.
void ClickTool(dOperateFrame& window, int id)
{
    wxToolBar* tools = window.GetTools();
    wxCommandEvent clicked(wxEVT_TOOL, id);
    clicked.SetEventObject(tools);
    tools->HandleWindowEvent(clicked);
}

// A click of that kind on a cell of a register, as the grid hands it on.
void ClickCell(dOperateFrame& window, wxEventType kind, int grid, int row, int column)
{
    wxGrid& register_ = *window.GetGrid(grid);
    wxGridEvent click(register_.GetId(), kind, &register_, row, column);
    register_.HandleWindowEvent(click);
}

// The window loses the keys to another, or gains them.
void Activate(dOperateFrame& window, bool active)
{
    wxActivateEvent changed(wxEVT_ACTIVATE, active, window.GetId());
    changed.SetEventObject(&window);
    window.HandleWindowEvent(changed);
}

// The top-level window whose control has the keys; none while another
// program on the display has them.
wxWindow* WindowWithKeys()
{
    wxWindow* focused = wxWindow::FindFocus();
    return focused != nullptr ? wxGetTopLevelParent(focused) : nullptr;
}

// The program's clock, moved on by the test.
struct ManualTime
{
    ManualTime() { platform::SetCurrentClock(&clock); }
    ~ManualTime() { platform::SetCurrentClock(nullptr); }
    platform::ManualClock clock;
};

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
    ClickTool(*window, dOperateFrame::IdSignOn);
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

// Made as low as it may be, the window still shows its whole tool bar, with
// "Sign on" first and nothing left to an overflow menu, and the headings and
// first rows of both registers; the strip of levers shows again where the
// window has room for it.
TEST_F(OperateFrameTest, TheLowestWindowShowsItsWholeToolBarAndTheFirstRows)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const wxSize opened = window->GetSize();
    EXPECT_TRUE(window->GetStrip()->IsShown());
    ASSERT_LT(window->LeastHeight(), opened.y);
    EXPECT_GE(window->OpenedHeight(), window->LeastHeight());

    window->SetSize(opened.x, window->LeastHeight());
    ASSERT_TRUE(platform::WaitFor([&] { return !window->GetStrip()->IsShown(); }));
    window->Layout();
    platform::PumpEvents();
    const wxRect client(window->GetClientAreaOrigin(), window->GetClientSize());
    const auto inWindow = [window](const wxWindow& control)
    { return wxRect(window->ScreenToClient(control.GetScreenPosition()), control.GetSize()); };

    wxToolBar* tools = window->GetTools();
    EXPECT_EQ(tools->GetToolPos(dOperateFrame::IdSignOn), 0);
    EXPECT_EQ(tools->GetToolShortHelp(dOperateFrame::IdSignOn), "Sign on");
    EXPECT_GE(tools->GetSize().y, tools->GetBestSize().y) << "tools left to the overflow menu";
    EXPECT_TRUE(wxRect(client.GetSize()).Contains(inWindow(*tools)));
    for (int grid : {0, 1})
    {
        const wxGrid& register_ = *window->GetGrid(grid);
        EXPECT_TRUE(wxRect(client.GetSize()).Contains(inWindow(register_))) << "grid " << grid;
        EXPECT_GE(register_.GetClientSize().y, register_.GetColLabelSize() + 2 * register_.GetDefaultRowSize())
            << "grid " << grid;
    }

    window->SetSize(opened);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetStrip()->IsShown(); }));
}

// Folded to its caption, the window opens again when a click on the caption
// makes it the active window, to the height it had and at least 250.
TEST_F(OperateFrameTest, ActivatingTheFoldedWindowOpensItAgain)
{
    ManualTime time;
    platform::ManualClock& clock = time.clock;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const int opened = std::max(window->GetSize().y, 250);

    clock.AdvanceMilliseconds(6000);
    window->AutoShrink(true);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetSize().y == WindowShrink::FoldedHeight; }));

    Activate(*window, true);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetSize().y == opened; })) << window->GetSize().y;
    // The pointer was at the window: moving over the view folds it only
    // after six seconds more.
    clock.AdvanceMilliseconds(5000);
    window->AutoShrink(true);
    platform::PumpEvents();
    EXPECT_EQ(window->GetSize().y, opened);
}

// Folded and left low on the display, the window opens upwards as far as it
// must to stay wholly on the display.
TEST_F(OperateFrameTest, OpenedLowOnTheDisplayTheWindowStaysWhollyOnIt)
{
    ManualTime time;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const wxRect area = platform::WorkArea(*window);
    // Every time, not only the first.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        time.clock.AdvanceMilliseconds(6000);
        window->AutoShrink(true);
        ASSERT_TRUE(platform::WaitFor([&] { return window->GetSize().y == WindowShrink::FoldedHeight; }));
        window->Move(area.x, area.GetBottom() - WindowShrink::FoldedHeight);
        ASSERT_TRUE(platform::WaitFor([&] { return area.Contains(window->GetRect()); }));

        Activate(*window, true);
        ASSERT_TRUE(platform::WaitFor([&] { return window->GetSize().y >= WindowShrink::OpenHeight; }))
            << window->GetSize().y;
        EXPECT_TRUE(platform::WaitFor([&] { return area.Contains(window->GetRect()); }))
            << window->GetRect().y << " + " << window->GetRect().height << " past " << area.GetBottom();
        Activate(*window, false);
    }
}

// Folded to its caption, the window opens again as the pointer comes to rest
// over that caption, which the window manager draws and the window never
// hears of; it stays folded while the pointer is elsewhere.
TEST_F(OperateFrameTest, TheFoldedWindowOpensAsThePointerComesOverItsCaption)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    ManualTime time;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const std::string title = "Crewe North - Register";
    const auto framed = [&title]
    { return platform::FramedWindowTitled(title).value_or(platform::FramedWindow{}); };
    ASSERT_TRUE(platform::WaitFor([&] { return framed().frame.height > WindowShrink::OpenHeight; }))
        << "the window manager never took the window";
    const wxRect display = wxDisplay(0u).GetGeometry();
    const wxRect opened = framed().frame;
    // The corner of the display furthest from the window.
    const wxPoint away(opened.GetRight() < display.width / 2 ? display.GetRight() - 5 : 5,
                       opened.GetBottom() < display.height / 2 ? display.GetBottom() - 5 : 5);
    ASSERT_FALSE(opened.Contains(away));
    wxUIActionSimulator mouse;
    mouse.MouseMove(away);
    ASSERT_TRUE(platform::WaitFor([&] { return wxGetMousePosition() == away; }));

    time.clock.AdvanceMilliseconds(6000);
    window->AutoShrink(true);
    ASSERT_TRUE(platform::WaitFor([&] { return framed().frame.height <= WindowShrink::FoldedHeight; }))
        << framed().frame.height;
    const auto reopened = [window] { return window->GetSize().y >= WindowShrink::OpenHeight; };
    EXPECT_FALSE(platform::WaitFor(reopened, 1000)) << "opened with the pointer away";

    const platform::FramedWindow folded = framed();
    ASSERT_LT(folded.frame.y, folded.client.y) << "no caption";
    mouse.MouseMove(wxPoint(folded.frame.x + folded.frame.width / 2, (folded.frame.y + folded.client.y) / 2));
    EXPECT_TRUE(platform::WaitFor(reopened)) << window->GetSize().y;
}

// The window folds as it loses the keys, unless the pointer that just clicked
// it is still over it: it folds then once the pointer has been away from it
// for six seconds. A box of its own that takes the keys for a while folds
// nothing.
TEST_F(OperateFrameTest, LosingTheKeysFoldsTheWindowUnlessThePointerIsOverIt)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    ManualTime time;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    platform::PumpEvents();
    const int opened = window->GetSize().y;
    ASSERT_GT(opened, WindowShrink::FoldedHeight);
    const auto folded = [window] { return window->GetSize().y == WindowShrink::FoldedHeight; };
    const auto underPointer = [window] { return window->GetScreenRect().Contains(wxGetMousePosition()); };
    const wxPoint pointer = wxGetMousePosition();
    const auto moveAwayFromPointer = [&]
    {
        window->Move(pointer.x > wxGetDisplaySize().x / 2 ? 0 : pointer.x + 50, 0);
        return platform::WaitFor([&] { return !underPointer(); }, 5000);
    };

    ASSERT_TRUE(moveAwayFromPointer());
    Activate(*window, false);
    EXPECT_TRUE(platform::WaitFor(folded));
    Activate(*window, true);
    EXPECT_TRUE(platform::WaitFor([&] { return window->GetSize().y == opened; }));

    // Read at once: the display may give the window under the pointer the
    // keys again.
    window->Move(pointer - wxPoint(20, 20));
    ASSERT_TRUE(platform::WaitFor(underPointer, 5000));
    Activate(*window, false);
    EXPECT_EQ(window->GetSize().y, opened) << "folded under the pointer";
    time.clock.AdvanceMilliseconds(5000);
    window->AutoShrink(true);
    EXPECT_EQ(window->GetSize().y, opened);
    // The pointer has gone over the view meanwhile.
    ASSERT_TRUE(moveAwayFromPointer());
    time.clock.AdvanceMilliseconds(1000);
    window->AutoShrink(true);
    EXPECT_TRUE(platform::WaitFor(folded));

    Activate(*window, true);
    ASSERT_TRUE(moveAwayFromPointer());
    int meanwhile = 0;
    {
        const platform::ScopedModalDriver entry(
            [&](wxDialog&)
            {
                Activate(*window, false);
                meanwhile = window->GetSize().y;
                return wxID_CANCEL;
            });
        ClickTool(*window, dOperateFrame::IdNewEntry);
    }
    EXPECT_EQ(meanwhile, opened);
}

// A new register entry goes into the line chosen, its description in the
// train's column; the layout stands still while the entry is written and
// runs on after it.
TEST_F(OperateFrameTest, ANewRegisterEntryGoesIntoTheLineChosen)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    view_.SetPaused(false);
    struct Case
    {
        int line;
        const char* description;
        int grid;
    } const cases[] = {{dNewRegisterEntry::IdUp, "Light engine", 0},
                       {dNewRegisterEntry::IdDown, "Ballast", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        view_.ClearRequests();
        std::vector<std::string> meanwhile;
        {
            const platform::ScopedModalDriver entry(
                [&](wxDialog& dialog)
                {
                    meanwhile = view_.GetRequests();
                    wxDynamicCast(dialog.FindWindow(c.line), wxRadioButton)->SetValue(true);
                    static_cast<wxTextCtrl*>(dialog.FindWindow(dNewRegisterEntry::IdDescription))
                        ->ChangeValue(c.description);
                    return platform::PressButton(dialog, wxID_OK);
                });
            ClickTool(*window, dOperateFrame::IdNewEntry);
        }
        EXPECT_EQ(meanwhile, (std::vector<std::string>{"PauseSimulation"}));
        EXPECT_EQ(view_.GetRequests().back(), "RunSimulation");
        wxGrid& line = *window->GetGrid(c.grid);
        ASSERT_EQ(line.GetNumberRows(), 1);
        EXPECT_EQ(line.GetCellValue(0, cTrainRegister::Train), c.description);
    }
    EXPECT_EQ(frame_->GetRegister()->Rows(0).size(), 1u);
}

// A double click on the empty "Acc." cell of an offer asks whether to accept
// it, and only Yes writes the time there; another cell, or one that holds a
// time already, asks nothing.
TEST_F(OperateFrameTest, ADoubleClickOnAnOffersAccCellAsksToAcceptIt)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    cTrainRegister& book = *frame_->GetRegister();
    book.SetCell(0, book.AppendRow(0, "1A01"), cTrainRegister::OfferedTime, "11:58");
    frame_->RefreshWindow();

    struct DoubleClick
    {
        int column;
        std::optional<platform::MessageAnswer> answer;
        const char* accepted;
    };
    const DoubleClick clicks[] = {
        {cTrainRegister::AcceptedTime, platform::MessageAnswer::No, ""},
        {cTrainRegister::AcceptedTime, platform::MessageAnswer::Cancel, ""},
        {cTrainRegister::OfferedTime, std::nullopt, ""},
        {cTrainRegister::AcceptedTime, platform::MessageAnswer::Yes, "12:00"},
        {cTrainRegister::AcceptedTime, std::nullopt, "12:00"},
    };
    for (const DoubleClick& click : clicks)
    {
        host_.Clear();
        if (click.answer)
            host_.ExpectMessage(*click.answer);
        ClickCell(*window, wxEVT_GRID_CELL_LEFT_DCLICK, 0, 0, click.column);
        EXPECT_EQ(host_.Messages(),
                  click.answer ? std::vector<std::string>{"Accept: 1A01"} : std::vector<std::string>{})
            << "column " << click.column;
        EXPECT_EQ(window->GetGrid(0)->GetCellValue(0, cTrainRegister::AcceptedTime), click.accepted);
    }
}

// Line clear given from an instrument is written in the row the signalman
// picked in the grid of the instrument's line; a row picked in the other
// grid, shorter or longer, is none of that line's: the line clear takes a
// row of its own.
TEST_F(OperateFrameTest, LineClearFromAnInstrumentGoesToTheRowPickedInItsOwnGrid)
{
    frame_->SetBlockCount(1);
    cBlockInstrument& instrument = *frame_->GetBlock(0);
    instrument.name = "Up Main";
    instrument.up = 1;
    instrument.instrument = 1;
    instrument.screenX = 400;
    instrument.screenY = 40;
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    frame_->SignOnOrOff();
    for (const char* train : {"1A01", "1A02"})
        frame_->AddRegisterEntry(true, train);
    for (const char* train : {"2B01", "2B02", "2B03"})
        frame_->AddRegisterEntry(false, train);
    const auto lines = [window](int grid)
    {
        std::vector<std::string> column;
        for (int row = 0; row < window->GetGrid(grid)->GetNumberRows(); ++row)
            column.push_back(window->GetGrid(grid)->GetCellValue(row, cTrainRegister::Line).ToStdString());
        return column;
    };

    struct Pick
    {
        const char* what;
        int grid;
        int row;
        std::vector<std::string> upLines;
    };
    const Pick picks[] = {
        {"a down row", 1, 0, {"", "", "Up Main"}},
        {"a down row beyond the up rows", 1, 3, {"", "", "Up Main", "Up Main"}},
        {"an up row", 0, 1, {"", "Up Main", "Up Main", "Up Main"}},
    };
    for (const Pick& pick : picks)
    {
        ClickCell(*window, wxEVT_GRID_CELL_LEFT_CLICK, pick.grid, pick.row, cTrainRegister::Train);
        ASSERT_EQ(frame_->OnClick(400, 40), 1) << pick.what;
        EXPECT_EQ(lines(0), pick.upLines) << pick.what;
        EXPECT_EQ(lines(1), (std::vector<std::string>{"Sign on", "", "", ""})) << pick.what;
    }
}

// Work Lever Frame offers the layout's frames and works the one chosen.
TEST_F(OperateFrameTest, WorkLeverFrameOffersTheFramesAndWorksTheOneChosen)
{
    const int work = menu_.FindItem("Work Lever Frame...");
    ASSERT_NE(work, wxNOT_FOUND);

    wxArrayString offered;
    {
        const platform::ScopedModalDriver choose(
            [&offered](wxDialog& chooser)
            {
                for (wxWindow* child : chooser.GetChildren())
                {
                    if (auto* list = dynamic_cast<wxListBox*>(child))
                        offered = list->GetStrings();
                }
                return platform::PressButton(chooser, wxID_OK);
            });
        wxCommandEvent chosen(wxEVT_MENU, work);
        owner_->ProcessWindowEvent(chosen);
    }

    EXPECT_EQ(offered, wxArrayString(1, wxString("Crewe North (Lever Frame)")));
    EXPECT_EQ(view_.GetOpenedLeverFrame(), frame_);
    EXPECT_EQ(view_.GetRequests().back(), "OpenLeverFrame frame 1");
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

// The program's main window round a view, and a frame worked from it. The
// register is a window of its own: once a command of the signalman's or his
// click in the register is done, it hands the keys back to the view, whose
// keys (F5, F9, F10, the camera's) work the layout.
class RegisterKeysTest : public ::testing::Test
{
protected:
    RegisterKeysTest()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        main_ = new CMainFrame(document_);
        document_.AddView(&view_);
        main_->SetView(new wxPanel(main_), &view_);
        main_->Show();
        frame_ = new cLeverFrame(&document_, 100.0f, 100.0f);
        frame_->SetName("Crewe North");
        frame_->OpenOperating(&view_);
        register_ = OpenWindow();
    }
    ~RegisterKeysTest() override
    {
        document_.RemoveView(&view_);
        main_->Destroy();
        platform::PumpEvents();
        SetLeverFrameWindowMaker({});
        SetLockingEditorMaker({});
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // The window takes the keys, as a click on it gives them; false when the
    // display gives it none.
    static bool TakesTheKeys(wxTopLevelWindow& window)
    {
        window.Raise();
        return platform::WaitFor([&] { return WindowWithKeys() == &window; });
    }

    // Where the keys went after the register had them: "the view", "the
    // register" or "elsewhere".
    std::string WhereTheKeysWent()
    {
        platform::WaitFor([this] { return WindowWithKeys() == main_; });
        const wxWindow* keys = WindowWithKeys();
        return keys == main_ ? "the view" : keys == register_ ? "the register" : "elsewhere";
    }

    bool Requested(const std::string& request) const
    {
        return std::ranges::count(view_.GetRequests(), request) > 0;
    }

    // A right click on the row's last cell, and the menu's `item`th command
    // chosen from the keyboard once the menu is up.
    static void RightClickAndChooseFromTheMenu(wxGrid& grid, int row, int item)
    {
        bool opened = false;
        const auto choose = [&opened, item](wxMenuEvent& event)
        {
            opened = true;
            wxUIActionSimulator keys;
            for (int down = 0; down < item; ++down)
                keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
            event.Skip();
        };
        grid.Bind(wxEVT_MENU_OPEN, choose);
        const wxRect cell = grid.CellToRect(row, cTrainRegister::Columns - 1);
        wxUIActionSimulator mouse;
        mouse.MouseMove(grid.GetGridWindow()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(platform::WaitFor([&opened] { return opened; })) << "the menu never opened";
        grid.Unbind(wxEVT_MENU_OPEN, choose);
    }

    platform::ScriptedHost host_;
    cTrackDoc document_;
    RecordingView view_;
    CMainFrame* main_ = nullptr;
    cLeverFrame* frame_ = nullptr;
    dOperateFrame* register_ = nullptr;
};

TEST_F(RegisterKeysTest, AfterSigningOnF9PausesTheLayoutAtOnce)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    ASSERT_NE(register_, nullptr);
    ASSERT_TRUE(TakesTheKeys(*register_));
    ClickTool(*register_, dOperateFrame::IdSignOn);
    ASSERT_EQ(WhereTheKeysWent(), "the view");

    view_.ClearRequests();
    wxUIActionSimulator().Char(WXK_F9);
    EXPECT_TRUE(platform::WaitFor([this] { return Requested("PauseSimulation"); }));
    EXPECT_TRUE(frame_->IsWorking());
    EXPECT_EQ(register_->GetGrid(1)->GetCellValue(0, cTrainRegister::Line), "Sign on");
    EXPECT_EQ(register_->GetGrid(1)->GetCellValue(0, cTrainRegister::AskedLineClearTime), "12:00");
}

TEST_F(RegisterKeysTest, TheKeysGoBackToTheViewAfterEachCommandAndClick)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    ASSERT_NE(register_, nullptr);
    frame_->AddRegisterEntry(true, "1A01");
    CTrain* standing = document_.AddTrain(std::make_unique<CTrain>(&document_, "Loco", 100.0f, 100.0f, 0.0f));
    standing->SetRoute("1A01");
    struct Step
    {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"View 2", [this] { ClickTool(*register_, dOperateFrame::IdViewMode2); }},
        {"New register entry",
         [this]
         {
             const platform::ScopedModalDriver cancel([](wxDialog&) { return wxID_CANCEL; });
             ClickTool(*register_, dOperateFrame::IdNewEntry);
         }},
        {"a click on a row",
         [this] { ClickCell(*register_, wxEVT_GRID_CELL_LEFT_CLICK, 0, 0, cTrainRegister::Train); }},
        {"a double click on an offer's Acc.",
         [this]
         {
             host_.ExpectMessage("Accept: 1A01", platform::MessageAnswer::No);
             ClickCell(*register_, wxEVT_GRID_CELL_LEFT_DCLICK, 0, 0, cTrainRegister::AcceptedTime);
         }},
        {"an instruction from a row's menu",
         [this, standing]
         {
             RightClickAndChooseFromTheMenu(*register_->GetGrid(0), 0, 2);
             EXPECT_TRUE(standing->IsReverseRequested());
         }},
    };
    for (const Step& step : steps)
    {
        ASSERT_TRUE(TakesTheKeys(*register_)) << step.what;
        step.act();
        EXPECT_EQ(WhereTheKeysWent(), "the view") << step.what;
        view_.ClearRequests();
        wxUIActionSimulator().Char(WXK_F9);
        EXPECT_TRUE(platform::WaitFor([this] { return Requested("PauseSimulation"); })) << step.what;
    }
}

// Bells ring while the signalman works in the view: the folded register
// opens and the keys stay with the view.
TEST_F(RegisterKeysTest, ABellOpensTheRegisterAndLeavesTheKeysWithTheView)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    ASSERT_NE(register_, nullptr);
    ManualTime time;
    frame_->SetBlockCount(1);
    // The pointer leaves the register for the view.
    register_->AutoShrink(false);
    time.clock.AdvanceMilliseconds(6000);
    register_->AutoShrink(true);
    ASSERT_TRUE(platform::WaitFor([this] { return register_->GetSize().y == WindowShrink::FoldedHeight; }));
    ASSERT_TRUE(TakesTheKeys(*main_));

    frame_->RingBlockBell(1, "1");
    platform::SyncWithDisplayServer();
    platform::SyncWithDisplayServer();
    EXPECT_GT(register_->GetSize().y, WindowShrink::FoldedHeight);
    EXPECT_EQ(WindowWithKeys(), main_) << "the register took them";
}

// A line with a signal at its end, the register open over a window of the
// program, and a train standing short of the signal, which is the train's
// stop target.
class RegisterInstructionsTest : public LeverFrameFixture
{
protected:
    RegisterInstructionsTest() : line_(Line(Base, Base, 3))
    {
        AppendLeverFrameCommands(menu_, *owner_, Document(), [this] { return &view_; });
        signal_ = ControlledSignalAt(line_[2]);
        train_ = PutTrainOn(line_[0]->LinkToward(line_[1]->GetX(), line_[1]->GetY()), false);
        train_->SetRoute("1A01");
        train_->SetTargetPoint(line_[2]->GetX(), line_[2]->GetY());
        frame_ = &AddFrame(1);
        frame_->OpenOperating(&view_);
        window_ = OpenWindow();
        frame_->AddRegisterEntry(true, "1A01");
        frame_->SignOnOrOff();
    }
    ~RegisterInstructionsTest() override
    {
        owner_->Destroy();
        platform::PumpEvents();
        SetLeverFrameWindowMaker({});
        SetLockingEditorMaker({});
    }

    // The command of the menu of the register's row, as the menu hands it
    // on: the menu opens over the register.
    void Instruct(int grid, int row, int command)
    {
        const std::unique_ptr<wxMenu> menu = window_->RowMenu(grid, row);
        ASSERT_NE(menu->FindItem(command), nullptr);
        wxCommandEvent chosen(wxEVT_MENU, command);
        chosen.SetEventObject(menu.get());
        window_->GetGrid(grid)->ProcessWindowEvent(chosen);
    }

    wxFrame* owner_ = new wxFrame(nullptr, wxID_ANY, "Vireon");
    wxMenu menu_;
    std::vector<cNode*> line_;
    cSignal* signal_ = nullptr;
    CTrain* train_ = nullptr;
    cLeverFrame* frame_ = nullptr;
    dOperateFrame* window_ = nullptr;
};

TEST_F(RegisterInstructionsTest, TheRowsTrainIsToldToPassTheSignalAtItsStopTarget)
{
    ASSERT_NE(window_, nullptr);
    const std::unique_ptr<wxMenu> menu = window_->RowMenu(0, 0);
    EXPECT_EQ(menu->GetLabelText(dOperateFrame::IdPassAtDanger), "Instruct train to pass signal at danger");
    EXPECT_EQ(menu->GetLabelText(dOperateFrame::IdReverse), "Instruct train to reverse");

    // The sign-on row names no train: a vehicle whose route was cleared,
    // standing at the signal, is not told.
    CTrain* wagon = PutTrainOn(line_[1]->LinkToward(line_[2]->GetX(), line_[2]->GetY()), false);
    wagon->SetRoute("");
    wagon->SetTargetPoint(line_[2]->GetX(), line_[2]->GetY());
    Instruct(1, 0, dOperateFrame::IdPassAtDanger);
    EXPECT_EQ(wagon->GetAuthorisedSignal(), nullptr);

    Instruct(0, 0, dOperateFrame::IdPassAtDanger);
    EXPECT_EQ(train_->GetAuthorisedSignal(), signal_);

    // No signal at the stop target: nothing.
    train_->ClearPassAuthority();
    train_->SetTargetPoint(line_[1]->GetX(), line_[1]->GetY());
    Instruct(0, 0, dOperateFrame::IdPassAtDanger);
    EXPECT_EQ(train_->GetAuthorisedSignal(), nullptr);
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(RegisterInstructionsTest, TheRowsTrainIsToldToReverseOnlyWhileItStands)
{
    ASSERT_NE(window_, nullptr);
    train_->SetSpeed(5.0f);
    Instruct(0, 0, dOperateFrame::IdReverse);
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Train is not stationary"});
    EXPECT_FALSE(train_->IsReverseRequested());

    host_.Clear();
    train_->SetSpeed(0.0f);
    Instruct(0, 0, dOperateFrame::IdReverse);
    EXPECT_TRUE(train_->IsReverseRequested());

    // The sign-on row names no train.
    CTrain* wagon = PutTrainOn(line_[1]->LinkToward(line_[2]->GetX(), line_[2]->GetY()), false);
    wagon->SetRoute("");
    Instruct(1, 0, dOperateFrame::IdReverse);
    EXPECT_FALSE(wagon->IsReverseRequested());
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
