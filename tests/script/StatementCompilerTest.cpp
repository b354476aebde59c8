/*
 * Compiles single script lines and checks the statement that results: its kind, its two text
 * slots, its method code and any message written. The first test covers lines that use a prepared
 * set of variables, the second covers declarations, which add variables to the script they are
 * compiled in. Compiled text holds variables as framed tokens, which Readable turns into forms
 * such as {i5}, a type letter followed by the variable's index.
 */
#include "script/StatementCompiler.h"

#include "script/Script.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct Case
{
    const char* statement;
    StatementKind kind;
    // For a method call this is the object, and for an assignment the variable being set.
    // Conditions, returns and messages keep their expression here.
    const char* slot0;
    // The arguments of a method call or the value of an assignment, empty when there is neither.
    const char* slot1;
    // The code from the method table, and 0 for lines that call no method or name an unknown one.
    int methodCode;
    const char* messages;
};

} // namespace

TEST(StatementCompilerTest, RecognisesEachKindOfLine)
{
    using K = StatementKind;
    // Links and panels share one kind, and the letter in the first slot tells them apart, {l11} or
    // {p12}. An unknown method keeps its kind with code 0, and for a train it is also reported. A
    // line without its semicolon is reported too but still compiled. Init() is a call because the
    // prepared script has that function, while Later() names none and is not recognised.
    const Case cases[] = {
        {"if(a > 1)", K::If, "{i5}>1", "", 0, ""},
        {"while(a < f)", K::While, "{i5}<{f6}", "", 0, ""},
        {"a++;", K::Increment, "{i5}", "", 0, ""},
        {"++a;", K::Increment, "{i5}", "", 0, ""},
        {"a--;", K::Decrement, "{i5}", "", 0, ""},
        {"alert(\"a++\");", K::Increment, "alert(\"a\")", "", 0, "Undefined Variable: alert\r\n"},
        {"alert(\"It is TRUE\");", K::Alert, "\"It is 1\"", "", 0, ""},
        {"status(a);", K::Status, "a", "", 0, ""},
        {"return a * 2;", K::Return, "{i5}*2", "", 0, ""},
        {"returned = 1;", K::Return, "d=1", "", 0, "Undefined Variable: d\r\n"},
        {"Document.ClearAll();", K::DocumentMethod, "", "", 22, ""},
        {"Document.SetTime(a);", K::DocumentMethod, "", "{i5}", 35, ""},
        {"Document.Load(\"x.trk3\");", K::DocumentMethod, "", "\"x.trk3\"", 29, ""},
        {"Document.Explode();", K::DocumentMethod, "", "", 0, ""},
        {"tr.SetLimitAt(1,2,3);", K::TrainMethod, "{t8}", "1,2,3", 10, ""},
        {"tr.SetLimit(a);", K::TrainMethod, "{t8}", "{i5}", 6, ""},
        {"nd.SetXY(1,2);", K::NodeMethod, "{n9}", "1,2", 6, ""},
        {"sg.SetLamp(1);", K::SignalMethod, "{x10}", "1", 10, ""},
        {"lk.SetSmoke(3);", K::LinkOrPanelMethod, "{l11}", "3", 52, ""},
        {"pn.Call(\"F\");", K::LinkOrPanelMethod, "{p12}", "\"F\"", 12, ""},
        {"pt.Delete();", K::TerrainPointMethod, "{r13}", ")", 12, ""},
        {"tr.Fly();", K::TrainMethod, "{t8}", "", 0, "Invalid method: Fly()\r\n"},
        {"a.SetX(1);", K::None, "", "", 0, "Unrecognised Statement: a.SetX(1)\r\n"},
        {"debug.print(a);", K::DebugPrint, "{i5}", "", 0, ""},
        {"debug.clear();", K::DebugClear, "", "", 0, ""},
        {"Display(\"x\" + a);", K::Display, "\"x\"+{i5}", "", 0, ""},
        {"a = 1; f = 2;", K::Assignment, "{i5}", "1;{f6}=2", 0, ""},
        {"a = 1", K::Assignment, "{i5}", "1", 0, "Expected semi-colon: a = 1\r\n"},
        {"Init();", K::Call, "Init()", "", 0, ""},
        {"Init(1);", K::None, "", "", 0, "Unrecognised Statement: Init(1)\r\n"},
        {"Later();", K::None, "", "", 0, "Unrecognised Statement: Later()\r\n"},
    };
    for (const Case& c : cases)
    {
        // A new script for each case, so that nothing a line adds can shift the indexes for the
        // next.
        const std::unique_ptr<cScript> script = ScriptWithVariables();
        // Made after the script is loaded, which empties the output, so the text compared below
        // comes from this statement alone.
        ScriptOutputCapture output;
        cScriptStatement statement;
        CompileStatement(statement, c.statement, *script);
        EXPECT_EQ(statement.kind, c.kind) << c.statement;
        EXPECT_EQ(Readable(statement.slots[0]), c.slot0) << c.statement;
        EXPECT_EQ(Readable(statement.slots[1]), c.slot1) << c.statement;
        EXPECT_EQ(statement.methodCode, c.methodCode) << c.statement;
        EXPECT_EQ(output.Text(), c.messages) << c.statement;
    }
}

TEST(StatementCompilerTest, DeclarationsAddVariablesToTheWholeScript)
{
    struct Declaration
    {
        const char* statement;
        const char* entry;
        StatementKind kind;
        const char* value;
    };
    using K = StatementKind;
    // bool is kept as an integer, so it shares the letter i, and TRUE becomes 1. A starting value
    // turns the declaration into an assignment with the value in the second slot. A TerrainPoint
    // is different: its = 3 is not kept and the line stays a declaration.
    for (const Declaration& d : {Declaration{"int n;", "n/i", K::Declaration, ""},
                                 Declaration{"int  n  =  4 ;", "n/i", K::Assignment, "4"},
                                 Declaration{"bool ok = TRUE;", "ok/i", K::Assignment, "1"},
                                 Declaration{"persistent int n;", "n/I", K::Declaration, ""},
                                 Declaration{"persistent bool n;", "n/I", K::Declaration, ""},
                                 Declaration{"persistent float n = 2.5;", "n/F", K::Assignment, "2.5"},
                                 Declaration{"persistent string n;", "n/S", K::Declaration, ""},
                                 Declaration{"string n = \"a b\";", "n/s", K::Assignment, "\"a b\""},
                                 Declaration{"TerrainPoint n = 3;", "n/r", K::Declaration, ""},
                                 Declaration{"train n;", "n/t", K::Declaration, ""},
                                 Declaration{"signal n;", "n/x", K::Declaration, ""}})
    {
        cScript script("test");
        ScriptOutputCapture output;
        cScriptStatement statement;
        CompileStatement(statement, d.statement, script);
        // A new variable is added at the end of the list, behind the built-in ones.
        EXPECT_EQ(script.GetVariables().back(), d.entry) << d.statement;
        EXPECT_EQ(statement.kind, d.kind) << d.statement;
        EXPECT_EQ(Readable(statement.slots[1]), d.value) << d.statement;
        EXPECT_EQ(output.Text(), "") << d.statement;
    }

    cScript script("test");
    cScriptStatement first;
    cScriptStatement second;
    CompileStatement(first, "int n;", script);
    // Declaring a name again neither adds a second entry nor changes its type. n stays an integer,
    // and the count is the five built-in variables plus one.
    CompileStatement(second, "float n;", script);
    EXPECT_EQ(script.GetVariables().back(), "n/i");
    EXPECT_EQ(script.GetVariables().size(), 6u);
}
