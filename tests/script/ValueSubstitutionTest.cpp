/*
 * Checks how an expression is turned into text and values. It is compiled against the variables of
 * a script first; SubstituteValues() then puts the present values and function results in place of
 * the tokens, and the Evaluate methods go on to a final string or integer. The tests fill the
 * script's cells by index beforehand. Objects are held there as ids, not pointers, which lets a
 * deleted one read as none.
 */
#include "script/ExpressionCompiler.h"
#include "script/ScriptObjects.h"
#include "signalling/Signal.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

namespace
{

// Variables of ScriptWithVariables(): a 5, f 6, s 7, tr 8, nd 9, sg 10.
class ValueSubstitutionTest : public ::testing::Test
{
protected:
    // With decimals left at -1 a float is written with six decimals, as 2.500000; with 2 it
    // becomes 2.50.
    std::string Substitute(const std::string& expression, int decimals = -1)
    {
        return script_->SubstituteValues(CompileExpression(expression, *script_), decimals);
    }
    ScriptValue& Cell(int index) { return script_->Values()[index]; }

    ScriptOutputCapture output_;
    std::unique_ptr<cScript> script_ = ScriptWithVariables();
};

TEST_F(ValueSubstitutionTest, VariablesReadAsTheirValues)
{
    Cell(5).integer = 42;
    Cell(6).real = 2.5;
    EXPECT_EQ(Substitute("a+1"), "42+1");
    EXPECT_EQ(Substitute("f"), "2.500000");
    EXPECT_EQ(Substitute("f", 2), "2.50");
    Cell(7).text = "hi";
    // Strings go in with quotes round them, so they remain literals beside the operator.
    EXPECT_EQ(Substitute("s+\"!\""), "\"hi\"+\"!\"");
    EXPECT_EQ(output_.Text(), "");
}

TEST_F(ValueSubstitutionTest, AStringReadBeforeAssignmentIsReportedEachTime)
{
    EXPECT_EQ(Substitute("s+s"), "\"\"+\"\"");
    EXPECT_EQ(output_.Text(),
              "**String used without initialisation.\r\n**String used without initialisation.\r\n");
}

// Values go in as they are and are never read again as tokens: braces and
// the token frame inside a string stay text.
TEST_F(ValueSubstitutionTest, ValuesAreNeverScannedForTokens)
{
    // With a at 7, a token wrongly expanded inside the text would show up as a 7 in the result.
    Cell(5).integer = 7;
    Cell(7).text = std::string("{i5}\x01i5\x02");
    EXPECT_EQ(script_->EvaluateString(CompileExpression("s+\"{a}\"", *script_)),
              std::string("{i5}\x01i5\x02{a}"));
    EXPECT_EQ(script_->EvaluateString(CompileExpression("\"{q\"+a", *script_)), "{q7");
}

TEST_F(ValueSubstitutionTest, StringFunctions)
{
    Cell(7).text = "hello";
    Cell(5).integer = 1;
    // Positions count from 0, so the first l of hello is at 2, and a text not found gives -1.
    // Counts are held to the text: 99 takes the whole of it, -2 nothing, and a start past the end
    // gives an empty string.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Left(s,3)", "\"hel\""},    {"Right(s,3)", "\"llo\""},
        {"Mid(s,1)", "\"ello\""},    {"Len(s)", "5"},
        {"InStr(s,\"z\")", "-1"},    {"InStr(s,\"l\")", "2"},
        {"Left(s,99)", "\"hello\""}, {"Right(s,-2)", "\"\""},
        {"Mid(s,9)", "\"\""},        {"Len(\"a,b\")", "1"},
        // The count is an expression.
        {"Left(s,2+1)", "\"hel\""},  {"Mid(s,a*2)", "\"llo\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Substitute(c.expression), c.expected) << c.expression;
}

TEST_F(ValueSubstitutionTest, InputBoxesAskThroughTheHost)
{
    platform::ScriptedHost host;
    host.QueueText("Kim");
    // The number at the front is kept and the rest dropped. InputInt does not cut off the fraction
    // at this stage, while the cancelled box after it reads as 0.
    host.QueueText("12.5xyz");
    host.QueueText(std::nullopt);
    EXPECT_EQ(Substitute("InputString(\"Name, please\",0)"), "\"Kim\"");
    EXPECT_EQ(Substitute("InputInt(\"How many\")"), "12.5");
    EXPECT_EQ(Substitute("InputFloat(\"How far\")"), "0");
    EXPECT_EQ(host.TextPrompts(), (std::vector<std::string>{"Name, please", "How many", "How far"}));
}

TEST_F(ValueSubstitutionTest, RandStaysBelowItsArgument)
{
    EXPECT_EQ(Substitute("Rand(0)"), "0");
    for (int round = 0; round < 50; ++round)
    {
        const int value = script_->EvaluateInt(CompileExpression("Rand(6)", *script_));
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 6);
    }
    // Also beside quoted text.
    EXPECT_EQ(script_->EvaluateInt(CompileExpression("\"a\" == \"a\" && Rand(1) == 0", *script_)), 1);
}

TEST_F(ValueSubstitutionTest, MissingObjects)
{
    // Nodes and signals put a 0 in place of the failed call. A bare nd is reported, whereas a bare
    // tr or sg reads as 0 in silence.
    const struct
    {
        const char* expression;
        const char* expected;
        const char* message;
    } cases[] = {
        // A train method on no train empties the whole expression.
        {"tr.GetSpeed()+1", "", "**Invalid use of Train.\r\n"}, {"tr", "0", ""},
        {"nd.GetX()", "0", "Invalid use of node.\r\n"},         {"nd", "0", "Invalid use of node.\r\n"},
        {"sg.IsOn()", "0", "Invalid use of Signal.\r\n"},       {"sg", "0", ""},
    };
    for (const auto& c : cases)
    {
        ClearScriptOutput();
        EXPECT_EQ(Substitute(c.expression), c.expected) << c.expression;
        EXPECT_EQ(output_.Text(), c.message) << c.expression;
    }
}

TEST_F(ValueSubstitutionTest, ObjectGetters)
{
    cSignal signal(nullptr, 0.0f, 0.0f);
    CTrain train;
    Cell(10).object = TheScriptObjects().IdOf(ScriptObjects::Kind::Signal, &signal);
    Cell(8).object = TheScriptObjects().IdOf(ScriptObjects::Kind::Train, &train);
    // A signal made without a layout starts with no aspect at all.
    signal.SetOn(true);
    EXPECT_EQ(Substitute("sg.IsOn()"), "128");
    signal.SetOn(false);
    EXPECT_EQ(Substitute("sg.IsOn()"), "0");
    // An unset start time is hour and minute -1.
    EXPECT_EQ(Substitute("tr.GetStartTime()"), "-61");
    // Two tokens in one expression each read their own method.
    EXPECT_EQ(Substitute("tr.GetStartTime()+sg.IsOn()"), "-61+0");
    EXPECT_EQ(Substitute("sg"), std::to_string(Cell(10).object));
}

TEST_F(ValueSubstitutionTest, AnObjectGoneReadsAsNone)
{
    auto train = std::make_unique<CTrain>();
    Cell(8).object = TheScriptObjects().IdOf(ScriptObjects::Kind::Train, train.get());
    // The cell keeps its old id, which no longer leads to a train once this one is destroyed.
    train.reset();
    EXPECT_EQ(Substitute("tr"), "0");
    EXPECT_EQ(Substitute("tr.GetSpeed()"), "");
}

} // namespace
