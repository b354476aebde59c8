/*
 * Checks what loading makes of a script's text: functions with their chains of statements,
 * variables, cached event handlers, and messages for faulty texts. A test passes a text to Load()
 * and compares the function names, the output and the statement kinds that Shape() writes out.
 * Include files come from a temporary folder set as the program's home.
 */
#include "script/Script.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

// The kinds of a chain, bodies in braces: "3{10}{11} 19".
std::string Shape(const cScriptStatement* statement)
{
    std::string shape;
    // Follows the chain in a loop and enters bodies by recursion, so only nesting costs stack, not
    // the length of a chain.
    for (; statement; statement = statement->next.get())
    {
        if (!shape.empty())
            shape += ' ';
        shape += std::to_string(static_cast<int>(statement->kind));
        if (statement->body)
            shape += '{' + Shape(statement->body.get()) + '}';
        if (statement->elseBody)
            shape += '{' + Shape(statement->elseBody.get()) + '}';
    }
    return shape;
}

std::string FunctionShape(const cScript& script, const char* name)
{
    // The name is the whole heading, with its parentheses and parameters. "missing" tells an
    // absent function from one without statements, which gives the empty text.
    const auto function = script.FindFunction(name);
    return function ? Shape(function->chain.get()) : "missing";
}

std::vector<std::string> FunctionNames(const cScript& script)
{
    std::vector<std::string> names;
    for (const auto& function : script.GetFunctions())
        names.push_back(function->name);
    return names;
}

class ScriptLoadTest : public ::testing::Test
{
protected:
    TemporaryFolder folder_;
    // Built from folder_, so it has to stay declared after it. The scripts folder lies below this
    // home.
    ScopedEnvironment home_{"VIREON_HOME", (folder_.Path() / "program").string()};
    ScriptOutputCapture output_;
    cScript script_{"test"};
};

} // namespace

TEST_F(ScriptLoadTest, SplitsFunctionsAndBlocks)
{
    script_.Load("A() {\nint a;\n}\nB()\n{\n  // note\n\n  int b;  // why\n}\n"
                 "C() { int c; }\n"
                 "D()\n{\nif(a)\n{\na++;\n}\nelse\nb++;\nwhile(b)\n// only a comment\nb--;\nreturn 1;\n}\n"
                 "E()\n{\nif(a)\na++;\n} else {\n}\n"
                 "F() { // a note on the brace's line\nint f;\nint g;\n}\n");
    EXPECT_EQ(FunctionNames(script_), (std::vector<std::string>{"A()", "B()", "C()", "D()", "E()", "F()"}));
    EXPECT_EQ(FunctionShape(script_, "A()"), "10");
    EXPECT_EQ(FunctionShape(script_, "B()"), "10");
    // A block written on its name's line is one statement, not a block.
    EXPECT_EQ(FunctionShape(script_, "C()"), "0");
    // Read off the text: 3 is the if with its body and else body, 4 the while, 5 a ++, 6 a -- and
    // 19 the return. The comment line after while(b) is not taken for its body.
    EXPECT_EQ(FunctionShape(script_, "D()"), "3{5}{5} 4{6} 19");
    // An "else" that shares its line with a brace is no else: the line is a
    // statement of its own.
    EXPECT_EQ(FunctionShape(script_, "E()"), "3{5} 0");
    // A comment after the opening brace leaves it a block's brace.
    EXPECT_EQ(FunctionShape(script_, "F()"), "10 10");
}

TEST_F(ScriptLoadTest, ReportsBracesAndSemicolonsWhereANameBelongs)
{
    struct Case
    {
        const char* text;
        const char* output;
    };
    for (const Case& c :
         {Case{"}\nFunctionWithALongName()\n{\n}", "**Compile Error: }\nFunctionWithALongName()\r\n"},
          Case{"; int x;\nF()\n{\n}",
               "**Compile Error: ]; int x;\nF()\n{\n}\r\nUnrecognised Statement: ; int x\r\n"}})
    {
        // The output adds up over the cases, so it is emptied before each.
        ClearScriptOutput();
        cScript script("test");
        script.Load(c.text);
        EXPECT_EQ(output_.Text(), c.output) << c.text;
        EXPECT_EQ(script.GetFunctions().size(), 2u) << c.text;
    }
}

