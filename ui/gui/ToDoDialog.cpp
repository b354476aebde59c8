/*
 * Asks for a note in a modal dialog and, on OK, hands the document a new marker that carries it,
 * placed at the view's last clicked point. An open list window and the view are then brought up to
 * date.
 */
#include "ui/gui/ToDoDialog.h"

#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "ui/ToDo.h"
#include "ui/gui/ToDoListWindow.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

dToDo::dToDo(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Edit Todo Label")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxTextCtrl(this, IdText, wxEmptyString, wxDefaultPosition, wxSize(260, 90), wxTE_MULTILINE),
                1, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdText, text);
}

void MarkToDo(wxWindow* parent, CTrackView& view)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    dToDo dialog(parent);
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    // Nothing has changed up to here, so Cancel leaves no trace. The document takes ownership of
    // the marker.
    const std::array<float, 2>& at = view.GetLastClickedPoint();
    document->AddToDo(std::make_unique<cToDo>(*document, at[0], at[1], dialog.text));
    RefreshToDoList();
    view.Redraw();
}
