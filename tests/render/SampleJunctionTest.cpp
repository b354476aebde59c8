#include "network/Link.h"
#include "network/Node.h"
#include "tests/render/SampleLayoutView.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr auto Deadline = std::chrono::seconds(30);
// Where the siding leaves the south straight of the sample layout.
constexpr float JunctionX = 20020.0f;
constexpr float JunctionY = 19960.0f;

// The sample layout of the program folder on the headless view, with the
// starter library's track types and models.
class SampleJunctionTest : public SampleLayoutView
{
protected:
    // Builds and draws until the worker has handed over every link.
    bool DrawUntilSettled()
    {
        const auto until = std::chrono::steady_clock::now() + Deadline;
        while (std::chrono::steady_clock::now() < until)
        {
            view.ProcessLinkBuilds();
            view.RenderFrame();
            if (view.IsSceneSettled())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(SampleJunctionTest, ThePointsDrawTheirWingRailsAtTheFrog)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    cNode* points = document.FindNearestNode(JunctionX, JunctionY, 0.5f);
    ASSERT_NE(points, nullptr);
    float frogX = 0, frogY = 0, frogHeight = 0;
    points->GetFrogPosition(frogX, frogY, frogHeight);
    // 10 m off, looking at the frog.
    view.SetCamera(frogX - 6.0f, frogHeight + 8.0f, frogY, 6.0f, -8.0f, 0.0f);
    view.GetDevice()->UpdateProjection();
    ASSERT_TRUE(DrawUntilSettled());

    Device().draws.clear();
    view.RenderFrame();
    const auto& origin = view.GetRenderOrigin();
    int atFrog = 0;
    for (const auto& draw : Device().draws)
    {
        const auto& place = draw.world[3];
        if (std::abs(place.x - (frogX - origin[0])) < 0.01f &&
            std::abs(place.y - (frogHeight - origin[1])) < 0.01f &&
            std::abs(place.z - (frogY - origin[2])) < 0.01f)
            ++atFrog;
    }
    // Both links that leave the points on their frog side carry a wing.
    EXPECT_EQ(atFrog, 2);
}

} // namespace
