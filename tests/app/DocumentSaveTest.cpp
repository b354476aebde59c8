/*
 * Checks how a document is bound to its file: opening, saving with numbered backups, autosaving,
 * and the question asked before changes are lost. The sandbox supplies recorded message boxes, a
 * file picker and a clock, so a test queues the answers, calls the document and then looks at
 * files and messages. The path of the last autosave is kept in one program setting, which
 * autosaving, saving and closing share. Answers must be queued before the call that uses them, and
 * messages from the set-up cleared before that.
 */
#include "app/DocumentSave.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "signalling/LeverFrame.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace
{

// A lever frame whose record cannot be written, as when the disk fills up
// halfway through a save.
class UnwritableLeverFrame : public cLeverFrame
{
public:
    explicit UnwritableLeverFrame(cTrackDoc* document) : cLeverFrame(document, 0.0f, 0.0f) {}
    // Fails only while storing, so the error comes in the middle of writing the document; loading
    // goes on to the base class.
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override
    {
        if (archive.IsStoring())
            throw platform::ArchiveError("No space left on device");
        cLeverFrame::SerializeBody(archive, document);
    }
};

class DocumentSaveTest : public ProgramSandbox
{
protected:
    static constexpr std::uint32_t Minute = 60 * 1000;

    // The clock is set before the document is made, because the first autosave interval counts
    // from its creation. The setting is emptied so that no path from elsewhere reaches the checks
    // on it.
    DocumentSaveTest()
    {
        clock_.SetTickCount(1000 * 1000);
        platform::ProgramSettingsStore().SetString("autosave", "autosave", "");
        doc_ = std::make_unique<cTrackDoc>();
    }
    // The document goes while the settings it ran with still hold. The global settings are then
    // reset, so a backup count set in one test does not reach the next.
    ~DocumentSaveTest() override
    {
        doc_.reset();
        ProgramSettings = {};
    }

    // A document holding the layout of the file.
    void OpenLayoutBytes()
    {
        // Other tests rely on this name: the document is then bound to source.trk3, and the save
        // question names that file. The ASSERT below leaves only this helper, not the test that
        // called it.
        const std::string source = folder_.Write("source.trk3", LayoutBytes().Bytes()).string();
        ASSERT_TRUE(doc_->OpenLayout(source));
    }

    std::string Setting() const
    {
        // The fallback "-" tells a missing setting from one that was emptied.
        return platform::ProgramSettingsStore().GetString("autosave", "autosave", "-");
    }

    std::unique_ptr<cTrackDoc> doc_;
};

TEST_F(DocumentSaveTest, BackupsMoveUpOneNumberBehindTheSavedLayout)
{
    struct Case
    {
        int backups;
        // The contents after the save of layout, .000, .001 and .002; empty
        // for no file.
        std::vector<std::string> after;
    };
    // With 2 backups the previous layout becomes .000 and old 0 moves to .001, while old 1 falls
    // off the end; with 3 it moves on to .002. With 0 the backups already there are neither moved
    // nor deleted.
    const Case cases[] = {
        {0, {"new", "old 0", "old 1", ""}},
        {2, {"new", "previous", "old 0", ""}},
        {3, {"new", "previous", "old 0", "old 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backups);
        // A new folder for each case, since the files moved by one save would spoil the start of
        // the next.
        const TemporaryFolder folder;
        const std::string layout = folder.Write("layout.trk3", "previous").string();
        folder.Write("layout.trk3.000", "old 0");
        folder.Write("layout.trk3.001", "old 1");
        ProgramSettings.Backups = c.backups;
        OpenLayoutBytes();
        doc_->SetModifiedFlag();

        ASSERT_TRUE(doc_->SaveLayout(layout));

        EXPECT_EQ(host_.ProgressTitle(), "Load layout: layout.trk3");
        EXPECT_EQ(doc_->GetPathName(), layout);
        EXPECT_FALSE(doc_->IsModified());
        const std::string saved = ReadWholeFile(layout);
        EXPECT_EQ(saved, LayoutBytes().Bytes());
        for (int number = 0; number < 3; ++number)
        {
            // Entry 0 stands for the layout itself, which is checked above against the real bytes,
            // so backup n is at n + 1.
            const std::string expected = c.after[number + 1];
            const std::filesystem::path backup = BackupPath(layout, number);
            EXPECT_EQ(std::filesystem::exists(backup), !expected.empty()) << backup;
            if (!expected.empty())
            {
                EXPECT_EQ(ReadWholeFile(backup), expected) << backup;
            }
        }
    }
}

TEST_F(DocumentSaveTest, FailedSaveLeavesTheFileAndItsBackups)
{
    const std::string layout = folder_.Write("layout.trk3", "previous").string();
    folder_.Write("layout.trk3.000", "old 0");
    OpenLayoutBytes();
    // No pointer is kept: the frame is given the document in its constructor, and the save reaches
    // it from there.
    new UnwritableLeverFrame(doc_.get());
    // Taken after the set-up, so that a partly written file left by the failed save would show as
    // a difference.
    const std::vector<std::string> before = FolderContents(folder_.Path());
    host_.Clear();

    EXPECT_FALSE(doc_->SaveLayout(layout));

    EXPECT_NE(host_.LastMessage().text.find("No space left on device"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(layout), "previous");
    EXPECT_EQ(ReadWholeFile(layout + ".000"), "old 0");
    EXPECT_EQ(FolderContents(folder_.Path()), before);
    // A failed save must not rebind the document or count as saved: with the modified flag
    // cleared, closing would ask nothing and the changes would be lost. Suspension and the
    // progress display have to end on this path too.
    EXPECT_NE(doc_->GetPathName(), layout);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_FALSE(doc_->IsSuspended());
    EXPECT_FALSE(host_.ProgressShown());
}

// Lever frames and panel elements are kept: a layout that holds them is
// saved without a question and keeps every one of them.
TEST_F(DocumentSaveTest, KeepsLeverFramesAndPanelsWithoutAsking)
{
    LayoutBytes layout;
    layout.levers = 2;
    layout.panelLabels = 1;
    const std::string source = folder_.Write("source.trk3", layout.Bytes()).string();
    ASSERT_TRUE(doc_->OpenLayout(source));
    host_.Clear();

    EXPECT_TRUE(doc_->SaveLayout(source));

    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_EQ(ReadWholeFile(source), layout.Bytes());
}

TEST_F(DocumentSaveTest, RefusesToSaveUnderADifferentialName)
{
    // The second spelling shows that the ending is compared without regard to case.
    for (const char* name : {"changes.trkd", "changes.TrKd"})
    {
        SCOPED_TRACE(name);
        const std::string delta = folder_.Write(name, "differences").string();
        host_.Clear();

        EXPECT_FALSE(doc_->SaveLayout(delta));

        EXPECT_NE(host_.LastMessage().text.find(".trkd"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(delta), "differences");
        EXPECT_EQ(doc_->GetPathName(), "");
    }
}

TEST_F(DocumentSaveTest, FileThatCannotBeOpenedLeavesTheLayout)
{
    OpenLayoutBytes();
    const std::string opened = doc_->GetPathName();
    host_.Clear();

    EXPECT_FALSE(doc_->OpenLayout((folder_.Path() / "missing.trk3").string()));

    EXPECT_EQ(host_.LastMessage().icon, platform::MessageIcon::Error);
    // The path and readme are still those of the layout opened before, so a failed open must not
    // clear the document first.
    EXPECT_EQ(doc_->GetPathName(), opened);
    EXPECT_EQ(doc_->GetReadme(), LayoutBytes().readme);
}

TEST_F(DocumentSaveTest, AutosaveGoesBesideTheLayoutOrToTheProgramFolder)
{
    // Ten minutes is longer than the autosave interval. A document without a path writes to the
    // program folder; once saved, it writes beside its layout, adding .auto to the name.
    clock_.AdvanceMilliseconds(10 * Minute);
    doc_->AutoSave();
    const std::string unsaved = (programFolder_ / "autosave.trk3").string();
    EXPECT_EQ(Setting(), unsaved);
    EXPECT_TRUE(std::filesystem::exists(unsaved));

    const std::string layout = (folder_.Path() / "layout.trk3").string();
    ASSERT_TRUE(doc_->SaveLayout(layout));
    // The interval runs from the last autosave, so the clock has to move on again.
    clock_.AdvanceMilliseconds(10 * Minute);
    doc_->AutoSave();
    EXPECT_EQ(Setting(), layout + ".auto");
    ASSERT_TRUE(std::filesystem::exists(layout + ".auto"));

    // The autosave is a layout of its own, which a store with the autosave
    // flag set leaves in place.
    auto copy = cTrackDoc::MakeTemporary();
    EXPECT_TRUE(copy->LoadFromFile(layout + ".auto"));
    platform::Archive archive = platform::Archive::StoreToMemory();
    // With the flag set, storing must not do what a real save does, which is to delete the
    // autosave and empty the setting.
    doc_->SerializeLayout(archive, true);
    EXPECT_EQ(Setting(), layout + ".auto");
    EXPECT_TRUE(std::filesystem::exists(layout + ".auto"));
}

TEST_F(DocumentSaveTest, AutosaveWritesOnlyOncePerInterval)
{
    const std::string autosave = (programFolder_ / "autosave.trk3").string();
    struct Step
    {
        std::uint32_t advance;
        bool written;
    };
    // The document was made at 1000 s of run time.
    const Step steps[] = {{100 * 1000, false}, {201 * 1000, true}, {100 * 1000, false}, {201 * 1000, true}};
    // The clock reads 1100, 1301, 1401 and 1602 s. The second step comes 301 s after the document
    // was made and the fourth 301 s after the last write; the other two come only 100 s after, so
    // a write starts the interval anew.
    for (const Step& step : steps)
    {
        clock_.AdvanceMilliseconds(step.advance);
        // Removed before the call, so a file found afterwards was written in this step.
        std::filesystem::remove(autosave);
        doc_->AutoSave();
        EXPECT_EQ(std::filesystem::exists(autosave), step.written) << clock_.TickCount();
    }
}

TEST_F(DocumentSaveTest, ForcedAutosaveWaitsForTheSystemToHaveRun)
{
    const std::string autosave = (programFolder_ / "autosave.trk3").string();
    // The run time must exceed 300 s: at 300 nothing is written, at 301 the file is there. The
    // clock is set outright because the fixture has already put it at 1000 s.
    for (const auto& [runTime, written] : {std::pair{300u, false}, std::pair{301u, true}})
    {
        SCOPED_TRACE(runTime);
        clock_.SetTickCount(runTime * 1000);
        std::filesystem::remove(autosave);
        doc_->ForceAutoSave();
        EXPECT_EQ(std::filesystem::exists(autosave), written);
    }
}

TEST_F(DocumentSaveTest, SaveDeletesTheAutosaveItSupersedes)
{
    struct Case
    {
        const char* autosave;
        bool deleted;
    };
    // Only what autosaves write is ever deleted.
    for (const Case& c : {Case{"layout.trk3.auto", true}, Case{"notes.txt", false}})
    {
        SCOPED_TRACE(c.autosave);
        const std::string autosave = folder_.Write(c.autosave, "autosaved").string();
        // The document has made no autosave itself; the save acts on the path it finds in the
        // setting.
        platform::ProgramSettingsStore().SetString("autosave", "autosave", autosave);

        ASSERT_TRUE(doc_->SaveLayout((folder_.Path() / "layout.trk3").string()));

        // The setting is emptied in both cases; only what happens to the file depends on its name.
        EXPECT_EQ(Setting(), "");
        EXPECT_EQ(std::filesystem::exists(autosave), !c.deleted);
    }
}

// The autosave is there to recover what the program took with it when it
// ended without the layout being closed. Closing the layout settles its
// changes, and the autosave then goes; a cancelled close leaves it.
TEST_F(DocumentSaveTest, ClosingTheLayoutTakesItsAutosaveWithIt)
{
    struct Case
    {
        const char* name;
        bool modified;
        std::optional<platform::MessageAnswer> answer; // none: nothing is asked
        bool asked; // else the program ends without asking, as a forced close does
        bool kept;
        // Whether the setting still names the autosave afterwards.
        bool offered;
    };
    const Case cases[] = {
        {"nothing changed", false, std::nullopt, true, false, false},
        {"changes saved", true, platform::MessageAnswer::Yes, true, false, false},
        {"changes thrown away", true, platform::MessageAnswer::No, true, false, false},
        {"closing cancelled", true, platform::MessageAnswer::Cancel, true, true, true},
        {"program ends unasked", true, std::nullopt, false, true, false},
    };
    const std::string layout = (folder_.Path() / "layout.trk3").string();
    const std::string autosave = layout + ".auto";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Binds the document to the layout, so the autosave goes beside it and the question names
        // layout.trk3. The modified flag is set only afterwards, because a save clears it.
        ASSERT_TRUE(doc_->SaveLayout(layout));
        doc_->SetModifiedFlag(c.modified);
        clock_.AdvanceMilliseconds(10 * Minute);
        // Writes even when nothing has changed, which the first case depends on.
        doc_->AutoSave();
        ASSERT_TRUE(std::filesystem::exists(autosave));
        if (c.answer)
            host_.ExpectMessage("Save changes to layout.trk3?", *c.answer);

        // Replacing the document destroys the old one without a question. The autosave file then
        // stays, but the setting no longer names it.
        if (c.asked)
            doc_->SaveModified();
        else
            doc_ = std::make_unique<cTrackDoc>();

        EXPECT_EQ(std::filesystem::exists(autosave), c.kept);
        EXPECT_EQ(Setting(), c.offered ? autosave : "");
        EXPECT_TRUE(std::filesystem::exists(layout));
        // A file kept by this round would otherwise pass for the autosave of the next.
        std::filesystem::remove(autosave);
    }
}

// An autosave the last run left behind waits for the question at the first
// show; asking about the open layout's changes before that leaves it alone.
TEST_F(DocumentSaveTest, ClosingLeavesAnAutosaveTheDocumentDidNotWrite)
{
    const std::string earlier = folder_.Write("earlier.trk3.auto", "autosaved").string();
    platform::ProgramSettingsStore().SetString("autosave", "autosave", earlier);

    // The document is unmodified, so nothing is asked. Closing spares an autosave the document did
    // not write, whereas a save deletes one that the setting names.
    EXPECT_TRUE(doc_->SaveModified());

    EXPECT_TRUE(std::filesystem::exists(earlier));
    EXPECT_EQ(Setting(), earlier);
}

// A name the file system holds in characters Windows-1252 lacks ("鉄道")
// shows as it is in every box that names a file, not as "??"; the folder
// named in Latin letters shows as it is too.
TEST_F(DocumentSaveTest, BoxesShowFileNamesAsTheFileSystemHasThem)
{
    // Given as escaped bytes, so the names do not depend on the encoding the source is read in.
    const std::string folderName = "r\xC3\xA9seaux \xE9\x89\x84\xE9\x81\x93";
    const std::string fileName = "\xE9\x89\x84\xE9\x81\x93.trk3";
    const std::filesystem::path folder = folder_.Path() / folderName;
    std::filesystem::create_directory(folder);
    const std::string layout = (folder / fileName).string();
    folder_.Write(folderName + "/" + fileName, LayoutBytes().Bytes());
    const std::string damaged = folder_.Write(folderName + "/damaged " + fileName, "not a layout").string();
    const std::string missing = (folder / ("missing " + fileName)).string();
    // The folder in between is not created, so a save to this path has to fail.
    const std::string unwritable = (folder / "no folder" / fileName).string();

    struct Case
    {
        const char* kind;
        // Called within the test, while the paths it captures by reference are still alive.
        std::function<void()> run;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"save question",
         [&]
         {
             ASSERT_TRUE(doc_->OpenLayout(layout));
             doc_->SetModifiedFlag(true);
             host_.ExpectMessage("Save changes to ", platform::MessageAnswer::Cancel);
             EXPECT_FALSE(doc_->SaveModified());
             // Leaves the document unmodified, so that no save question can come ahead of the
             // message the next case looks for.
             doc_->SetModifiedFlag(false);
         },
         "Save changes to " + fileName + "?"},
        {"missing file", [&] { EXPECT_FALSE(doc_->OpenLayout(missing)); }, missing},
        {"damaged file at start-up",
         [&] { EXPECT_FALSE(doc_->OpenLayout(damaged, cTrackDoc::AfterFailedOpen::ProgramEnds)); }, damaged},
        {"failed save", [&] { EXPECT_FALSE(doc_->SaveLayout(unwritable)); }, unwritable},
    };
    for (const Case& c : cases)
    {
        host_.Clear();
        c.run();
        const std::vector<platform::RecordedMessage> messages = host_.RecordedMessages();
        ASSERT_FALSE(messages.empty()) << c.kind;
        EXPECT_NE(messages.front().shown.find(c.named), std::string::npos)
            << c.kind << ": " << messages.front().shown;
    }
}

TEST_F(DocumentSaveTest, AsksBeforeChangesAreLost)
{
    struct Case
    {
        const char* name;
        bool modified;
        std::optional<platform::MessageAnswer> answer;
        // Two levels: an empty outer value queues nothing for the picker, an empty inner one has
        // the picker cancelled, and a string is the file chosen.
        std::optional<std::optional<std::string>> picked;
        bool result;
        bool saved;
    };
    const std::string picked = (folder_.Path() / "picked.trk3").string();
    const Case cases[] = {
        {"unchanged", false, std::nullopt, std::nullopt, true, false},
        {"no", true, platform::MessageAnswer::No, std::nullopt, true, false},
        {"cancel", true, platform::MessageAnswer::Cancel, std::nullopt, false, false},
        {"yes, picker cancelled", true, platform::MessageAnswer::Yes, std::optional<std::string>(), false,
         false},
        // Last: the document is then bound to the file.
        {"yes, file picked", true, platform::MessageAnswer::Yes, std::optional<std::string>(picked), true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(picked);
        doc_->SetModifiedFlag(c.modified);
        if (c.answer)
            host_.ExpectMessage("Save changes to Untitled?", *c.answer);
        if (c.picked)
            host_.QueueSaveFile(*c.picked);

        // False tells the caller to stop, because the question or the picker was cancelled and the
        // changes are still unsaved.
        EXPECT_EQ(doc_->SaveModified(), c.result);

        EXPECT_EQ(std::filesystem::exists(picked), c.saved);
    }
}

// A script's Load and ClearAll replace the layout as File > Open and
// File > New do: they ask about changes first, and leave the document bound
// to the file loaded, or to none, never to the person's own file.
TEST_F(DocumentSaveTest, ScriptLoadAndClearAskFirstAndBindTheDocumentAsOpenAndNewDo)
{
    LayoutBytes other;
    other.readme = "<p>Other</p>";
    const std::string otherPath = folder_.Write("other.trk3", other.Bytes()).string();
    struct Case
    {
        const char* name;
        LayoutCommandQueue::Kind kind;
        platform::MessageAnswer answer;
        bool replaced;
        std::string pathAfter;
        std::string readmeAfter;
    };
    const std::string mine = (folder_.Path() / "source.trk3").string();
    const Case cases[] = {
        {"load, cancelled", LayoutCommandQueue::Kind::Load, platform::MessageAnswer::Cancel, false, mine,
         LayoutBytes().readme},
        {"load, changes dropped", LayoutCommandQueue::Kind::Load, platform::MessageAnswer::No, true,
         otherPath, other.readme},
        {"clear, cancelled", LayoutCommandQueue::Kind::Clear, platform::MessageAnswer::Cancel, false, mine,
         LayoutBytes().readme},
        {"clear, changes dropped", LayoutCommandQueue::Kind::Clear, platform::MessageAnswer::No, true, "",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opened afresh, because a command carried out in the round before has replaced the
        // layout.
        OpenLayoutBytes();
        doc_->SetModifiedFlag(true);
        host_.Clear();
        host_.ExpectMessage("Save changes to source.trk3?", c.answer);
        ClearScriptOutput();

        // The command is queued first and carried out by the next call. Only Load needs a path, so
        // Clear passes an empty one.
        doc_->GetLayoutCommands().Push({c.kind, c.kind == LayoutCommandQueue::Kind::Load ? otherPath : ""});
        doc_->RunQueuedLayoutCommands();

        EXPECT_EQ(host_.Messages().size(), 1u);
        EXPECT_EQ(doc_->GetPathName(), c.pathAfter);
        EXPECT_EQ(doc_->GetReadme(), c.readmeAfter);
        // A cancelled command leaves the changes pending, while a replaced layout starts
        // unmodified.
        EXPECT_EQ(doc_->IsModified(), !c.replaced);
        // The script learns that its command was not carried out.
        EXPECT_EQ(ProgramScriptOutput().Text().empty(), c.replaced);
    }
    ClearScriptOutput();
}

// While the simulation is paused no step would run what a script asked for:
// a script run from "Run Script" or a macro replaces the layout before the
// command returns, asking first as File > Open does.
TEST_F(DocumentSaveTest, AScriptRunWhileThePausedLayoutShowsLoadsAtOnce)
{
    LayoutBytes other;
    other.readme = "<p>Other</p>";
    const std::string otherPath = folder_.Write("other.trk3", other.Bytes()).string();
    const std::string load = "Document.Load(\"" + otherPath + "\");\n";
    const std::string file = folder_.Write("load.cpp", "Init()\n{\n" + load + "}\n").string();
    for (const bool macro : {false, true})
    {
        SCOPED_TRACE(macro ? "macro" : "script file");
        OpenLayoutBytes();
        // The same Load call stands either in a macro of the document's own script or in the Init
        // of a script file.
        if (macro)
            doc_->SetDocumentScript("Macro_Swap()\n{\n" + load + "}\n");
        doc_->SetModifiedFlag(true);
        host_.Clear();
        host_.ExpectMessage("Save changes to source.trk3?", platform::MessageAnswer::No);

        doc_->LoadScriptFile(macro ? "\\doc\\Macro_Swap()" : file);

        EXPECT_EQ(host_.Messages().size(), 1u);
        EXPECT_EQ(doc_->GetPathName(), otherPath);
        EXPECT_EQ(doc_->GetReadme(), other.readme);
        // RunQueuedLayoutCommands is not called here, unlike in the test before, so LoadScriptFile
        // itself has to empty the queue.
        EXPECT_TRUE(doc_->GetLayoutCommands().Empty());
    }
}

TEST_F(DocumentSaveTest, DocumentScriptIsMadeFromItsText)
{
    // Borrowed pointers: the maker hands its scripts over, so these are good only while the
    // document keeps them.
    std::vector<const RecordingScript*> made;
    doc_->SetScriptMaker(
        [&made](const std::string& name)
        {
            auto script = std::make_unique<RecordingScript>(name);
            made.push_back(script.get());
            return script;
        });

    doc_->SetDocumentScript("int x;");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(doc_->GetDocumentScript(), made[0]);
    EXPECT_EQ(made[0]->GetName(), "Document");
    EXPECT_EQ(made[0]->GetDocument(), doc_.get());
    EXPECT_EQ(made[0]->GetLoadedTexts(), std::vector<std::string>{"int x;"});
    EXPECT_EQ(doc_->GetDocumentScriptText(), "int x;");

    // The script already made runs the macro, and is given the name with its prefix.
    doc_->LoadScriptFile("\\doc\\Tidy");
    EXPECT_EQ(made[0]->GetMacroRuns(), std::vector<std::string>{"\\doc\\Tidy"});

    // An empty text drops the script instead of making one without content, so made[0] must not be
    // read from here on.
    doc_->SetDocumentScript("");
    EXPECT_EQ(doc_->GetDocumentScript(), nullptr);
    EXPECT_EQ(doc_->GetDocumentScriptText(), "");
}

} // namespace
