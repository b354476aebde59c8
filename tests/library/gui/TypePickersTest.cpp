/*
 * Drives the dialogs for choosing an overhead line or track type as a user would and checks what
 * they show and return. The fixture fills the global overhead line list by hand, and the tests
 * that need track types add their own. Each test sets up a driver before it runs the dialog,
 * because the modal loop blocks until the driver answers with a button. The last test compares
 * real screen pixels and therefore runs on a private display.
 */
#include "library/gui/TypePickers.h"

#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "platform/gui/WxText.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <string>

namespace
{

// The tree item with that text, anywhere below `parent`.
wxTreeItemId Find(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text)
{
    // The cookie holds the position among the children of one parent, so each level of the
    // recursion needs its own. The search goes down into a child before its next sibling, and the
    // first match in that order wins. The parent itself is not compared.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
    {
        if (tree.GetItemText(child) == text)
            return child;
        if (const wxTreeItemId found = Find(tree, child, text); found.IsOk())
            return found;
    }
    return {};
}

wxTreeCtrl& Tree(wxDialog& dialog)
{
    // The cast and the dereference are unchecked: the dialog must have its tree under this id.
    return *static_cast<wxTreeCtrl*>(dialog.FindWindow(dPickDialog::IdTree));
}

bool Choose(wxDialog& dialog, const char* text)
{
    wxTreeCtrl& tree = Tree(dialog);
    const wxTreeItemId item = Find(tree, tree.GetRootItem(), text);
    if (!item.IsOk())
        return false;
    // Selecting from code sends the same change event as a click, so the picker has updated its
    // selection and texts by the time this returns.
    tree.SelectItem(item);
    return true;
}

// The colour a person sees at that point of the screen.
wxColour ShownAt(const wxPoint& at)
{
    // Grabs a single pixel. A failed grab gives the null colour, which equals no real one, so a
    // caller that is waiting simply tries again.
    const wxImage shown = platform::ImageOnScreen({at, wxSize(1, 1)});
    return shown.IsOk() ? wxColour(shown.GetRed(0, 0), shown.GetGreen(0, 0), shown.GetBlue(0, 0))
                        : wxNullColour;
}

std::string Label(wxDialog& dialog, int id)
{
    return platform::FromWx(dialog.FindWindow(id)->GetLabel());
}

// The overhead line list as a scan leaves it: from the head the main
// folder's marker, a wire, a sub-folder with another wire, the closing
// markers and "--none--".
class TypePickersTest : public ::testing::Test
{
protected:
    // The entries are added from last to first because each goes in at the head. The first dash
    // added closes the main folder and the second closes Light.
    TypePickersTest()
    {
        OhleTypeList.AddType("--none--");
        OhleTypeList.AddFolder("-");
        OhleTypeList.AddFolder("-");
        OhleTypeList.AddType("Tram Wire");
        OhleTypeList.AddFolder("\\Light");
        OhleTypeList.AddType("Heavy Wire");
        OhleTypeList.AddFolder("\\OHLE");
        cOHLEType* heavy = OhleTypeList.FindByName("Heavy Wire");
        heavy->SetDescription("Compound catenary");
        heavy->SetCredit("Starter library");
    }
    // Both lists are global and would carry their entries into the next test.
    ~TypePickersTest() override
    {
        OhleTypeList.Clear();
        TrackTypeList.Clear();
    }
};

TEST_F(TypePickersTest, AFolderIsChosenByNameWithoutTextsAndATypeShowsItsTexts)
{
    dOHLEType picker(nullptr, nullptr);
    picker.selection = "Tram Wire";
    // Starts with a text that no entry has, so an empty result shows that the label was really
    // read and found empty.
    std::string folderDescription = "unset";
    std::string chosenAfterFolder;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            EXPECT_FALSE(Find(Tree(dialog), Tree(dialog).GetRootItem(), "\\OHLE").IsOk())
                << "the walk starts after the list's first entry";
            EXPECT_TRUE(Choose(dialog, "Heavy Wire"));
            EXPECT_EQ(Label(dialog, dPickDialog::IdDescription), "Compound catenary");
            EXPECT_EQ(platform::FromWx(dialog.FindWindow(dPickDialog::IdDescription)->GetToolTipText()),
                      "Compound catenary")
                << "a text cut at its line's end is whole in its tip";
            EXPECT_EQ(Label(dialog, dPickDialog::IdCredit), "Starter library");
            EXPECT_TRUE(Choose(dialog, "\\Light"));
            // Copied at once, because the choices that follow overwrite the selection.
            chosenAfterFolder = picker.selection;
            folderDescription = Label(dialog, dPickDialog::IdDescription);
            EXPECT_TRUE(Choose(dialog, "--none--")) << "the top level goes on past the folder's end";
            // Goes back to the folder so that the dialog is closed with a folder chosen, after a
            // type with texts had been shown earlier.
            EXPECT_TRUE(Choose(dialog, "\\Light"));
            return platform::PressButton(dialog, wxID_OK);
        });
    ASSERT_EQ(platform::RunModal(picker), wxID_OK);
    EXPECT_EQ(chosenAfterFolder, "\\Light");
    EXPECT_EQ(folderDescription, "");
    EXPECT_EQ(picker.selection, "\\Light");
    EXPECT_TRUE(picker.description.empty());
}

