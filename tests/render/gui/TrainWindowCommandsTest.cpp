#include "render/gui/TrainWindowCommands.h"

#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/render/gui/ViewPanel.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/Timetable.h"
#include "trains/gui/EditTrainDialog.h"
#include "trains/gui/TimeDialog.h"
#include "trains/gui/TimeTableDialog.h"
#include "trains/gui/TrainRosterDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/headerctrl.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>

namespace
{

void Type(wxDialog& dialog, int id, const wxString& text)
{
    static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(text);
}

class TrainWindowCommandsTest : public TrainTrackFixture
{
protected:
    TrainWindowCommandsTest()
    {
        const auto line = StraightLine(6, 100.0f);
        train_ = Train({"Loco", "Wagon"}, line[1], line[2], 60.0f);
        train_->SetRoute("2c40");
        view_.SetClickPosition(Base, Base + 150.0f);
    }
    ~TrainWindowCommandsTest() override
    {
        if (auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster()))
            roster->Destroy();
        SetEditTrainWindowMaker({});
        Document().DeleteAllTrains();
        platform::PumpEvents();
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
    CTrain* train_ = nullptr;
};

TEST_F(TrainWindowCommandsTest, EditTrainOpensTheWindowOfTheTrainAtTheClick)
{
    InstallEditTrainWindow();
    EXPECT_TRUE(RunViewCommand(TrainWindowCommand::EditTrain, view_, nullptr));
    EXPECT_NE(train_->GetEditDialog(), nullptr);
}

TEST_F(TrainWindowCommandsTest, SetTimeTakesHourAndMinuteAndRefusesTimesPastMidnight)
{
    platform::ScriptedHost host;
    Document().SetClock(10, 0, false);
    int pressed = wxID_NONE;
    wxString shownHour;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            shownHour = static_cast<wxTextCtrl*>(dialog.FindWindow(dTime::IdHour))->GetValue();
            Type(dialog, dTime::IdHour, "24");
            Type(dialog, dTime::IdMinute, "5");
            pressed = platform::PressButton(dialog, wxID_OK);
            EXPECT_EQ(host.LastMessage().text, "Please enter an integer between 0 and 23.");
            Type(dialog, dTime::IdHour, "7");
            return platform::PressButton(dialog, wxID_OK);
        });
    RunViewCommand(TrainWindowCommand::SetTime, view_, nullptr);
    EXPECT_EQ(shownHour, "10");
    EXPECT_EQ(pressed, wxID_NONE) << "hour 24 keeps the box open";
    EXPECT_EQ(Document().GetClockText(), "07:05");
}

TEST_F(TrainWindowCommandsTest, EditTimetableFormatsAndKeepsTheFollowedTrainsText)
{
    view_.FollowVehicle(train_);
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            Type(dialog, dTimeTable::IdText, "Bay 10:30\nJunction");
            platform::PressButton(dialog, dTimeTable::IdAutoFormat);
            return platform::PressButton(dialog, wxID_OK);
        });
    Document().SetModifiedFlag(false);
    RunViewCommand(TrainWindowCommand::EditTimetable, view_, nullptr);
    const std::string text = Document().GetTimetable()->GetText("2C40");
    EXPECT_NE(text.find("Bay\t*:30"), std::string::npos);
    EXPECT_NE(text.find("Junction"), std::string::npos);
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(TrainWindowCommandsTest, TheRosterListsTheVehiclesAndFollowsTheRowClicked)
{
    train_->GetNextVehicle()->SetShownInRoster(false);
    const auto line = StraightLine(3, 100.0f);
    CTrain* other = Train({"Loco"}, line[0], line[1], 40.0f);
    other->SetRoute("1A05");

    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    roster->Refresh(Document());
    // The wagon is left out of the roster.
    ASSERT_EQ(roster->GetGrid().GetNumberRows(), 2);
    EXPECT_EQ(roster->GetGrid().GetCellValue(1, 1), "1A05");
    EXPECT_EQ(roster->GetGrid().GetCellValue(1, 7), "Stabled");

    // A click below the last row acts on the last row.
    roster->ClickRow(roster->RowAtY(10000));
    EXPECT_EQ(view_.GetFollowedTrain(), other);

    // A train that leaves the layout loses its row before anything reads it.
    view_.StopFollowing();
    Document().DeleteAllTrains();
    roster->Refresh(Document());
    EXPECT_EQ(roster->GetGrid().GetNumberRows(), 0);

    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    EXPECT_EQ(view_.GetTrainRoster(), nullptr);
}

