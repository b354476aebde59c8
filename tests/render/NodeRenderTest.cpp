#include "render/NodeDrawing.h"

#include "app/Cell.h"
#include "features/Feature.h"
#include "network/Node.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "tests/render/HeadlessTrackView.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{

// A feature that counts the times it is asked to draw itself.
class CountingFeature final : public cFeature
{
public:
    using cFeature::cFeature;
    void BuildGeometry(FeatureDrawer&, int pass, cNode*) override
    {
        ++draws;
        lastPass = pass;
    }
    int draws = 0;
    int lastPass = -1;
};

struct SeenNode
{
    std::uint8_t kind;
    std::string text;
    std::uint32_t colour;
    int x1, y1, x2, y2, x3, y3;
};

// The view looks level north along +y from 2 m above `Base`, which is the
// render origin.
class NodeRenderTest : public HeadlessTrackView
{
protected:
    static constexpr float Base = 20000.0f;

    NodeRenderTest()
    {
        view.Init();
        view.SetCamera(Base, 2.0f, Base, 0.0f, 0.0f, 10.0f);
        // In perspective, so that far nodes are on screen too.
        view.GetDevice()->UpdateProjection();
    }

    cNode* NodeAhead(float ahead)
    {
        auto* node = new cNode(&document, Base, Base + ahead);
        node->SetHeading(0.0);
        document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
        return node;
    }

    // The labels the node added, oldest first.
    std::vector<SeenNode> Draw(cNode& node)
    {
        RenderLabels(*view.GetLabelList(), *view.GetDevice());
        RenderNode(node, view, 7);
        std::vector<SeenNode> seen;
        for (const cD3DLabel* label = view.GetLabelList()->GetFirst(); label; label = label->next.get())
            seen.insert(seen.begin(), {label->kind, label->text, label->colour, label->x1, label->y1,
                                       label->x2, label->y2, label->x3, label->y3});
        return seen;
    }

