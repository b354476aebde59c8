/*
 * Edits the document's overlay plans through one set of fields. ShowCurrent copies the plan at
 * current_ into the bound members and then into the controls, and StoreCurrent goes the other way.
 * Whatever moves current_ to another plan has to store first, or the typed values would be lost.
 * RunOverlayPlanDialog runs the dialog and passes the outcome to the document and the view.
 */
#include "terrain/gui/ShowOverlayDialog.h"

#include "app/OverlayPlan.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

// The combo box has no bound member: its entries come from FillFileList, and the path travels in
// file_. The members are bound once the controls exist.
dShowOverlay::dShowOverlay(wxWindow* parent, cTrackDoc& document, bool shown)
    : ExchangeDialog(parent, wxID_ANY, "Show Overlay Plan"), document_(document), shown_(shown),
      current_(document.GetCurrentOverlay())
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxStaticText(this, wxID_ANY, "File"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    file->Add(new wxComboBox(this, IdFile, wxEmptyString, wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                             wxCB_READONLY),
              1);
    file->Add(new wxButton(this, IdBrowse, "Browse"), 0, wxLEFT, 4);
    layout->Add(file, 0, wxEXPAND | wxALL, 8);

    auto* values = new wxFlexGridSizer(4, 4, 8);
    for (const auto& [caption, id] : {std::pair{"x", IdX}, {"x size", IdXSize}, {"y", IdY}, {"y size", IdYSize},
                                      {"El", IdElevation}})
    {
        values->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
        values->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(90, -1)));
    }
    layout->Add(values, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(new wxCheckBox(this, IdAtTerrainLevel, "At terrain level"), 0, wxALL, 8);
    layout->Add(new wxCheckBox(this, IdShowOverlay, "Show Overlay"), 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdAdd, "Add"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdX, x_);
    Bind(IdY, y_);
    Bind(IdElevation, elevation_);
    Bind(IdAtTerrainLevel, atTerrainLevel_);
    Bind(IdXSize, xSize_);
    Bind(IdYSize, ySize_);
    Bind(IdShowOverlay, shown_);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IdBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddPlan(); }, IdAdd);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableElevation(); }, IdAtTerrainLevel);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { ChoosePlan(event.GetSelection()); }, IdFile);
    // ShowCurrent may open a file chooser, so it is put off until the event loop runs again
    // instead of being called while the dialog is still initialising.
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent& event)
         {
             event.Skip();
             CallAfter([this] { ShowCurrent(); });
         });
}

// When current_ names no plan, the members keep their values and only the controls are refreshed.
void dShowOverlay::ShowCurrent()
{
    auto& plans = document_.GetOverlayPlans();
    if (current_ >= 0 && static_cast<std::size_t>(current_) < plans.size() && plans[current_])
    {
        cOverlayPlan& plan = *plans[current_];
        // Passing an error code makes an unreadable path count as a missing file instead of
        // throwing. If the chooser is cancelled, the plan keeps its old path.
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::path(plan.bitmapFile), error))
        {
            platform::FileDialogRequest request;
            request.title = "Locate Bitmap";
            request.filter = "Bitmaps|*.bmp|TGA files|*.tga|All files|*.*";
            request.defaultExtension = "tga";
            if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
                plan.bitmapFile = *path;
        }
        x_ = plan.x;
        y_ = plan.y;
        elevation_ = plan.elevation;
        file_ = plan.bitmapFile;
        atTerrainLevel_ = plan.atTerrainLevel != 0;
        xSize_ = plan.xSize;
        ySize_ = plan.ySize;
    }
    TransferDataToWindow();
    FillFileList();
    EnableElevation();
}

