/*
 * Checks the library window against a small scenery library written to a test folder: which models
 * the tree lists, what a choice shows, where the pane goes for a given window size and what OK
 * hands back. The fixture writes its model files first, loads the index from them and only then
 * makes the window; a test that needs further models writes them, rebuilds the index and makes a
 * window of its own. Choices go through Choose with a name, for a model and a folder alike, and
 * the results are read back from the window's fields and child controls.
 */
#include "trains/gui/StockLibraryDialog.h"

#include "library/LibraryIndex.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/WxText.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/glcanvas.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Every item text of the tree, depth first.
void Collect(wxTreeCtrl& tree, const wxTreeItemId& parent, std::vector<std::string>& texts)
{
    // wxWidgets keeps its place among the siblings in the cookie, so the same one goes from
    // GetFirstChild to GetNextChild. The recursive call has a cookie of its own and leaves this
    // walk alone.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
    {
        // A parent goes in before its children, so a folder's name comes just ahead of the models
        // in it. The text of the item first passed in is not added.
        texts.push_back(platform::FromWx(tree.GetItemText(child)));
        Collect(tree, child, texts);
    }
}

// A scenery library with a model in the root folder and two in a folder,
// one of them laid along the track.
class StockLibraryDialogTest : public LibraryFixture
{
protected:
    StockLibraryDialogTest()
    {
        folder_.Write("Scenery/loose.stc", "name Loose\n");
        // The word "linear" marks the model laid along the track, the one whose choice shows the
        // picture.
        folder_.Write("Scenery/Lineside/fence.stc", "name Fence\ndescription Post and rail\nlinear\n");
        folder_.Write("Scenery/Lineside/hut.stc", "name Hut\ndescription Platelayers' hut\n");
        SceneryIndex.Load();
        dialogWindow_ = std::make_unique<dStockModal>(nullptr, LibraryKind::Scenery, nullptr);
    }

    // Deleted with the fixture by the smart pointer; the windows that tests make with new go
    // through Destroy instead.
    std::unique_ptr<dStockModal> dialogWindow_;
};

TEST_F(StockLibraryDialogTest, OnlyModelsInFoldersAreListed)
{
    std::vector<std::string> texts;
    Collect(*dialogWindow_->GetTree(), dialogWindow_->GetTree()->GetRootItem(), texts);
    // "Loose" lies in the root folder and must not turn up.
    EXPECT_EQ(texts, (std::vector<std::string>{"Lineside", "Fence", "Hut"}));
    EXPECT_EQ(platform::FromWx(dialogWindow_->GetTitle()), "Scenery Library");
}

TEST_F(StockLibraryDialogTest, ALinearModelShowsItsPictureUntilAnotherIsChosen)
{
    // FindWindow returns a plain wxWindow, so the cast relies on this id belonging to a static
    // bitmap.
    auto* picture = static_cast<wxStaticBitmap*>(dialogWindow_->FindWindow(dStockBase::IdLinearPicture));
    dialogWindow_->Choose("Fence");
    EXPECT_TRUE(picture->IsShown());
    EXPECT_EQ(dialogWindow_->description, "Post and rail");
    dialogWindow_->Choose("Hut");
    EXPECT_FALSE(picture->IsShown());
    EXPECT_EQ(dialogWindow_->description, "Platelayers' hut");
    // Lineside is a folder: choosing it has to clear the description left by Hut.
    dialogWindow_->Choose("Lineside");
    EXPECT_FALSE(picture->IsShown());
    EXPECT_TRUE(dialogWindow_->description.empty());
}

TEST_F(StockLibraryDialogTest, ThePaneTakesThreeHundredPixelsOrTwoThirdsOfANarrowWindow)
{
    auto* window = new dStock(nullptr, LibraryKind::Stock, nullptr);
    EXPECT_EQ(platform::FromWx(window->GetTitle()), "Rolling Stock Library");
    struct Case
    {
        int width, height;
        // Left, top, width and height. At 400 wide, two thirds come to 266 and 400 - 266 - 10 puts
        // the left edge at 124; at 900 the width stops at 300 and 900 - 300 - 10 gives 590. The
        // height is the window's less 70, so 300 gives 230, and 60 taken as 100 gives 30.
        wxRect pane;
    } const cases[] = {
        {400, 300, {124, 50, 266, 230}},
        {900, 300, {590, 50, 300, 230}},
        // A height below 100 is laid out as 100.
        {900, 60, {590, 50, 300, 30}},
    };
    for (const Case& c : cases)
    {
        window->LayOut(c.width, c.height);
        EXPECT_EQ(window->GetPane()->Canvas()->GetRect(), c.pane) << c.width << " x " << c.height;
    }
    // Destroy puts off the deletion of a top-level window, so the events are pumped to let it
    // happen within the test.
    window->Destroy();
    platform::PumpEvents();
}

