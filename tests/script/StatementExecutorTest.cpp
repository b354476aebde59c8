/*
 * Runs short scripts and checks what their statements leave behind: captured output, variable
 * values, the result value and the calls that reach a host. Run() loads a text and calls its F();
 * the script then stays in script_, so its variables can be read by name afterwards. Hosts, clocks
 * and run limits are not handed to the script, so a test sets them up before the run.
 */
#include "app/TrackDoc.h"
#include "platform/core/Clock.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace
{

class StatementExecutorTest : public ::testing::Test
{
protected:
    // Runs F() of the script made of the text.
    cScript& Run(const std::string& text)
    {
        script_ = LoadedScript(text);
        script_->CallFunction("F()", nullptr, {});
        return *script_;
    }
    int IntOf(const std::string& name) { return script_->Values()[script_->FindVariable(name)].integer; }

    ScriptOutputCapture output_;
    std::unique_ptr<cScript> script_;
};

TEST_F(StatementExecutorTest, DebugOutput)
{
    // printL ends its text with \r\n and print does not; a float prints with two decimals. In the
    // int case 7/2*2 gives 6, not 7: 7/2 is 3 among integers, and 3*2 is 6.
    const struct
    {
        const char* body;
        const char* expected;
    } cases[] = {
        {"debug.printL(\"a\");\ndebug.print(\"b\");", "a\r\nb"},
        {"float x;\nx = 2.5;\ndebug.print(x);", "2.50"},
        {"int i;\ni = 7/2*2;\ndebug.printL(\"i=\" + i);", "i=6\r\n"},
        {"string s;\ndebug.print(s);", "**String used without initialisation.\r\n"},
        {"debug.print(\"x\");\ndebug.clear();\ndebug.print(\"y\");", "y"},
        {"float r;\nr = sqrt(16);\ndebug.print(r);", "4.00"},
    };
    for (const auto& c : cases)
    {
        ClearScriptOutput();
        Run(std::string("F()\n{\n") + c.body + "\n}");
        EXPECT_EQ(output_.Text(), c.expected) << c.body;
    }
}

TEST_F(StatementExecutorTest, PrintTimeWritesTheDocumentClock)
{
    cTrackDoc document;
    document.SetClock(7, 5, false);
    script_ = LoadedScript("F()\n{\ndebug.printTime(\"ignored\");\n}");
    script_->SetDocument(&document);
    script_->CallFunction("F()", nullptr, {});
    EXPECT_EQ(output_.Text(), "07:05:00\r\n");
}

TEST_F(StatementExecutorTest, ControlFlow)
{
    const struct
    {
        const char* body;
        int expected;
    } cases[] = {
        // A "while(" truncates its condition; an "if(" reads it as an integer.
        {"n = 0;\nwhile(0.5)\n{\nn = 9;\n}", 0},
        {"n = 0;\nif(1.5)\nn = 4;", 4},
        {"n = 0;\nwhile(n < 10)\nn++;", 10},
        {"n = 3;\nif(n == 2)\nn = 20;\nelse\n{\nn = 30;\nn--;\n}", 29},
        {"n = 0;\nwhile(n < 100)\n{\nn++;\nif(n == 5)\n{\nwhile(1)\n{\nreturn 3;\n}\n}\n}", 5},
    };
    for (const auto& c : cases)
    {
        Run(std::string("Init()\n{\nint n;\n}\nF()\n{\n") + c.body + "\n}");
        EXPECT_EQ(IntOf("n"), c.expected) << c.body;
    }
    // Reads the script of the last case, which script_ still holds, so the case with return 3 has
    // to stay at the end of the table.
    EXPECT_FLOAT_EQ(script_->GetResultValue(), 3.0f);
}

TEST_F(StatementExecutorTest, AReturnInACalledFunctionEndsOnlyThatFunction)
{
    // G() leaves before n = 50 and F() goes on after the call, so n goes from 0 to 1. F() has no
    // return of its own, which leaves the 2 from G() as the result.
    Run("Init()\n{\nint n;\n}\nG()\n{\nreturn 2;\nn = 50;\n}\nF()\n{\nG();\nn = n + 1;\n}");
    EXPECT_EQ(IntOf("n"), 1);
    EXPECT_FLOAT_EQ(script_->GetResultValue(), 2.0f);
}

TEST_F(StatementExecutorTest, AssignmentsByType)
{
    // Operators are taken from left to right without precedence: 2+3*4 is 5*4, so 20. The division
    // keeps its fraction when the target is a float, 7/2 giving 3.5. A number assigned to a
    // TerrainPoint leaves it at 0.
    Run("Init()\n{\nint i;\nfloat f;\nstring s;\nTerrainPoint p;\n}\nF()\n{\ni = 2+3*4;\nf = 7/2;\ns = "
        "\"n=\" + i;\np = 5;\n}");
    std::vector<ScriptValue>& values = script_->Values();
    EXPECT_EQ(values[script_->FindVariable("i")].integer, 20);
    EXPECT_DOUBLE_EQ(values[script_->FindVariable("f")].real, 3.5);
    EXPECT_EQ(values[script_->FindVariable("s")].text, "n=20");
    EXPECT_EQ(values[script_->FindVariable("p")].integer, 0);
}

TEST_F(StatementExecutorTest, MethodsOnMissingOrWrongObjects)
{
    const struct
    {
        const char* body;
        const char* expected;
    } cases[] = {
        {"panel pn;\npn.GetName();", "Invalid variable type\r\nInvalid use of Link.\r\n"},
        {"train t;\nt.Reverse();", "Invalid use of Train.\r\n"},
        {"signal x;\nx.SetHold(1);", "Invalid use of Signal.\r\n"},
        {"node nd;\nnd.SetHeight(1);", "Invalid use of Node.\r\n"},
    };
    for (const auto& c : cases)
    {
        Run(std::string("F()\n{\n") + c.body + "\n}");
        // Run() has already called F() once; what that wrote is dropped, so the text compared
        // comes from the second call alone.
        ClearScriptOutput();
        script_->CallFunction("F()", nullptr, {});
        EXPECT_EQ(output_.Text(), c.expected) << c.body;
    }
}

TEST_F(StatementExecutorTest, AlertAndStatusGoThroughTheHost)
{
    platform::ScriptedHost host;
    // The texts of alert( and status( are shown as written, without quotes.
    Run("Init()\n{\nint n;\n}\nF()\n{\nn = 4;\nalert(\"n is\"+\" four\");\nstatus(\"done\");\nDisplay(\"n=\" "
        "+ n);\n}");
    EXPECT_EQ(host.LastMessage().text, "n is four");
    EXPECT_EQ(host.StatusTexts(0), std::vector<std::string>{"done"});
    EXPECT_EQ(ScriptDisplayText(), "n=4");
    // The display text is kept outside the script, so it is emptied for the tests that follow.
    SetScriptDisplayText({});
}

TEST_F(StatementExecutorTest, AnEndlessLoopStopsAtThePassLimitAndIsSwitchedOff)
{
    ScopedRunLimits limits({.loopPasses = 10, .milliseconds = 60000, .callDepth = 32});
    const std::string text = "Init()\n{\nint n;\n}\nF()\n{\nwhile(1)\nn++;\nn = 99;\n}\nG()\n{\nn = 50;\n}";
    Run(text);
    EXPECT_EQ(IntOf("n"), 10);
    const std::string stopped =
        "**Script stopped: more than 10 loop passes in one run.\r\n"
        "**F() switched off until the script is edited or the layout opened again.\r\n";
    EXPECT_EQ(output_.Text(), stopped);

    // Later events leave the function alone, without a further word; the
    // script's other functions run.
    script_->CallFunction("F()", nullptr, {});
    EXPECT_EQ(IntOf("n"), 10);
    script_->CallFunction("G()", nullptr, {});
    EXPECT_EQ(IntOf("n"), 50);
    EXPECT_EQ(output_.Text(), stopped);

    // Loaded again, as after an edit, it runs afresh.
    script_->Load(text);
    script_->CallFunction("F()", nullptr, {});
    EXPECT_EQ(IntOf("n"), 10);
}

TEST_F(StatementExecutorTest, ALoopThatRunsTooLongStops)
{
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    CallbackHost host;
    // Each status( in the loop moves the clock by 1 ms, so the 100 ms are used up after about a
    // hundred passes whatever the machine's speed. The upper bound of 1000 leaves room for a clock
    // not looked at on each pass.
    host.onStatus = [&](const std::string&) { clock.AdvanceMilliseconds(1); };
    ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 100, .callDepth = 32});
    Run("Init()\n{\nint n;\n}\nF()\n{\nwhile(1)\n{\nn++;\nstatus(\"tick\");\n}\n}");
    // The clock is a local, so it must not stay the current one when the test returns.
    platform::SetCurrentClock(nullptr);
    EXPECT_GT(IntOf("n"), 100);
    EXPECT_LT(IntOf("n"), 1000);
    EXPECT_EQ(output_.Text(),
              "**Script stopped: it ran for more than 100 ms.\r\n"
              "**F() switched off until the script is edited or the layout opened again.\r\n");
}

