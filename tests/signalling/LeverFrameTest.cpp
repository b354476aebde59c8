/*
 * Exercises the levers of a frame: how they take their state from the layout, move signals and
 * points, obey locking and are edited. Tests either call ApplyLever directly or click a lever
 * drawn on the screen, with the view paused for an immediate effect or running for one that Tick
 * completes. Levers act on the layout only while the frame is working, which AssignLever brings
 * about by itself. Indexes in the code start at 0, whereas locking texts count levers and blocks
 * from 1.
 */
#include "tests/signalling/LeverFrameFixture.h"

#include "network/Node.h"
#include "script/Script.h"
#include "signalling/Panel.h"
#include "tests/support/TemporaryFolder.h"

namespace
{

using LeverFrameTest = LeverFrameFixture;

TEST_F(LeverFrameTest, SigningOnTakesTheLeversFromWhatTheLayoutShows)
{
    struct Case
    {
        const char* name;
        bool off;
        bool junction;
        const char* flags;
        int lever;
    };
    const Case cases[] = {
        {"on", false, false, "", 0},
        {"off", true, false, "", 1},
        {"off with its indicator", true, true, "jct", 1},
        {"off without the indicator the lever shows", true, false, "jct", 0},
        {"off with an indicator the lever must not show", true, true, "!jct", 0},
    };
    std::vector<cNode*> line = Line(Base, Base, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cSignal* signal = ControlledSignalAt(line[1]);
        signal->SetOn(!c.off);
        signal->SetJunctionBit(c.junction);
        cLeverFrame& frame = AddFrame(1);
        // With no flags set, the lever follows the signal alone, and assigning it also signs the
        // frame on.
        frame.AssignLever(0, "Up home", signal, nullptr);
        EXPECT_TRUE(frame.IsWorking());
        EXPECT_EQ(frame.GetLever(0)->state, c.off ? 1 : 0);
        // The lever is emptied and the frame signed off, then the fields are filled directly. That
        // way only the SetWorking call below can work out the state.
        frame.ClearLever(0);
        frame.SetWorking(false, false);
        frame.GetLever(0)->flags = c.flags;
        frame.GetLever(0)->signal = signal;

        frame.SetWorking(true, true);

        // The lever counts as pulled only if the signal is off and its indicators agree with the
        // flags. A signal that is off with no junction indicator gives 0 for "jct".
        EXPECT_EQ(frame.GetLevers()[0].state, c.lever);
        EXPECT_EQ(signal->GetLeverFrame(), &frame);
        // Signing off must hand the signal back, or it would still name this frame in the next
        // case.
        frame.SetWorking(false, false);
        EXPECT_EQ(signal->GetLeverFrame(), nullptr);
    }
}

TEST_F(LeverFrameTest, PointsFollowTheirLeverWhileWorkingAndGoBackOnceSignedOff)
{
    Junction junction = LayJunction();
    // Leaves the points away from normal, so the lever has to start pulled.
    junction.points->SetPoints(true, true, false);
    cLeverFrame& frame = AddFrame(2);
    frame.AssignLever(1, "Points", nullptr, junction.points);
    EXPECT_EQ(frame.GetLever(1)->state, 1);

    // A paused view makes the click take effect at once, with no need for Tick.
    view_.SetPaused(true);
    DrawLeverAt(frame, 1, 100, 200);
    // The lever answers within an area around its drawn place, here 5 across and 10 down from it.
    EXPECT_EQ(frame.OnClick(105, 210), 1);
    EXPECT_EQ(frame.GetLever(1)->state, 0);
    EXPECT_NE(junction.points->IsPointsNormal(0), 0);
    // Re-applied while working, the lever keeps its place.
    frame.SetWorking(true, true);
    EXPECT_EQ(frame.GetLever(1)->state, 0);

    // The state is changed without moving the points, so the following call has to bring the
    // points to the lever.
    frame.GetLever(1)->state = 1;
    frame.SetWorking(true, true);
    EXPECT_EQ(junction.points->IsPointsNormal(0), 0);
    // Signing off returns the points to normal even though their lever was pulled.
    frame.SetWorking(false, false);
    EXPECT_NE(junction.points->IsPointsNormal(0), 0);
}

TEST_F(LeverFrameTest, APausedClickActsAtOnceARunningOneWhenTheLeverIsHalfWay)
{
    std::vector<cNode*> line = Line(Base, Base, 4);
    cSignal* signal = ControlledSignalAt(line[1]);
    // A second signal further on, so that the route from the first has an end and its points can
    // be checked.
    ControlledSignalAt(line[3]);
    cLeverFrame& frame = AddFrame(1);
    frame.AssignLever(0, "Home", signal, nullptr);
    DrawLeverAt(frame, 0, 50, 50);

    view_.SetPaused(true);
    frame.OnClick(50, 50);
    EXPECT_FALSE(signal->IsOn());
    EXPECT_FALSE(signal->GetRoutePoints().empty());
    frame.OnClick(50, 50);
    EXPECT_TRUE(signal->IsOn());

    view_.SetPaused(false);
    frame.OnClick(50, 50);
    // The lever's state changes with the click, while the signal waits until the lever is half
    // way.
    EXPECT_EQ(frame.GetLever(0)->state, 1);
    EXPECT_TRUE(signal->IsOn());
    // Pulled at 70 a second: half way after 50/70 s.
    frame.Tick(&view_, 0.7f);
    EXPECT_TRUE(signal->IsOn());
    frame.Tick(&view_, 0.05f);
    EXPECT_FALSE(signal->IsOn());
    frame.Tick(&view_, 1.0f);
    // Travel returns to zero once the movement is finished, so zero means a lever at rest.
    EXPECT_EQ(frame.GetLever(0)->travel, 0.0f);
    // Put back at 400 a second: on again within 50/400 s.
    frame.OnClick(50, 50);
    // 0.13 s at 400 a second is 52, just past half way.
    frame.Tick(&view_, 0.13f);
    EXPECT_TRUE(signal->IsOn());
}

TEST_F(LeverFrameTest, FlagsLightTheIndicatorsAsTheLeverIsPulled)
{
    struct Case
    {
        const char* flags;
        bool junction;
        bool junction2;
        bool shunt;
    };
    // Flags are matched without regard to case, and several may stand together. A negated flag
    // wins over the plain one in either order, so the last case lights nothing.
    const Case cases[] = {
        {"", false, false, false},
        {"JCT", true, false, false},
        {"jc2 shnt", false, true, true},
        {"jct !jct !shnt shnt", false, false, false},
    };
    std::vector<cNode*> line = Line(Base, Base, 4);
    ControlledSignalAt(line[3]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        cSignal* signal = ControlledSignalAt(line[1]);
        cLeverFrame& frame = AddFrame(1);
        frame.AssignLever(0, "Home", signal, nullptr);
        frame.GetLever(0)->flags = c.flags;

        frame.ApplyLever(0, 1);

        EXPECT_EQ(signal->IsJunction(), c.junction);
        EXPECT_EQ(signal->IsJunction2(), c.junction2);
        EXPECT_EQ(signal->IsShunt(), c.shunt);
        // Putting the lever back restores the signal and also puts out the junction indicator that
        // pulling lit.
        frame.ApplyLever(0, 0);
        EXPECT_TRUE(signal->IsOn());
        EXPECT_FALSE(signal->IsJunction());
    }
}

TEST_F(LeverFrameTest, ADistantLeverWorksOnlyTheCaution)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* distant = ControlledSignalAt(line[1]);
    // On such a signal the lever's state comes from the caution, so a caution shown reads as a
    // lever in its normal place.
    distant->SetDistantOnly(true);
    distant->SetCaution(true);
    cLeverFrame& frame = AddFrame(1);
    frame.AssignLever(0, "Distant", distant, nullptr);
    EXPECT_EQ(frame.GetLever(0)->state, 0);

