#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxHost.h"
#include "render/LibraryWindow.h"
#include "render/TrackView.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/Signal.h"
#include "signalling/gui/OperateFrame.h"
#include "terrain/gui/ElevationDialog.h"
#include "terrain/gui/HedgeToolDialog.h"
#include "terrain/gui/MapDialog.h"
#include "tests/render/gui/ViewPanel.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"
#include "tests/trains/TrainTrackFixture.h"
#include "trains/gui/DriveTrainDialog.h"
#include "trains/gui/ReportDialog.h"
#include "trains/gui/StockLibraryDialog.h"
#include "trains/gui/TrainRosterDialog.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/treectrl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The main window over the whole display with a view on a recording device,
// and a little track: points at (1000, 1050) and a loco on the line to them.
class DialogsOnScreenTest : public TrainTrackFixture
{
protected:
    DialogsOnScreenTest()
    {
        InstallCabWindow();
        InstallDriveReportWindow();
        platform::LearnWindowFrames();
        frame_ = new CMainFrame(Document());
        wxTheApp->SetTopWindow(frame_);
        viewWindow_ = new ViewPanel(frame_);
        view_.SetWindow(viewWindow_);
        frame_->SetView(viewWindow_, &view_);
        // Sized once shown: a window manager may refuse a window the size
        // of its whole work area before it maps.
        frame_->Show();
        frame_->SetSize(wxDisplay(0u).GetClientArea());
        platform::PumpEvents();

        cNode* toe = AddNode(Base, Base, 0.0);
        points_ = AddNode(Base, Base + 50.0f, 0.0);
        Lay(toe, points_);
        Lay(points_, AddNode(Base, Base + 100.0f, 0.0));
        Lay(points_, AddNode(Base + 20.0f, Base + 100.0f, 0.0));
        train_ = Train({"Loco"}, toe, points_, 25.0f);
    }
    ~DialogsOnScreenTest() override
    {
        // The windows opened without a parent window go before the view.
        if (view_.GetTrainRoster() != nullptr)
            ToggleTrainRoster(view_, frame_);
        if (LibraryWindow* library = view_.GetLibraryWindow(LibraryKind::Stock))
            library->Dismiss();
        if (view_.GetHedgerowWindow() != nullptr)
            ToggleHedgeToolWindow(frame_, view_);
        delete dynamic_cast<dMap*>(view_.GetLayoutMap());
        Document().DeleteAllTrains();
        SetCabWindowMaker({});
        SetDriveReportWindowMaker({});
        platform::PumpEvents();
        view_.SetWindow(nullptr);
        wxTheApp->SetTopWindow(nullptr);
        delete frame_;
        platform::PumpEvents();
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{&Document(), &factory_};
    CMainFrame* frame_ = nullptr;
    ViewPanel* viewWindow_ = nullptr;
    cNode* points_ = nullptr;
    CTrain* train_ = nullptr;
};

// On a small laptop's screen under a window manager, with a desktop panel
// along its foot, every window opens in its frame wholly inside the work
// area, its buttons in sight. The tallest are among them: a node's sheet with
// a signal's page, the register of a lever frame worked from the view over the
// whole work area, and the file chooser of Save As, which the toolkit sizes
// itself.
TEST_F(DialogsOnScreenTest, EveryWindowOpensWhollyOnTheDisplay)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    constexpr int PanelHeight = 40;
    const platform::FootPanel panel(PanelHeight);
    const int screenHeight = wxDisplay(0u).GetGeometry().height;
    ASSERT_TRUE(platform::WaitFor(
        [&] { return wxDisplay(0u).GetClientArea().height == screenHeight - PanelHeight; }));
    const wxRect area = wxDisplay(0u).GetClientArea();
    frame_->SetSize(area);
    ASSERT_TRUE(platform::WaitFor(
        [&]
        {
            const std::optional<platform::FramedWindow> framed =
                platform::FramedWindowTitled(frame_->GetTitle().ToStdString());
            return framed && framed->frame == area;
        }));
    platform::ExpectWhollyOnDisplay(*frame_);

