/*
 * Copies the starter signal types into the test's own folder, loads them and asks for the compiled
 * lamp script of two of them. A type with a script gets a program that is kept for later calls,
 * and one without gets null.
 */
#include "signalling/SignalLampPrograms.h"

#include "app/ScriptOutput.h"
#include "script/Script.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class SignalLampProgramsTest : public LibraryFixture
{
protected:
    // Script output is shared by the program, so it is emptied first; the later check for empty
    // text then sees only what this test's compiling wrote.
    SignalLampProgramsTest()
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "signals").lexically_normal(),
            folder_.Path() / "signals", std::filesystem::copy_options::recursive);
        ClearScriptOutput();
    }
    ~SignalLampProgramsTest() override
    {
        programs_.Clear();
        ClearScriptOutput();
    }

    SignalLampPrograms programs_;
};

TEST_F(SignalLampProgramsTest, StarterTypesLampScriptCompiles)
{
    SignalTypeList.Load();
    const cSignalType* disc = SignalTypeList.FindByName("Ground Disc");
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(host_.Messages().empty());

    cScript* program = programs_.GetProgram(*disc);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(ProgramScriptOutput().Text(), "");
    EXPECT_NE(program->GetHandler(ScriptHandler::OnSetLamps), nullptr);
    // The program goes by the path of the type's file.
    EXPECT_EQ(program->GetName(), disc->GetFilePath());
    // Kept while the text stays the same.
    EXPECT_EQ(programs_.GetProgram(*disc), program);

    // A type without a lamp script has no program.
    const cSignalType* colourLight = SignalTypeList.FindByName("Colour Light");
    ASSERT_NE(colourLight, nullptr);
    EXPECT_EQ(programs_.GetProgram(*colourLight), nullptr);
}

} // namespace
