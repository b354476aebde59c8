/*
 * Checks the two hosts behind the free message functions: a headless one that answers without a
 * user, and a scripted one that replays prepared answers and records what it is shown. The current
 * host is state shared by the whole process, so each test leaves the previous one in place, by
 * hand or through the scripted host's scope. The last test captures gtest failures to prove that
 * the scripted host reports misuse as a test failure.
 */
#include "platform/core/Host.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace platform
{
namespace
{

TEST(HeadlessHostTest, DeclinesEveryQuestionAndWritesTheTextToStandardError)
{
    // Null selects the headless host whatever was installed before; the returned pointer is kept
    // to be put back at the end.
    Host* previous = SetCurrentHost(nullptr);
    Host& host = CurrentHost();

    // Cancel is the answer wherever it is offered, otherwise No; Ok comes back only when it is the
    // sole button.
    const std::pair<MessageButtons, MessageAnswer> cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
    };
    for (const auto& [buttons, safest] : cases)
    {
        // gtest allows one capture of stderr at a time, so each must be fetched, which also ends
        // it, before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(host.ShowMessage("Overwrite the layout?", "Vireon", buttons, MessageIcon::Question),
                  safest);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Vireon: Overwrite the layout?\n");
    }

    testing::internal::CaptureStderr();
    host.SetStatusText(1, "Loading");
    host.ShowProgress("Building index");
    host.AddProgressLine("track.mdl");
    host.HideProgress();
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Loading"), std::string::npos);
    EXPECT_NE(shown.find("Building index"), std::string::npos);
    EXPECT_NE(shown.find("track.mdl"), std::string::npos);

    EXPECT_EQ(host.ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(host.ChooseSaveFile({}), std::nullopt);
    EXPECT_EQ(host.ChooseFolder("Library", "/"), std::nullopt);

    host.SetClipboardText("0.5 1.25");
    EXPECT_EQ(host.GetClipboardText(), "0.5 1.25");

    SetCurrentHost(previous);
}

TEST(ScriptedHostTest, InstallsItselfAndPutsThePreviousHostBack)
{
    // Each scripted host puts back the one it replaced, so they must be destroyed in reverse order
    // of construction. The nested blocks guarantee that.
    Host& headless = CurrentHost();
    {
        ScriptedHost outer;
        {
            ScriptedHost inner;
            EXPECT_EQ(&CurrentHost(), &inner);
        }
        EXPECT_EQ(&CurrentHost(), &outer);
    }
    EXPECT_EQ(&CurrentHost(), &headless);
}

TEST(ScriptedHostTest, AnswersInTheQueuedOrderAndRecordsWhatWasShown)
{
    ScriptedHost host;
    // The expected text may be shorter than the question it matches, and an expectation without
    // text accepts whatever question comes next.
    host.ExpectMessage("Save the changes", MessageAnswer::No);
    host.ExpectMessage(MessageAnswer::Yes);
    host.QueueOpenFile("/layouts/Harbour.trk3");
    // An empty optional stands for a picker the user cancelled.
    host.QueueFolder(std::nullopt);

    // The caption is set apart from the message and recorded with each one, so the first message
    // keeps its caption after this changes.
    SetMessageCaption("Modelsmithy");
    EXPECT_EQ(ShowMessage("Save the changes to Harbour?", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::No);
    SetMessageCaption("Vireon");
    // A message with only an Ok button uses up no queued answer: the Yes queued above is still
    // there for the delete question.
    EXPECT_EQ(ShowMessage("Model not found", MessageButtons::Ok, MessageIcon::Warning), MessageAnswer::Ok);
    EXPECT_EQ(ShowMessage("Delete 3 objects?", MessageButtons::YesNo), MessageAnswer::Yes);

    FileDialogRequest request;
    request.title = "Open layout";
    request.filter = "Layouts (*.trk3)|*.trk3";
    EXPECT_EQ(host.ChooseOpenFile(request), "/layouts/Harbour.trk3");
    EXPECT_EQ(host.ChooseFolder("Library folder", "/lib"), std::nullopt);

    host.SetStatusText(0, "Ready");
    host.SetStatusText(0, "12 trains");
    host.ShowProgress("Indexing");
    host.AddProgressLine("a.mdl");
    host.AddProgressLine("b.mdl");
    host.Beep();

    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Save the changes to Harbour?", "Model not found",
                                                         "Delete 3 objects?"}));
    const RecordedMessage first = host.RecordedMessages().front();
    EXPECT_EQ(first.caption, "Modelsmithy");
    EXPECT_EQ(first.buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(first.icon, MessageIcon::Question);
    EXPECT_EQ(host.LastMessage().caption, "Vireon");
    EXPECT_EQ(host.StatusTexts(0), (std::vector<std::string>{"Ready", "12 trains"}));
    EXPECT_TRUE(host.StatusTexts(1).empty());
    EXPECT_EQ(host.ProgressTitle(), "Indexing");
    EXPECT_EQ(host.ProgressLines(), (std::vector<std::string>{"a.mdl", "b.mdl"}));
    EXPECT_TRUE(host.ProgressShown());
    host.HideProgress();
    EXPECT_FALSE(host.ProgressShown());
    // Pickers of different kinds share one list in call order, so the kind tells them apart.
    ASSERT_EQ(host.Pickers().size(), 2u);
    EXPECT_EQ(host.Pickers()[0].request.filter, "Layouts (*.trk3)|*.trk3");
    EXPECT_EQ(host.Pickers()[1].kind, PickerKind::Folder);
    EXPECT_EQ(host.Beeps(), 1);

    host.Clear();
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(host.ProgressLines().empty());
}

TEST(ScriptedHostTest, FailsTheTestForAnUnexpectedQuestionOrAnUnusedAnswer)
{
    // The macro demands exactly one non-fatal failure containing the text. The comparison inside
    // must therefore pass: an unexpected yes/no question is answered No, and the host's own report
    // is the single failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host;
            EXPECT_EQ(ShowMessage("Delete the layout?", MessageButtons::YesNo), MessageAnswer::No);
        },
        "Unexpected question: \"Delete the layout?\"");
    // The unused answer is noticed when the host is destroyed, so the host has to live and die
    // inside the macro's statement.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedHost host;
            host.QueueSaveFile("/tmp/a.trk3");
        },
        "save-file answer \"/tmp/a.trk3\"");
}

} // namespace
} // namespace platform
