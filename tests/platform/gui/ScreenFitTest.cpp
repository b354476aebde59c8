#include "platform/gui/ScreenFit.h"

#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <optional>
#include <vector>

namespace
{

long CoveredArea(const wxRect& window, const wxRect& covered)
{
    const wxRect common = window.Intersect(covered);
    return common.IsEmpty() ? 0L : static_cast<long>(common.width) * common.height;
}

// A window opened over a view, whose tool bars stand above it, moves beside
// the view where the display has room, and else where it hides least of the
// view, never over the bars.
TEST(ScreenFitTest, AWindowOverAViewGoesBesideItOrWhereItHidesLeastClearOfTheBars)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxSize size(area.width / 2, area.height / 2);
    const wxRect bars(area.x, area.y, area.width * 2 / 3, 60);
    struct Case
    {
        const char* what;
        wxRect view;
    };
    const Case cases[] = {
        {"room on the right", wxRect(area.x, area.y + 60, area.width / 3, area.height / 2)},
        {"no room beside", wxRect(area.x, area.y + 60, area.width * 2 / 3, area.height * 2 / 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new wxFrame(nullptr, wxID_ANY, "Register", wxPoint(area.x, area.y + 60), size);
        window->Show();
        platform::SyncWithDisplayServer();
        const long before = CoveredArea(window->GetScreenRect(), c.view);
        ASSERT_GT(before, 0);

        platform::CoverLeast(*window, c.view, bars);
        platform::SyncWithDisplayServer();
        const wxRect placed = window->GetScreenRect();
        EXPECT_FALSE(placed.Intersects(bars));
        EXPECT_TRUE(area.Contains(placed));
        if (c.view.width < area.width / 2)
            EXPECT_EQ(CoveredArea(placed, c.view), 0);
        else
            EXPECT_EQ(placed.GetBottomRight(), area.GetBottomRight()) << "the corner hides least";
        EXPECT_LT(CoveredArea(placed, c.view), before);
        window->Destroy();
        platform::PumpEvents();
    }
}

// A window manager may drop a window it maps in the corner of the screen,
// over the program's menu bar, whatever place the window asked for: the
// window goes back to its place.
TEST(ScreenFitTest, AWindowShownFittedTakesItsPlaceBackFromTheWindowManager)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Program", wxPoint(100, 100), wxSize(800, 600));
    parent->Show();
    auto* frame = new wxFrame(parent, wxID_ANY, "Preview", wxDefaultPosition, wxSize(300, 200),
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    platform::ShowFitted(*frame);
    const wxPoint place = frame->GetPosition();
    EXPECT_NE(place, wxPoint(0, 0)) << "centred over its parent";
    // What the manager does, as the window hears of it.
    frame->Move(0, 0);
    wxMoveEvent moved(frame->GetPosition(), frame->GetId());
    moved.SetEventObject(frame);
    frame->ProcessWindowEvent(moved);
    EXPECT_TRUE(platform::WaitFor([&] { return frame->GetPosition() == place; }));
    frame->Destroy();
    parent->Destroy();
    platform::PumpEvents();
}

// The first window a program shows under a window manager waits for the
// manager to tell its frame before it maps. A main window with a full menu
// bar fitted to the display is laid out only at the size it shows at: its
// controls hear of no other size, and the toolkit has nothing to complain
// of (a complaint fails the test).
TEST(ScreenFitTest, AMainWindowFirstShownUnderAWindowManagerIsLaidOutOnlyAtItsSize)
{
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::WithWindowManager);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Program", wxDefaultPosition, wxSize(1024, 720));
    auto* menus = new wxMenuBar;
    for (const char* title : {"&File", "&Edit", "&View", "&Simulation", "&Track", "&Train", "&Signals",
                              "&Features", "&Scenery", "&Tools", "&Help"})
    {
        auto* menu = new wxMenu;
        menu->Append(wxID_ANY, "Item");
        menus->Append(menu, title);
    }
    frame->SetMenuBar(menus);
    frame->CreateStatusBar(3);
    std::vector<wxSize> sizes;
    frame->Bind(wxEVT_SIZE,
                [&sizes](wxSizeEvent& event)
                {
                    sizes.push_back(event.GetSize());
                    event.Skip();
                });
    platform::FitToDisplay(*frame);
    const wxSize fitted = frame->GetSize();
    frame->Show();
    ASSERT_TRUE(platform::WaitFor(
        []
        {
            const std::optional<platform::FramedWindow> framed = platform::FramedWindowTitled("Program");
            return framed && framed->frame != framed->client;
        }));
    platform::PumpEvents();
    for (const wxSize& size : sizes)
        EXPECT_GE(size.x, fitted.x / 2) << "laid out at " << size.x << " x " << size.y;
    frame->Destroy();
    platform::PumpEvents();
}

} // namespace
