#include "ui/gui/Splash.h"

#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>

namespace
{

bool SplashShown()
{
    for (const wxWindow* window : wxTopLevelWindows)
    {
        if (dynamic_cast<const wxSplashScreen*>(window) != nullptr && window->IsShown() &&
            !window->IsBeingDeleted())
            return true;
    }
    return false;
}

// The splash stays on top: a message while the program starts (a layout
// that cannot be opened) would open behind it, and the program would seem
// to hang.
TEST(SplashTest, TheSplashGoesBeforeAMessageShows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    {
        dSplash splash;
        ASSERT_TRUE(splash.Create(frame));
        ASSERT_TRUE(SplashShown());

        bool splashWhileAsked = true;
        {
            const platform::ScopedModalDriver driver(
                [&](wxDialog&)
                {
                    splashWhileAsked = SplashShown();
                    return wxID_OK;
                });
            wxMessageDialog message(frame, "The layout could not be opened, so Vireon ends.");
            platform::RunModal(message);
        }
        EXPECT_FALSE(splashWhileAsked);
        EXPECT_FALSE(splash.IsOpen());
    }
    // The splash gone, later dialogs are not held up by it.
    const platform::ScopedModalDriver driver([](wxDialog&) { return wxID_OK; });
    wxMessageDialog later(frame, "Later");
    EXPECT_EQ(platform::RunModal(later), wxID_OK);
    frame->Destroy();
    platform::PumpEvents();
}

} // namespace