    frame.ApplyLever(0, 1);
    EXPECT_FALSE(distant->IsCaution());
    // The arm itself must stay on; pulling the lever removes only the caution.
    EXPECT_TRUE(distant->IsOn());
    frame.ApplyLever(0, 0);
    EXPECT_TRUE(distant->IsCaution());
}

TEST_F(LeverFrameTest, ALockedLeverBeepsAndStays)
{
    cLeverFrame& frame = AddFrame(2);
    // The levers here work nothing and were not assigned, so the frame has to be signed on
    // explicitly.
    frame.SetWorking(true, true);
    // The "1" means the lever at index 0, which must be pulled before the one at index 1 may move.
    frame.GetLever(1)->lockingNormalToReverse = "1";
    DrawLeverAt(frame, 1, 300, 100);
    view_.SetPaused(true);

    // A refused click still counts as having hit a lever, so the return value does not tell
    // whether it moved.
    EXPECT_EQ(frame.OnClick(300, 100), 1);
    EXPECT_EQ(host_.Beeps(), 1);
    EXPECT_EQ(frame.GetLever(1)->state, 0);

    frame.ApplyLever(0, 1);
    frame.OnClick(300, 100);
    EXPECT_EQ(frame.GetLever(1)->state, 1);
    // A lever still on its way locks whatever depends on it.
    frame.GetLever(0)->travel = 30.0f;
    // This condition holds whichever way lever 1 stands, so only its unfinished travel can be what
    // locks the other.
    frame.GetLever(1)->lockingReverseToNormal = "1 | !1";
    EXPECT_TRUE(frame.IsLocked(1));
    // There are two levers, so index 2 is out of range and is reported as locked.
    EXPECT_TRUE(frame.IsLocked(2));
}

