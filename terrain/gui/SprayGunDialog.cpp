/*
 * Lets the user set what the spray gun plants and starts spraying on OK. The dialog edits its own
 * copies, taken from the brush in the constructor, and TransferDataFromWindow writes them back
 * together. RunSprayGun hands it the view's brush, so the values are in place when spraying
 * begins.
 */
#include "terrain/gui/SprayGunDialog.h"

#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "ui/draw/ToolCommands.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Indexed by tree kind, in the same order as KindIds, so the two must change together.
constexpr const char* KindLabels[TreeBrush::KindCount] = {
    "Deciduous",          "Conifer",   "Beech",   "Chestnut", "Poplar",  "Type 6",    "Eucalyptus (AUS)",
    "Black Wattle (AUS)", "Gum (AUS)", "Type 10", "Fruit 1",  "Fruit 2", "Conifer 1", "Conifer 2",
    "Conifer 3",          "Type 16",   "Type 17", "Ferns",    "Bush",    "Gorse",
};

// Kinds the window shows but does not let be ticked.
constexpr bool IsUnavailableKind(int kind)
{
    // Counted from 0, these are "Conifer", "Type 6", "Type 16" and "Type 17".
    return kind == 1 || kind == 5 || kind == 15 || kind == 16;
}

} // namespace

dSprayGun::dSprayGun(wxWindow* parent, TreeBrush& values)
    : ExchangeDialog(parent, wxID_ANY, "Tree and Bush spraygun"), values_(values),
      minimumHeight_(values.minSize), maximumHeight_(values.maxSize), density_(values.density),
      randomness_(values.scatter), stripWidth_(values.width), regularGrid_(values.grid != 0)
{
    auto* kinds = new wxGridSizer(2, 2, 8);
    for (int kind = 0; kind < TreeBrush::KindCount; ++kind)
    {
        auto* box = new wxCheckBox(this, KindIds[kind], KindLabels[kind]);
        box->Enable(!IsUnavailableKind(kind));
        kinds->Add(box);
        // A disabled box is bound like the others, so a kind already set in the brush shows its
        // tick and is written back.
        kinds_[kind] = values.kinds[kind] != 0;
        Bind(KindIds[kind], kinds_[kind]);
    }
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    // Adds a label and its edit as one row of the two-column grid.
    const auto field = [&](const char* label, int id)
    {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
        fields->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1)));
    };
    field("Minimum Height", IdMinimumHeight);
    field("Maximum Height", IdMaximumHeight);
    field("Density (trees /m)", IdDensity);
    field("Randomness", IdRandomness);
    field("Strip width", IdStripWidth);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(kinds, 0, wxALL, 8);
    column->Add(fields, 0, wxLEFT | wxRIGHT, 8);
    column->Add(new wxCheckBox(this, IdRegularGrid, "Regular Grid"), 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    // The ranges apply to the edits' values; the strip width is bound without one.
    Bind(IdMinimumHeight, minimumHeight_, 0.0f, 99.0f);
    Bind(IdMaximumHeight, maximumHeight_, 0.0f, 9999.0f);
    Bind(IdDensity, density_, 0.0f, 100.0f);
    Bind(IdRandomness, randomness_, 0.0f, 100.0f);
    Bind(IdStripWidth, stripWidth_);
    Bind(IdRegularGrid, regularGrid_);
}

// The brush is touched only after the base class has accepted the fields, so a failed transfer
// leaves all its values as they were. Ticks become 1 or 0, whatever nonzero number stood there
// before.
bool dSprayGun::TransferDataFromWindow()
{
    if (!ExchangeDialog::TransferDataFromWindow())
        return false;
    for (int kind = 0; kind < TreeBrush::KindCount; ++kind)
        values_.kinds[kind] = kinds_[kind] ? 1 : 0;
    values_.minSize = minimumHeight_;
    values_.maxSize = maximumHeight_;
    values_.density = density_;
    values_.scatter = randomness_;
    values_.width = stripWidth_;
    values_.grid = regularGrid_ ? 1 : 0;
    return true;
}

void RunSprayGun(wxWindow* parent, CTrackView& view)
{
    dSprayGun dialog(parent, view.SprayGunValues());
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    ToolCommands::StartSpraying(view);
}