// A description longer than the pane is wide is shown whole on the lines it
// needs, with the credit and the pane below it; one too long for three
// lines ends in "..." there and is whole in the tip. A folder, or a line of
// its own, puts the pane back where it was.
TEST_F(StockLibraryDialogTest, ADescriptionTakesTheLinesItNeedsAboveThePane)
{
    // A single ampersand marks a mnemonic in a wxWidgets label, so this text also checks that one
    // in a description comes through.
    const std::string wagon = "Four-wheel open goods wagon with plank sides, & a sheet rail";
    std::string essay;
    for (int i = 0; i < 12; ++i)
        essay += "A very long description of a model, sentence after sentence. ";
    folder_.Write("Scenery/Lineside/wagon.stc", "name Wagon\ndescription " + wagon + "\ncredit Us\n");
    folder_.Write("Scenery/Lineside/essay.stc", "name Essay\ndescription " + essay + "\n");
    // The fixture has already loaded the index, so it is built again to take in the two new models
    // before the window is made.
    SceneryIndex.Rebuild();
    auto* dialog = new dStock(nullptr, LibraryKind::Scenery, nullptr);
    dialog->SetClientSize(520, 320);
    dialog->LayOut(520, 320);
    auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(dPickDialog::IdDescription));
    auto* credit = dynamic_cast<wxStaticText*>(dialog->FindWindow(dPickDialog::IdCredit));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(credit, nullptr);
    // Splits the label at its line breaks. The added "\n" closes the last line, so an empty label
    // gives one empty line rather than none.
    const auto lines = [text]
    {
        std::vector<std::string> split;
        std::string line;
        for (const char c : platform::FromWx(text->GetLabelText()) + "\n")
        {
            if (c != '\n')
                line += c;
            else
                split.push_back(std::exchange(line, {}));
        }
        return split;
    };
    const auto pane = [dialog] { return dialog->GetPane()->Canvas()->GetRect(); };
    // The pane's place before a choice, with which the later layouts are compared.
    const wxRect single = pane();

    dialog->Choose("Wagon");
    const std::vector<std::string> shown = lines();
    ASSERT_EQ(shown.size(), 2u) << platform::FromWx(text->GetLabelText());
    // The break takes the place of one space between words, so joining the lines with a space
    // gives the whole text back.
    EXPECT_EQ(shown[0] + " " + shown[1], wagon);
    for (const std::string& line : shown)
        EXPECT_LE(text->GetTextExtent(platform::ToWx(line)).x, text->GetSize().x) << line;
    EXPECT_GE(credit->GetPosition().y, text->GetRect().GetBottom());
    EXPECT_GT(pane().y, credit->GetRect().GetBottom());
    // The pane gives up height at its top only; its bottom and left edges stay put.
    EXPECT_EQ(pane().GetBottom(), single.GetBottom());
    EXPECT_EQ(pane().x, single.x);

    dialog->Choose("Essay");
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_TRUE(wxString(platform::ToWx(lines().back())).EndsWith(wxString::FromUTF8("\u2026")) ||
                wxString(platform::ToWx(lines().back())).EndsWith("..."))
        << lines().back();
    EXPECT_EQ(platform::FromWx(text->GetToolTipText()), essay);

    dialog->Choose("Lineside");
    EXPECT_EQ(lines(), (std::vector<std::string>{""})) << "a folder shows no text";
    EXPECT_EQ(pane(), single);
    // The long text comes first again, so that Hut has a lowered pane to bring back; after the
    // folder it would already be in place.
    dialog->Choose("Essay");
    dialog->Choose("Hut");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Platelayers' hut"}));
    EXPECT_EQ(pane(), single);
    dialog->Destroy();
    platform::PumpEvents();
}

TEST_F(StockLibraryDialogTest, OkEndsTheModalWindowWithTheChoice)
{
    // The driver has to exist before RunModal, which does not return until the window closes; its
    // handler chooses and presses OK while the modal loop runs.
    const platform::ScopedModalDriver driver(
        [this](wxDialog& dialog)
        {
            dialogWindow_->Choose("Hut");
            return platform::PressButton(dialog, wxID_OK);
        });
    EXPECT_EQ(platform::RunModal(*dialogWindow_), wxID_OK);
    EXPECT_EQ(dialogWindow_->currentName, "Hut");
}

} // namespace
