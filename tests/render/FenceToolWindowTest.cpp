/*
 * Drives the fence tool against a scripted host, without a real window: presses go straight into
 * LayBesideTrain and the results are read back from the document's cells and from GetRunEnd. A run
 * has state between presses. The first press marks a point beside the train for each side, and a
 * later press lays a fence from that point to the train's present place. The fixture's train,
 * document and options are shared by the steps of a test, so the order of the presses matters.
 */
#include "render/FenceToolWindow.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "terrain/SceneryItem.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// FencesAt looks only at the cell, not at the side. The left fence at 19997 and the right one at
// 20005 must therefore fall in different cells, or the checks that one side stays empty would find
// the other side's fence.
constexpr float Middle = 20000.0f;

class OptionsWindow final : public FenceToolWindow
{
public:
    FenceToolOptions options;
    FenceToolOptions ReadOptions() override { return options; }
};

// A train standing at (Middle, Middle) heading along +y.
class FenceToolWindowTest : public ::testing::Test
{
protected:
    FenceToolWindowTest()
    {
        train_.SetEndPoint(0, Middle, Middle + 6.0f);
        train_.SetEndPoint(1, Middle, Middle - 6.0f);
        train_.SetBogiePoint(0, Middle, Middle + 5.0f, 0.0f);
        train_.SetBogiePoint(1, Middle, Middle - 5.0f, 0.0f);
        // The two distances differ so that a mix-up of the sides shows: left is at 20000 - 3 =
        // 19997, right at 20000 + 5 = 20005.
        window_.options = {.kind = 2, .left = true, .right = true, .leftDistance = 3.0, .rightDistance = 5.0};
    }

    // The first ends of the fences laid in the cell of (x, y).
    std::vector<const cSceneryItem*> FencesAt(float x, float y)
    {
        std::vector<const cSceneryItem*> fences;
        if (const cCell* cell = document_.GetCell(x, y, false))
        {
            for (const cSceneryItem* item = cell->GetFirstScenery(); item; item = item->GetNext())
            {
                if (item->GetTypeId() == window_.options.kind)
                    fences.push_back(item);
            }
        }
        return fences;
    }

    platform::ScriptedHost host_;
    cTrackDoc document_;
    CTrain train_{&document_, "Loco", Middle, Middle, 20.0f};
    OptionsWindow window_;
};

TEST_F(FenceToolWindowTest, TheFirstPressOfARunOnlyMarksWhereItStarts)
{
    window_.LayBesideTrain(document_, nullptr, true, true);
    EXPECT_FALSE(window_.GetRunEnd(FenceToolWindow::Left)) << "no train, nothing";

    window_.LayBesideTrain(document_, &train_, true, true);
    EXPECT_TRUE(FencesAt(Middle - 3.0f, Middle).empty());
    EXPECT_TRUE(FencesAt(Middle + 5.0f, Middle).empty());
    ASSERT_TRUE(window_.GetRunEnd(FenceToolWindow::Left));
    EXPECT_FLOAT_EQ((*window_.GetRunEnd(FenceToolWindow::Left))[0], Middle - 3.0f);
    ASSERT_TRUE(window_.GetRunEnd(FenceToolWindow::Right));
    EXPECT_FLOAT_EQ((*window_.GetRunEnd(FenceToolWindow::Right))[0], Middle + 5.0f);
}

TEST_F(FenceToolWindowTest, PressingAgainLaysFromTheRunsEndOnTheSidesTicked)
{
    // Marks both sides. The right mark made here is still the start of the right fence laid by the
    // third press.
    window_.LayBesideTrain(document_, &train_, true, true);
    // The train has not moved: fences of no length.
    window_.LayBesideTrain(document_, &train_, true, false);
    const std::vector<const cSceneryItem*> left = FencesAt(Middle - 3.0f, Middle);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FLOAT_EQ(left.front()->GetX(), Middle - 3.0f);
    EXPECT_FLOAT_EQ(left.front()->GetP1(), Middle - 3.0f);
    EXPECT_FLOAT_EQ(left.front()->GetP2(), Middle);
    EXPECT_TRUE(FencesAt(Middle + 5.0f, Middle).empty()) << "\"Left\" lays the left side alone";

    // A side is laid only when both the press and the option ask for it: the next press passes
    // true for left and still adds nothing there.
    window_.options.left = false;
    // The end points alone move, to +16 and +4, so their middle is +10. The fence's far end at
    // Middle + 10 shows that the position comes from them and not from the bogies, which stay put.
    train_.SetEndPoint(0, Middle, Middle + 16.0f);
    train_.SetEndPoint(1, Middle, Middle + 4.0f);
    window_.LayBesideTrain(document_, &train_, true, true);
    EXPECT_EQ(FencesAt(Middle - 3.0f, Middle).size(), 1u) << "an unticked side lays nothing";
    const std::vector<const cSceneryItem*> right = FencesAt(Middle + 5.0f, Middle);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_FLOAT_EQ(right.front()->GetP1(), Middle + 5.0f) << "5 m from the train's middle";
    EXPECT_FLOAT_EQ(right.front()->GetP2(), Middle + 10.0f);
}

TEST_F(FenceToolWindowTest, ClickingASidesBoxStartsItsRunAfresh)
{
    // Restarting with a train marks the side at once, with no press before it, and leaves the
    // other side unset.
    window_.RestartRun(&train_, FenceToolWindow::Right);
    ASSERT_TRUE(window_.GetRunEnd(FenceToolWindow::Right));
    EXPECT_FLOAT_EQ((*window_.GetRunEnd(FenceToolWindow::Right))[0], Middle + 5.0f);
    EXPECT_FALSE(window_.GetRunEnd(FenceToolWindow::Left));

    // Without a train the old mark is dropped, not kept.
    window_.RestartRun(nullptr, FenceToolWindow::Right);
    EXPECT_FALSE(window_.GetRunEnd(FenceToolWindow::Right));
}

} // namespace
