/*
 * Drives the print settings dialog and the view's print preparation through scripted answers and
 * checks what ends up in the PrintSetup. The fixture labels two cells of a temporary document and
 * points the setup at it. A dialog test fills in the setup, then Run shows the dialog while a
 * callback edits its controls and returns the closing button. The last test goes round the dialog,
 * handing its own callback to OnPreparePrinting and ending the job with OnEndPrinting.
 */
#include "ui/gui/PrintDialog.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "ui/PrintSetup.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace
{

// The cast is unchecked, so the id must belong to a text field of this dialog; an unknown id would
// dereference a null pointer.
wxTextCtrl& EditField(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

wxCheckBox& CheckBox(wxDialog& dialog, int id)
{
    return *static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

class PrintDialogTest : public ::testing::Test
{
protected:
    PrintDialogTest()
    {
        // Occupied cells 100 to 104 by 200 to 201.
        document_->GetCell(1005.0f, 2005.0f, true)->SetLabel("South-west");
        // Cells are 10 units wide: 1045 by 2015 falls in cell 104 by 201, as 1005 by 2005 falls in
        // cell 100 by 200.
        document_->GetCell(1045.0f, 2015.0f, true)->SetLabel("North-east");
        setup_.Document = document_.get();
    }

    // Runs the dialog with the driver standing in for the person.
    int Run(const platform::ModalDriver& driver)
    {
        // The driver has to be in place before RunModal, which returns only once the dialog has
        // been answered.
        const platform::ScopedModalDriver scoped(driver);
        dPrintDlg dialog(nullptr, setup_);
        return platform::RunModal(dialog);
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    PrintSetup setup_;
};

} // namespace

TEST_F(PrintDialogTest, ShowsTheSettingsAndOkWritesThemBack)
{
    setup_.WholeLayout = false;
    setup_.XMin = 100;
    setup_.XMax = 500;
    setup_.YMin = -20;
    setup_.YMax = 180;
    setup_.PagesAcross = 2;
    setup_.ShowNodes = true;
    bool boundsEnabled = false;
    wxString shownYMin, shownDown;
    const int answer = Run(
        [&](wxDialog& dialog)
        {
            boundsEnabled = dialog.FindWindow(dPrintDlg::IdXMin)->IsEnabled();
            shownYMin = EditField(dialog, dPrintDlg::IdYMin).GetValue();
            // Pages down is height x across / width + 1 in whole numbers, here 200 x 2 / 400 + 1 =
            // 2.
            shownDown = EditField(dialog, dPrintDlg::IdPagesDown).GetValue();
            EXPECT_TRUE(CheckBox(dialog, dPrintDlg::IdNodes).GetValue());
            EXPECT_FALSE(CheckBox(dialog, dPrintDlg::IdCoordinates).GetValue());
            // ChangeValue sets the text without a change event, so 900 reaches the setup only if
            // OK reads the field itself.
            EditField(dialog, dPrintDlg::IdXMax).ChangeValue("900");
            CheckBox(dialog, dPrintDlg::IdNodes).SetValue(false);
            CheckBox(dialog, dPrintDlg::IdCoordinates).SetValue(true);
            CheckBox(dialog, dPrintDlg::Id100mGrid).SetValue(true);
            return platform::PressButton(dialog, wxID_OK);
        });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_TRUE(boundsEnabled);
    EXPECT_EQ(shownYMin, "-20");
    // 400 x 200 over two pages across.
    EXPECT_EQ(shownDown, "2");
    EXPECT_EQ(setup_.XMax, 900);
    EXPECT_FALSE(setup_.ShowNodes);
    EXPECT_TRUE(setup_.ShowCoordinates);
    EXPECT_TRUE(setup_.Show100mGrid);
}

TEST_F(PrintDialogTest, ATypedCountSetsTheOtherWithoutFiringItsHandler)
{
    // A square area: one page across gives two down, three across four.
    setup_.WholeLayout = false;
    setup_.XMax = 100;
    setup_.YMax = 100;
    setup_.PagesAcross = 1;
    wxString downAtStart, downAfterAcross, acrossAfterAcross, acrossAfterDown;
    Run(
        [&](wxDialog& dialog)
        {
            downAtStart = EditField(dialog, dPrintDlg::IdPagesDown).GetValue();
            EditField(dialog, dPrintDlg::IdPagesAcross).SetValue("3");
            downAfterAcross = EditField(dialog, dPrintDlg::IdPagesDown).GetValue();
            acrossAfterAcross = EditField(dialog, dPrintDlg::IdPagesAcross).GetValue();
            // SetValue raises the change event that typing would. Five down gives 100 x 5 / 100 +
            // 1 = 6 across; were that new text to fire the across handler in turn, down would
            // become 7 and the 5 just typed would be lost.
            EditField(dialog, dPrintDlg::IdPagesDown).SetValue("5");
            acrossAfterDown = EditField(dialog, dPrintDlg::IdPagesAcross).GetValue();
            return platform::PressButton(dialog, wxID_OK);
        });
    EXPECT_EQ(downAtStart, "2");
    EXPECT_EQ(downAfterAcross, "4");
    EXPECT_EQ(acrossAfterAcross, "3");
    EXPECT_EQ(acrossAfterDown, "6");
    EXPECT_EQ(setup_.PagesAcross, 6);
    EXPECT_EQ(setup_.PagesDown, 5);
}

TEST_F(PrintDialogTest, ACountOrBoundPastWhatAPrintTakesIsRefusedAndKeepsItsValue)
{
    platform::ScriptedHost host;
    setup_.WholeLayout = false;
    setup_.XMax = 100;
    setup_.YMax = 100;
    setup_.PagesAcross = 3;
    wxString acrossAfterTyping;
    const int answer = Run(
        [&](wxDialog& dialog)
        {
            // The largest 32-bit int is refused while typing: the field returns to 3 and the first
            // message appears.
            EditField(dialog, dPrintDlg::IdPagesAcross).SetValue("2147483647");
            acrossAfterTyping = EditField(dialog, dPrintDlg::IdPagesAcross).GetValue();
            EditField(dialog, dPrintDlg::IdXMax).ChangeValue("-2147483648");
            // The answer is ignored because this OK is refused with the second message. The dialog
            // stays open, and the next OK, with a bound of 1000, closes it.
            platform::PressButton(dialog, wxID_OK);
            EditField(dialog, dPrintDlg::IdXMax).ChangeValue("1000");
            return platform::PressButton(dialog, wxID_OK);
        });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(acrossAfterTyping, "3");
    EXPECT_EQ(host.Messages().size(), 2u) << "each refusal says why";
    EXPECT_EQ(setup_.PagesAcross, 3);
    EXPECT_EQ(setup_.XMax, 1000);
}

TEST_F(PrintDialogTest, PrintingTheWholeLayoutLocksTheBoundsAndCountsFromItsCells)
{
    // The occupied cells span 4 columns and 1 row: two pages across give
    // 1 x 2 / 4 + 1 = 1 down.
    setup_.PagesAcross = 2;
    bool boundsEnabled = true;
    bool enabledWhenCleared = false;
    wxString down;
    Run(
        [&](wxDialog& dialog)
        {
            boundsEnabled = dialog.FindWindow(dPrintDlg::IdYMax)->IsEnabled();
            down = EditField(dialog, dPrintDlg::IdPagesDown).GetValue();
            auto& whole = CheckBox(dialog, dPrintDlg::IdWholeLayout);
            // Setting a checkbox in code raises no event, so the click is built and sent by hand
            // to reach the handler that unlocks the bounds.
            whole.SetValue(false);
            wxCommandEvent click(wxEVT_CHECKBOX, dPrintDlg::IdWholeLayout);
            click.SetEventObject(&whole);
            whole.ProcessWindowEvent(click);
            enabledWhenCleared = dialog.FindWindow(dPrintDlg::IdYMax)->IsEnabled();
            return wxID_CANCEL;
        });
    EXPECT_FALSE(boundsEnabled);
    EXPECT_EQ(down, "1");
    EXPECT_TRUE(enabledWhenCleared);
}

TEST_F(PrintDialogTest, TheViewPrintsTheSelectedAreaOrTheWholeLayoutAndPausesMeanwhile)
{
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view(document_.get(), &factory);
    // Started first, because on a view already paused the pause checks below would prove nothing.
    view.RunSimulation();

    // The Select Area tool's rectangle, its corners in either order.
    view.SetToolMode(CTrackView::SelectAreaTool);
    // The two x values come first, then the two y values. Each pair is sorted and its fractions
    // dropped: 1200.7 and 1000.2 become 1000 to 1200.
    view.SetSelectionCorners({1200.7f, 1000.2f, 2100.0f, 1900.5f});
    bool pausedInDialog = false;
    PrintSetup shown;
    ASSERT_TRUE(view.OnPreparePrinting(
        [&](PrintSetup& setup)
        {
            pausedInDialog = view.IsPaused();
            shown = setup;
            return true;
        }));
    EXPECT_TRUE(pausedInDialog);
    EXPECT_FALSE(shown.WholeLayout);
    EXPECT_EQ(shown.XMin, 1000);
    EXPECT_EQ(shown.XMax, 1200);
    EXPECT_EQ(shown.YMin, 1900);
    EXPECT_EQ(shown.YMax, 2100);
    EXPECT_EQ(shown.Document, document_.get());
    EXPECT_TRUE(view.IsPaused());
    view.OnEndPrinting();
    EXPECT_FALSE(view.IsPaused());

    // Another tool: the settings carry over, the whole layout is printed
    // with its bounds one cell round the occupied cells, taken again after
    // OK; a cancel lets the simulation run on.
    view.SetToolMode(CTrackView::NoTool);
    ASSERT_TRUE(view.OnPreparePrinting(
        [&](PrintSetup& setup)
        {
            setup.WholeLayout = true;
            // Overwritten once the callback returns: the outermost labels at x 1005 and 1045,
            // widened by one cell of 10, give 995 and 1055.
            setup.XMin = 7;
            return true;
        }));
    EXPECT_EQ(view.GetPrintSetup()->XMin, 995);
    EXPECT_EQ(view.GetPrintSetup()->XMax, 1055);
    EXPECT_EQ(view.GetPrintSetup()->YMin, 1995);
    EXPECT_EQ(view.GetPrintSetup()->YMax, 2025);
    view.OnEndPrinting();
    // A refused preparation ends its own pause, so no OnEndPrinting call follows it.
    EXPECT_FALSE(view.OnPreparePrinting([](PrintSetup&) { return false; }));
    EXPECT_FALSE(view.IsPaused());
}