TEST_F(LeverFrameTest, ClicksMissUndrawnLeversAndDoNothingWhileSignedOff)
{
    cLeverFrame& frame = AddFrame(2);
    DrawLeverAt(frame, 1, 10, 10);
    view_.SetPaused(true);
    // Nobody is signed on, so even a click straight on the lever is not taken.
    EXPECT_EQ(frame.OnClick(10, 10), 0);
    frame.SetWorking(true, false);
    // The point lies 5 before the drawn place in both directions and still hits. The lever at
    // index 0 was never drawn and must not take the click.
    EXPECT_EQ(frame.OnClick(5, 5), 1);
    EXPECT_EQ(frame.GetLever(0)->state, 0);
    EXPECT_EQ(frame.GetLever(1)->state, 1);
    std::string name;
    EXPECT_EQ(frame.HitTest(-1, -1, name), 0);
}

TEST_F(LeverFrameTest, ALeverUsesUpTheLineClearThatLetItMove)
{
    cLeverFrame& frame = AddFrame(1);
    frame.SetBlockCount(2);
    frame.SetWorking(true, true);
    // "LC2" asks for line clear on the second block, which is index 1.
    frame.GetLever(0)->lockingNormalToReverse = "LC2";
    frame.GetBlock(1)->lineClear = 1;
    frame.GetBlock(0)->lineClear = 1;
    EXPECT_FALSE(frame.IsLocked(0));

    frame.ApplyLever(0, 1);
    // Only the line clear named in the locking is used up; the first block keeps its own.
    EXPECT_EQ(frame.GetBlocks()[1].lineClear, 0);
    EXPECT_EQ(frame.GetBlocks()[0].lineClear, 1);
    frame.GetBlock(1)->lineClear = 1;
    // Putting the lever back uses the other locking text, which names no block, so the renewed
    // line clear remains.
    frame.ApplyLever(0, 0);
    EXPECT_EQ(frame.GetBlocks()[1].lineClear, 1);
}

TEST_F(LeverFrameTest, ClearingALeverKeepsItsPlaceAndHandsItsSignalBack)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* signal = ControlledSignalAt(line[1]);
    cLeverFrame& frame = AddFrame(3);
    frame.AssignLever(1, "FPL 2", signal, line[1]);
    frame.GetLever(1)->lockingNormalToReverse = "1";
    std::string name;

    frame.ClearLever(1);
    // An index beyond the last lever is ignored.
    frame.ClearLever(7);

    // The count must not shrink, because locking texts refer to levers by number and would then
    // point at the wrong ones.
    EXPECT_EQ(frame.GetLeverCount(), 3);
    EXPECT_FALSE(frame.GetLevers()[1].IsInUse());
    EXPECT_EQ(frame.GetLevers()[1].lockingNormalToReverse, "");
    EXPECT_EQ(signal->GetLeverFrame(), nullptr);
    // A name alone is enough to make a lever count as in use, even if it works nothing.
    frame.GetLever(1)->name = "FPL 2";
    EXPECT_TRUE(frame.GetLevers()[1].IsInUse());
}

TEST_F(LeverFrameTest, LoweringTheLeverCountKeepsTheFirstLevers)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* signal = ControlledSignalAt(line[1]);
    cLeverFrame& frame = AddFrame(4);
    frame.AssignLever(0, "Home", signal, nullptr);
    frame.GetLever(3)->name = "Gone";

    // The return value is the count before the change.
    EXPECT_EQ(frame.SetLeverCount(2), 4);
    frame.SetLeverCount(4);

    EXPECT_EQ(frame.GetLevers()[0].signal, signal);
    EXPECT_EQ(frame.GetLevers()[0].name, "Home");
    // Levers cut off are gone for good: raising the count again adds blank ones.
    EXPECT_EQ(frame.GetLevers()[3].name, "");
    EXPECT_EQ(frame.GetLevers()[3].state, 0);
}

TEST_F(LeverFrameTest, ADeletedSignalIsForgotten)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* signal = ControlledSignalAt(line[1]);
    cLeverFrame& frame = AddFrame(1);
    frame.AssignLever(0, "Home", signal, nullptr);

    // The signal itself stays alive here, so the test can confirm that the lever no longer moves
    // it.
    frame.ForgetFeature(signal);

    EXPECT_EQ(frame.GetLevers()[0].signal, nullptr);
    frame.ApplyLever(0, 1);
    EXPECT_TRUE(signal->IsOn());

    // One taken off its node waits with the document; the lever lets go of
    // it at once.
    frame.AssignLever(0, "Home", signal, nullptr);
    // No call to ForgetFeature is made this time; removal from the node has to reach the frame by
    // itself.
    line[1]->RemoveFeature(signal, true);
    EXPECT_EQ(frame.GetLevers()[0].signal, nullptr);
    frame.ApplyLever(0, 1);
    EXPECT_TRUE(signal->IsOn());
}

