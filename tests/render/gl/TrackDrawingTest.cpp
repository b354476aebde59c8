#include "network/Link.h"
#include "network/Node.h"
#include "render/Device.h"
#include "tests/render/gl/OffscreenLibraryView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

constexpr auto Deadline = std::chrono::seconds(30);

struct Rgb
{
    int r, g, b;
};

Rgb Split(std::uint32_t argb)
{
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

bool IsGrass(Rgb c)
{
    return c.g > c.r + 20 && c.g > c.b + 20;
}

// Ballast or sleepers in daylight: neither grass nor the black of a strip
// whose texture was not found.
bool IsTrackBed(Rgb c)
{
    return !IsGrass(c) && std::max({c.r, c.g, c.b}) > 60;
}

// The sample layout in the program folder, drawn by the program's view on
// the OpenGL back end off screen.
class TrackDrawingTest : public OffscreenLibraryView
{
protected:
    TrackDrawingTest() : OffscreenLibraryView(320, 240) {}

    void SetUp() override
    {
        OffscreenLibraryView::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    }

    // Builds and draws until the worker has handed over every link.
    bool DrawUntilSettled()
    {
        const auto until = std::chrono::steady_clock::now() + Deadline;
        while (std::chrono::steady_clock::now() < until)
        {
            view.ProcessLinkBuilds();
            surface->MakeCurrent();
            view.RenderFrame();
            if (view.IsSceneSettled())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    Rgb PixelAt(float x, float y, float height)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(view.WorldToScreen(x, y, height, sx, sy));
        return Split(ReadPixel(*surface, sx, sy));
    }
};

TEST_F(TrackDrawingTest, APlainLinkOfTheSampleLayoutIsDrawnOverTheGrass)
{
    // From above and south of the west end of the south straight, which has
    // no junction.
    view.SetCamera(19970.0f, 40.0f, 19940.0f, 0.0f, -40.0f, 20.0f);
    ASSERT_TRUE(DrawUntilSettled());
    EXPECT_TRUE(host.Messages().empty()) << ::testing::PrintToString(host.Messages());
    cNode* node = document.FindNearestNode(19960.0f, 19960.0f, 1.0f);
    ASSERT_NE(node, nullptr);
    const Rgb middle = PixelAt(19970.0f, 19960.0f, node->GetHeight());
    EXPECT_TRUE(IsTrackBed(middle)) << middle.r << "," << middle.g << "," << middle.b;
    const Rgb aside = PixelAt(19970.0f, 19950.0f, node->GetHeight());
    EXPECT_TRUE(IsGrass(aside)) << aside.r << "," << aside.g << "," << aside.b;
}

} // namespace