    static int CountKind(const std::vector<SeenNode>& seen, std::uint8_t kind)
    {
        int count = 0;
        for (const SeenNode& s : seen)
            count += s.kind == kind ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(NodeRenderTest, CoordinatesAndDistanceShareThePointAndAnUnreachedDistanceShowsNothing)
{
    cNode* node = NodeAhead(30.0f);
    view.Options().coordinates = 1;
    view.Options().showDistanceFromZero = 1;
    node->SetDistanceFromZero(1234.4f);
    const std::vector<SeenNode> seen = Draw(*node);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "20000,20030");
    EXPECT_EQ(seen[0].colour, 0x80C8C800u);
    EXPECT_EQ(seen[1].text, "1234");
    EXPECT_EQ(seen[1].colour, 0xFF00FFFFu);
    EXPECT_EQ(seen[0].x1, seen[1].x1);
    EXPECT_EQ(seen[0].y1, seen[1].y1);

    cNode* unreached = NodeAhead(40.0f);
    view.Options().coordinates = 0;
    EXPECT_TRUE(Draw(*unreached).empty());
}

TEST_F(NodeRenderTest, FarNodesDrawTheirFeaturesButOnlyTheDeadEndCross)
{
    // 1600 m ahead, on screen with the long track range of the fixture.
    cNode* node = NodeAhead(1600.0f);
    auto* feature = new CountingFeature(&document);
    node->AddFeature(feature);
    view.Options().coordinates = 1;
    view.Options().trackAids = 1;
    const std::vector<SeenNode> seen = Draw(*node);
    EXPECT_EQ(feature->draws, 1);
    EXPECT_EQ(feature->lastPass, 7) << "the pass value goes through unchanged";
    ASSERT_EQ(seen.size(), 2u) << "no texts, no crossing line, no guides";
    for (const SeenNode& line : seen)
    {
        EXPECT_EQ(line.kind, cD3DLabel::Line);
        EXPECT_EQ(line.colour, 0x80FF0000u);
        EXPECT_EQ(std::abs(line.x2 - line.x1), 20);
        EXPECT_EQ(std::abs(line.y2 - line.y1), 20);
    }
}

TEST_F(NodeRenderTest, TrackAidsNearTheCameraMarkFeaturesTheLockAndTheGuides)
{
    cNode* node = NodeAhead(20.0f);
    node->AddFeature(new CountingFeature(&document));
    node->SetLock(1);
    view.Options().trackAids = 1;
    const std::vector<SeenNode> seen = Draw(*node);
    // The crossing line, one feature name, the lock, the dead-end cross and
    // three guides (the snap radius is 0: all three on the node's line).
    EXPECT_EQ(CountKind(seen, cD3DLabel::Text), 1);
    EXPECT_EQ(CountKind(seen, cD3DLabel::FilledTriangle), 1);
    EXPECT_EQ(CountKind(seen, cD3DLabel::Line), 1 + 2 + 3);
    for (const SeenNode& s : seen)
    {
        if (s.kind != cD3DLabel::FilledTriangle)
            continue;
        // 100 / (20 + 1) + 1 = 5.76, truncated to 5.
        EXPECT_EQ(s.x2 - s.x1, 25);
        EXPECT_EQ(s.y2 - s.y1, 50);
        EXPECT_EQ(s.x3 - s.x1, -25);
    }
}

TEST_F(NodeRenderTest, ANodeCloseByIsCrossedThoughTheLinesEndsLieOffTheScreen)
{
    cNode* node = NodeAhead(8.0f);
    view.Options().trackAids = 1;
    const std::vector<SeenNode> seen = Draw(*node);
    int crossings = 0;
    for (const SeenNode& s : seen)
    {
        if (s.kind == cD3DLabel::Line && s.colour == 0x80FF0000u && s.y1 == s.y2)
        {
            ++crossings;
            EXPECT_LT(std::min(s.x1, s.x2), 0);
            EXPECT_GT(std::max(s.x1, s.x2), 640);
        }
    }
    EXPECT_EQ(crossings, 1);
}

TEST_F(NodeRenderTest, TheLockMarkShrinksWithDistanceToAFloorOfTwo)
{
    view.Options().trackAids = 1;
    for (const auto& [ahead, size] : {std::pair{150.0f, 2}, std::pair{60.0f, 2}, std::pair{9.0f, 11}})
    {
        SCOPED_TRACE(ahead);
        cNode* node = NodeAhead(ahead);
        node->SetLock(1);
        const std::vector<SeenNode> seen = Draw(*node);
        const SeenNode* lock = nullptr;
        for (const SeenNode& s : seen)
            lock = s.kind == cD3DLabel::FilledTriangle && s.colour == 0xFF00FFFF ? &s : lock;
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->x2 - lock->x1, 5 * size);
    }
}

TEST_F(NodeRenderTest, MarkerFlagsStandOnlyOnTheMarkedNode)
{
    view.Options().trackAids = 1;
    cNode* node = NodeAhead(20.0f);
    struct Case
    {
        std::array<float, 2> marker1, marker2;
        int green, cyan;
    };
    const Case cases[] = {
        {{Base, Base + 20.0f}, {-1.0f, -1.0f}, 2, 0},
        // Marker 2 flies a double flag.
        {{-1.0f, -1.0f}, {Base, Base + 20.0f}, 0, 4},
        // Near is not enough.
        {{Base, Base + 20.01f}, {Base + 0.01f, Base + 20.0f}, 0, 0},
    };
    for (const Case& c : cases)
    {
        view.SetMarker(1, c.marker1[0], c.marker1[1]);
        view.SetMarker(2, c.marker2[0], c.marker2[1]);
        int green = 0, cyan = 0;
        for (const SeenNode& s : Draw(*node))
        {
            if (s.kind != cD3DLabel::FilledTriangle || s.y2 != s.y1 - 50)
                continue;
            green += s.colour == 0xFF00FF00 ? 1 : 0;
            cyan += s.colour == 0xFF00FFFF ? 1 : 0;
        }
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(cyan, c.cyan);
    }
}