    new cSignal(&Document(), points_->GetX(), points_->GetY());
    std::vector<std::string> modal;
    {
        const platform::ScopedModalDriver driver(platform::CheckOnDisplayAndCancel(modal));
        AskElevation(frame_, 0.0f);
        points_->EditProperties(frame_, &view_);
    }
    EXPECT_EQ(modal, (std::vector<std::string>{"Enter elevation (metres)", "Edit Node"}));

    ShowLayoutMap(view_, frame_);
    platform::ExpectWhollyOnDisplay(*dynamic_cast<dMap*>(view_.GetLayoutMap()));
    ToggleHedgeToolWindow(frame_, view_);
    platform::ExpectWhollyOnDisplay(*dynamic_cast<wxTopLevelWindow*>(view_.GetHedgerowWindow()));
    platform::ExpectWhollyOnDisplay(ShowLibraryWindow(frame_, view_, LibraryKind::Stock));

    // The view shows the box's levers in a row low down.
    auto* levers = new cLeverFrame(&Document(), Base, Base);
    levers->OpenOperating(&view_);
    auto* registerWindow = platform::ShownWindowOf<dOperateFrame>();
    ASSERT_NE(registerWindow, nullptr);
    const wxSize view = viewWindow_->GetClientSize();
    std::vector<std::array<int, 2>> leverPoints;
    for (int lever = 0; lever < 5; ++lever)
        leverPoints.push_back({view.x * (35 + 7 * lever) / 100, view.y * 85 / 100});
    levers->GetWindow()->StayClearOf(leverPoints, {});
    platform::ExpectWhollyOnDisplay(*registerWindow);
    levers->CloseOperating();
    platform::PumpEvents();

    platform::WxHost shown;
    shown.SetMainFrame(frame_);
    platform::Host* host = platform::SetCurrentHost(&shown);
    const std::optional<wxRect> chooser =
        platform::ToolkitDialogShownBy("Save As",
                                       [this]
                                       {
                                           wxCommandEvent saveAs(wxEVT_MENU, wxID_SAVEAS);
                                           frame_->ProcessWindowEvent(saveAs);
                                       });
    platform::SetCurrentHost(host);
    ASSERT_TRUE(chooser.has_value());
    EXPECT_TRUE(area.Contains(*chooser)) << "Save As framed at (" << chooser->x << ", " << chooser->y << ") "
                                         << chooser->width << " x " << chooser->height;
}

// The roster stands over the view, never over the menus and tool bars above
// it, even where the main window is too low to hold it below them.
TEST_F(DialogsOnScreenTest, TheRosterOpensBelowTheMenusAndBars)
{
    const wxSize low(frame_->GetSize().x, 300);
    frame_->SetSize(low);
    ASSERT_TRUE(platform::WaitFor([&] { return frame_->GetSize() == low; }));
    ToggleTrainRoster(view_, frame_);
    auto* roster = dynamic_cast<wxTopLevelWindow*>(view_.GetTrainRoster());
    ASSERT_NE(roster, nullptr);
    ASSERT_TRUE(platform::WaitFor([&] { return roster->IsShownOnScreen(); }));
    platform::SyncWithDisplayServer();
    platform::ExpectWhollyOnDisplay(*roster);

    wxRect bars = frame_->GetScreenRect();
    bars.height = viewWindow_->GetScreenPosition().y - bars.y;
    ASSERT_GT(bars.height, 0) << "the frame shows its menus above the view";
    EXPECT_FALSE(roster->GetScreenRect().Intersects(bars))
        << "roster at y " << roster->GetScreenRect().y << ", the view from y " << bars.GetBottom() + 1;

    // A window manager may put the roster where it likes as it maps it, over
    // the bars too: the roster moves clear of them again.
    roster->Move(bars.GetPosition());
    platform::SyncWithDisplayServer();
    ASSERT_TRUE(platform::WaitFor([&] { return !roster->GetScreenRect().Intersects(bars); }))
        << "roster at y " << roster->GetScreenRect().y << ", the view from y " << bars.GetBottom() + 1;
    platform::ExpectWhollyOnDisplay(*roster);

    // The main window moving down under the roster brings its bars over
    // it: the roster moves clear of them again.
    const wxPoint rosterAt = roster->GetScreenPosition();
    frame_->Move(frame_->GetPosition().x, rosterAt.y - (bars.height / 2));
    platform::SyncWithDisplayServer();
    const auto barsNow = [&]
    {
        wxRect strip = frame_->GetScreenRect();
        strip.height = viewWindow_->GetScreenPosition().y - strip.y;
        return strip;
    };
    ASSERT_TRUE(platform::WaitFor([&] { return !roster->GetScreenRect().Intersects(barsNow()); }))
        << "roster at y " << roster->GetScreenRect().y << ", the view from y " << barsNow().GetBottom() + 1;
}