TEST_F(LeverFrameTest, TheLockingEditorShowsLeversInUseAndWritesEveryRow)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* signal = ControlledSignalAt(line[1]);
    Document().AddPanel(std::make_unique<cPanel>(&Document(), "Diagram"));
    cLeverFrame& frame = AddFrame(3);
    frame.SetPanelName("Diagram");
    frame.AssignLever(0, "Home", signal, nullptr);
    frame.GetLever(0)->lockingNormalToReverse = "2";
    frame.GetLever(1)->name = "FPL";
    // Locking text alone does not put a lever in use, so its row appears blank in the table
    // although the lever holds text.
    frame.GetLever(2)->lockingReverseToNormal = "hidden";

    std::vector<cLeverFrame::LeverTexts> table = frame.GetLockingTable();
    EXPECT_EQ(table[0].normalToReverse, "2");
    EXPECT_EQ(table[1].name, "FPL");
    EXPECT_EQ(table[2].reverseToNormal, "");

    // The fields are name, flags, normal to reverse and reverse to normal.
    table[2] = {"FPL 3", "jct", "1", "!1"};
    // Leaves only the requests made by the edit to be compared.
    view_.ClearRequests();
    // An unknown panel name keeps the present panel, while the rest of the edit is still carried
    // out.
    frame.ApplyLockingEdits("No such panel", true, table);

    EXPECT_EQ(frame.GetPanel(), Document().GetFirstPanel());
    EXPECT_TRUE(frame.IsNotBlockPost());
    EXPECT_EQ(frame.GetLevers()[2].name, "FPL 3");
    EXPECT_EQ(frame.GetLevers()[2].lockingReverseToNormal, "!1");
    // The table holds texts only, so writing it back must leave what a lever works untouched.
    EXPECT_EQ(frame.GetLevers()[0].signal, signal);
    // The renamed spare lever is drawn again as a facing point lock.
    EXPECT_EQ(view_.GetRequests(), std::vector<std::string>{"Repaint"});
}

TEST_F(LeverFrameTest, TheBlockTableIsReadBackRowByRow)
{
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    frame.GetBlock(0)->lineClear = 1;
    frame.GetBlock(0)->position = 1.5f;
    // The position is shown with two decimals, so 1.5 becomes "1.50".
    EXPECT_EQ(frame.GetBlockTable()[0].position, "1.50");

    // Three rows replace a single block, so the count grows to 3. Spaces around the coordinates
    // are trimmed, and text that is not a number is read as 0.
    frame.ApplyBlockTable({{true, "2.25", "1", "Up", " 10,20 ", "30,40"},
                           {false, "x", "y", "Down", "1,1", "2,2"},
                           {true, "", "", "Goods", "", ""}});

    ASSERT_EQ(frame.GetBlockCount(), 3);
    const cBlockInstrument& up = frame.GetBlocks()[0];
    // Line clear has no column in the table, so the existing block has to be kept and updated, not
    // built afresh.
    EXPECT_EQ(up.lineClear, 1);
    EXPECT_EQ(up.position, 2.25f);
    EXPECT_EQ(up.up, 1);
    EXPECT_EQ(up.from, "10,20");
    EXPECT_EQ(frame.GetBlocks()[1].position, 0.0f);
    EXPECT_EQ(frame.GetBlocks()[1].instrument, 0);
    EXPECT_EQ(frame.GetBlocks()[2].name, "Goods");
}

TEST_F(LeverFrameTest, TheFrameScriptHearsEveryLeverThatActs)
{
    const TemporaryFolder folder;
    const std::string file =
        folder.Write("box.txt", "Init()\n{\nint pulls;\n}\nOnLever(int n)\n{\npulls++;\n}\n").string();
    cLeverFrame& frame = AddFrame(2);
    EXPECT_FALSE(frame.LoadScript((folder.Path() / "missing.txt").string()));
    ASSERT_TRUE(frame.LoadScript(file));
    EXPECT_EQ(frame.GetScriptFile(), file);

    // The frame is not yet signed on, so this call must not reach the script.
    frame.ApplyLever(0, 1);
    frame.SetWorking(true, true);
    frame.ApplyLever(0, 1);
    frame.ApplyLever(1, 1);

    cScript& script = *frame.GetScript();
    // Two, for the two levers applied after signing on.
    EXPECT_EQ(script.Values().at(script.FindVariable("pulls")).integer, 2);
}

} // namespace
