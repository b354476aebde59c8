/*
 * Checks the text of the editor's desktop entry and its registration under a given data folder,
 * where a repeated call with the same program returns false.
 */
#include "editor/EditorDesktopEntry.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

TEST(EditorDesktopEntryTest, OpensTheModelFilesWithTheProgram)
{
    const std::string text = EditorDesktopEntryText("/opt/my \"lib\"/modelsmithy");
    // Each quote in the path comes out as two backslashes and the quote.
    EXPECT_NE(text.find("Exec=\"/opt/my \\\\\"lib\\\\\"/modelsmithy\" %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-vireon-stock;application/x-vireon-scenery;"
                        "application/x-vireon-signal;application/x-vireon-track;\n"),
              std::string::npos);
    // A line break would begin a further Exec key, so such a path gives no text at all.
    EXPECT_EQ(EditorDesktopEntryText("/opt/a\nExec=evil"), "");

    TemporaryFolder home;
    EXPECT_TRUE(RegisterEditorDesktopEntry(home.Path(), "/opt/modelsmithy"));
    EXPECT_EQ(ReadWholeFile(home.Path() / "applications/modelsmithy.desktop"),
              EditorDesktopEntryText("/opt/modelsmithy"));
    EXPECT_FALSE(RegisterEditorDesktopEntry(home.Path(), "/opt/modelsmithy"));
}
