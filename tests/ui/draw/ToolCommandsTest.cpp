/*
 * Runs the track, scenery and terrain commands on a test view and reads back its tool mode,
 * checked states and settings. Several commands are plain switches, but three need something from
 * the user: painting asks for a texture file, the fixed height asks for a height, and spraying
 * needs a tree kind ticked. The answers are set in the host or the window before the command runs.
 * Without a texture or a tree kind the tool does not start, while a cancelled height still leaves
 * the fixed height on.
 */
#include "ui/draw/ToolCommands.h"

#include "app/StatusPanes.h"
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
        // A tool that neither row uses, so the first call has a switch to make and the second
        // finds its own tool on.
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
    view.SetSelectionCorners({100.0f, 200.0f, 300.0f, 400.0f});
    ToolCommands::SelectArea(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::SelectAreaTool);
    // All four corners at -1 stand for no selection, and GetSelectedArea then gives nothing.
    EXPECT_EQ(view.GetSelectionCorners(), (std::array<float, 4>{-1.0f, -1.0f, -1.0f, -1.0f}));
    EXPECT_FALSE(view.GetSelectedArea());

    ToolCommands::BuildTrack(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool);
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

TEST_F(ToolCommandsTest, TheSceneryAndTerrainToolsSwitchTheirToolOnAndOffAgain)
{
    struct Case
    {
        void (*command)(CTrackView&);
        int tool;
    };
    for (const Case c : {Case{&ToolCommands::CreateFence, CTrackView::CreateFenceTool},
                         Case{&ToolCommands::SceneryEraser, CTrackView::SceneryEraserTool},
                         Case{&ToolCommands::TerrainMode, CTrackView::TerrainTool},
                         Case{&ToolCommands::TerrainEraser, CTrackView::TerrainEraserTool}})
    {
        // Again a tool outside the table, so that each row begins with a real change.
        view.SetToolMode(CTrackView::LayTrackTool);
        c.command(view);
        EXPECT_TRUE(ToolCommands::IsToolChecked(view, c.tool));
        c.command(view);
        EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool) << c.tool;
    }
}

TEST_F(ToolCommandsTest, PaintTerrainTextureStartsOnlyWithATextureChosen)
{
    // No path means that the file window was cancelled. The request is recorded all the same and
    // is the first of the two counted below.
    host.QueueOpenFile(std::nullopt);
    ToolCommands::PaintTerrainTexture(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool) << "cancelled";

    // The path comes in UTF-8, where \xC3\xA9 is one accented letter. The stored name has that
    // letter as the single byte \xE9, and the folders are dropped.
    host.QueueOpenFile("/somewhere/textures/Rock \xC3\xA9.bmp");
    ToolCommands::PaintTerrainTexture(view);
    ASSERT_EQ(host.Pickers().size(), 2u);
    const platform::FileDialogRequest request = host.Pickers().back().request;
    EXPECT_EQ(request.title, "Choose Terrain Texture:");
    EXPECT_EQ(request.filter, "Textures|*.bmp");
    EXPECT_TRUE(request.startFolder.ends_with("/textures")) << request.startFolder;
    EXPECT_EQ(view.GetToolMode(), CTrackView::PaintTextureTool);
    EXPECT_EQ(view.GetTerrainTexture(), "Rock \xE9.bmp") << "the file's name alone, as the layout stores names";

    ToolCommands::PaintTerrainTexture(view);
    EXPECT_EQ(view.GetToolMode(), CTrackView::NoTool) << "painting again switches it off, asking nothing";
    // Still two requests, so the third call did not open a file window.
    EXPECT_EQ(host.Pickers().size(), 2u);
}

TEST_F(ToolCommandsTest, SetTerrainHeightAsksForTheHeightWhenItComesOn)
{
    view.SetNewTerrainPointHeight(4.0f);
    // The answer has to be set first, because the command asks for the height within its own call.
    window.elevationAnswer = 12.5f;
    ToolCommands::SetTerrainHeight(view);
    EXPECT_TRUE(view.IsFixedTerrainHeight());
    // The height in use, 4, is what the question offers; the answer of 12.5 then replaces it.
    EXPECT_EQ(window.elevationShown, 4.0f);
    EXPECT_EQ(view.GetNewTerrainPointHeight(), 12.5f);

    // Emptied so that the 4 left from the first question can't be taken for a second one.
    window.elevationShown.reset();
    ToolCommands::SetTerrainHeight(view);
    EXPECT_FALSE(view.IsFixedTerrainHeight());
    EXPECT_FALSE(window.elevationShown) << "going off asks nothing";

    // No answer means a cancelled question, after which the height keeps its earlier 12.5.
    window.elevationAnswer.reset();
    ToolCommands::SetTerrainHeight(view);
    EXPECT_TRUE(view.IsFixedTerrainHeight()) << "cancelling the height leaves it on";
    EXPECT_EQ(view.GetNewTerrainPointHeight(), 12.5f);
}

TEST_F(ToolCommandsTest, SprayingStartsOnlyWithATreeKindTicked)
{
    // These are the values being entered, kept apart from the brush in use that GetSpraySettings
    // returns. StartSpraying takes them over as the brush only when a tree kind is ticked.
    const TreeBrush& values = view.SprayGunValues();
    // The values a new view starts with. No kind is ticked among them, which the refusal below
    // depends on.
    EXPECT_EQ((std::array{values.minSize, values.maxSize, values.density, values.scatter, values.width}),
              (std::array{2.0f, 20.0f, 0.1f, 1.0f, 0.0f}));
    TreeBrush previous;
    // Kind 2 is ticked in the brush in use but not in the entered values, so the checks can tell
    // which of the two is in force.
    previous.kinds[2] = 1;
    view.SetSpraySettings(previous);
    view.SetToolMode(CTrackView::LayTrackTool);

    EXPECT_FALSE(ToolCommands::StartSpraying(view));
    // The refusal is shown to the user as a message, and it is the only one up to here.
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"You must select at least one tree type"});
    EXPECT_EQ(view.GetToolMode(), CTrackView::LayTrackTool) << "the tool in use stays";
    EXPECT_EQ(view.GetSpraySettings().kinds, previous.kinds) << "and so does the brush";

    // The reference above is const, so the kind is ticked through a fresh call, which reaches the
    // view's own values.
    view.SprayGunValues().kinds[4] = 1;
    EXPECT_TRUE(ToolCommands::StartSpraying(view));
    EXPECT_EQ(view.GetToolMode(), CTrackView::SprayTool);
    EXPECT_EQ(view.GetSpraySettings().kinds[4], 1);
    // The entered values replace the brush as a whole: kind 2 of the earlier brush is not merged
    // in.
    EXPECT_EQ(view.GetSpraySettings().kinds[2], 0);
    EXPECT_EQ(host.StatusTexts(StatusPane::IndexOf(StatusPane::ModeId)).back(), "Spray");
}

} // namespace
