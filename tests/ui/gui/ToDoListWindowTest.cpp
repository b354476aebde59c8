/*
 * Drives the to-do list window and the command that pins a note to the layout, checking the
 * document's markers against the rows of the window's grid. The fixture gives each test a
 * temporary document and a view on it. Notes get in either through the modal note dialog, answered
 * by a scripted driver, or straight into the document's list before the window opens. One toggle
 * function both opens the window, returning it, and closes it, returning null.
 */
#include "ui/gui/ToDoListWindow.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "ui/ToDo.h"
#include "ui/gui/ToDoDialog.h"

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{

class ToDoListWindowTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the window closes while the view and document
    // still exist, even when a failed ASSERT left the test early.
    ~ToDoListWindowTest() override
    {
        if (IsToDoListWindowOpen())
            ToggleToDoListWindow(nullptr, view);
        platform::PumpEvents();
    }

    // "Mark ToDo" at the plan point: the note typed, then `button` pressed.
    void MarkAt(float x, float y, const wxString& note, int button = wxID_OK)
    {
        // The driver has to be in place before MarkToDo, because the dialog is modal and nobody
        // else would answer it.
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                EXPECT_EQ(dialog.GetTitle(), "Edit Todo Label");
                auto* text = static_cast<wxTextCtrl*>(dialog.FindWindow(dToDo::IdText));
                // Also shows, on a second call, that the previous note is not carried over.
                EXPECT_TRUE(text->GetValue().empty());
                text->SetValue(note);
                return platform::PressButton(dialog, button);
            });
        view.SetClickPosition(x, y);
        MarkToDo(nullptr, view);
    }

    wxString Cell(dTodoList& list, int row, dTodoList::Column column)
    {
        return list.GetGrid().GetCellValue(row, column);
    }

    // Members are destroyed in reverse order, so the view goes before the factory and document it
    // points to.
    platform::ScriptedHost host;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view{document.get(), &factory};
};

TEST_F(ToDoListWindowTest, MarkingPinsTheNoteAtTheClickAndTheOpenListShowsIt)
{
    // Opened before anything is marked, so the row can only appear if marking refreshes a window
    // already open.
    dTodoList* list = ToggleToDoListWindow(nullptr, view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetGrid().GetNumberRows(), 0);

    MarkAt(20100.4f, 20200.6f, "Add signal\nat the junction");
    MarkAt(20300.0f, 20300.0f, "Cancelled", wxID_CANCEL);

    ASSERT_EQ(document->GetToDoList().size(), 1u);
    const cToDo& marker = *document->GetToDoList().front();
    EXPECT_EQ(marker.GetText(), "Add signal\nat the junction");
    EXPECT_EQ(marker.GetValue(), 0);
    EXPECT_TRUE(document->GetCell(20100.4f, 20200.6f, false)->HasToDoMark());
    EXPECT_TRUE(document->IsModified());
    ASSERT_EQ(list->GetGrid().GetNumberRows(), 1);
    EXPECT_EQ(Cell(*list, 0, dTodoList::DoneColumn), "");
    EXPECT_EQ(Cell(*list, 0, dTodoList::XColumn), "20100");
    // Coordinates are rounded, not cut off: 20200.6 shows as 20201, while 20100.4 shows as 20100.
    EXPECT_EQ(Cell(*list, 0, dTodoList::YColumn), "20201");
    EXPECT_EQ(Cell(*list, 0, dTodoList::NotesColumn), "Add signal\nat the junction");
}

TEST_F(ToDoListWindowTest, RowsAreMarkedDoneVisitedAndDeleted)
{
    // The last argument is the done value: 0 leaves the Done cell empty, 1 shows a star.
    document->GetToDoList().push_back(std::make_unique<cToDo>(20000.0f, 21000.0f, "Ballast", 0));
    document->GetToDoList().push_back(std::make_unique<cToDo>(22000.0f, 23000.0f, "Fence", 1));
    dTodoList* list = ToggleToDoListWindow(nullptr, view);
    ASSERT_EQ(list->GetGrid().GetNumberRows(), 2);
    EXPECT_EQ(Cell(*list, 1, dTodoList::DoneColumn), "*");

    list->ToggleDone(0);
    EXPECT_EQ(Cell(*list, 0, dTodoList::DoneColumn), "*");
    EXPECT_EQ(document->GetToDoList()[0]->GetValue(), 1);

    list->GotoRow(1);
    EXPECT_EQ(view.GetViewCentre()[0], 22000.0f);
    EXPECT_EQ(view.GetViewCentre()[1], 23000.0f);

    // Deleting row 0 removes the document's first marker too, and "Fence" moves up from row 1 to
    // row 0.
    list->DeleteRow(0);
    ASSERT_EQ(document->GetToDoList().size(), 1u);
    EXPECT_EQ(document->GetToDoList()[0]->GetText(), "Fence");
    ASSERT_EQ(list->GetGrid().GetNumberRows(), 1);
    EXPECT_EQ(Cell(*list, 0, dTodoList::NotesColumn), "Fence");

    // A row whose marker the layout no longer lists does nothing.
    document->GetToDoList().clear();
    // The grid was not refreshed after the clear, so row 0 has no marker behind it.
    list->ToggleDone(0);
    list->DeleteRow(0);

    EXPECT_EQ(ToggleToDoListWindow(nullptr, view), nullptr);
    EXPECT_FALSE(IsToDoListWindowOpen());
}

} // namespace
