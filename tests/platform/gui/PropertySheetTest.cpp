/*
 * Runs property sheets modally and checks how their pages are added, removed, validated and laid
 * out. The drivers act on a sheet while it is open and store what they see in variables outside
 * the callback, since the checks come after RunModal has returned. The first two tests use
 * NumberPage, whose entry must lie between 0 and 9; the last two build plain pages and compare
 * screen rectangles. Layout can settle some time after a sheet shows, so those tests poll until
 * the condition holds, then check the last rectangles measured.
 */
#include "platform/gui/PropertySheet.h"
#include "platform/gui/ModalRunner.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace platform
{
namespace
{

const int IdValue = 3001;

// A page with one text control bound to value. Several pages can use the same control id, because
// FindWindow is called on the page and searches only its own children.
class NumberPage final : public PropertyPage
{
public:
    NumberPage(PropertySheet& sheet, const std::string& title, int start)
        : PropertyPage(sheet.PageParent(), title), value(start)
    {
        new wxTextCtrl(this, IdValue);
        Bind(IdValue, value, 0, 9);
    }

    // Sets the text without any check, so an entry out of range such as 12 gets in and is refused
    // only when the page is saved.
    void Enter(const char* text) { static_cast<wxTextCtrl*>(FindWindow(IdValue))->ChangeValue(text); }

    int value;
};

std::vector<std::string> Titles(const PropertySheet& sheet)
{
    std::vector<std::string> titles;
    for (int i = 0; i < sheet.PageCount(); ++i)
    {
        titles.push_back(sheet.Page(i)->Title());
    }
    return titles;
}

TEST(PropertySheet, PagesComeAndGoWhileItIsOpen)
{
    PropertySheet sheet(nullptr, "Edit Node");
    auto* node = new NumberPage(sheet, "Node", 1);
    auto* stop = new NumberPage(sheet, "Stop", 2);
    sheet.AddPage(node);
    sheet.AddPage(stop);
    NumberPage* signal = nullptr;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            // The sheet changes while its modal loop runs: Stop goes and Signal takes the second
            // place. OK must then save the pages present at that moment, 5 from Node and 8 from
            // Signal.
            sheet.RemovePage(stop);
            signal = new NumberPage(sheet, "Signal", 3);
            sheet.AddPage(signal);
            signal->Enter("8");
            node->Enter("5");
            return PressButton(shown, wxID_OK);
        });

    EXPECT_EQ(RunModal(sheet), wxID_OK);
    EXPECT_EQ(Titles(sheet), (std::vector<std::string>{"Node", "Signal"}));
    EXPECT_EQ(node->value, 5);
    EXPECT_EQ(signal->value, 8);
}

TEST(PropertySheet, RefusedEntryKeepsItsPageInFront)
{
    ScriptedHost host;
    PropertySheet sheet(nullptr, "Edit Node");
    auto* first = new NumberPage(sheet, "First", 1);
    auto* second = new NumberPage(sheet, "Second", 2);
    sheet.AddPage(first);
    sheet.AddPage(second);
    int activeAfterOk = -1;
    int activeAfterLeaving = -1;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            // The bad entry is on the second page while OK is pressed, so the sheet has to make
            // page 1 active to show what it refused.
            second->Enter("12");
            EXPECT_EQ(PressButton(shown, wxID_OK), wxID_NONE);
            activeAfterOk = sheet.ActivePage();
            // Tries to leave the page that still holds 12. The sheet refuses, shows the message a
            // second time and stays on page 1, which is why two messages are expected below.
            sheet.SetActivePage(0);
            PumpEvents();
            activeAfterLeaving = sheet.ActivePage();
            return PressButton(shown, wxID_CANCEL);
        });

    EXPECT_EQ(RunModal(sheet), wxID_CANCEL);
    EXPECT_EQ(activeAfterOk, 1);
    EXPECT_EQ(activeAfterLeaving, 1);
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Please enter an integer between 0 and 9.",
                                                         "Please enter an integer between 0 and 9."}));
    EXPECT_EQ(second->value, 2);
}

