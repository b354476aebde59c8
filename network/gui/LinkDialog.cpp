/*
 * Edits one link through a modal dialog that works on copies of the link's values.
 * cLink::EditProperties fills the dialog's fields, converting units on the way, runs it, and
 * writes the fields back after OK; Cancel leaves the link as it was. Inside the dialog the type
 * ids are what counts and the names are derived from them at each transfer to the window. Scenery
 * struck out is gathered by name in removalList, and the items themselves go when EditProperties
 * works through that list.
 */
#include "network/gui/LinkDialog.h"

#include "app/TrackDoc.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "library/gui/TypePickers.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "render/LinkDrawing.h"
#include "render/TrackView.h"
#include "terrain/SceneryItem.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string_view>

namespace
{

// Speed limits are kept in miles per hour; metric layouts show km/h.
constexpr float KilometresPerMile = 200.0f / 125.0f;
// The dialog shows the full width while the link keeps half of it, so the link's limits are
// doubled for the edit.
constexpr float MinimumCuttingWidth = 2.0f * cLink::NarrowestCutWidth;
constexpr float MaximumCuttingWidth = 2.0f * cLink::WidestHeldCutWidth;

// Returns a view into the same characters, so the text behind it must outlive the result. Text of
// nothing but blanks and line ends gives an empty view, which is what ends the loops that split
// lists into lines.
std::string_view LeftTrimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A caption, an edit and an optional unit in one row.
wxSizer* Row(wxWindow* parent, const char* caption, wxWindow* control, const char* unit = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    // The control takes the row's spare width; the caption and the unit keep their own.
    row->Add(control, 1);
    if (unit != nullptr)
    {
        row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    }
    return row;
}

} // namespace

