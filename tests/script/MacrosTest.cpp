/*
 * Checks how the Macros menu is filled and how its entries are run. RefillMacroMenu lists the
 * macros of the document script first and the files of a folder after them, and keeps the path of
 * each entry in the table that MacroPaths returns. LoadScriptFile takes such a path and runs
 * either a document macro, marked by a leading \doc\, or a file. What the scripts print is
 * captured and compared.
 */
#include "script/Macros.h"

#include "app/TrackDoc.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The popup as the refill leaves it: "id kind text" per item.
class RecordingMacroMenu final : public MacroMenu
{
public:
    std::vector<std::string> items;

    void Clear() override { items.clear(); }
    void AppendMacro(int command, const std::string& text) override
    {
        items.push_back(std::to_string(command) + " macro " + text);
    }
    void AppendFile(int command, const std::string& title) override
    {
        items.push_back(std::to_string(command) + " file " + title);
    }
};

class MacrosTest : public ::testing::Test
{
protected:
    std::vector<std::string> Refill(const std::filesystem::path& folder)
    {
        RecordingMacroMenu menu;
        // Stands for an entry of an earlier refill. It would lead every list compared below if the
        // refill did not clear the menu first.
        menu.items.push_back("left from before");
        RefillMacroMenu(menu, *document_, folder);
        return menu.items;
    }

    platform::ScriptedHost host_;
    ScriptOutputCapture output_;
    TemporaryFolder folder_;
    // Declared last, so the document is destroyed first, while the host, the output capture and
    // the folder still exist.
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(MacrosTest, DocumentMacrosComeFirstThenTheMacroFiles)
{
    // Init has no macro prefix, and macro_c fails because the prefix is matched with its capital.
    // Macro_(x) has nothing between prefix and parenthesis, so its parameter list is shown as its
    // title.
    document_->SetDocumentScript("Macro_A()\n{\n}\nInit()\n{\n}\nMacro_B(int n)\n{\n}\nMacro_(x)\n{\n}\n"
                                 "macro_c()\n{\n}\n");
    folder_.Write("Macros/tidy.cpp", "");
    folder_.Write("Macros/Arrange.CPP", "");
    folder_.Write("Macros/notes.txt", "");
    const std::filesystem::path macros = folder_.Path() / "Macros";

    EXPECT_EQ(Refill(macros), (std::vector<std::string>{"33321 macro Document: A", "33322 macro Document: B",
                                                        "33323 macro Document: (x)", "33324 file Arrange",
                                                        "33325 file tidy"}));
    // The index is the command less 33321, so command 33324 finds Arrange at index 3. The table
    // keeps the whole header with its parameters, though the menu shows just "B" for Macro_B(int
    // n).
    const MacroPathTable& paths = MacroPaths();
    EXPECT_EQ(paths[0], "\\doc\\Macro_A()");
    EXPECT_EQ(paths[1], "\\doc\\Macro_B(int n)");
    EXPECT_EQ(paths[2], "\\doc\\Macro_(x)");
    EXPECT_EQ(paths[3], (macros / "Arrange.CPP").string());
    EXPECT_EQ(paths[4], (macros / "tidy.cpp").string());
}

TEST_F(MacrosTest, WithoutDocumentScriptOrFolder)
{
    folder_.Write("Macros/tidy.cpp", "");
    // Without document macros the files start at the first command number.
    EXPECT_EQ(Refill(folder_.Path() / "Macros"), std::vector<std::string>{"33321 file tidy"});

    document_->SetDocumentScript("Macro_A()\n{\n}\n");
    EXPECT_EQ(Refill(folder_.Path() / "Missing"), std::vector<std::string>{"33321 macro Document: A"});
}

TEST_F(MacrosTest, SixteenEntriesAtMost)
{
    // The leading zero makes the order by name the same as the order by number, so m02 comes
    // before m10.
    for (int n = 0; n < 18; ++n)
        folder_.Write("Macros/m" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".cpp", "");
    const std::vector<std::string> items = Refill(folder_.Path() / "Macros");
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items.front(), "33321 file m00");
    // Sixteen commands from 33321 end at 33336. The files m16 and m17 are left out.
    EXPECT_EQ(items.back(), "33336 file m15");
}

TEST_F(MacrosTest, RunningMacros)
{
    document_->SetDocumentScript(
        "Macro_Tidy()\n{\ndebug.print(\"tidy\");\n}\nOther()\n{\ndebug.print(\"other\");\n}\n");
    // The captured text grows through the whole test, so a text that stays the same shows that the
    // call before it ran nothing.
    document_->LoadScriptFile("\\doc\\Macro_Tidy()");
    // Only macros run, and only by their whole name.
    document_->LoadScriptFile("\\doc\\Other()");
    document_->LoadScriptFile("\\doc\\Macro_Tidy");
    EXPECT_EQ(output_.Text(), "tidy");

    // Renamed since the popup was filled: the old entry runs nothing.
    document_->SetDocumentScript("Macro_Neat()\n{\ndebug.print(\"neat\");\n}\n");
    document_->LoadScriptFile("\\doc\\Macro_Tidy()");
    EXPECT_EQ(output_.Text(), "tidy");

    // A file runs its Init() once as it loads and is gone after.
    const std::filesystem::path file =
        folder_.Write("scripts/once.cpp", "Init()\r\n{\r\ndebug.print(\"once\");\r\n}\r\n");
    document_->LoadScriptFile(file.string());
    EXPECT_EQ(output_.Text(), "tidyonce");
    document_->LoadScriptFile("\\doc\\Init()");
    EXPECT_EQ(output_.Text(), "tidyonce");
}

// The examples the guide names lie where Run Script's box opens and where
// the Macros menu looks, in the program folder, and do what the guide says.
TEST_F(MacrosTest, TheShippedExamplesRunAsTheGuideSays)
{
    const std::filesystem::path program = VIREON_PROGRAM_FOLDER;
    // A fixed time makes the line printed by the script predictable.
    document_->SetClock(9, 5, false);
    document_->LoadScriptFile((program / "scripts" / "Clock.txt").string());
    EXPECT_EQ(output_.Text(), "The clock reads 09:05:00\r\n");

    // The layout script counts halts; run once it shows nothing.
    std::ifstream in(program / "scripts" / "Halts.txt");
    const std::string halts{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened reads as empty text, so the test stops here and does not
    // blame the script.
    ASSERT_FALSE(halts.empty());
    // Drops the clock line. The comparison below then also shows that running Halts.txt once
    // printed nothing.
    ClearScriptOutput();
    document_->LoadScriptFile((program / "scripts" / "Halts.txt").string());
    cScript layout("Document");
    layout.Load(halts);
    // Both calls go to the same script object, whose count has to last from one call to the next.
    layout.OnStop(nullptr, "");
    layout.OnStop(nullptr, "");
    EXPECT_EQ(output_.Text(), "Halts so far: 1\r\nHalts so far: 2\r\n");

    // The check has to stop the test on failure, because the next line runs whatever entry comes
    // first.
    ASSERT_EQ(Refill(program / "Macros"), std::vector<std::string>{"33321 file Clear Output"});
    document_->LoadScriptFile(MacroPaths()[0]);
    // The two lines about halts are gone, so the macro emptied the output before it wrote its own
    // line.
    EXPECT_EQ(output_.Text(), "Output cleared\r\n");
}

} // namespace
