/*
 * Runs the area dialog modally, on its own and through the document's save-area command, and
 * checks what its four fields offer and what OK takes. A scoped driver stands in for the user: its
 * callback reads the fields, may change one, then presses a button. It must be in place before the
 * dialog runs. The command's cases share the global SaveAreaBounds.
 */
#include "app/gui/AreaSelectDialog.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace
{

// The id must belong to a text control in the dialog, as neither the lookup nor the cast is
// checked.
wxTextCtrl& Edit(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

TEST(AreaSelectDialogTest, FieldsStandAsACompassAndOkTakesWhatWasEntered)
{
    dAreaSelect dialog(nullptr, {10.0f, 20.0f, 50.0f, 90.0f});
    std::string shown;
    const platform::ScopedModalDriver driver(
        [&shown](wxDialog& running)
        {
            for (int id :
                 {dAreaSelect::IdXMin, dAreaSelect::IdYMin, dAreaSelect::IdXMax, dAreaSelect::IdYMax})
                shown += Edit(running, id).GetValue().utf8_string() + " ";
            // 75.5 has an exact float value, so the result can be compared for equality.
            Edit(running, dAreaSelect::IdXMax).SetValue("75.5");
            return platform::PressButton(running, wxID_OK);
        });

    EXPECT_EQ(platform::RunModal(dialog), wxID_OK);

    EXPECT_EQ(shown, "10 20 50 90 ");
    EXPECT_EQ(dialog.GetArea().xMin, 10.0f);
    EXPECT_EQ(dialog.GetArea().xMax, 75.5f);
    EXPECT_EQ(dialog.GetArea().yMax, 90.0f);
}

TEST(AreaSelectDialogTest, SaveAreaOffersTheLastAreaAndRefusesAnEmptyOne)
{
    // The order is x min, x max, y min, y max, unlike the dialog's, so XMax offers 400 and YMin
    // 200.
    SaveAreaBounds[0] = 100.0f;
    SaveAreaBounds[1] = 400.0f;
    SaveAreaBounds[2] = 200.0f;
    SaveAreaBounds[3] = 300.0f;
    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::string offered;
    const platform::ScopedModalDriver driver(
        [&offered](wxDialog& running)
        {
            offered = Edit(running, dAreaSelect::IdXMax).GetValue().utf8_string() + " " +
                      Edit(running, dAreaSelect::IdYMin).GetValue().utf8_string();
            // XMax now equals XMin at 100, leaving no width.
            Edit(running, dAreaSelect::IdXMax).SetValue("100");
            return platform::PressButton(running, wxID_OK);
        });

    document->OnSaveArea();

    EXPECT_EQ(offered, "400 200");
    EXPECT_EQ(host.LastMessage().text, "Area specified is empty");
    // The entry is kept even though the area was refused.
    EXPECT_EQ(SaveAreaBounds[1], 100.0f);
    // The bounds outlive the test, so they are cleared for the next one.
    for (float& bound : SaveAreaBounds)
        bound = 0.0f;
}

TEST(AreaSelectDialogTest, SaveAreaOffersTheRectangleTheViewHoldsAsItWasDrawn)
{
    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    RecordingView view;
    document->AddView(&view);
    // Drawn from (300, 150) to (120, 400): x1, x2, y1, y2.
    view.SetSelectionCorners({300.0f, 120.0f, 150.0f, 400.0f});
    std::string offered;
    const platform::ScopedModalDriver driver(
        [&offered](wxDialog& running)
        {
            for (int id :
                 {dAreaSelect::IdXMin, dAreaSelect::IdYMin, dAreaSelect::IdXMax, dAreaSelect::IdYMax})
                offered += Edit(running, id).GetValue().utf8_string() + " ";
            return platform::PressButton(running, wxID_CANCEL);
        });

    // Another tool leaves its corners behind, which are no selection: the
    // last area entered is offered.
    for (float& bound : SaveAreaBounds)
        bound = 0.0f;
    view.SetToolMode(0);
    document->OnSaveArea();
    EXPECT_EQ(offered, "0 0 0 0 ");

    // The callback appends, so the first run's text must go.
    offered.clear();
    view.SetToolMode(LayoutView::SelectAreaToolMode);
    document->OnSaveArea();
    // The corners are not sorted: x1 and x2 fill XMin and XMax, while y2 fills YMin and y1 YMax.
    EXPECT_EQ(offered, "300 400 120 150 ");
    // The view is destroyed before the document, so it is detached first.
    document->RemoveView(&view);
}

} // namespace
