/*
 * Runs the two dialogs for differential files and starts the saving or merging they ask for. Both
 * are built from the same helpers: rows of a path's edit with its browse button, above an action
 * button that carries wxID_OK. A browse handler only fills the edit. The paths reach the members
 * when the dialog is accepted, and the document's handlers read them after that.
 */
#include "app/gui/DifferentialDialogs.h"

#include "app/DifferentialMerge.h"
#include "app/DifferentialWriter.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>

namespace
{

// A row of the grid: the label, the path's edit and its "Browse" button.
void AddDeltaPathRow(wxDialog& dialog, wxFlexGridSizer& rows, const wxString& label, int editId, int browseId,
                     const std::string& path)
{
    // The three cells go in as the grid's columns: label, edit, button. The callers let column 1
    // grow, so a wider dialog gives its room to the path.
    rows.Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
    rows.Add(new wxTextCtrl(&dialog, editId, platform::PathToWx(path), wxDefaultPosition,
                            platform::DialogUnitsToPixels(dialog, wxSize(200, -1))),
             1, wxEXPAND);
    rows.Add(new wxButton(&dialog, browseId, "Browse"));
}

// Enter in a path's field presses the action's button.
wxSizer* DeltaButtons(wxDialog& dialog, const wxString& action)
{
    auto* buttons = new wxStdDialogButtonSizer;
    // wxID_OK gives the button its part in the dialog: pressing it transfers the fields and ends
    // the modal run with the result the document's handlers test for.
    auto* act = new wxButton(&dialog, wxID_OK, action);
    act->SetDefault();
    buttons->AddButton(act);
    buttons->AddButton(new wxButton(&dialog, wxID_CANCEL, "Cancel"));
    // Realize puts the buttons in the platform's usual order and has to follow the last AddButton.
    buttons->Realize();
    return buttons;
}

// Call this once the rows and buttons are complete: the dialog takes its size from what the sizers
// hold at that moment.
void LayOutDeltaDialog(wxDialog& dialog, wxSizer* rows, wxSizer* buttons)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(rows, 0, wxEXPAND | wxALL, 8);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(layout);
}

// The id must belong to a text edit already added to the dialog. Neither a missing window nor one
// of another kind is checked for.
wxTextCtrl& DeltaPathEdit(wxDialog& dialog, int id)
{
    return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

// The differential files' choosers share their filter's description and
// start in the layouts folder.
platform::FileDialogRequest DeltaRequest(const char* title, const char* extension)
{
    platform::FileDialogRequest request;
    request.title = title;
    // With "trkd" the filter ends in "(*.trkd)|*.trkd": the text shown, then the pattern that
    // selects the files.
    request.filter = std::string("Vireon Delta files (*.") + extension + ")|*." + extension;
    request.defaultExtension = extension;
    request.startFolder = LayoutsFolder();
    return request;
}

// Without a chosen path the edit keeps its text, so something typed before browsing is still
// there.
void PutChosenPath(wxDialog& dialog, int editId, const std::optional<std::string>& chosen)
{
    if (chosen)
    {
        DeltaPathEdit(dialog, editId).SetValue(platform::PathToWx(*chosen));
    }
}

// The paths are names of the file system, which the bindings' texts would
// not keep.
std::string DeltaPathIn(wxDialog& dialog, int editId)
{
    // Blanks around the path are dropped and those inside it stay: " my run.trkd " gives "my
    // run.trkd".
    return platform::PathFromWx(DeltaPathEdit(dialog, editId).GetValue().Strip(wxString::both));
}

} // namespace

dSaveDelta::dSaveDelta(wxWindow* parent, const std::string& referencePath)
    : ExchangeDialog(parent, wxID_ANY, "Save Differential"), referencePath_(referencePath)
{
    auto* rows = new wxFlexGridSizer(2, 3, 4, 4);
    rows->AddGrowableCol(1);
    AddDeltaPathRow(*this, *rows, "Reference", IdReference, IdBrowseReference, referencePath_);
    AddDeltaPathRow(*this, *rows, "Differential", IdDifferential, IdBrowseDifferential, differentialPath_);
    LayOutDeltaDialog(*this, rows, DeltaButtons(*this, "Save"));

    Bind(wxEVT_BUTTON, &dSaveDelta::OnBrowseReference, this, IdBrowseReference);
    Bind(wxEVT_BUTTON, &dSaveDelta::OnBrowseDifferential, this, IdBrowseDifferential);
}

// The base class transfers its own fields first. If it refuses, both members keep their former
// values and the dialog stays open.
bool dSaveDelta::TransferDataFromWindow()
{
    if (!ExchangeDialog::TransferDataFromWindow())
    {
        return false;
    }
    referencePath_ = DeltaPathIn(*this, IdReference);
    differentialPath_ = DeltaPathIn(*this, IdDifferential);
    return true;
}

void dSaveDelta::OnBrowseReference(wxCommandEvent&)
{
    PutChosenPath(*this, IdReference,
                  platform::CurrentHost().ChooseOpenFile(DeltaRequest("Compare layout with:", "trk3")));
}

void dSaveDelta::OnBrowseDifferential(wxCommandEvent&)
{
    PutChosenPath(*this, IdDifferential,
                  platform::CurrentHost().ChooseSaveFile(DeltaRequest("Save differential as:", "trkd")));
}

// The edit starts empty on each run, as no earlier differential path is passed in.
dLoadDelta::dLoadDelta(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Load Differential")
{
    auto* rows = new wxFlexGridSizer(1, 3, 4, 4);
    rows->AddGrowableCol(1);
    AddDeltaPathRow(*this, *rows, "Differential", IdDifferential, IdBrowse, differentialPath_);
    LayOutDeltaDialog(*this, rows, DeltaButtons(*this, "Load"));

    Bind(wxEVT_BUTTON, &dLoadDelta::OnBrowse, this, IdBrowse);
}

bool dLoadDelta::TransferDataFromWindow()
{
    if (!ExchangeDialog::TransferDataFromWindow())
    {
        return false;
    }
    differentialPath_ = DeltaPathIn(*this, IdDifferential);
    return true;
}

void dLoadDelta::OnBrowse(wxCommandEvent&)
{
    PutChosenPath(*this, IdDifferential,
                  platform::CurrentHost().ChooseOpenFile(DeltaRequest("Merge Differential", "trkd")));
}

void cTrackDoc::OnSaveDifferential()
{
    dSaveDelta dialog(wxTheApp->GetTopWindow(), referenceLayoutPath_);
    if (platform::RunModal(dialog) != wxID_OK)
    {
        return;
    }
    // Kept in the document so that the next dialog offers the same reference. Cancel returns
    // before this and leaves the former one in place.
    referenceLayoutPath_ = dialog.GetReferencePath();
    SaveDifferential(*this, dialog.GetReferencePath(), dialog.GetDifferentialPath());
}

void cTrackDoc::OnMergeDifferential()
{
    dLoadDelta dialog(wxTheApp->GetTopWindow());
    if (platform::RunModal(dialog) == wxID_OK)
    {
        MergeDifferential(*this, dialog.GetDifferentialPath());
    }
}
