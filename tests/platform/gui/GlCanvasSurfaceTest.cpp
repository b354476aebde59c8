/*
 * Draws on two canvases in separate frames through a single device and reads the pixels back to
 * prove which one received each clear. The device starts on the main window, is switched to the
 * preview and then returns. Both canvases must be on screen before the device is created.
 */
#include "platform/gui/GlCanvasSurface.h"

#include "platform/gfx/gl/GlDevice.h"
#include "tests/support/gui/GuiTesting.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/stopwatch.h>

namespace
{

bool WaitUntilShown(wxWindow& window)
{
    wxStopWatch waited;
    while (!window.IsShownOnScreen() && waited.Time() < 5000)
    {
        platform::PumpEvents();
        wxMilliSleep(10);
    }
    return window.IsShownOnScreen();
}

std::uint32_t PixelAt(int x, int y, int height)
{
    std::uint32_t pixel = 0;
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, so y is flipped: with a height of 90, y 5 reads row 84.
    // The format packs the pixel as 0xAARRGGBB, the same layout as the colours given to Clear.
    glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    return pixel;
}

} // namespace

TEST(GlCanvasSurfaceTest, TwoCanvasesDrawThroughOneDevice)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "3D");
    platform::GlCanvasSurface window(frame);
    auto* previewFrame = new wxFrame(nullptr, wxID_ANY, "Preview");
    platform::GlCanvasSurface preview(previewFrame);
    frame->Show();
    previewFrame->Show();
    ASSERT_TRUE(WaitUntilShown(*window.Canvas()));
    ASSERT_TRUE(WaitUntilShown(*preview.Canvas()));
    ASSERT_TRUE(platform::ResizeClient(*frame, 120, 90));

    platform::gfx::GlDeviceFactory factory;
    auto device = factory.CreateDevice(window, platform::gfx::VertexProcessing::Hardware, 1 << 20);
    ASSERT_TRUE(device) << "no GL 2.1 context on the display";

    device->Clear(0xFFFF0000, 1.0f);
    EXPECT_EQ(PixelAt(5, 5, window.Height()), 0xFFFF0000u);
    device->SetSurface(&preview);
    EXPECT_EQ(device->GetViewport().width, preview.Width());
    device->Clear(0xFF0000FF, 1.0f);
    EXPECT_EQ(PixelAt(5, 5, preview.Height()), 0xFF0000FFu);
    device->Present();
    // A null surface means the one the device was created with, here the main window.
    device->SetSurface(nullptr);
    EXPECT_EQ(device->GetViewport().width, window.Width());
    device->Clear(0xFF00FF00, 1.0f);
    EXPECT_EQ(PixelAt(5, 5, window.Height()), 0xFF00FF00u);
    device->Present();

    // The device goes before the frames whose canvases it draws on.
    device.reset();
    previewFrame->Destroy();
    frame->Destroy();
    platform::PumpEvents();
}
