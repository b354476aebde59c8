/*
 * Lays out the sphere generator's fields and ties each control to a member of the dialog's own
 * copy of the settings, so the caller's struct is not written to. The controls are made first, and
 * the bindings, which refer to them by id, come last.
 */
#include "editor/gui/SphereGenDialog.h"

#include "editor/GeneratorBlock.h"
#include "editor/gui/FieldRows.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

dSphereGen::dSphereGen(wxWindow* parent, const SphereSettings& initial)
    : ExchangeDialog(parent, wxID_ANY, "Sphere Generator"), settings(initial)
{
    auto* colour = new wxBoxSizer(wxHORIZONTAL);
    colour->Add(MakeFieldRow(this, {{"Red", IdRed}, {"Green", IdGreen}, {"Blue", IdBlue}}, 40));
    colour->Add(new wxCheckBox(this, IdGloss, "Gloss"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 8);
    auto* centre = new wxStaticBoxSizer(wxHORIZONTAL, this, "Centre");
    // The row's parent is the static box and not the dialog, as wxWidgets expects for controls
    // laid out inside a wxStaticBoxSizer.
    centre->Add(MakeFieldRow(centre->GetStaticBox(), {{"w", IdCentreW}, {"l", IdCentreL}, {"h", IdCentreH}}));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(MakeFieldRow(this, {{"Radius", IdRadius}, {"Steps", IdSteps}}), 0, wxALL, 8);
    layout->Add(colour, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(centre, 0, wxALL, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdRadius, settings.radius);
    Bind(IdRed, settings.red);
    Bind(IdGreen, settings.green);
    Bind(IdBlue, settings.blue);
    Bind(IdGloss, settings.gloss);
    Bind(IdCentreW, settings.centreW);
    Bind(IdCentreL, settings.centreL);
    Bind(IdCentreH, settings.centreH);
    // Of the numbers here, only the steps are bound with a range.
    Bind(IdSteps, settings.steps, 0, MaxGeneratorSteps);
}
