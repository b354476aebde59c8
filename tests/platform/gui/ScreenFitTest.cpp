#include "platform/gui/ScreenFit.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stopwatch.h>

namespace platform
{
namespace
{

bool WaitForPlace(wxFrame& frame, const wxPoint& place)
{
    wxStopWatch waited;
    while (frame.GetPosition() != place && waited.Time() < 10000)
    {
        PumpEvents();
        wxMilliSleep(5);
    }
    return frame.GetPosition() == place;
}

// A window manager may drop a window it maps in the corner of the screen,
// over the program's menu bar, whatever place the window asked for: the
// window goes back to its place.
TEST(ScreenFit, AWindowShownFittedTakesItsPlaceBackFromTheWindowManager)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Program", wxPoint(100, 100), wxSize(800, 600));
    parent->Show();
    auto* frame = new wxFrame(parent, wxID_ANY, "Preview", wxDefaultPosition, wxSize(300, 200),
                              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    ShowFitted(*frame);
    const wxPoint place = frame->GetPosition();
    EXPECT_NE(place, wxPoint(0, 0)) << "centred over its parent";
    // What the manager does, as the window hears of it.
    frame->Move(0, 0);
    wxMoveEvent moved(frame->GetPosition(), frame->GetId());
    moved.SetEventObject(frame);
    frame->ProcessWindowEvent(moved);
    EXPECT_TRUE(WaitForPlace(*frame, place));
    frame->Destroy();
    parent->Destroy();
    PumpEvents();
}

} // namespace
} // namespace platform
