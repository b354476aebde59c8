/*
 * Checks the two modal boxes that save and merge a differential between layouts. The document's
 * commands open a box and come back once it is closed, so each test first sets up a
 * ScopedModalDriver whose callback plays the user: it presses buttons or keys and returns the
 * button that ends the box. The file pickers take their answers from the queues in host_, which
 * must be filled before the command runs. Results are then read from the document, the disk and
 * the list of recorded pickers.
 */
#include "app/gui/DifferentialDialogs.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace
{

// The id must belong to a text control of this dialog, as neither a missing window nor another
// control type is checked for.
wxTextCtrl& DeltaPathField(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

// ProgramBuild and LayoutFileVersion are globals, so the destructor puts them back for the next
// test. Members go in reverse order: the document first, while the host and the folder still
// exist.
class DifferentialDialogsTest : public ::testing::Test
{
protected:
    DifferentialDialogsTest() { ProgramBuild = 500; }
    ~DifferentialDialogsTest() override
    {
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
    }

    TemporaryFolder folder_;
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

// A differential file that adds a node at (1200, 1300).
std::string WriteDifferential(const std::filesystem::path& folder)
{
    const std::string differential = (folder / "change.trkd").string();
    platform::ZipWriter zip(differential);
    zip.AddBytes("change.trkd.xml",
                 "<VireonDiff>\n<Node x=\"1200.00\" y=\"1300.00\" z=\"2.00\">\n</Node>\n</VireonDiff>\n", 0);
    zip.Close();
    return differential;
}

TEST_F(DifferentialDialogsTest, SaveOffersTheLastReferenceAndWritesAgainstTheOneChosen)
{
    auto* node = new cNode(document_.get(), 1000.0f, 1000.0f);
    document_->GetCell(1000.0f, 1000.0f, true)->AddNode(node);
    const std::string reference = (folder_.Path() / "base.trk3").string();
    ASSERT_TRUE(document_->SaveLayout(reference));
    const std::string differential = (folder_.Path() / "change.trkd").string();

    std::string offered = "(not shown)";
    int enterPresses = wxID_NONE;
    const auto run = [&](int button)
    {
        // The driver must live until OnSaveDifferential returns, because the box runs inside that
        // call.
        const platform::ScopedModalDriver driver(
            [&offered, &enterPresses, button](wxDialog& running)
            {
                // Read before the browse buttons are pressed, so this is what the box offered by
                // itself and not what a picker filled in.
                offered = DeltaPathField(running, dSaveDelta::IdReference).GetValue().utf8_string();
                enterPresses = running.GetDefaultItem() != nullptr ? running.GetDefaultItem()->GetId() : wxID_NONE;
                platform::PressButton(running, dSaveDelta::IdBrowseReference);
                platform::PressButton(running, dSaveDelta::IdBrowseDifferential);
                return platform::PressButton(running, button);
            });
        document_->OnSaveDifferential();
    };

    // Both files are chosen in this round, yet Cancel must neither keep the reference nor write
    // the differential.
    host_.QueueOpenFile(reference);
    host_.QueueSaveFile(differential);
    run(wxID_CANCEL);
    EXPECT_EQ(offered, "");
    EXPECT_EQ(document_->GetReferenceLayoutPath(), "");
    EXPECT_FALSE(std::filesystem::exists(differential));

    // Drops the pickers recorded in the cancelled round; otherwise four would be counted below
    // instead of two.
    host_.Clear();
    host_.QueueOpenFile(reference);
    host_.QueueSaveFile(differential);
    run(wxID_OK);
    EXPECT_EQ(document_->GetReferenceLayoutPath(), reference);
    EXPECT_TRUE(std::filesystem::exists(differential));
    EXPECT_EQ(enterPresses, wxID_OK) << "Enter does not press Save";
    const std::vector<platform::RecordedPicker> pickers = host_.Pickers();
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_EQ(pickers[0].kind, platform::PickerKind::OpenFile);
    EXPECT_EQ(pickers[0].request.title, "Compare layout with:");
    EXPECT_EQ(pickers[0].request.defaultExtension, "trk3");
    EXPECT_EQ(pickers[1].kind, platform::PickerKind::SaveFile);
    EXPECT_EQ(pickers[1].request.title, "Save differential as:");
    EXPECT_EQ(pickers[1].request.defaultExtension, "trkd");
    for (const platform::RecordedPicker& picker : pickers)
        EXPECT_EQ(picker.request.filter.rfind("Vireon Delta files", 0), 0u);

    // The next time the reference chosen last is offered.
    host_.QueueOpenFile(std::nullopt);
    // Empty answers stand for cancelled pickers, so the reference offered here can come from the
    // document alone.
    host_.QueueSaveFile(std::nullopt);
    run(wxID_CANCEL);
    EXPECT_EQ(offered, reference);
}

TEST_F(DifferentialDialogsTest, LoadMergesTheFileChosenAndCancelNothing)
{
    const std::string differential = WriteDifferential(folder_.Path());
    const auto run = [this](int button)
    {
        const platform::ScopedModalDriver driver(
            [button](wxDialog& running)
            {
                platform::PressButton(running, dLoadDelta::IdBrowse);
                return platform::PressButton(running, button);
            });
        document_->OnMergeDifferential();
    };

    // The same file is picked in both rounds, so the closing button alone decides whether the node
    // appears.
    host_.QueueOpenFile(differential);
    run(wxID_CANCEL);
    EXPECT_EQ(document_->FindNearestNode(1200.0f, 1300.0f, 0.5f), nullptr);

    host_.Clear();
    host_.QueueOpenFile(differential);
    run(wxID_OK);
    EXPECT_NE(document_->FindNearestNode(1200.0f, 1300.0f, 0.5f), nullptr);
    const std::vector<platform::RecordedPicker> pickers = host_.Pickers();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].request.title, "Merge Differential");
    EXPECT_EQ(pickers[0].request.defaultExtension, "trkd");
}

// Enter in the field presses "Load": the file typed there is merged and the
// box closes.
TEST_F(DifferentialDialogsTest, EnterInTheFieldLoadsTheFileTyped)
{
    // Key presses go to whichever window has the focus, so this test needs a display where nothing
    // else competes for it.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    const std::string differential = WriteDifferential(folder_.Path());
    bool typed = false;
    bool closed = false;
    {
        const platform::ScopedModalDriver driver(
            [&](wxDialog& running)
            {
                wxTextCtrl& field = DeltaPathField(running, dLoadDelta::IdDifferential);
                field.SetValue(wxString::FromUTF8(differential));
                field.SetFocus();
                // The key may be sent once the field really has the focus; sent earlier, Return
                // could go elsewhere.
                typed = platform::WaitFor([&field] { return wxWindow::FindFocus() == &field; });
                wxUIActionSimulator().Char(WXK_RETURN);
                closed = platform::WaitFor([&running] { return !running.IsModal(); });
                // Returning Cancel means that a merged node can come from the Enter key and not
                // from the driver's own answer.
                return wxID_CANCEL;
            });
        document_->OnMergeDifferential();
    }
    // Checked first, since without the focus the two results below would say nothing about Enter.
    ASSERT_TRUE(typed) << "the field never had the keys";
    EXPECT_TRUE(closed) << "Enter left the box open";
    EXPECT_NE(document_->FindNearestNode(1200.0f, 1300.0f, 0.5f), nullptr);
}

} // namespace
