/*
 * Asks the user where to save a position or which saved one to load, then passes the answer to the
 * document. Each dialog keeps its answer in its own fields while it runs modally, and the two
 * cTrackDoc handlers at the end read them once the modal loop has returned wxID_OK. The save
 * dialog is closed through TransferDataFromWindow, which can refuse; the load dialog handles
 * wxID_OK itself and ends the loop from OnLoad or OnRowDoubleClick. In the load dialog a grid row
 * number doubles as the index into paths_, so the two must be filled and cleared together.
 */
#include "app/gui/PositionDialogs.h"

#include "app/PositionFile.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

dSavePosition::dSavePosition(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Save Position")
{
    auto* fields = new wxFlexGridSizer(2, 3, 4, 4);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Filename"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdFileName, wxString(), wxDefaultPosition,
                               platform::DialogUnitsToPixels(*this, wxSize(160, -1))),
                1, wxEXPAND);
    fields->Add(new wxButton(this, IdBrowse, "Browse"));
    fields->Add(new wxStaticText(this, wxID_ANY, "Title"), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(new wxTextCtrl(this, IdTitle), 1, wxEXPAND);
    // Cells fill in the order of the Add calls, so this takes the third cell of the second row,
    // under "Browse".
    fields->AddSpacer(0);

    auto* buttons = new wxStdDialogButtonSizer;
    // Enter in either field saves.
    auto* save = new wxButton(this, wxID_OK, "Save");
    save->SetDefault();
    buttons->AddButton(save);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fields, 0, wxEXPAND | wxALL, 8);
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // The file name is a name of the file system, which the bindings' texts
    // would not keep: TransferDataFromWindow reads it.
    Bind(IdTitle, title_);
    Bind(wxEVT_BUTTON, &dSavePosition::OnBrowse, this, IdBrowse);
}

bool dSavePosition::TransferDataFromWindow()
{
    // The base class deals with the bound fields first; if it refuses, fileName_ keeps its former
    // value.
    if (!ExchangeDialog::TransferDataFromWindow())
    {
        return false;
    }
    // Blanks at both ends are dropped before the test, so "  yard " becomes "yard" and a field of
    // spaces counts as empty.
    const wxString typed = static_cast<wxTextCtrl*>(FindWindow(IdFileName))->GetValue().Strip(wxString::both);
    if (typed.empty())
    {
        platform::ShowMessage("Please enter a file name for the position.");
        return false;
    }
    fileName_ = platform::PathFromWx(typed);
    return true;
}

// Puts the chosen path in the edit and nothing more: the file is not written until "Save", and
// without a choice the typed text stays.
void dSavePosition::OnBrowse(wxCommandEvent&)
{
    platform::FileDialogRequest request;
    request.title = "Save position as:";
    request.filter = "Vireon Position files (*.trkp)|*.trkp";
    request.defaultExtension = "trkp";
    request.startFolder = LayoutsFolder();
    if (const std::optional<std::string> chosen = platform::CurrentHost().ChooseSaveFile(request))
    {
        static_cast<wxTextCtrl*>(FindWindow(IdFileName))->SetValue(platform::PathToWx(*chosen));
    }
}

