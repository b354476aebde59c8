/*
 * Edits a copy of the wheel settings: the constructor builds the controls, binds them by id and
 * enables either the spoke fields or the disc depth. The radio pair works with an index while the
 * settings hold a bool, so choice_ stands between them, filled from the initial settings and
 * turned back when the dialog is accepted. Acceptance goes through TransferDataFromWindow, where
 * WheelRefusal can still turn the settings down.
 */
#include "editor/gui/WheelDialog.h"

#include "common/ProgramFolder.h"
#include "editor/GeneratorBlock.h"
#include "editor/gui/FieldRows.h"
#include "platform/core/Host.h"
#include "platform/gui/WxText.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A ring's row of the grid: its check box, its size (when it has one) and
// its colour.
void AddRing(wxWindow* parent, wxFlexGridSizer* grid, const char* name, int checkId, const char* sizeLabel,
             int sizeId, int colourId)
{
    // The grid has three columns and fills row by row, so each call has to add exactly three cells
    // or the rings after it shift sideways.
    grid->Add(new wxCheckBox(parent, checkId, name), 0, wxALIGN_CENTRE_VERTICAL);
    if (sizeId != 0)
    {
        grid->Add(MakeFieldRow(parent, {{sizeLabel, sizeId}}), 0, wxALIGN_RIGHT);
    }
    else
    {
        // A sizeId of 0 marks a ring without a size; the blank cell keeps its colour in the third
        // column.
        grid->AddSpacer(0);
    }
    grid->Add(new wxTextCtrl(parent, colourId, wxEmptyString, wxDefaultPosition, wxSize(100, -1)), 0,
              wxALIGN_CENTRE_VERTICAL);
}

// Gives back a window in either case, the picture or an empty text under the same id, so the
// caller can add the result to its sizer without a check.
wxWindow* ProfilePicture(wxWindow* parent)
{
    const std::string path = GetProgramFolder() + "/" + WheelProfilePicture;
    wxImage image;
    // The file is looked for first because wxImage logs an error when told to load one that is
    // missing. The BMP handler is the one wxImage installs by itself, so none has to be
    // registered.
    if (!FileExists(path) || !image.LoadFile(platform::PathToWx(path), wxBITMAP_TYPE_BMP))
    {
        // Without the picture the settings still work.
        return new wxStaticText(parent, dWheel::IdProfilePicture, wxEmptyString);
    }
    return new wxStaticBitmap(parent, dWheel::IdProfilePicture, wxBitmap(image));
}

} // namespace