TEST_F(TypePickersTest, ATrackPickerWithACaptionTakesItsButtonTexts)
{
    TrackTypeList.AddType("Main Line");
    TrackTypeList.AddFolder("\\Track");
    dTrackType picker(nullptr, nullptr);
    picker.caption = "Lay track with";
    picker.okText = "";
    picker.cancelText = "Close";
    std::string title, cancel;
    // Both start as the opposite of what is expected, so the test fails if the driver never runs.
    bool okEnabled = true, cancelEnabled = false;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            title = platform::FromWx(dialog.GetTitle());
            okEnabled = dialog.FindWindow(wxID_OK)->IsEnabled();
            cancel = Label(dialog, wxID_CANCEL);
            cancelEnabled = dialog.FindWindow(wxID_CANCEL)->IsEnabled();
            return platform::PressButton(dialog, wxID_CANCEL);
        });
    EXPECT_EQ(platform::RunModal(picker), wxID_CANCEL);
    EXPECT_EQ(title, "Lay track with");
    // An empty text for the OK button leaves it disabled, so this picker can only be closed with
    // the other one.
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(cancel, "Close");
    EXPECT_TRUE(cancelEnabled);
}

TEST_F(TypePickersTest, OpenedWithoutAViewThePaneShowsEmptyNotWhatLayBeneathIt)
{
    // On a display of its own: nothing else may lie over the pane.
    if (!platform::OnPrivateDisplay())
        return platform::RunOnPrivateDisplay(platform::PrivateDisplay::Bare);
    TrackTypeList.AddType("Main Line");
    TrackTypeList.AddFolder("\\Track");
    // Covers the whole display in red, so any part of the pane that is not painted would show red.
    // The frame is released through Destroy below, not by delete.
    auto* beneath = new wxFrame(nullptr, wxID_ANY, "Beneath", wxPoint(0, 0), wxGetDisplaySize());
    beneath->SetBackgroundColour(*wxRED);
    beneath->Show();
    // The window appears some time after Show. Opening the picker earlier could pass without any
    // red having been beneath it.
    ASSERT_TRUE(platform::WaitFor(
        [] {
            return ShownAt({50, 50}) == *wxRED;
        }))
        << "the window beneath never showed";

    dTrackType picker(nullptr, nullptr);
    wxColour empty, shown;
    const platform::ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            wxWindow* pane = dialog.FindWindow(dPickDialog::IdPane);
            EXPECT_NE(pane, nullptr);
            // An ASSERT cannot be used here because it returns nothing, while this function must
            // return a button id.
            if (pane == nullptr)
                return wxID_CANCEL;
            empty = pane->GetBackgroundColour();
            const wxRect onScreen = pane->GetScreenRect();
            // Painting reaches the screen with a delay, so the centre of the pane is sampled again
            // until it matches or the time runs out. The last colour seen is kept either way, and
            // the comparison after the dialog reports it.
            platform::WaitFor(
                [&]
                {
                    platform::SyncWithDisplayServer();
                    shown = ShownAt(onScreen.GetPosition() + onScreen.GetSize() / 2);
                    return shown == empty;
                },
                5000);
            return wxID_CANCEL;
        });
    EXPECT_EQ(platform::RunModal(picker), wxID_CANCEL);
    // Turns colours into text so that a failed comparison prints readable values.
    const auto text = [](const wxColour& colour)
    { return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); };
    EXPECT_EQ(text(shown), text(empty));
    // Without this, a pane whose own background was red would match the window beneath and prove
    // nothing.
    EXPECT_NE(text(empty), text(*wxRED));
    beneath->Destroy();
    // Destroy only marks a top-level window for deletion; handling the pending events lets it go
    // before the test ends.
    platform::PumpEvents();
}

} // namespace