TEST_F(ScriptLoadTest, LaterFunctionsReplaceEarlierOnesAndOnlyEarlierOnesCanBeCalled)
{
    script_.Load("Init()\n{\nint a;\n}\nA()\n{\nB();\n}\nB()\n{\nA();\n}\nInit()\n{\nint b;\nint c;\n}");
    // The second Init() takes the place of the first and so stays at the front.
    EXPECT_EQ(FunctionNames(script_), (std::vector<std::string>{"Init()", "A()", "B()"}));
    EXPECT_EQ(FunctionShape(script_, "Init()"), "10 10");
    // Calls are resolved while loading: B() is not known yet when A() is read, so that call
    // becomes an unrecognised statement of kind 0, while B() finds A() and gets 18.
    EXPECT_EQ(FunctionShape(script_, "A()"), "0");
    EXPECT_EQ(FunctionShape(script_, "B()"), "18");
    EXPECT_EQ(output_.Text(), "Unrecognised Statement: B()\r\n");
}

TEST_F(ScriptLoadTest, CachesTheLastOfEachHandlerAndResetForgetsThem)
{
    script_.Load(
        "OnLever(int a)\n{\nint x;\n}\nOnLever(int b)\n{\nint y;\nint z;\n}\nOnTimer()\n{\nint t;\n}");
    EXPECT_EQ(script_.GetHandler(ScriptHandler::OnLever),
              script_.FindFunction("OnLever(int b)")->chain.get());
    EXPECT_EQ(script_.GetHandler(ScriptHandler::OnTimer), script_.FindFunction("OnTimer()")->chain.get());
    EXPECT_EQ(script_.GetHandler(ScriptHandler::OnBell), nullptr);
    script_.Reset();
    EXPECT_EQ(script_.GetHandler(ScriptHandler::OnLever), nullptr);
    EXPECT_EQ(script_.GetHandler(ScriptHandler::OnTimer), nullptr);
    // x, y, z and t are gone; the five left are there without a declaration.
    EXPECT_EQ(script_.GetVariables().size(), 5u);
}

TEST_F(ScriptLoadTest, ASecondLoadMergesAndStartsTheValuesAfresh)
{
    script_.Load("A()\n{\nstring s;\n}\nB()\n{\nint b;\n}");
    // Index 5 is s, the first variable declared after the five a script has by itself.
    script_.Values()[5].text = "old";
    script_.Load("B()\n{\nint c;\nint d;\n}");
    EXPECT_EQ(FunctionNames(script_), (std::vector<std::string>{"A()", "B()"}));
    EXPECT_EQ(FunctionShape(script_, "B()"), "10 10");
    // The script's own five, then s, b, c and d: b stays although the new B() no longer declares
    // it. The values are one longer than the variables.
    EXPECT_EQ(script_.GetVariables().size(), 9u);
    ASSERT_EQ(script_.Values().size(), 10u);
    EXPECT_FALSE(script_.Values()[5].text);
}

TEST_F(ScriptLoadTest, ControlCharactersInTheTextCannotFormTokens)
{
    script_.Load(std::string("F()\n{\nstring s = \"\x01i0\x02\";\nint i\x01 = 1;\n}"));
    const cScriptStatement* first = script_.FindFunction("F()")->chain.get();
    ASSERT_NE(first, nullptr);
    // The control characters have become spaces, inside the quotes too.
    EXPECT_EQ(first->slots[1], "\" i0 \"");
    EXPECT_EQ(script_.GetVariables().back(), "i/i");
}