// A click on a column's header sorts the rows by it, a second click the
// other way; the sort holds as the roster refreshes.
TEST_F(TrainWindowCommandsTest, AClickOnAHeaderSortsTheRosterByThatColumn)
{
    train_->GetNextVehicle()->SetShownInRoster(false);
    for (const char* route : {"3B10", "1A05"})
    {
        const auto line = StraightLine(3, 100.0f);
        Train({"Loco"}, line[0], line[1], 40.0f)->SetRoute(route);
    }
    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    roster->Refresh(Document());
    wxGrid& grid = roster->GetGrid();
    ASSERT_NE(grid.GetGridColHeader(), nullptr);
    const auto clickHeader = [&grid](int column)
    {
        wxHeaderCtrlEvent click(wxEVT_HEADER_CLICK, grid.GetGridColHeader()->GetId());
        click.SetEventObject(grid.GetGridColHeader());
        click.SetColumn(column);
        grid.GetGridColHeader()->HandleWindowEvent(click);
    };
    const auto routes = [&grid]
    {
        std::vector<std::string> shown;
        for (int row = 0; row < grid.GetNumberRows(); ++row)
            shown.push_back(grid.GetCellValue(row, 1).ToStdString());
        return shown;
    };
    clickHeader(1);
    EXPECT_EQ(routes(), (std::vector<std::string>{"1A05", "2c40", "3B10"}));
    clickHeader(1);
    EXPECT_EQ(routes(), (std::vector<std::string>{"3B10", "2c40", "1A05"}));
    roster->Refresh(Document());
    EXPECT_EQ(routes(), (std::vector<std::string>{"3B10", "2c40", "1A05"}));
}

TEST_F(TrainWindowCommandsTest, AStandingTrainKeepsItsRowUntilItMoves)
{
    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    roster->Refresh(Document());
    ASSERT_GE(roster->GetGrid().GetNumberRows(), 1);
    EXPECT_EQ(roster->GetGrid().GetCellValue(0, 1), "2c40");
    train_->SetRoute("3D70");
    roster->Refresh(Document());
    EXPECT_EQ(roster->GetGrid().GetCellValue(0, 1), "2c40");
    train_->SetMaxSpeed(30.0f);
    train_->SetRunning();
    train_->SetSpeed(20.0f);
    roster->Refresh(Document());
    EXPECT_EQ(roster->GetGrid().GetCellValue(0, 1), "3D70");
}

// Every row of the followed train is marked across all its cells, at once
// even while the train stands; the Type column shows the longest type whole.
TEST_F(TrainWindowCommandsTest, TheFollowedTrainsRowsAreMarkedWholeAndTheTypesShowWhole)
{
    const std::string longType = "Open Wagon, planked, 10 ton, vacuum braked";
    train_->GetNextVehicle()->SetType(longType);
    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    roster->Refresh(Document());
    wxGrid& grid = roster->GetGrid();
    ASSERT_EQ(grid.GetNumberRows(), 2);

    const auto marked = [&grid](int row)
    {
        int cells = 0;
        for (int column = 0; column < grid.GetNumberCols(); ++column)
            cells += grid.GetCellBackgroundColour(row, column) == wxColour(200, 200, 0) ? 1 : 0;
        return cells;
    };
    EXPECT_EQ(marked(0) + marked(1), 0);
    view_.FollowVehicle(train_);
    roster->Refresh(Document());
    EXPECT_EQ(marked(0), grid.GetNumberCols());
    EXPECT_EQ(marked(1), grid.GetNumberCols());
    view_.StopFollowing();
    roster->Refresh(Document());
    EXPECT_EQ(marked(0) + marked(1), 0);

    int width = 0;
    int height = 0;
    const wxFont font = grid.GetDefaultCellFont();
    grid.GetTextExtent(longType, &width, &height, nullptr, nullptr, &font);
    EXPECT_GT(grid.GetColSize(3), width);
}

