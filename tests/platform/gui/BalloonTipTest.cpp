#include "platform/gui/BalloonTip.h"

#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cmath>

namespace
{

double Luminance(const wxColour& colour)
{
    return (0.299 * colour.Red() + 0.587 * colour.Green() + 0.114 * colour.Blue()) / 255.0;
}

TEST(BalloonTipTest, ReadsDarkOnPaleLeavesClicksToTheWindowUnderItAndCloses)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Balloon", wxPoint(40, 40), wxSize(400, 300));
    auto* panel = new wxPanel(frame);
    int presses = 0;
    panel->Bind(wxEVT_LEFT_DOWN, [&presses](wxMouseEvent&) { ++presses; });
    frame->Show();
    ASSERT_TRUE(platform::WaitFor([panel] { return panel->IsShownOnScreen(); }));

    platform::ShowBalloonTip(*panel, 60, 60, "No. 1", "West starter", 20000);
    wxWindow* balloon = platform::ShownBalloonTip();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(platform::WaitFor([balloon] { return balloon->IsShownOnScreen(); }));
    // Both texts stand out from the balloon, whatever the desktop's theme.
    int labels = 0;
    for (wxWindow* child : balloon->GetChildren())
    {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
        {
            ++labels;
            EXPECT_GT(std::abs(Luminance(label->GetForegroundColour()) - Luminance(balloon->GetBackgroundColour())),
                      0.6)
                << label->GetLabel().utf8_string();
        }
    }
    EXPECT_EQ(labels, 2);

    // A click at the point the balloon names reaches the window under it.
    // Other tests' windows may come up over the frame on a shared display:
    // it is raised before each try.
    wxUIActionSimulator mouse;
    const bool clicked = platform::WaitFor(
        [&]
        {
            frame->Raise();
            balloon->Raise();
            platform::SyncWithDisplayServer();
            mouse.MouseMove(panel->ClientToScreen(wxPoint(60, 60)));
            mouse.MouseClick();
            return platform::WaitFor([&presses] { return presses > 0; }, 1000);
        },
        10000);
    EXPECT_TRUE(clicked) << "the balloon took the click";

    // A short one closes by itself.
    platform::ShowBalloonTip(*panel, 10, 10, "Block Instrument", "Oval", 50);
    ASSERT_NE(platform::ShownBalloonTip(), nullptr);
    EXPECT_TRUE(platform::WaitFor([] { return platform::ShownBalloonTip() == nullptr; }));
    frame->Destroy();
    platform::PumpEvents();
}

} // namespace