TEST_F(StatementExecutorTest, TimeInABoxDoesNotCount)
{
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    CallbackHost host;
    // Each box takes fifty times the limit. Six come up, at n = 100, 200 and so on to 600, and
    // their 30000 ms must not stop the script.
    host.onMessage = [&](const std::string&) { clock.AdvanceMilliseconds(5000); };
    ScopedRunLimits limits({.loopPasses = 1'000'000, .milliseconds = 100, .callDepth = 32});
    Run("Init()\n{\nint n;\n}\nF()\n{\nwhile(n < 600)\n{\nn++;\nif(n % 100 == 0)\nalert(\"hello\");\n}\n}");
    platform::SetCurrentClock(nullptr);
    EXPECT_EQ(IntOf("n"), 600);
    EXPECT_EQ(output_.Text(), "");
}

TEST_F(StatementExecutorTest, EndlessRecursionStops)
{
    // Declared empty first, so that its own body can call it.
    Run("Init()\n{\nint n;\n}\nF()\n{\n}\nF()\n{\nn++;\nF();\nF();\n}");
    // Each level adds 1 to n before it calls the next, so n equals the depth reached. The stop
    // ends the outer levels too: their second F() would otherwise raise n further.
    EXPECT_EQ(IntOf("n"), ScriptRun::Limits().callDepth);
    EXPECT_EQ(output_.Text(),
              "**Script stopped: calls nested more than 32 deep.\r\n"
              "**F() switched off until the script is edited or the layout opened again.\r\n");
}

// A script whose owner goes while one of its statements waits (here for a
// box) ends its function there and touches nothing of itself afterwards.
TEST_F(StatementExecutorTest, AScriptDestroyedWhileRunningEndsItsFunction)
{
    CallbackHost host;
    script_ =
        LoadedScript("Init()\n{\nint n;\n}\nF()\n{\nalert(\"bye\");\nn = 5;\ndebug.print(\"after\");\n}");
    host.onMessage = [&](const std::string&) { script_.reset(); };
    // The handler empties script_ during the call, so a plain pointer starts it. That pointer
    // dangles afterwards and must not be used again.
    cScript* running = script_.get();
    running->CallFunction("F()", nullptr, {});
    EXPECT_EQ(script_, nullptr);
    EXPECT_EQ(output_.Text(), "");
}

} // namespace