dLink::dLink(wxWindow* parent, const std::string& sceneryList) : ExchangeDialog(parent, wxID_ANY, "Edit Link")
{
    auto* track = new wxStaticBoxSizer(wxVERTICAL, this, "Track");
    // Controls inside a group are made as children of its static box, not of the dialog.
    wxWindow* trackBox = track->GetStaticBox();
    auto* trackType = new wxBoxSizer(wxHORIZONTAL);
    trackType->Add(
        Row(trackBox, "Type",
            new wxTextCtrl(trackBox, IdTrackType, "", wxDefaultPosition, wxSize(200, -1), wxTE_READONLY)),
        1, wxALIGN_CENTRE_VERTICAL);
    trackType->Add(new wxButton(trackBox, IdChangeTrackType, "Change"), 0, wxLEFT, 4);
    track->Add(trackType, 0, wxEXPAND | wxALL, 4);
    track->Add(Row(trackBox, "Speed Limit", new wxTextCtrl(trackBox, IdSpeedLimit)), 0, wxEXPAND | wxALL, 4);
    track->Add(new wxCheckBox(trackBox, IdSmoke, "Steam in Tunnel"), 0, wxALL, 4);
    track->Add(Row(trackBox, "Darkness", new wxTextCtrl(trackBox, IdDarkness), "%"), 0, wxEXPAND | wxALL, 4);
    track->Add(Row(trackBox, "Illumination", new wxTextCtrl(trackBox, IdIllumination), "%"), 0,
               wxEXPAND | wxALL, 4);

    auto* wires = new wxStaticBoxSizer(wxVERTICAL, this, "Overhead line");
    wxWindow* wiresBox = wires->GetStaticBox();
    wires->Add(new wxCheckBox(wiresBox, IdOhle, "OHLE"), 0, wxALL, 4);
    auto* ohleType = new wxBoxSizer(wxHORIZONTAL);
    ohleType->Add(
        Row(wiresBox, "Type",
            new wxTextCtrl(wiresBox, IdOhleType, "", wxDefaultPosition, wxSize(200, -1), wxTE_READONLY)),
        1, wxALIGN_CENTRE_VERTICAL);
    ohleType->Add(new wxButton(wiresBox, IdChangeOhleType, "Change"), 0, wxLEFT, 4);
    wires->Add(ohleType, 0, wxEXPAND | wxALL, 4);
    wires->Add(Row(wiresBox, "OHLE post spacing", new wxTextCtrl(wiresBox, IdPostSpacing), "metres"), 0,
               wxEXPAND | wxALL, 4);

    auto* cutting = new wxStaticBoxSizer(wxVERTICAL, this, "Cutting");
    wxWindow* cuttingBox = cutting->GetStaticBox();
    cutting->Add(new wxCheckBox(cuttingBox, IdAutoCutting, "Auto cutting"), 0, wxALL, 4);
    cutting->Add(new wxCheckBox(cuttingBox, IdRockCutting, "Rock Cutting"), 0, wxALL, 4);
    cutting->Add(new wxCheckBox(cuttingBox, IdFormation, "Force formation"), 0, wxALL, 4);
    cutting->Add(Row(cuttingBox, "Cutting width", new wxTextCtrl(cuttingBox, IdCuttingWidth)), 0,
                 wxEXPAND | wxALL, 4);

    auto* scenery = new wxStaticBoxSizer(wxVERTICAL, this, "Scenery");
    wxWindow* sceneryBox = scenery->GetStaticBox();
    scenery_ = new wxListBox(sceneryBox, IdScenery, wxDefaultPosition, wxSize(200, 120));
    scenery->Add(scenery_, 1, wxEXPAND | wxALL, 4);
    scenery->Add(new wxButton(sceneryBox, IdRemoveItem, "Remove Item"), 0, wxALL, 4);
    // Splits the list into rows. Trimming before each name also eats empty lines: "Tree\n\n  Hut"
    // gives "Tree" and "Hut". Blanks after a name are kept.
    std::string_view rest = LeftTrimmed(sceneryList);
    while (!rest.empty())
    {
        const std::size_t newline = rest.find('\n');
        // With no newline left, find gives npos and substr takes the whole remainder as the last
        // name.
        scenery_->Append(platform::ToWx(std::string(rest.substr(0, newline))));
        rest = newline == std::string_view::npos ? std::string_view() : LeftTrimmed(rest.substr(newline + 1));
    }

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(track, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(wires, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(cutting, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(scenery, 1, wxEXPAND);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    columns->Add(right, 1, wxEXPAND);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(columns, 1, wxEXPAND | wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdOhle, ohle);
    Bind(IdTrackType, trackTypeName);
    Bind(IdAutoCutting, autoCutting);
    Bind(IdOhleType, ohleTypeName);
    Bind(IdPostSpacing, postSpacing);
    Bind(IdSpeedLimit, speedLimit);
    // The limits are full widths, in the same measure as cuttingWidth.
    Bind(IdCuttingWidth, cuttingWidth, MinimumCuttingWidth, MaximumCuttingWidth);
    // The selection is exchanged as the row's text, not its index, so OnRemoveItem asks the list
    // box itself for the row.
    BindSelectedText(IdScenery, selectedScenery);
    Bind(IdRockCutting, rockCutting);
    Bind(IdFormation, formation);
    Bind(IdSmoke, smoke);
    Bind(IdDarkness, darkness);
    Bind(IdIllumination, illumination);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeTrackType(); }, IdChangeTrackType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeOhleType(); }, IdChangeOhleType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveItem(); }, IdRemoveItem);
}

bool dLink::TransferDataToWindow()
{
    // Whatever the name fields held is overwritten from the ids, so a new type is chosen by
    // setting the id and transferring again.
    trackTypeName = TrackTypeList.GetNameById(trackTypeId);
    ohleTypeName = OhleTypeList.GetNameById(ohleTypeId);
    return ExchangeDialog::TransferDataToWindow();
}

// Takes the edits into the fields first, since the transfer back at the end refills the controls
// from them and would otherwise lose what was typed. If an edit is refused, the picker does not
// open.
void dLink::OnChangeTrackType()
{
    if (!TransferDataFromWindow())
    {
        return;
    }
    dTrackType picker(this, nullptr);
    picker.selection = trackTypeName;
    if (platform::RunModal(picker) == wxID_OK)
    {
        // The picker deals in names, so the choice is turned back into an id; the transfer below
        // then derives the shown name from it. After Cancel the id is unchanged and the same name
        // returns.
        trackTypeId = TrackTypeList.GetIdByName(picker.selection);
    }
    TransferDataToWindow();
}

// Follows the same steps as OnChangeTrackType: take the edits, pick by name, keep the id, refill
// the window.
void dLink::OnChangeOhleType()
{
    if (!TransferDataFromWindow())
    {
        return;
    }
    dOHLEType picker(this, nullptr);
    picker.selection = ohleTypeName;
    if (platform::RunModal(picker) == wxID_OK)
    {
        ohleTypeId = OhleTypeList.GetIdByName(picker.selection);
    }
    TransferDataToWindow();
}