// Works on the plan at current_. With an empty list a first plan is made and current_ becomes 0;
// with plans present but current_ outside them or on a null entry, nothing is stored, though the
// members have already been read from the controls.
void dShowOverlay::StoreCurrent()
{
    TransferDataFromWindow();
    auto& plans = document_.GetOverlayPlans();
    if (plans.empty())
    {
        plans.push_back(std::make_unique<cOverlayPlan>());
        current_ = 0;
    }
    if (current_ < 0 || static_cast<std::size_t>(current_) >= plans.size() || !plans[current_])
        return;
    cOverlayPlan& plan = *plans[current_];
    plan.x = x_;
    plan.y = y_;
    plan.elevation = elevation_;
    // The path is not read from a control: it is the one ShowCurrent or Browse last put in file_.
    plan.bitmapFile = file_;
    plan.atTerrainLevel = atTerrainLevel_ ? 1 : 0;
    plan.xSize = xSize_;
    plan.ySize = ySize_;
    document_.SetModifiedFlag();
}

// Stores the fields before moving on. On an empty list that already makes plan 0, so the plan
// added here is number 1 and the list ends up with two.
void dShowOverlay::AddPlan()
{
    StoreCurrent();
    auto& plans = document_.GetOverlayPlans();
    plans.push_back(std::make_unique<cOverlayPlan>());
    current_ = static_cast<int>(plans.size()) - 1;
    ShowCurrent();
}

void dShowOverlay::Browse()
{
    platform::FileDialogRequest request;
    request.title = "Select map overlay";
    request.filter = "Graphics files|*.bmp;*.tga";
    request.defaultExtension = "bmp";
    request.startFolder = LayoutsFolder();
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseSaveFile(request))
    {
        // Typed values are read first, because writing the members back to the controls would
        // otherwise replace them with older ones.
        TransferDataFromWindow();
        file_ = *path;
        TransferDataToWindow();
        StoreCurrent();
        FillFileList();
    }
}

// The plan being left is stored while current_ still points to it. The index is checked
// afterwards, so a choice outside the list still keeps the edits.
void dShowOverlay::ChoosePlan(int index)
{
    StoreCurrent();
    const auto& plans = document_.GetOverlayPlans();
    if (index < 0 || static_cast<std::size_t>(index) >= plans.size())
        return;
    current_ = index;
    ShowCurrent();
}

void dShowOverlay::FillFileList()
{
    auto* files = dynamic_cast<wxComboBox*>(FindWindow(IdFile));
    if (files == nullptr)
        return;
    files->Clear();
    // A null plan gets an empty entry, so a position in the combo box is also the plan's index, as
    // ChoosePlan expects.
    for (const auto& plan : document_.GetOverlayPlans())
        files->Append(platform::PathToWx(plan ? plan->bitmapFile : std::string()));
    // Setting the selection from code sends no combo box event, so this does not lead back into
    // ChoosePlan.
    if (current_ >= 0 && static_cast<unsigned>(current_) < files->GetCount())
        files->SetSelection(current_);
}

// Asks the check box itself, because on a click atTerrainLevel_ still holds the value of the last
// transfer.
void dShowOverlay::EnableElevation()
{
    const auto* terrainLevel = dynamic_cast<wxCheckBox*>(FindWindow(IdAtTerrainLevel));
    if (wxWindow* elevation = FindWindow(IdElevation); elevation != nullptr && terrainLevel != nullptr)
        elevation->Enable(!terrainLevel->GetValue());
}

void RunOverlayPlanDialog(wxWindow* parent, CTrackView& view)
{
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    dShowOverlay dialog(parent, *document, view.IsOverlayShown());
    if (platform::RunModal(dialog) != wxID_OK)
    {
        view.SetOverlayShown(false);
        view.CreateOverlay();
        return;
    }
    // Must come before the two getters: it reads the "Show Overlay" box into the member and may
    // make the first plan, which changes the current index to 0.
    dialog.StoreCurrent();
    document->SetCurrentOverlay(dialog.GetCurrent());
    view.SetOverlayShown(dialog.IsShown());
    view.CreateOverlay();
}
