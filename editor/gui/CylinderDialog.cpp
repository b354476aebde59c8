/*
 * Builds the form for a cylinder's settings and ties its controls to the fields of `settings`. The
 * constructor first makes the controls, each with its id, and then binds those ids to fields with
 * the base class's Bind. On the way back the base class moves the values, and
 * TransferDataFromWindow adds a check that needs several fields at once.
 */
#include "editor/gui/CylinderDialog.h"

#include "editor/GeneratorBlock.h"
#include "editor/gui/FieldRows.h"
#include "platform/core/Host.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A part's group: its check box, its colour and its gloss.
wxSizer* PartGroup(wxWindow* parent, const char* title, const char* check, int checkId, int red, int green,
                   int blue, int gloss)
{
    // `checkId`, the colours and `gloss` are all control ids, not values; the values arrive
    // through the bindings made in the constructor. The controls are children of the static box,
    // as wxStaticBoxSizer expects, and not of the dialog.
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    wxWindow* box = group->GetStaticBox();
    group->Add(new wxCheckBox(box, checkId, check), 0, wxALL, 4);
    group->Add(MakeFieldRow(box, {{"r", red}, {"g", green}, {"b", blue}}, 40));
    group->Add(new wxCheckBox(box, gloss, "Gloss"), 0, wxALL, 4);
    return group;
}

} // namespace

dCylinder::dCylinder(wxWindow* parent, const CylinderSettings& initial)
    : ExchangeDialog(parent, wxID_ANY, "Cylinder"), settings(initial)
{
    auto* endA = new wxStaticBoxSizer(wxVERTICAL, this, "End A");
    endA->Add(MakeFieldRow(endA->GetStaticBox(), {{"W", IdEndAW}, {"L", IdEndAL}, {"H", IdEndAH}}));
    // One step count serves the whole cylinder, so End B's row has a radius but no steps.
    endA->Add(MakeFieldRow(endA->GetStaticBox(), {{"Radius", IdEndARadius}, {"Steps", IdSteps}}));
    auto* endB = new wxStaticBoxSizer(wxVERTICAL, this, "End B");
    endB->Add(MakeFieldRow(endB->GetStaticBox(), {{"W", IdEndBW}, {"L", IdEndBL}, {"H", IdEndBH}}));
    endB->Add(MakeFieldRow(endB->GetStaticBox(), {{"Radius", IdEndBRadius}}));
    endB->Add(new wxCheckBox(endB->GetStaticBox(), IdUseDecimals, "Use decimals"), 0, wxALL, 4);
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    ends->Add(endA, 0, wxRIGHT, 8);
    ends->Add(endB);

    auto* parts = new wxBoxSizer(wxHORIZONTAL);
    parts->Add(
        PartGroup(this, "End A", "Solid", IdEndASolid, IdEndARed, IdEndAGreen, IdEndABlue, IdEndAGloss), 0,
        wxRIGHT, 8);
    parts->Add(
        PartGroup(this, "Cylinder", "Cylinder", IdSide, IdSideRed, IdSideGreen, IdSideBlue, IdSideGloss), 0,
        wxRIGHT, 8);
    parts->Add(
        PartGroup(this, "End B", "Solid", IdEndBSolid, IdEndBRed, IdEndBGreen, IdEndBBlue, IdEndBGloss));

    auto* texture = new wxBoxSizer(wxHORIZONTAL);
    texture->Add(new wxCheckBox(this, IdTexture, "Texture"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    texture->Add(new wxCheckBox(this, IdTranspose, "transpose"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    // The second field of each pair has an empty label, so "u,v (1)" stands before both U1 and V1.
    texture->Add(
        MakeFieldRow(this, {{"u,v (1)", IdTexU1}, {"", IdTexV1}, {"u,v (2)", IdTexU2}, {"", IdTexV2}}, 50));

    auto* comment = new wxBoxSizer(wxHORIZONTAL);
    comment->Add(new wxStaticText(this, wxID_ANY, "Comment:"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    comment->Add(new wxTextCtrl(this, IdComment), 1);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(ends, 0, wxALL, 8);
    layout->Add(parts, 0, wxLEFT | wxRIGHT, 8);
    layout->Add(texture, 0, wxALL, 8);
    layout->Add(comment, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // Each line pairs an id with its field. A new setting needs a control above, an id in the
    // header and a binding here; a control without a binding keeps its text to itself.
    CylinderSettings& s = settings;
    Bind(IdEndAW, s.endAW);
    Bind(IdEndAL, s.endAL);
    Bind(IdEndAH, s.endAH);
    Bind(IdEndARadius, s.endARadius);
    // The only field bound with a range: 1 to MaxGeneratorSteps.
    Bind(IdSteps, s.steps, 1, MaxGeneratorSteps);
    Bind(IdEndBW, s.endBW);
    Bind(IdEndBL, s.endBL);
    Bind(IdEndBH, s.endBH);
    Bind(IdEndBRadius, s.endBRadius);
    Bind(IdUseDecimals, s.useDecimals);
    Bind(IdEndASolid, s.endASolid);
    Bind(IdEndARed, s.endARed);
    Bind(IdEndAGreen, s.endAGreen);
    Bind(IdEndABlue, s.endABlue);
    Bind(IdEndBSolid, s.endBSolid);
    Bind(IdEndBRed, s.endBRed);
    Bind(IdEndBGreen, s.endBGreen);
    Bind(IdEndBBlue, s.endBBlue);
    Bind(IdSide, s.side);
    Bind(IdSideRed, s.sideRed);
    Bind(IdSideGreen, s.sideGreen);
    Bind(IdSideBlue, s.sideBlue);
    Bind(IdEndAGloss, s.endAGloss);
    Bind(IdEndBGloss, s.endBGloss);
    Bind(IdSideGloss, s.sideGloss);
    Bind(IdTexture, s.texture);
    Bind(IdTranspose, s.transpose);
    Bind(IdTexU1, s.tu1);
    Bind(IdTexV1, s.tv1);
    Bind(IdTexU2, s.tu2);
    Bind(IdTexV2, s.tv2);
    Bind(IdComment, s.comment);
}

bool dCylinder::TransferDataFromWindow()
{
    // The base class goes first, because the check below reads `settings` and must see what was
    // just typed. If the base refuses, the check is skipped.
    if (!ExchangeDialog::TransferDataFromWindow())
    {
        return false;
    }
    // The ends give the axis its direction.
    const std::string refusal = CylinderRefusal(settings);
    // An empty text means the cylinder is accepted. Otherwise the text is shown and false is
    // returned, which keeps the dialog open for a correction. `settings` has the typed values by
    // then, so a caller should read it only after OK.
    if (!refusal.empty())
    {
        platform::ShowMessage(refusal);
        return false;
    }
    return true;
}