// A page taller than the display scrolls up and down inside the sheet, but
// the sheet stays as wide as the page's controls: a wide field is not cut at
// the side while the display has room for it.
TEST(PropertySheet, APageTallerThanTheDisplayKeepsItsWidth)
{
    PropertySheet sheet(nullptr, "Edit Node");
    auto* page = new PropertyPage(sheet.PageParent(), "Switch");
    auto* wide = new wxTextCtrl(page, IdValue, "", wxDefaultPosition, wxSize(600, -1));
    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(wide, 0, wxALL, 8);
    // The spacer alone is as tall as the display's usable area, so with the field and its borders
    // the page cannot fit and has to scroll.
    rows->AddSpacer(wxDisplay(0u).GetClientArea().height);
    page->SetSizer(rows);
    sheet.AddPage(page);
    wxRect field;
    wxRect shown;
    const auto wholeFieldShown = [&]
    {
        field = wide->GetScreenRect();
        shown = wide->GetParent()->GetScreenRect();
        // Compares only the left and right edges, since the page is expected to run past the
        // display vertically.
        return shown.x <= field.x && shown.GetRight() >= field.GetRight();
    };
    ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // A window manager may lay the sheet out a while after it shows.
            WaitFor(wholeFieldShown);
            return PressButton(dialog, wxID_CANCEL);
        });

    RunModal(sheet);
    EXPECT_LE(shown.x, field.x);
    // GetRight is the last pixel inside a rectangle, hence the + 1: a field starting at 20 on a
    // page ending at 519 shows 500 of its 600 pixels.
    EXPECT_GE(shown.GetRight(), field.GetRight()) << "the field is " << field.width << " wide, its page shows "
                                                  << shown.GetRight() - field.x + 1 << " of it";
}

// The pages are added before the sheet opens; a window manager then frames
// it, and the frame's caption and borders must not come out of the room the
// pages need: the last row shows whole, above the buttons.
TEST(PropertySheet, OpensWithRoomForItsPagesInTheWindowManagersFrame)
{
    // Window frames need a window manager, so outside a private display the test hands itself over
    // to one that has a manager and returns.
    if (!OnPrivateDisplay())
        return RunOnPrivateDisplay(PrivateDisplay::WithWindowManager);
    PropertySheet sheet(nullptr, "Edit Node");
    auto* page = new PropertyPage(sheet.PageParent(), "Node");
    auto* rows = new wxBoxSizer(wxVERTICAL);
    for (int row = 0; row < 3; ++row)
        rows->Add(new wxTextCtrl(page, wxID_ANY), 0, wxALL, 8);
    auto* lock = new wxCheckBox(page, wxID_ANY, "Lock");
    rows->Add(lock, 0, wxALL, 8);
    page->SetSizerAndFit(rows);
    sheet.AddPage(page);
    wxRect shownLock;
    wxRect shownPage;
    wxRect ok;
    const auto lockWhole = [&]
    {
        shownLock = lock->GetScreenRect();
        shownPage = page->GetScreenRect();
        ok = sheet.FindWindow(wxID_OK)->GetScreenRect();
        // The check box is whole when it has at least its best height, lies inside the page and
        // ends above the OK button. All three are needed: a squeezed box could still lie inside
        // the page.
        return shownLock.height >= lock->GetBestSize().y && shownPage.Contains(shownLock) &&
               shownLock.GetBottom() < ok.GetTop();
    };
    bool framed = false;
    ScopedModalDriver driver(
        [&](wxDialog& dialog)
        {
            // Waits until the sheet's title is among the stacked windows. Measuring earlier could
            // pass on the layout from before the frame took its room.
            framed = WaitFor(
                []
                {
                    const std::vector<std::string> titles = StackedWindowTitles();
                    return std::find(titles.begin(), titles.end(), "Edit Node") != titles.end();
                });
            SyncWithDisplayServer();
            WaitFor(lockWhole);
            return PressButton(dialog, wxID_CANCEL);
        });

    RunModal(sheet);
    // Stops here if no frame came, as the measurements below would then say nothing about the room
    // a frame leaves.
    ASSERT_TRUE(framed) << "the window manager never took the sheet";
    EXPECT_GE(shownLock.height, lock->GetBestSize().y) << "\"Lock\" shows as a sliver";
    EXPECT_TRUE(shownPage.Contains(shownLock))
        << "\"Lock\" ends at " << shownLock.GetBottom() << ", its page at " << shownPage.GetBottom();
    EXPECT_LT(shownLock.GetBottom(), ok.GetTop());
}

} // namespace
} // namespace platform
