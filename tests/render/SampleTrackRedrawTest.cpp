#include "network/Link.h"
#include "network/Node.h"
#include "render/LinkBuildQueue.h"
#include "render/ScenePasses.h"
#include "tests/render/SampleLayoutView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace
{

using Place = std::tuple<long, long, long>;

// The sample layout of the program folder on the headless view, drawn and
// ticked as the window's paints and timer would, with the view's worker
// running on its own.
class SampleTrackRedrawTest : public SampleLayoutView
{
protected:
    static constexpr auto Deadline = std::chrono::seconds(30);

    // Where a link's drawing is placed: at its start node, in tenths of a
    // metre from the view's origin.
    Place PlaceOf(const cLink& link) const
    {
        const cNode& start = *link.GetStartNode();
        const auto& origin = view.GetRenderOrigin();
        return {std::lround((start.GetX() - origin[0]) * 10),
                std::lround((start.GetHeight() - origin[1]) * 10),
                std::lround((start.GetY() - origin[2]) * 10)};
    }

    // One frame and one tick; how many draws were placed at each place.
    std::map<Place, int> DrawAndTick()
    {
        const std::size_t before = Device().draws.size();
        view.RenderFrame();
        std::map<Place, int> drawn;
        for (std::size_t i = before; i < Device().draws.size(); ++i)
        {
            const auto& world = Device().draws[i].world;
            ++drawn[{std::lround(world[3][0] * 10), std::lround(world[3][1] * 10),
                     std::lround(world[3][2] * 10)}];
        }
        TickAfter(25);
        return drawn;
    }

    bool Settled()
    {
        const std::vector<cLink*> links = view.GetScenePasses().GetLinks().Items();
        return view.IsSceneSettled() &&
               std::ranges::none_of(links, [](cLink* link)
                                    { return link->GetRenderState().outgoingMainObject != nullptr; });
    }

    // Draws until the scene settles, makes the edit, and draws on until the
    // links it changed are drawn anew.
    void ExpectEveryFrameDrawsTheLinksDrawnBefore(const std::function<void()>& edit)
    {
        const auto start = std::chrono::steady_clock::now();
        std::map<Place, int> drawn = DrawAndTick();
        while (!Settled() && std::chrono::steady_clock::now() - start < Deadline)
            drawn = DrawAndTick();
        ASSERT_TRUE(Settled()) << "the sample was never drawn whole";
        // Nodes and other links are drawn at a link's start node too: what
        // was drawn there before is there, wherever the node went, in every
        // frame after.
        std::map<cLink*, int> linksDrawn;
        for (cLink* link : view.GetScenePasses().GetLinks().Items())
        {
            if (drawn.count(PlaceOf(*link)) != 0)
                linksDrawn[link] = drawn[PlaceOf(*link)];
        }
        ASSERT_GT(linksDrawn.size(), 10u);

        edit();
        const auto edited = std::chrono::steady_clock::now();
        int frames = 0;
        do
        {
            std::map<Place, int> now = DrawAndTick();
            ++frames;
            for (const auto& [link, draws] : linksDrawn)
                ASSERT_GE(now[PlaceOf(*link)], draws)
                    << "frame " << frames << " left out a link drawn before";
        } while (!Settled() && std::chrono::steady_clock::now() - edited < Deadline);
        EXPECT_TRUE(Settled()) << "the links the edit changed were never drawn anew";
    }
};

} // namespace

// Laying a link out of a node of the main line, then dragging that node
// aside with Edit Track, which bends the links at it: they are built anew.
// Every frame until the new drawings are made still draws every link that
// was drawn before.
TEST_F(SampleTrackRedrawTest, EditsBesideTheMainLineLeaveNoLinkUndrawn)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    DrawAndTick();
    cNode* junction = nullptr;
    for (cLink* link : view.GetScenePasses().GetLinks().Items())
    {
        cNode* node = link->GetStartNode();
        if (node->GetLink(0, 0) != nullptr && node->GetLink(1, 0) != nullptr &&
            node->GetLink(0, 1) == nullptr && node->GetLink(1, 1) == nullptr)
        {
            junction = node;
            break;
        }
    }
    ASSERT_NE(junction, nullptr) << "no plain node on the main line";
    const auto screen = [this, junction](float along, float aside)
    {
        const float heading = static_cast<float>(junction->GetHeading());
        const float x = junction->GetX() + along * std::sin(heading) + aside * std::cos(heading);
        const float y = junction->GetY() + along * std::cos(heading) - aside * std::sin(heading);
        int point[2] = {};
        EXPECT_TRUE(view.WorldToScreen(x, y, junction->GetHeight(), point[0], point[1]));
        return std::array<int, 2>{point[0], point[1]};
    };
    const auto drag = [this](int tool, std::array<int, 2> from, std::array<int, 2> to)
    {
        view.SetToolMode(tool);
        view.OnLButtonDown(from[0], from[1]);
        view.OnMouseMove(1, to[0], to[1]);
        view.OnLButtonUp(to[0], to[1]);
    };
    view.Options().trackAids = 1;

    ExpectEveryFrameDrawsTheLinksDrawnBefore(
        [&] { drag(CTrackView::LayTrackTool, screen(0.0f, 0.0f), screen(30.0f, 3.0f)); });
    ASSERT_NE(junction->GetLink(0, 1) != nullptr ? junction->GetLink(0, 1) : junction->GetLink(1, 1), nullptr)
        << "no link was laid";
    const float x = junction->GetX();
    ExpectEveryFrameDrawsTheLinksDrawnBefore(
        [&] { drag(CTrackView::EditTrackTool, screen(0.0f, 0.0f), screen(0.0f, 1.5f)); });
    ASSERT_NE(junction->GetX(), x) << "the node was not moved";
}
