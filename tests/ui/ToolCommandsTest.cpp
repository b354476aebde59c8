/*
 * Runs the tool commands on a test view and reads back its tool mode and whether each command
 * counts as checked. Laying and editing track switch their own tool on, or off again if it is
 * already on; selecting an area starts afresh and stays on.
 */
#include "ui/ToolCommands.h"

#include "tests/render/HeadlessTrackView.h"

#include <gtest/gtest.h>

namespace
{

using ToolCommandsTest = HeadlessTrackView;

TEST_F(ToolCommandsTest, LayAndEditTrackSwitchTheirToolOnAndOffAgain)
{
    struct Case
    {
        void (*command)(CTrackView&);
        bool (*checked)(const CTrackView&);
        int tool;
    };
    for (const Case c : {Case{&ToolCommands::LayTrack, &ToolCommands::IsLayTrackChecked, CTrackView::LayTrackTool},
                         Case{&ToolCommands::EditTrack, &ToolCommands::IsEditTrackChecked, CTrackView::EditTrackTool}})
    {
        // Starting from a third tool makes the first call replace one tool by another and the
        // second call meet its own.
        view.SetToolMode(CTrackView::SelectAreaTool);
        c.command(view);
        EXPECT_EQ(view.GetToolMode(), c.tool) << "from another tool it switches to its own";
        EXPECT_TRUE(c.checked(view));
        EXPECT_FALSE(ToolCommands::IsBuildTrackChecked(view));
        c.command(view);
        EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool) << "in its own tool it switches tools off";
        EXPECT_FALSE(c.checked(view));
    }
}

TEST_F(ToolCommandsTest, SelectAreaStartsANewRectangleAndNeverSwitchesOff)
{
    view.SetToolMode(CTrackView::SelectAreaTool);
    view.SetSelectedArea({100.0f, 200.0f, 300.0f, 400.0f});
    ToolCommands::SelectArea(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::SelectAreaTool);
    // The corner set above is gone, although the tool was already on.
    EXPECT_EQ(view.GetSelectedArea()[0], -1.0f);

    ToolCommands::BuildTrack(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool);
    // Building track has no tool mode of its own: it counts as checked while no tool is on.
    EXPECT_TRUE(ToolCommands::IsBuildTrackChecked(view));
}

TEST_F(ToolCommandsTest, TrackAidsToggle)
{
    ToolCommands::TrackAids(view);
    // Relies on a new view having the aids off.
    EXPECT_TRUE(ToolCommands::IsTrackAidsChecked(view));
    ToolCommands::TrackAids(view);
    EXPECT_FALSE(ToolCommands::IsTrackAidsChecked(view));
}

} // namespace
