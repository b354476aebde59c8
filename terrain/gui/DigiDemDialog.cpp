/*
 * Turns elevation files into terrain points for a traced outline. The latitude and longitude set
 * by the caller select a tile, which Download fetches into the DEM folder and the file field then
 * names; Browse can put another file there instead. Import reads the fields and hands file,
 * outline, geo reference and spacing to the free import function, whose points go straight into
 * the document. Fields and members are kept equal by the dialog's data transfer, so each action
 * reads the window before it writes to it.
 */
#include "terrain/gui/DigiDemDialog.h"

#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "terrain/DemImport.h"
#include "terrain/DemTiles.h"
#include "terrain/GeoTiffHeights.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

namespace
{

// The order is the meaning: the button's index plus one is the spacing. The percentages count
// along one axis, so "33% (270m)" takes each third sample both ways, one in 9 of them all.
constexpr std::pair<int, const char*> SpacingButtons[] = {
    {dDigiDEM::IdAllData, "All data (90m)"}, {dDigiDEM::IdHalf, "50% (180m)"},   {dDigiDEM::IdThird, "33% (270m)"},
    {dDigiDEM::IdQuarter, "25% (360m)"},     {dDigiDEM::IdFifth, "20% (450m)"},
};

} // namespace

dDigiDEM::dDigiDEM(wxWindow* parent, cTrackDoc& document, const DigitiserCommitInput& input)
    : ExchangeDialog(parent, wxID_ANY, "Import DEM Data"), document_(document), input_(input)
{
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxStaticText(this, wxID_ANY, "DEM File"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    file->Add(new wxTextCtrl(this, IdDemFile, wxEmptyString, wxDefaultPosition, wxSize(260, -1)), 1);
    file->Add(new wxButton(this, IdBrowse, "Browse"), 0, wxLEFT, 6);
    file->Add(new wxButton(this, IdDownload, "Download"), 0, wxLEFT, 6);
    progress_ = new wxGauge(this, IdProgress, 100);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(file, 0, wxEXPAND | wxALL, 8);
    column->Add(progress_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    // Only the first button carries wxRB_GROUP; the others join the group it starts, which makes
    // them exclude one another.
    for (const auto& [id, label] : SpacingButtons)
        column->Add(new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, id == IdAllData ? wxRB_GROUP : 0),
                    0, wxLEFT | wxRIGHT | wxTOP, 8);
    column->Add(new wxCheckBox(this, IdAverageSamples, "Average samples"), 0, wxALL, 8);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "Import"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    Bind(IdDemFile, demFile);
    BindRadio(IdAllData, spacingButton_);
    Bind(IdAverageSamples, averageSamples);

    // The tile's name waits for this event because the caller sets latitude and longitude after
    // construction. Skip lets the dialog's own handler go on to fill the fields.
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent& event)
         {
             ShowTileFileName();
             event.Skip();
         });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DownloadDemTile(); }, IdDownload);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IdBrowse);
    // Without a Skip the standard OK handler does not run, so only a successful import closes the
    // dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ImportGeoTiffHeights(); }, wxID_OK);
}

// Opening the file serves as the test that the tile is there; if it is not, the field keeps its
// text. The transfer rewrites all the bound fields, not just this one.
void dDigiDEM::ShowTileFileName()
{
    const std::string name = DemImageName(DemTileFor(latitude, longitude));
    if (!std::ifstream(DemFolder() / name))
        return;
    demFile = name;
    TransferDataToWindow();
}

void dDigiDEM::DownloadDemTile()
{
    // Keeps what the user has typed or chosen, which ShowTileFileName would otherwise overwrite
    // with older member values.
    TransferDataFromWindow();
    const DemDownloadResult result =
        ::DownloadDemTile(DemServerSetting(), DemTileFor(latitude, longitude), DemFolder(),
                          [this](std::uint64_t done, std::uint64_t total) { SetProgress(done, total); });
    if (!result.ok)
        platform::ShowMessage(result.error, platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    ShowTileFileName();
}

void dDigiDEM::ImportGeoTiffHeights()
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    // With no button chosen the index is below zero and counts as the first, giving spacing 1.
    // "25% (360m)" has index 3 and gives 4.
    spacingChoice = std::max(spacingButton_, 0) + 1;
    // A bare name is one of the DEM folder's tiles; anything else a path.
    const std::filesystem::path file = demFile.find_first_of("/\\") == std::string::npos
                                           ? DemFolder() / demFile
                                           : std::filesystem::path(demFile);
    try
    {
        ::ImportGeoTiffHeights(
            file, input_.line, input_.geo, {.spacing = spacingChoice, .averageSamples = averageSamples},
            platform::ProgramRandom(), [this](float x, float y, float z) { document_.AddTerrainPoint(x, y, z); },
            [this](std::uint32_t row, std::uint32_t height) { SetProgress(row, height); });
    }
    catch (const DemImportError& error)
    {
        platform::ShowMessage(error.what(), platform::MessageButtons::Ok, platform::MessageIcon::Warning);
        return;
    }
    // Reached only when the import returned normally; after a DemImportError the user can change
    // the file and try again.
    EndModal(wxID_OK);
}

void dDigiDEM::Browse()
{
    TransferDataFromWindow();
    platform::FileDialogRequest request;
    request.title = "DEM File";
    request.filter = "GeoTIFF files (*.tif)|*.tif|All files (*.*)|*.*";
    request.defaultExtension = "tif";
    request.startFolder = DemFolder().string();
    if (const std::optional<std::string> chosen = platform::CurrentHost().ChooseOpenFile(request))
    {
        demFile = *chosen;
        TransferDataToWindow();
    }
}

// The gauge works in int, so a total above 2147483647 is cut to that and done is held to the
// range. A total of 0 leaves the old range: with range 100, done 5000 shows a full bar.
void dDigiDEM::SetProgress(std::uint64_t done, std::uint64_t total)
{
    const int range = static_cast<int>(std::min<std::uint64_t>(total, INT32_MAX));
    if (range > 0 && progress_->GetRange() != range)
        progress_->SetRange(range);
    progress_->SetValue(static_cast<int>(std::min<std::uint64_t>(done, static_cast<std::uint64_t>(progress_->GetRange()))));
}
