/*
 * Checks how the program calls a script's event handlers: what they answer, which variables are
 * filled for them and how often they run. The first fixture calls a script's event methods
 * directly, with trains made in the test; the second puts scripts on a layout and lets a
 * simulation step or a location raise the events. Handlers leave their marks in script variables,
 * which the tests read back through Cell().
 */
#include "script/ScriptObjects.h"
#include "tests/script/ScriptLayoutFixture.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

namespace
{

class ScriptEventsTest : public ::testing::Test
{
protected:
    // A reference, so a test can also set a variable through it. The index is used unchecked: the
    // name has to be one the script has, declared in its text or, like Train, there without a
    // declaration.
    ScriptValue& Cell(cScript& script, std::string_view name)
    {
        return script.Values()[script.FindVariable(name)];
    }
    // Variables hold a train as an id, not as a pointer, so an expected train is turned into its
    // id before comparing.
    static std::uint64_t IdOf(CTrain* train)
    {
        return TheScriptObjects().IdOf(ScriptObjects::Kind::Train, train);
    }

    ScriptOutputCapture output_;
};

// F() is no event handler, so each question gets its default: 1 for the three permissions, -1 for
// the two forces.
TEST_F(ScriptEventsTest, AnswersWithoutAHandlerLetThingsHappen)
{
    const std::unique_ptr<cScript> script = LoadedScript("F()\n{\n}");
    CTrain train;
    EXPECT_EQ(script->OnCanShunt(&train, &train), 1);
    EXPECT_EQ(script->OnSignalCanRouteTo(nullptr, &train, nullptr), 1);
    EXPECT_EQ(script->OnSignalCanClear(nullptr, &train, nullptr, nullptr), 1);
    EXPECT_DOUBLE_EQ(script->AccelerationForce(&train, &train), -1.0);
    EXPECT_DOUBLE_EQ(script->BrakeForce(&train, &train), -1.0);
}

// A handler that ends without "return" answers with what the last "return"
// of the script left, 0 when there was none.
TEST_F(ScriptEventsTest, AnswersComeFromTheResultValue)
{
    const std::unique_ptr<cScript> script = LoadedScript(
        "OnCanShunt()\n{\n}\nG()\n{\nreturn 7.9;\n}\nAccelerationForce()\n{\nif(0)\nreturn 3;\n}\n"
        "DragForce()\n{\nreturn 2.5;\n}");
    CTrain train;
    EXPECT_EQ(script->OnCanShunt(&train, &train), 0);
    script->CallFunction("G()", nullptr, {});
    EXPECT_EQ(script->OnCanShunt(&train, &train), 7);
    // The if(0) keeps the return from running, and the force is then -1, not the value G() left.
    EXPECT_DOUBLE_EQ(script->AccelerationForce(&train, &train), -1.0);
    EXPECT_DOUBLE_EQ(script->DragForce(&train, &train), 2.5);
}

TEST_F(ScriptEventsTest, CoupleBindsTheHeadsOfBothConsists)
{
    const std::unique_ptr<cScript> script =
        LoadedScript("Init()\n{\ntrain Stock;\nint seen;\n}\nOnCouple()\n{\nseen = 1;\n}");
    // The head owns the vehicles behind it.
    CTrain head;
    auto* second = new CTrain;
    head.SetNextVehicle(second);
    second->SetPrevVehicle(&head);
    CTrain other;
    // The call names the second vehicle, yet Train must end up as its head; other stands alone and
    // is its own head.
    script->OnCouple(second, &other);
    EXPECT_EQ(Cell(*script, "seen").integer, 1);
    EXPECT_EQ(Cell(*script, "Train").object, IdOf(&head));
    EXPECT_EQ(Cell(*script, "Stock").object, IdOf(&other));
}

TEST_F(ScriptEventsTest, TheLastLeverHandlerRuns)
{
    const std::unique_ptr<cScript> script =
        LoadedScript("Init()\n{\nint n;\n}\nOnLever(int a)\n{\nn = 1;\n}\nOnLever(int b)\n{\nn = 2;\n}");
    // The handlers differ in their parameter's name and so count as two functions; n would be 1 if
    // the first were the one kept.
    script->OnLever(1, 1);
    EXPECT_EQ(Cell(*script, "n").integer, 2);
}

TEST_F(ScriptEventsTest, GlobalTerrainDeclaresItsPointOnce)
{
    const std::unique_ptr<cScript> script =
        LoadedScript("Init()\n{\nint sum;\n}\nOnGlobalTerrain()\n{\nsum = sum + 1;\n}");
    // Counted before the first run, so the one variable more is pt, which the second call only
    // sets to 9.
    const std::size_t variables = script->GetVariables().size();
    script->OnGlobalTerrain(4);
    script->OnGlobalTerrain(9);
    EXPECT_EQ(script->GetVariables().size(), variables + 1);
    EXPECT_EQ(Cell(*script, "pt").integer, 9);
    EXPECT_EQ(Cell(*script, "sum").integer, 2);
}

TEST_F(ScriptEventsTest, LocationIsFilledOnEveryRun)
{
    const std::unique_ptr<cScript> script =
        LoadedScript("Init()\n{\nstring Location;\nstring seen;\n}\nOnReverse()\n{\nseen = Location;\n}\n"
                     "OnTimer()\n{\nseen = \"[\" + Location + \"]\";\n}");
    CTrain train;
    script->RunFunction("OnReverse", &train, "Platform 2");
    EXPECT_EQ(Cell(*script, "seen").text, "Platform 2");
    EXPECT_EQ(Cell(*script, "Train").object, IdOf(&train));
    // OnTimer() passes no location, so the one of the run before must not show. The brackets tell
    // an empty Location from a handler that did not run, which would leave "Platform 2".
    script->OnTimer();
    EXPECT_EQ(Cell(*script, "seen").text, "[]");
    // No event of the timer binds a train: the last one stays.
    EXPECT_EQ(Cell(*script, "Train").object, IdOf(&train));
}

TEST_F(ScriptEventsTest, AnIncrementPastTheLastVehicleLeavesNoTrain)
{
    const std::unique_ptr<cScript> script =
        LoadedScript("Init()\n{\ntrain t;\n}\nF()\n{\nt++;\nt.SetNote(\"x\");\n}");
    CTrain head;
    auto* last = new CTrain;
    head.SetNextVehicle(last);
    last->SetPrevVehicle(&head);
    Cell(*script, "t").object = IdOf(&head);
    // The first run steps from the head to the last vehicle, which takes the note without a
    // message. The second steps past the end: the variable becomes 0 and SetNote() on it is
    // reported.
    script->CallFunction("F()", nullptr, {});
    EXPECT_EQ(Cell(*script, "t").object, IdOf(last));
    EXPECT_EQ(output_.Text(), "");
    script->CallFunction("F()", nullptr, {});
    EXPECT_EQ(Cell(*script, "t").object, 0u);
    EXPECT_EQ(output_.Text(), "Invalid use of Train.\r\n");
}

// The events the layout raises, on the scripts of its trains and its
// document.
class RaisedEventsTest : public ScriptLayoutFixture
{
protected:
    // The cast is used unchecked, so the vehicle or document has to have a script, and it has to
    // be a cScript.
    static cScript& ScriptOf(LayoutScript* script) { return *dynamic_cast<cScript*>(script); }
    static ScriptValue& Cell(LayoutScript* script, std::string_view name)
    {
        cScript& owner = ScriptOf(script);
        return owner.Values()[owner.FindVariable(name)];
    }
    static std::uint64_t IdOf(CTrain* train)
    {
        return TheScriptObjects().IdOf(ScriptObjects::Kind::Train, train);
    }
};

TEST_F(RaisedEventsTest, EachStepRunsTheFrameEventOfEveryScriptedVehicle)
{
    CTrain* train = AddTrain({"Loco", "Coach", "Coach"});
    CTrain* last = train->GetNextVehicle()->GetNextVehicle();
    const std::string counting =
        "Init()\n{\nint frames;\nfloat secs;\n}\nOnFrame()\n{\nframes = frames + 1;\nsecs = Secs;\n}\n";
    train->ReplaceScript(counting);
    last->ReplaceScript(counting);

    for (int step = 0; step < 50; ++step)
        Document().AdvanceSimulation(&View(), 0.02f, false);

    for (CTrain* vehicle : {train, last})
    {
        // 50 steps give 50 frames. Secs is the length of one step, 0.02, not the total of 1
        // second, and Train is the vehicle that owns the script, not the head of its train.
        EXPECT_EQ(Cell(vehicle->GetScript(), "frames").integer, 50);
        EXPECT_FLOAT_EQ(static_cast<float>(Cell(vehicle->GetScript(), "secs").real), 0.02f);
        EXPECT_EQ(Cell(vehicle->GetScript(), "Train").object, IdOf(vehicle));
    }
}

TEST_F(RaisedEventsTest, ALocationRunsTheTrainsAndTheDocumentsLocationEventOnce)
{
    CTrain* train = AddTrain({"Loco", "Coach"});
    const std::string counting = "Init()\n{\nint passes;\nstring Location;\nstring seen;\n}\n"
                                 "OnLocation()\n{\npasses = passes + 1;\nseen = Location;\n}\n";
    train->ReplaceScript(counting);
    Document().SetDocumentScript(counting);

    // One call on the head runs the event once in each of the two scripts, though the train has
    // two vehicles; the coach, which has no script, still takes the location.
    train->SetLocation("Leeds");

    for (LayoutScript* script : {train->GetScript(), Document().GetDocumentScript()})
    {
        EXPECT_EQ(Cell(script, "passes").integer, 1);
        EXPECT_EQ(Cell(script, "seen").text, "Leeds");
        EXPECT_EQ(Cell(script, "Train").object, IdOf(train));
    }
    EXPECT_EQ(train->GetNextVehicle()->GetLocation(), "Leeds");
}

// The cab vehicle's script hears of the location for the whole train, once
// even where the cab vehicle is the one that passed.
TEST_F(RaisedEventsTest, TheCabVehiclesScriptHearsOfALocation)
{
    TemporaryFolder folder;
    ScopedEnvironment home{"VIREON_HOME", folder.Path().string()};
    folder.Write("Stock/loco.stk", "name Loco\ncab\n");
    folder.Write("Stock/coach.stk", "name Coach\n");
    // Reads the stock files below VIREON_HOME, so the variable and the files have to be in place
    // first, and the train is made only afterwards.
    StockIndex.Load();
    CTrain* train = AddTrain({"Coach", "Loco"});
    CTrain* loco = train->GetNextVehicle();
    train->FindCabVehicle();
    ASSERT_EQ(train->GetCabVehicle(), loco);
    loco->ReplaceScript("Init()\n{\nint passes;\n}\nOnLocation()\n{\npasses = passes + 1;\n}\n");

    train->SetLocation("Leeds");
    loco->SetLocation("York");

    // One pass from the head's location and one from its own make 2; telling the loco both as the
    // passing vehicle and as the cab would give 3.
    EXPECT_EQ(Cell(loco->GetScript(), "passes").integer, 2);
    EXPECT_EQ(Cell(loco->GetScript(), "Train").object, IdOf(loco));
    // The trains point at the library's models.
    Document().ClearLayout();
    UnloadLibrary();
}

} // namespace