// Working a lever frame, the register opens wholly on the display, below
// the menus and bars, and off every lever and instrument the view shows,
// with the main window over the whole display or smaller.
TEST_F(DialogsOnScreenTest, TheRegisterOpensClearOfTheLeversAndTheBars)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    for (const wxRect& main : {area, wxRect(area.x + area.width / 6, area.y + area.height / 6, area.width * 2 / 3,
                                            area.height * 2 / 3)})
    {
        SCOPED_TRACE(testing::Message() << "main window " << main.width << " x " << main.height);
        frame_->SetSize(main);
        ASSERT_TRUE(platform::WaitFor([&] { return frame_->GetRect() == main; }));
        platform::SyncWithDisplayServer();
        auto* levers = new cLeverFrame(&Document(), Base, Base);
        levers->OpenOperating(&view_);
        auto* window = platform::ShownWindowOf<dOperateFrame>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(platform::WaitFor([&] { return window->IsShownOnScreen(); }));

        // Five levers in a row low in the view and an instrument above them,
        // as the sample's box shows them, and a point where the register
        // first stands.
        const wxSize view = viewWindow_->GetClientSize();
        std::vector<std::array<int, 2>> points;
        for (int lever = 0; lever < 5; ++lever)
            points.push_back({view.x * (35 + 7 * lever) / 100, view.y * 70 / 100});
        points.push_back({view.x / 2, view.y * 55 / 100});
        const wxPoint under = viewWindow_->ScreenToClient(window->GetScreenRect().GetPosition() + wxPoint(30, 30));
        if (wxRect(view).Contains(under))
            points.push_back({under.x, under.y});
        levers->GetWindow()->StayClearOf(points, {});
        platform::SyncWithDisplayServer();

        const wxRect placed = window->GetScreenRect();
        EXPECT_TRUE(area.Contains(placed)) << "at (" << placed.x << ", " << placed.y << ")";
        EXPECT_FALSE(placed.Intersects(platform::StripAbove(*viewWindow_)));
        for (const std::array<int, 2>& point : points)
        {
            EXPECT_FALSE(placed.Contains(viewWindow_->ClientToScreen(wxPoint(point[0], point[1]))))
                << "over (" << point[0] << ", " << point[1] << ")";
        }

        // A window manager frames the window once it shows, adding its
        // caption: grown past the display's foot, the register is placed
        // again.
        window->SetSize(wxRect(placed.x, area.GetBottom() + 1 - placed.height, placed.width, placed.height + 30));
        ASSERT_TRUE(platform::WaitFor([&] { return area.Contains(window->GetScreenRect()); }));
        const wxRect framed = window->GetScreenRect();
        for (const std::array<int, 2>& point : points)
            EXPECT_FALSE(framed.Contains(viewWindow_->ClientToScreen(wxPoint(point[0], point[1]))));
        levers->CloseOperating();
        platform::PumpEvents();
    }
}

