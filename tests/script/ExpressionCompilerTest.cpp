/*
 * Checks how CompileExpression turns the text of an expression into the form with tokens. Names of
 * variables, methods and Document calls are replaced, while numbers and quoted text stay as they
 * are. A name that is not known stays in the text and is reported in the script output, so the
 * table compares both the result and the messages. Two further tests cover literals that look like
 * tokens and very deep nesting.
 */
#include "script/ExpressionCompiler.h"

#include "script/Script.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// One row of the table. The compiled text is given in the form Readable produces, and empty
// messages mean that the expression must compile silently.
struct Case
{
    const char* expression;
    const char* compiled;
    const char* messages;
};

} // namespace

TEST(ExpressionCompilerTest, RewritesNamesIntoTokens)
{
    const std::unique_ptr<cScript> script = ScriptWithVariables();
    // In "{t8.34}" the t8 stands for the variable tr and 34 for its method GetX. Pairs such as
    // IsCau2 and IsCau make sure that a name is not cut short where another one begins the same
    // way. Unknown names are reported once for each time they occur, so "Tr + b + b" gives three
    // messages, and Tr is not taken for tr.
    const Case cases[] = {
        {"a + 1", "{i5}+1", ""},
        {"\"a and Document.X \" + a", "\"a and Document.X \"+{i5}", ""},
        {"tr.GetX()", "{t8.34}()", ""},
        {"tr.IsStuck() == tr.GetStoppedCount()", "{t8.41}()=={t8.40}()", ""},
        {"sg.IsCau2()+sg.IsCau()", "{x10.6}()+{x10.5}()", ""},
        {"tr.GetDOSDistance() - tr.GetDOS()", "{t8.16}()-{t8.15}()", ""},
        {"pt.GetZ()", "{r13.13}()", ""},
        {"pn.Call(\"F\")", "{p12.12}(\"F\")", ""},
        {"lk.GetOtherNode(nd)", "{l11.9}({n9})", ""},
        {"sqrt(f) + cos(f)", "sqrt({f6})+cos({f6})", ""},
        {"Document.GetCurrentNode() == nd", "{#nc}=={n9}", ""},
        {"Document.GetMarker2()", "{#nn}", ""},
        {"Document.GetHour()", "{D11}()", ""},
        {"Document.GetTerrainHeight(a, 2)", "{D58}({i5},2)", ""},
        {"Document.GetSig(a, 2)", "{#s|{i5}|2}", ""},
        {"Document.FindLink(1,2,a)", "{#fl|1|2|{i5}}", ""},
        {"Document.FindTrain(\"A 1\")==tr", "{#ft|\"A 1\")=={t8}}", ""},
        {"Document.GetPanel(\"P\")", "{#p|\"P\"}", ""},
        {"Left(s, 3)", "{#strl|{s7},3}", ""},
        {"InputInt(\"n\") + InputFloat(\"n\")", "{#inputf|\"n\"}+{#inputf|\"n\"}", ""},
        {"Rand(6)", "{#rand|6}", ""},
        {"Document.Foo(1)", "{D0}(1)", "Undefined document parameter: Document.Foo(1)\r\n"},
        {"GetNode(1, 2)", "{#n|1|2}", "Deprecated code: GetNode(1,2) -  use Document.GetNode(\r\n"},
        {"GetSigByID(\"S\")", "{#si|\"S\"}",
         "Deprecated code: GetSigByID(\"S\") -  use Document.GetSigByID(\r\n"},
        {"b + 1", "b+1", "Undefined Variable: b\r\n"},
        {"my_var", "my_var", "Undefined Variable: my\r\nUndefined Variable: var\r\n"},
        {"2xa", "2xa", "Undefined Variable: xa\r\n"},
        {"tr.Fly(1)", "{t8}.Fly(1)", "Undefined method: Fly\r\n"},
        {"Tr + b + b", "Tr+b+b",
         "Undefined Variable: Tr\r\nUndefined Variable: b\r\nUndefined Variable: b\r\n"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row keeps the messages of one expression out of the next
        // comparison.
        ScriptOutputCapture output;
        EXPECT_EQ(Readable(CompileExpression(c.expression, *script)), c.compiled) << c.expression;
        EXPECT_EQ(output.Text(), c.messages) << c.expression;
    }
}

// Codes that are the values of a quote or a parenthesis, and braces in
// literals, must not look like syntax or tokens to whatever reads the text.
TEST(ExpressionCompilerTest, TokensCannotBeConfusedWithTheScriptsOwnText)
{
    const std::unique_ptr<cScript> script = ScriptWithVariables();
    const std::string compiled = CompileExpression("tr.GetX() + \"{i5} {t8|\" + tr.IsStuck()", *script);
    // The two method calls give two tokens. GetX has the code 34, the value of a double quote, so
    // writing the code as a bare byte would give three quotes instead of the literal's two.
    EXPECT_EQ(std::count(compiled.begin(), compiled.end(), '\x01'), 2);
    EXPECT_EQ(std::count(compiled.begin(), compiled.end(), '"'), 2);
    EXPECT_EQ(std::count(compiled.begin(), compiled.end(), '('), 2);
    EXPECT_NE(compiled.find("\"{i5} {t8|\""), std::string::npos);
}

TEST(ExpressionCompilerTest, DeeplyNestedArgumentsEndWithoutExhaustingTheStack)
{
    const std::unique_ptr<cScript> script = ScriptWithVariables();
    std::string expression;
    for (int i = 0; i < 5000; ++i)
        expression += "Left(";
    ScriptOutputCapture output;
    // The result is dropped, as the test is about the compiler giving up at a limit. The one
    // message shows that the outer levels do not repeat it.
    CompileExpression(expression, *script);
    EXPECT_EQ(output.Text(), "Expression nested too deeply\r\n");
}