dLoadPosition::dLoadPosition(wxWindow* parent, std::string layoutTitle, std::string folder)
    : ExchangeDialog(parent, wxID_ANY, "Load Position", wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      layoutTitle_(std::move(layoutTitle)), folder_(std::move(folder))
{
    grid_ =
        new wxGrid(this, IdGrid, wxDefaultPosition, platform::DialogUnitsToPixels(*this, wxSize(200, 120)),
                   wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
    grid_->CreateGrid(0, 2, wxGrid::wxGridSelectRows);
    grid_->HideRowLabels();
    grid_->HideColLabels();
    grid_->EnableEditing(false);
    grid_->DisableDragGridSize();
    // The second column keeps the path; only the title shows.
    grid_->HideCol(1);

    auto* showAll = new wxCheckBox(this, IdShowAll, "Show all position files");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdBrowseFolder, "Browse Folder"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Load"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 4);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    layout->Add(showAll, 0, wxALL, 8);
    layout->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(wxEVT_BUTTON, &dLoadPosition::OnBrowseFolder, this, IdBrowseFolder);
    // OnLoad does not skip the event, so the default handling of wxID_OK does not close the dialog
    // behind its back.
    Bind(wxEVT_BUTTON, &dLoadPosition::OnLoad, this, wxID_OK);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &dLoadPosition::OnRowDoubleClick, this);
    Bind(wxEVT_CHECKBOX, &dLoadPosition::OnShowAll, this, IdShowAll);
    grid_->Bind(wxEVT_SIZE, &dLoadPosition::OnGridSize, this);
    // Comes last because it needs the grid with both its columns in place.
    Fill();
}

// Lists folder_ afresh. Row n of the grid and paths_[n] come from the same entry, which OnLoad and
// OnRowDoubleClick rely on.
void dLoadPosition::Fill()
{
    if (grid_->GetNumberRows() > 0)
    {
        grid_->DeleteRows(0, grid_->GetNumberRows());
    }
    paths_.clear();
    for (const PositionFileEntry& entry : ListPositionFiles(folder_, layoutTitle_))
    {
        paths_.push_back(entry.path);
        const int row = grid_->GetNumberRows();
        grid_->AppendRows(1);
        grid_->SetCellValue(row, 0, platform::ToWx(entry.title));
        grid_->SetCellValue(row, 1, platform::PathToWx(entry.path));
    }
}

void dLoadPosition::OnGridSize(wxSizeEvent& event)
{
    // Fits the title column to the grid, 4 pixels short: a client width of 300 gives 296. A width
    // below 4 would come out negative, which SetColSize does not take as a plain size, hence the
    // floor of 0.
    grid_->SetColSize(0, std::max(0, grid_->GetClientSize().GetWidth() - 4));
    // The grid still has to see the event to lay out its own parts.
    event.Skip();
}

void dLoadPosition::OnShowAll(wxCommandEvent&)
{
    // The list always holds the positions of the open layout; the box only
    // reads the folder again.
    Fill();
}

void dLoadPosition::OnBrowseFolder(wxCommandEvent&)
{
    if (const std::optional<std::string> chosen =
            platform::CurrentHost().ChooseFolder("Select Folder", GetProgramFolder()))
    {
        folder_ = *chosen;
        Fill();
    }
}

// Takes the first selected row. With rows but no selection the dialog stays open; with an empty
// list it closes with wxID_OK and an empty path.
void dLoadPosition::OnLoad(wxCommandEvent&)
{
    const int rows = grid_->GetNumberRows();
    for (int row = 0; row < rows; ++row)
    {
        if (grid_->IsInSelection(row, 0))
        {
            chosenFile_ = paths_.at(static_cast<std::size_t>(row));
            EndModal(wxID_OK);
            return;
        }
    }
    if (rows > 0)
    {
        platform::ShowMessage("Please select a file");
        return;
    }
    // OnLoadPosition takes the empty path to mean that there is nothing to load.
    chosenFile_.clear();
    EndModal(wxID_OK);
}

void dLoadPosition::OnRowDoubleClick(wxGridEvent& event)
{
    // The row is checked against paths_ before it serves as an index; an event outside the list is
    // passed on.
    const int row = event.GetRow();
    if (row < 0 || static_cast<std::size_t>(row) >= paths_.size())
    {
        event.Skip();
        return;
    }
    chosenFile_ = paths_[static_cast<std::size_t>(row)];
    EndModal(wxID_OK);
}

void cTrackDoc::OnSavePosition()
{
    dSavePosition dialog(wxTheApp->GetTopWindow());
    // The dialog lives on the stack, so its texts are read here, before it goes out of scope.
    if (platform::RunModal(dialog) == wxID_OK)
    {
        SavePosition(PositionFilePath(dialog.GetFileName(), GetPathName()), dialog.GetPositionTitle());
    }
}

void cTrackDoc::OnLoadPosition()
{
    dLoadPosition dialog(wxTheApp->GetTopWindow(), DocumentTitle(GetPathName()),
                         PositionFolderOf(GetPathName()));
    // wxID_OK alone is not enough, since "Load" on an empty list also returns it.
    if (platform::RunModal(dialog) == wxID_OK && !dialog.GetChosenFile().empty())
    {
        LoadPosition(dialog.GetChosenFile());
    }
}