// Moves the selected row from the list box to removalList. The link is not touched here, so
// cancelling the dialog afterwards keeps its scenery.
void dLink::OnRemoveItem()
{
    if (!TransferDataFromWindow())
    {
        return;
    }
    // This is a copy of the name, as selectedScenery is cleared further down.
    const std::string name(LeftTrimmed(selectedScenery));
    const int selection = scenery_->GetSelection();
    if (!name.empty() && selection != wxNOT_FOUND)
    {
        // The separator goes before each name but the first: "Tree", then "Tree\nHut".
        if (!removalList.empty())
        {
            removalList += "\n";
        }
        removalList += name;
        // Deletes by index, so another row with the same name stays in the list.
        scenery_->Delete(static_cast<unsigned int>(selection));
    }
    // The row of that name may be gone, so the transfer back must not carry it as the selection.
    selectedScenery.clear();
    TransferDataToWindow();
    Refresh();
}

bool cLink::EditProperties(wxWindow* parent, cTrackDoc& document, LayoutView* view)
{
    // A link without scenery has no first item and gives the dialog an empty list.
    const cSceneryItem* scenery = GetFirstScenery();
    const std::string sceneryList = scenery ? scenery->GetChainTypeNames(document) : std::string();
    const bool metric = document.IsMetric() != 0;
    dLink dialog(parent, sceneryList);
    dialog.trackTypeId = trackTypeId_;
    dialog.ohle = ohle_ != 0;
    dialog.autoCutting = (cuttingFlags_ & AutomaticCutting) != 0;
    dialog.rockCutting = (cuttingFlags_ & RockCutting) != 0;
    dialog.formation = (cuttingFlags_ & Formation) != 0;
    dialog.ohleTypeId = ohleTypeId_;
    // The link keeps half the width: 3 shows as 6, and the 6 is halved again when it is written
    // back.
    dialog.cuttingWidth = cutWidth_ * 2.0f;
    dialog.postSpacing = postSpacing_;
    // The factor is 200 / 125 = 1.6, so 50 miles per hour show as 80 in a metric layout. A limit
    // of 0 stays 0 in both units.
    dialog.speedLimit = metric ? speedLimit_ * KilometresPerMile : speedLimit_;
    dialog.darkness = dark_;
    dialog.smoke = smoke_ != 0;
    dialog.illumination = lit_;
    if (platform::RunModal(dialog) != wxID_OK)
    {
        return false;
    }

    // A null view, or one that is not a CTrackView, makes the cast give null and is passed over.
    // The call comes before the fields below are changed.
    if (auto* trackView = dynamic_cast<CTrackView*>(view))
    {
        trackView->RebuildLink(this);
    }
    trackTypeId_ = dialog.trackTypeId;
    ohle_ = dialog.ohle ? 1 : 0;
    DropCachedTypes();
    // The flags are built afresh from the three boxes, so a bit outside them does not survive an
    // OK.
    cuttingFlags_ = static_cast<std::uint8_t>((dialog.autoCutting ? AutomaticCutting : 0) |
                                              (dialog.rockCutting ? RockCutting : 0) |
                                              (dialog.formation ? Formation : 0));
    TakePostSpacing(dialog.postSpacing);
    ohleTypeId_ = dialog.ohleTypeId;
    TakeCutWidth(dialog.cuttingWidth / 2.0f);
    smoke_ = dialog.smoke ? 1 : 0;
    dark_ = dialog.darkness;
    lit_ = dialog.illumination;
    // Uses the unit read before the dialog opened, so the figure is converted back by the factor
    // it was shown with: 80 becomes 50 again.
    speedLimit_ = metric ? dialog.speedLimit / KilometresPerMile : dialog.speedLimit;

    // One removal a line: two items of one name struck out twice both go.
    std::string_view rest = LeftTrimmed(dialog.removalList);
    // The first item is asked for again each round, because a removal can take the last one; names
    // still left in the list are then dropped.
    while (!rest.empty() && GetFirstScenery() != nullptr)
    {
        const std::size_t newline = rest.find('\n');
        RemoveScenery(document, std::string(rest.substr(0, newline)));
        rest = newline == std::string_view::npos ? std::string_view() : LeftTrimmed(rest.substr(newline + 1));
    }
    // Set after each OK, even if no value differs; the true result likewise reports OK and not a
    // change.
    document.SetModifiedFlag();
    return true;
}