dWheel::dWheel(wxWindow* parent, const WheelSettings& initial)
    : ExchangeDialog(parent, wxID_ANY, "Wheel"), settings(initial), choice_(initial.spoked ? 0 : 1)
{
    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(new wxStaticText(this, wxID_ANY, "Title"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    title->Add(new wxTextCtrl(this, IdTitle), 1);

    auto* wheel = new wxBoxSizer(wxHORIZONTAL);
    wheel->Add(MakeFieldRow(this, {{"Dia", IdDiameter}, {"Steps", IdSteps}}));
    // wxRB_GROUP opens a group that "Disc" joins by being the next radio button made; another one
    // created after it without the flag would join too.
    wheel->Add(new wxRadioButton(this, IdSpoked, "Spoked", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
               wxALIGN_CENTRE_VERTICAL | wxLEFT, 12);
    wheel->Add(new wxRadioButton(this, IdDisc, "Disc"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 8);
    wheel->Add(new wxCheckBox(this, IdDecimals, "Generate decimal"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 12);

    auto* rings = new wxFlexGridSizer(3, 4, 8);
    // Two blank cells in the heading row put "Colour" over the third column.
    rings->AddSpacer(0);
    rings->AddSpacer(0);
    rings->Add(new wxStaticText(this, wxID_ANY, "Colour"));
    AddRing(this, rings, "Flange", IdFlange, "depth", IdFlangeDepth, IdFlangeColour);
    AddRing(this, rings, "Tread", IdTread, "width", IdTreadWidth, IdTreadColour);
    AddRing(this, rings, "Rim", IdRim, "width", IdRimWidth, IdRimColour);
    AddRing(this, rings, "Inner", IdInner, "", 0, IdInnerColour);
    AddRing(this, rings, "Back", IdBack, "", 0, IdBackColour);
    AddRing(this, rings, "Hub", IdHub, "Dia", IdHubDiameter, IdHubColour);
    auto* profile = new wxBoxSizer(wxHORIZONTAL);
    profile->Add(rings, 0, wxRIGHT, 12);
    profile->Add(ProfilePicture(this));

    auto* inside = new wxBoxSizer(wxHORIZONTAL);
    inside->Add(MakeFieldRow(this, {{"Number of spokes", IdSpokes},
                                    {"Spoke Thickness", IdSpokeThickness},
                                    {"Disc depth", IdDiscDepth}}));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(title, 0, wxEXPAND | wxALL, 8);
    layout->Add(wheel, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(profile, 0, wxALL, 8);
    layout->Add(inside, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    WheelSettings& s = settings;
    Bind(IdTitle, s.title);
    Bind(IdDiameter, s.diameter);
    // The lower limit is 1 here, while the number of spokes below may be 0.
    Bind(IdSteps, s.steps, 1, MaxGeneratorSteps);
    BindRadio(IdSpoked, choice_);
    Bind(IdDecimals, s.decimals);
    Bind(IdFlange, s.flange);
    Bind(IdFlangeDepth, s.flangeDepth);
    Bind(IdFlangeColour, s.flangeColour);
    Bind(IdTread, s.tread);
    Bind(IdTreadWidth, s.treadWidth);
    Bind(IdTreadColour, s.treadColour);
    Bind(IdRim, s.rim);
    Bind(IdRimWidth, s.rimWidth);
    Bind(IdRimColour, s.rimColour);
    Bind(IdInner, s.inner);
    Bind(IdInnerColour, s.innerColour);
    Bind(IdBack, s.back);
    Bind(IdBackColour, s.backColour);
    Bind(IdHub, s.hub);
    Bind(IdHubDiameter, s.hubDiameter);
    Bind(IdHubColour, s.hubColour);
    Bind(IdSpokes, s.spokes, 0, MaxWheelSpokes);
    Bind(IdSpokeThickness, s.spokeThickness);
    Bind(IdDiscDepth, s.discDepth);

    // Radio events travel up from the button to the dialog, so one handler serves both. The id
    // range covers just these two because 1037 and 1038 are neighbours.
    Bind(wxEVT_RADIOBUTTON, &dWheel::OnSpokedOrDisc, this, IdSpoked, IdDisc);
    // The handler runs only when the user picks a button, so the starting state is set by hand.
    EnableSpokes(initial.spoked);
}

bool dWheel::TransferDataFromWindow()
{
    // Has to run first, as it brings the controls' contents into settings and choice_; the steps
    // below work on those.
    if (!ExchangeDialog::TransferDataFromWindow())
    {
        return false;
    }
    // Set before WheelRefusal, which is given the settings as a whole.
    settings.spoked = choice_ == 0;
    // A colour that is empty or holds a blank would not read back.
    const std::string refusal = WheelRefusal(settings);
    if (!refusal.empty())
    {
        platform::ShowMessage(refusal);
        // Returning false makes wxDialog stay open on OK, so the entry can be corrected. By now
        // settings already holds the refused values.
        return false;
    }
    return true;
}

void dWheel::OnSpokedOrDisc(wxCommandEvent& event)
{
    EnableSpokes(event.GetId() == IdSpoked);
}

// Disabled fields keep their text, so switching to and fro loses nothing. The three controls must
// already exist, which is why the constructor calls this last.
void dWheel::EnableSpokes(bool spoked)
{
    FindWindow(IdSpokes)->Enable(spoked);
    FindWindow(IdSpokeThickness)->Enable(spoked);
    FindWindow(IdDiscDepth)->Enable(!spoked);
}