// The narrow columns' headings ("kph" or "Mph", "Dir") show whole in the
// native header, with its margins.
TEST_F(TrainWindowCommandsTest, EveryRosterHeadingShowsWhole)
{
    for (const bool metric : {true, false})
    {
        Document().SetMetric(metric ? 1 : 0);
        RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
        auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
        ASSERT_NE(roster, nullptr);
        wxGrid& grid = roster->GetGrid();
        wxHeaderCtrl* header = grid.GetGridColHeader();
        ASSERT_NE(header, nullptr);
        // The toolkit draws each heading as a button with padding either
        // side: about half a line of it.
        const int padding =
            std::max(wxRendererNative::Get().GetHeaderButtonMargin(header), header->GetCharHeight() / 2);
        for (int column = 0; column < grid.GetNumberCols(); ++column)
        {
            const wxString heading = grid.GetColLabelValue(column);
            EXPECT_GE(grid.GetColSize(column), header->GetTextExtent(heading).x + 2 * padding) << heading;
        }
        RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
        ASSERT_EQ(view_.GetTrainRoster(), nullptr);
    }
}


// A window manager frames the roster only as it maps it: the grid then lies
// within the roster's client area as the server has it, its margins kept,
// so that rows that do not fit are reached by its scroll bar.
TEST_F(TrainWindowCommandsTest, TheRostersGridLiesWithinTheFramedWindow)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
    auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    const auto framed = [] { return platform::FramedWindowTitled("Train Roster"); };
    ASSERT_TRUE(platform::WaitFor([&] { return framed().has_value() && roster->IsShownOnScreen(); }))
        << "the window manager never took the roster";
    const auto gridRect = [&] { return roster->GetGrid().GetScreenRect(); };
    const auto wanted = [&]
    {
        const wxRect client = framed().value_or(platform::FramedWindow{}).client;
        return wxRect(client.GetPosition() + wxPoint(3, 3), client.GetSize() - wxSize(25, 25));
    };
    // While it frames the window, the window manager may size it otherwise
    // for a moment: the roster is given a size of its own once framed, and
    // the grid is looked at once the roster has that size and has heard of
    // the client area the server gives it.
    const wxSize asked(500, 200);
    const auto placed = [&]
    {
        platform::SyncWithDisplayServer();
        const std::optional<platform::FramedWindow> now = framed();
        return now.has_value() && roster->GetSize() == asked && roster->GetClientSize() == now->client.GetSize() &&
               gridRect() == wanted();
    };
    const auto describe = [&]
    {
        const wxRect grid = gridRect();
        const wxRect want = wanted();
        return wxString::Format("grid %d,%d %dx%d, wanted %d,%d %dx%d", grid.x, grid.y, grid.width, grid.height,
                                want.x, want.y, want.width, want.height);
    };
    roster->SetSize(asked);
    EXPECT_TRUE(platform::WaitFor(placed)) << describe();
}

// Under a window manager the roster opens, and opens again, large enough
// for its eight columns and its rows: the toolkit may take the frames of
// its kind of window to be none (before the first is framed, and again once
// one has closed) and frames it only as it shows it.
TEST_F(TrainWindowCommandsTest, UnderAWindowManagerTheRosterOpensLargeEnoughEveryTime)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(0, 0), wxSize(1000, 700));
    view_.SetWindow(new ViewPanel(frame));
    frame->Show();
    const auto framed = [] { return platform::FramedWindowTitled("Train Roster"); };
    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE(opening);
        RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
        auto* roster = dynamic_cast<dTrainRoster*>(view_.GetTrainRoster());
        ASSERT_NE(roster, nullptr);
        roster->Refresh(Document());
        wxGrid& grid = roster->GetGrid();
        // The roster as the server shows it, once the toolkit has heard of
        // the client area the server gives it.
        const auto showsAll = [&]
        {
            platform::SyncWithDisplayServer();
            const std::optional<platform::FramedWindow> now = framed();
            const wxSize cells = grid.GetGridWindow()->GetClientSize();
            int columns = 0;
            for (int column = 0; column < grid.GetNumberCols(); ++column)
                columns += grid.GetColSize(column);
            return now.has_value() && roster->GetClientSize() == now->client.GetSize() && columns <= cells.x &&
                   grid.GetRowSize(0) <= cells.y;
        };
        EXPECT_TRUE(platform::WaitFor(showsAll)) << "client area " << roster->GetClientSize().x << " x "
                                                 << roster->GetClientSize().y;
        RunViewCommand(TrainWindowCommand::ShowTrainRoster, view_, nullptr);
        ASSERT_TRUE(platform::WaitFor([&] { return !framed().has_value(); }));
    }
    view_.SetWindow(nullptr);
    frame->Destroy();
}

} // namespace
