#include "render/gui/TrackViewCanvas.h"
#include "tests/support/RecordingView.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

namespace
{

TEST(TrackViewCanvas, ClearsToTheSkyAndPassesOnSizesAndStops)
{
    RecordingView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "View", wxDefaultPosition, wxSize(160, 120));
    auto* canvas = new TrackViewCanvas(frame, view);
    EXPECT_FALSE(canvas->Render());
    frame->Show();
    platform::PumpEvents();

    canvas->SetSkyColour(0xFF2040C0);
    ASSERT_TRUE(canvas->Render());
    std::array<unsigned char, 4> pixel{};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{0x20, 0x40, 0xC0, 0xFF}));

    view.ClearRequests();
    frame->SetClientSize(200, 150);
    const std::vector<std::string>& requests = view.GetRequests();
    // The new size arrives when the display server has applied it.
    for (int i = 0; i < 100 && std::find(requests.begin(), requests.end(), "OnMove") == requests.end(); ++i)
    {
        platform::PumpEvents();
        wxMilliSleep(10);
    }
    EXPECT_NE(std::find(requests.begin(), requests.end(), "OnMove"), requests.end());
    canvas->StopWorker();
    EXPECT_EQ(requests.back(), "StopWorker");
    frame->Destroy();
    platform::PumpEvents();
}

} // namespace
