#include "tests/trains/TrainTrackFixture.h"

#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/render/HeadlessTrackView.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

constexpr float Spacing = 3.2f;

bool Joined(const cNode* a, const cNode* b)
{
    int end = 0;
    int slot = 0;
    return a != nullptr && b != nullptr && a->FindConnectionTo(b->GetX(), b->GetY(), end, slot);
}

// Lines run north (heading 0), so the left of a line is west of it.
class TrackViewQuickTrackTest : public TrainTrackFixture
{
protected:
    void QuickTrackAt(const cNode* node)
    {
        view_.SetClickPosition(node->GetX(), node->GetY());
        ASSERT_TRUE(view_.CanQuickTrack());
        view_.OnQuickTrack();
    }
    cNode* NodeAt(float x, float y) { return Document().FindNearestNode(x, y, 0.01f); }
    // The nodes at `offset` east of each of the line's nodes, none where
    // there is none.
    std::vector<cNode*> Beside(const std::vector<cNode*>& line, float offset)
    {
        std::vector<cNode*> beside;
        for (const cNode* node : line)
            beside.push_back(NodeAt(node->GetX() + offset, node->GetY()));
        return beside;
    }
    std::vector<std::string> Status() const
    {
        return host_.StatusTexts(StatusPane::IndexOf(StatusPane::MessageId));
    }

    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
};

TEST_F(TrackViewQuickTrackTest, APlainLineGetsALineOnItsLeftAtTheHeightsBesideIt)
{
    const auto line = StraightLine(4, 50.0f);
    for (int i = 0; i < 4; ++i)
        line[i]->SetZ(static_cast<float>(i));

    QuickTrackAt(line[0]);

    const std::vector<cNode*> left = Beside(line, -Spacing);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(left[i], nullptr) << i;
        EXPECT_FLOAT_EQ(left[i]->GetHeight(), static_cast<float>(i));
        if (i > 0)
        {
            EXPECT_TRUE(Joined(left[i - 1], left[i])) << i;
        }
    }
    EXPECT_EQ(Beside(line, Spacing), std::vector<cNode*>(4, nullptr));
    EXPECT_EQ(Status(), std::vector<std::string>{"QT S5"});
    EXPECT_EQ(view_.GetLastClickedPoint(), (std::array<float, 2>{line[3]->GetX(), line[3]->GetY()}))
        << "the click is left at the last node reached";
}

// A new layout lays double track as far apart as the preferences say, as
// a layout read from a file lays it as far apart as the file says.
TEST_F(TrackViewQuickTrackTest, ANewLayoutLaysTheLineBesideAtThePreferredSpacing)
{
    const ProgramSettingValues saved = ProgramSettings;
    ProgramSettings.TrackSpace = 4.5f;
    RecordingViewWindow window;
    view_.SetWindow(&window);
    document_->AddView(&view_);
    document_->OnNewDocument();

    EXPECT_FLOAT_EQ(view_.GetTrackLayingSettings().doubleLineSpacing, 4.5f);
    const auto line = StraightLine(3, 50.0f);
    QuickTrackAt(line[0]);
    for (const cNode* beside : Beside(line, -4.5f))
        EXPECT_NE(beside, nullptr);
    EXPECT_EQ(Beside(line, -Spacing), std::vector<cNode*>(3, nullptr));

    // Stored as nothing, the spacing would never let the tools end a line.
    ProgramSettings.TrackSpace = 0.0f;
    document_->OnNewDocument();
    EXPECT_FLOAT_EQ(view_.GetTrackLayingSettings().doubleLineSpacing,
                    static_cast<float>(LeastDoubleLineSpacing));

    document_->RemoveView(&view_);
    view_.SetWindow(nullptr);
    ProgramSettings = saved;
}

TEST_F(TrackViewQuickTrackTest, TrackNearTheLeftPlaceSendsTheLineRight)
{
    const auto line = StraightLine(3, 50.0f);
    // A lone node, no line end, a little inside the left-hand place.
    AddNode(line[0]->GetX() - Spacing + 0.5f, line[0]->GetY() + 1.0f);

    QuickTrackAt(line[0]);

    const std::vector<cNode*> right = Beside(line, Spacing);
    EXPECT_TRUE(Joined(right[0], right[1]));
    EXPECT_TRUE(Joined(right[1], right[2]));
    EXPECT_EQ(Beside(line, -Spacing)[1], nullptr);
    EXPECT_EQ(Status(), (std::vector<std::string>{"QT S5", "QT S6"}));
}