TEST_F(ScriptLoadTest, DeepNestingAndLongFunctionsNeitherOverflowNorFail)
{
    std::string nested = "F()\n{\nint a;\n";
    // Without braces each if is the body of the one before, so this nests 2000 deep.
    for (int i = 0; i < 2000; ++i)
        nested += "if(a)\n";
    nested += "a++;\n}";
    script_.Load(nested);
    EXPECT_NE(output_.Text().find("Blocks nested too deeply: if(a)"), std::string::npos);

    std::string longFunction = "G()\n{\nint a;\n";
    // Each statement owns the next one, so the test also covers freeing a chain of 100000 when the
    // script goes.
    for (int i = 0; i < 100000; ++i)
        longFunction += "a++;\n";
    longFunction += "}";
    cScript script("long");
    script.Load(longFunction);
    EXPECT_NE(script.FindFunction("G()")->chain, nullptr);
}

TEST_F(ScriptLoadTest, ExpandsIncludesFromTheScriptsFolder)
{
    folder_.Write("program/scripts/body.txt", "a++;\r\n");
    // body.txt lies beside the sub folder, not in it: this include works only because names are
    // taken from the scripts folder, not from the place of the including file.
    folder_.Write("program/scripts/sub/inner.txt", "#include \"body.txt\"\n");
    script_.Load("F()\n{\nint a;\n#include \"body.txt\"\n#include body.txt\n#include BODY.TXT\n#include "
                 "sub/inner.txt\n}");
    // 10 for int a, then a 5 for each include: quoted, bare, in capitals and through inner.txt.
    EXPECT_EQ(FunctionShape(script_, "F()"), "10 5 5 5 5");
    EXPECT_EQ(output_.Text(), "");
}

TEST_F(ScriptLoadTest, AnIncludeThatCannotBeExpandedLoadsNothing)
{
    // The file exists, so its refusal comes from its place outside the scripts folder, not from a
    // failed open.
    folder_.Write("program/secret.txt", "Leak()\n{\n}\n");
    folder_.Write("program/scripts/self.txt", "#include self.txt\n");
    // a.txt leads to b.txt and back, and the message names the file met a second time.
    folder_.Write("program/scripts/a.txt", "#include b.txt\n");
    folder_.Write("program/scripts/b.txt", "#include \"a.txt\"\n");
    struct Case
    {
        const char* include;
        const char* message;
    };
    for (const Case& c :
         {Case{"missing.txt", "Cannot open include file: missing.txt\r\n"},
          Case{"..\\secret.txt", "Include refused, not a file of the scripts folder: ..\\secret.txt\r\n"},
          Case{"../secret.txt", "Include refused, not a file of the scripts folder: ../secret.txt\r\n"},
          Case{"sub/../../secret.txt",
               "Include refused, not a file of the scripts folder: sub/../../secret.txt\r\n"},
          Case{"/etc/passwd", "Include refused, not a file of the scripts folder: /etc/passwd\r\n"},
          Case{"C:\\secret.txt", "Include refused, not a file of the scripts folder: C:\\secret.txt\r\n"},
          Case{"self.txt", "Include cycle: self.txt\r\n"}, Case{"a.txt", "Include cycle: a.txt\r\n"}})
    {
        cScript script("test");
        script.Load("OnTimer()\n{\nint a;\n}");
        ClearScriptOutput();
        script.Load(std::string("#include ") + c.include + "\nOnStop()\n{\nint b;\n}");
        EXPECT_EQ(output_.Text(), c.message) << c.include;
        // Nothing of the failed text is merged, so OnStop() is absent and OnTimer() stays as a
        // function; its cached handler is cleared all the same.
        EXPECT_EQ(FunctionNames(script), std::vector<std::string>{"OnTimer()"}) << c.include;
        EXPECT_EQ(script.GetHandler(ScriptHandler::OnTimer), nullptr) << c.include;
    }
}
