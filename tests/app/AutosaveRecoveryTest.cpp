/*
 * Checks whether and how the autosave left by an earlier run is offered for recovery. A test
 * writes a layout and an autosave with chosen ages, stores the autosave's path in the settings and
 * scripts the host's answer; that answer has to be in place first, because the question is asked
 * during OfferAutosaveRecovery. It then looks at what was asked, at the setting, at the files and,
 * after a Yes, at the document, which now holds the autosave's content.
 */
#include "app/AutosaveRecovery.h"

#include "app/DocumentSave.h"
#include "app/TrackDoc.h"
#include "platform/core/SettingsStore.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace
{

class AutosaveRecoveryTest : public ProgramSandbox
{
protected:
    // Made after the sandbox base is ready and, as a member of the derived class, destroyed before
    // it.
    AutosaveRecoveryTest() { doc_ = std::make_unique<cTrackDoc>(); }

    // A file written `age` seconds ago.
    std::string WriteAged(const std::string& name, int age)
    {
        const std::filesystem::path path = folder_.Write(name, LayoutBytes().Bytes());
        // Writing stamps the file with the present time, so the age is set afterwards; a larger
        // age is an older file.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(age));
        return path.string();
    }

    static void LeaveAutosave(const std::string& path)
    {
        platform::ProgramSettingsStore().SetString("autosave", "autosave", path);
    }
    // The default tells an entry that was never stored, read as a dash, from one stored empty.
    static std::string Setting() { return platform::ProgramSettingsStore().GetString("autosave", "autosave", "-"); }

    std::unique_ptr<cTrackDoc> doc_;
};

TEST_F(AutosaveRecoveryTest, OnlyAnAutosaveNewerThanItsLayoutIsOffered)
{
    struct Case
    {
        const char* what;
        std::optional<int> layoutAge; // none: the layout is gone
        int autosaveAge;
        bool asked;
    };
    const Case cases[] = {
        {"newer than its layout", 600, 60, true},
        {"older than its layout", 60, 600, false},
        {"its layout is missing", std::nullopt, 6000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string layout = (folder_.Path() / "Layout.trk3").string();
        // The layout of the previous case would still be there, and the last case needs it gone.
        std::filesystem::remove(layout);
        if (c.layoutAge)
            WriteAged("Layout.trk3", *c.layoutAge);
        const std::string autosave = WriteAged("Layout.trk3.auto", c.autosaveAge);
        LeaveAutosave(autosave);
        if (c.asked)
            host_.ExpectMessage("Recover: " + autosave + "?", platform::MessageAnswer::No);

        // False both for No and for no question at all; either way the setting is emptied, so the
        // same file is not offered twice.
        EXPECT_FALSE(OfferAutosaveRecovery(*doc_));
        EXPECT_EQ(Setting(), "");
        EXPECT_EQ(host_.Messages().size(), c.asked ? 1u : 0u);
        // Declining deletes nothing.
        EXPECT_TRUE(std::filesystem::exists(autosave));
        EXPECT_EQ(std::filesystem::exists(layout), c.layoutAge.has_value());
        if (c.asked)
        {
            EXPECT_EQ(host_.LastMessage().caption, "There is a recovery file for the last layout used");
        }
        host_.Clear();
    }
}

TEST_F(AutosaveRecoveryTest, TheProgramFoldersAutosaveIsNeverOffered)
{
    const std::string autosave = AutosavePathFor("");
    std::filesystem::create_directories(std::filesystem::path(autosave).parent_path());
    folder_.Write("program/autosave.trk3", LayoutBytes().Bytes());
    LeaveAutosave(autosave);

    EXPECT_FALSE(OfferAutosaveRecovery(*doc_));
    EXPECT_TRUE(host_.Messages().empty());
    // Not offered, yet the entry is cleared all the same.
    EXPECT_EQ(Setting(), "");
}

TEST_F(AutosaveRecoveryTest, ARecoveredAutosaveIsTheModifiedLayout)
{
    const std::string layout = WriteAged("Layout.trk3", 600);
    const std::string autosave = WriteAged("Layout.trk3.auto", 60);
    LeaveAutosave(autosave);
    host_.ExpectMessage("Recover:", platform::MessageAnswer::Yes);

    ASSERT_TRUE(OfferAutosaveRecovery(*doc_));
    // The document takes the layout's path, not the autosave's, and counts as modified because the
    // recovered content has not been saved to that path yet.
    EXPECT_EQ(doc_->GetPathName(), layout);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(doc_->GetReadme(), LayoutBytes().readme);
}

// The layout an autosave belongs to is its path without the ".auto" the
// autosave added; a ".auto" inside the layout's own name names another file.
TEST_F(AutosaveRecoveryTest, ARecoveredAutosaveIsBoundToTheLayoutItWasMadeFor)
{
    struct Case
    {
        const char* layout;
        const char* autosave;
    };
    // Trailing .auto endings go, so Layout.trk3.auto.auto leads back to Layout.trk3, but the one
    // inside Line.auto.trk3 stays. Dropping that too would lead to Line.trk3, which is newer than
    // the autosave, and no question would come.
    const Case cases[] = {
        {"Layout.trk3", "Layout.trk3.auto"},
        {"Layout.trk3", "Layout.trk3.auto.auto"},
        {"Line.auto.trk3", "Line.auto.trk3.auto"},
    };
    // Newer than every autosave here, and none was made for it.
    WriteAged("Line.trk3", 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.autosave);
        const std::string layout = WriteAged(c.layout, 600);
        const std::string autosave = WriteAged(c.autosave, 60);
        LeaveAutosave(autosave);
        host_.ExpectMessage("Recover: " + autosave + "?", platform::MessageAnswer::Yes);

        ASSERT_TRUE(OfferAutosaveRecovery(*doc_));
        EXPECT_EQ(doc_->GetPathName(), layout);
        host_.Clear();
    }
}

// Until the recovered layout is saved or closed, its autosave is all that
// holds it: the program ending first offers it again. Saving or closing
// settles it, and the autosave goes.
TEST_F(AutosaveRecoveryTest, ARecoveredAutosaveStaysUntilTheLayoutIsSavedOrClosed)
{
    // Both answers settle the layout: Yes saves it, No gives the changes up. The same document
    // serves both rounds.
    for (const auto answer : {platform::MessageAnswer::Yes, platform::MessageAnswer::No})
    {
        SCOPED_TRACE(answer == platform::MessageAnswer::Yes ? "saved" : "thrown away");
        const std::string layout = WriteAged("Layout.trk3", 600);
        const std::string autosave = WriteAged("Layout.trk3.auto", 60);
        LeaveAutosave(autosave);
        host_.ExpectMessage("Recover:", platform::MessageAnswer::Yes);
        ASSERT_TRUE(OfferAutosaveRecovery(*doc_));
        EXPECT_EQ(Setting(), autosave);

        host_.ExpectMessage("Save changes to Layout.trk3?", answer);
        EXPECT_TRUE(doc_->SaveModified());

        EXPECT_FALSE(std::filesystem::exists(autosave));
        EXPECT_EQ(Setting(), "");
        // Giving up the changes must not take the layout's own file along.
        EXPECT_TRUE(std::filesystem::exists(layout));
        host_.Clear();
    }
}

TEST_F(AutosaveRecoveryTest, NoAutosaveLeftAsksNothing)
{
    LeaveAutosave("");
    EXPECT_FALSE(OfferAutosaveRecovery(*doc_));
    EXPECT_TRUE(host_.Messages().empty());
}

} // namespace