TEST_F(TrackViewQuickTrackTest, AtAJunctionTheLinkBesideItIsLaidAndTheWalkStops)
{
    const auto line = StraightLine(5, 50.0f);
    cNode* branch = AddNode(Base + 20.0f, Base + 150.0f, 0.3);
    Lay(line[2], branch);
    ASSERT_TRUE(line[2]->IsJunction());

    QuickTrackAt(line[0]);

    const std::vector<cNode*> left = Beside(line, -Spacing);
    EXPECT_TRUE(Joined(left[1], left[2]));
    EXPECT_EQ(left[3], nullptr);
    EXPECT_EQ(left[4], nullptr);
}

TEST_F(TrackViewQuickTrackTest, ALinkTooShortToLayIsPassedOverAndTheLineGoesOn)
{
    // The first node is 1.5 m from the next: the link beside them is too
    // short to lay.
    std::vector<cNode*> line{AddNode(Base, Base), AddNode(Base, Base + 1.5f), AddNode(Base, Base + 50.0f),
                             AddNode(Base, Base + 100.0f)};
    for (std::size_t i = 1; i < line.size(); ++i)
        Lay(line[i - 1], line[i]);

    QuickTrackAt(line[0]);

    const std::vector<cNode*> left = Beside(line, -Spacing);
    EXPECT_EQ(left[0], nullptr);
    ASSERT_NE(left[1], nullptr);
    EXPECT_TRUE(Joined(left[1], left[2]));
    EXPECT_TRUE(Joined(left[2], left[3]));
}

TEST_F(TrackViewQuickTrackTest, TrackAlreadyBesideTheLineEndsTheWalk)
{
    const auto line = StraightLine(4, 50.0f);
    cNode* standing = AddNode(line[2]->GetX() - Spacing + 1.0f, line[2]->GetY());

    QuickTrackAt(line[0]);

    const std::vector<cNode*> left = Beside(line, -Spacing);
    EXPECT_TRUE(Joined(left[0], left[1]));
    EXPECT_FALSE(Joined(left[1], standing));
    EXPECT_EQ(standing->GetLink(0, 0), nullptr);
    EXPECT_EQ(standing->GetLink(1, 0), nullptr);
    EXPECT_EQ(left[3], nullptr);
    EXPECT_EQ(view_.GetLastClickedPoint(), (std::array<float, 2>{line[2]->GetX(), line[2]->GetY()}));
}

TEST_F(TrackViewQuickTrackTest, ALineEndWithNoRoomForTheLinkEndsTheWalk)
{
    const auto line = StraightLine(4, 50.0f);
    // On the right beside the first node, a line end whose four links all
    // leave northwards: the parallel link would need a fifth.
    cNode* full = AddNode(Base + Spacing, Base);
    for (const float dx : {-1.5f, -0.5f, 0.5f, 1.5f})
        Lay(full, AddNode(Base + Spacing + dx, Base + 20.0f));
    ASSERT_NE(full->GetLink(0, 3), nullptr);

    QuickTrackAt(line[0]);

    EXPECT_EQ(Status(), std::vector<std::string>{"QT S1a"});
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Error - too many links on node"});
    EXPECT_EQ(Beside(line, Spacing)[1], nullptr);
    EXPECT_EQ(Beside(line, Spacing)[2], nullptr) << "the line does not go on past the refused link";
}

TEST_F(TrackViewQuickTrackTest, AParallelLineEndingBesideTheNodeIsContinuedTheOtherWay)
{
    const auto line = StraightLine(4, 100.0f);
    // On the right, from beside line[1] northwards: its last link runs back
    // along line[1]'s end-0 side.
    std::vector<cNode*> parallel;
    for (int i = 1; i < 4; ++i)
    {
        parallel.push_back(AddNode(Base + Spacing, Base + 100.0f * static_cast<float>(i)));
        if (parallel.size() > 1)
            Lay(parallel[parallel.size() - 2], parallel.back());
    }

    QuickTrackAt(line[1]);

    cNode* continued = NodeAt(Base + Spacing, Base);
    ASSERT_NE(continued, nullptr);
    EXPECT_TRUE(Joined(parallel.front(), continued));
    EXPECT_EQ(Status(), std::vector<std::string>{"QT S1b"});
    EXPECT_EQ(Beside(line, -Spacing), std::vector<cNode*>(4, nullptr));
}

} // namespace