// Rebuilding the stock index closes the library window; opened again, its
// tree has every row measured and placed under the one above as it shows,
// before it first draws them.
TEST_F(DialogsOnScreenTest, TheLibraryTreeOpenedAfterARebuildShowsItsRowsApart)
{
    for (const char* folder : {"Coaches", "Locomotives", "Wagons"})
        folder_.Write(std::string("Stock/") + folder + "/model.stk", std::string("name ") + folder + " 1\n");
    ShowLibraryWindow(frame_, view_, LibraryKind::Stock);
    view_.RebuildStockIndex();
    ASSERT_EQ(view_.GetLibraryWindow(LibraryKind::Stock), nullptr);

    wxTreeCtrl& tree = *ShowLibraryWindow(frame_, view_, LibraryKind::Stock).GetTree();
    std::vector<wxRect> rows;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie))
    {
        wxRect row;
        ASSERT_TRUE(tree.GetBoundingRect(item, row, true));
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i].y, rows[i - 1].GetBottom())
            << "row " << i << " at y " << rows[i].y << ", the row above from " << rows[i - 1].y << " to "
            << rows[i - 1].GetBottom();
}

// Driving a train opens its cab controls and its report; the report opens
// beside the controls, both on the display and clear of the train driven.
TEST_F(DialogsOnScreenTest, TheDriveReportOpensBesideTheCabControls)
{
    train_->OpenCab(&view_);
    dDriveTrain* cab = platform::ShownWindowOf<dDriveTrain>();
    dReport* report = platform::ShownWindowOf<dReport>();
    ASSERT_NE(cab, nullptr);
    ASSERT_NE(report, nullptr);
    const auto expectApart = [&]
    {
        ASSERT_TRUE(platform::WaitFor([&] { return cab->IsShownOnScreen() && report->IsShownOnScreen(); }));
        platform::SyncWithDisplayServer();
        platform::ExpectWhollyOnDisplay(*cab);
        platform::ExpectWhollyOnDisplay(*report);
        const wxRect cabRect = cab->GetScreenRect();
        const wxRect reportRect = report->GetScreenRect();
        EXPECT_FALSE(reportRect.Intersects(cabRect))
            << "report at (" << reportRect.x << ", " << reportRect.y << "), cab at (" << cabRect.x << ", "
            << cabRect.y << ") " << cabRect.width << " x " << cabRect.height;
        // Both clear of the train driven, in the middle of the view, and of
        // the menus and tool bars above it.
        const wxRect middle = platform::MiddleOf(viewWindow_->GetScreenRect());
        const wxRect bars = platform::StripAbove(*viewWindow_);
        ASSERT_GT(bars.height, 0);
        for (const wxRect& window : {cabRect, reportRect})
        {
            EXPECT_FALSE(window.Intersects(middle)) << "at (" << window.x << ", " << window.y << ")";
            EXPECT_FALSE(window.Intersects(bars)) << "at (" << window.x << ", " << window.y << ")";
        }
    };
    expectApart();

    // The next cab opens where the last one stood, and the report, moved
    // there meanwhile, makes room again.
    const wxPoint cabPlace = cab->GetPosition();
    train_->OpenCab(&view_);
    ASSERT_EQ(platform::ShownWindowOf<dDriveTrain>(), nullptr);
    report->Move(cabPlace);
    train_->OpenCab(&view_);
    cab = platform::ShownWindowOf<dDriveTrain>();
    ASSERT_NE(cab, nullptr);
    expectApart();
    EXPECT_EQ(cab->GetPosition(), cabPlace);
}

// The report of a drive on the old layout goes with it; the next drive
// opens a fresh one.
TEST_F(DialogsOnScreenTest, ANewLayoutTakesTheDriveReportAway)
{
    Document().AddView(&view_);
    train_->OpenCab(&view_);
    view_.ShowTrainReport("<tr><td>Overspeed</td></tr>", 0.0f, 5.0f);
    ASSERT_NE(platform::ShownWindowOf<dReport>(), nullptr);

    Document().OnNewDocument();
    platform::PumpEvents();
    EXPECT_EQ(platform::ShownWindowOf<dReport>(), nullptr);
    EXPECT_EQ(view_.GetDriveReport().GetCaption(), "Drive Report: 0 out of 0");

    view_.ShowTrainReport("<tr><td>Right away!</td></tr>", 1.0f, 1.0f);
    dReport* report = platform::ShownWindowOf<dReport>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetTitle(), "Drive Report: 1 out of 1");
    Document().RemoveView(&view_);
}

} // namespace
