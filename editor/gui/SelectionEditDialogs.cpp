/*
 * Lays out the three dialogs from shared helpers and turns their fields into the settings structs
 * the edits take. In each dialog the constructor creates the controls, finishes the layout and
 * then ties control ids to fields; Settings() is read after the dialog was accepted. Everything
 * that comes in threes keeps the order W, L, H, in the ids, the field arrays and the settings
 * alike, so a changed order in one place would send a number to the wrong axis.
 */
#include "editor/gui/SelectionEditDialogs.h"

#include "editor/gui/FieldRows.h"
#include "platform/core/Strings.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A group of W, L and H edits, each optionally followed by a unit.
wxSizer* AxisGroup(wxWindow* parent, const char* title, const int (&ids)[3], const char* unit = nullptr)
{
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    // The controls are made as children of the static box and not of the dialog, as wxWidgets
    // advises for controls inside a box.
    wxWindow* box = group->GetStaticBox();
    const char* const names[3] = {"W", "L", "H"};
    for (int axis = 0; axis < 3; ++axis)
    {
        group->Add(MakeFieldRow(box, {{names[axis], ids[axis]}}));
        if (unit != nullptr)
        {
            group->Add(new wxStaticText(box, wxID_ANY, unit), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
        }
    }
    return group;
}

// Three check boxes side by side; labels[i] belongs to ids[i].
wxSizer* AxisChecks(wxWindow* parent, const char* const (&labels)[3], const int (&ids)[3])
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int axis = 0; axis < 3; ++axis)
    {
        row->Add(new wxCheckBox(parent, ids[axis], labels[axis]), 0, wxRIGHT, 12);
    }
    return row;
}

// Adds the rows common to all three dialogs. It has to come after the other rows: they would
// otherwise stand below the buttons, and the dialog is sized here to what the layout holds.
void Finish(wxDialog& dialog, wxBoxSizer* layout, int leaveOriginalId)
{
    layout->Add(new wxCheckBox(&dialog, leaveOriginalId, "Leave original"), 0, wxALL, 8);
    layout->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(layout);
}

// Parses the texts of three fields, keeping their order. The array types differ because the
// dialogs hold plain arrays and the settings take std::array.
std::array<double, 3> Numbers(const std::string (&texts)[3])
{
    return {platform::ParseDouble(texts[0]), platform::ParseDouble(texts[1]),
            platform::ParseDouble(texts[2])};
}

std::array<bool, 3> Flags(const bool (&flags)[3])
{
    return {flags[0], flags[1], flags[2]};
}

} // namespace

dShift::dShift(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Shift Selection")
{
    // The check box and its count share a row; the count's caption is empty because the check
    // box's label serves for both.
    auto* repeatRow = new wxBoxSizer(wxHORIZONTAL);
    repeatRow->Add(new wxCheckBox(this, IdRepeat, "Repeat:"), 0, wxALIGN_CENTRE_VERTICAL);
    repeatRow->Add(MakeFieldRow(this, {{"", IdRepeatCount}}));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(AxisGroup(this, "Shift by:", {IdW, IdL, IdH}), 0, wxALL, 8);
    layout->Add(repeatRow, 0, wxLEFT | wxRIGHT, 8);
    Finish(*this, layout, IdLeaveOriginal);

    // The ids are tied once their controls exist. The number fields stay strings here and are
    // parsed in Settings().
    Bind(IdW, w);
    Bind(IdL, l);
    Bind(IdH, h);
    Bind(IdLeaveOriginal, leaveOriginal);
    Bind(IdRepeat, repeat);
    Bind(IdRepeatCount, repeatCount);
}

ShiftSettings dShift::Settings() const
{
    // The values are matched by position, so their order must follow that of ShiftSettings. The
    // count is passed on even when the repeat box is not ticked, with `repeat` beside it to tell.
    return {platform::ParseDouble(w),
            platform::ParseDouble(l),
            platform::ParseDouble(h),
            leaveOriginal,
            repeat,
            repeatCount};
}

dStretch::dStretch(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Stretch Selection")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(AxisGroup(this, "Stretch factor", {IdFactorW, IdFactorL, IdFactorH}, "%"), 0, wxALL, 8);
    layout->Add(AxisGroup(this, "Origin", {IdOriginW, IdOriginL, IdOriginH}), 0, wxLEFT | wxRIGHT, 8);
    layout->Add(
        AxisChecks(this, {"Stretch W", "Stretch L", "Strecth H"}, {IdStretchW, IdStretchL, IdStretchH}), 0,
        wxALL, 8);
    Finish(*this, layout, IdLeaveOriginal);

    // The ids do not run on from group to group: 1004 is "Leave original" and the origins come
    // after the check boxes. Each group therefore gets its own list, and axis 1 ties IdFactorL,
    // IdOriginL and IdStretchL to element 1 of their arrays.
    const int factorIds[3] = {IdFactorW, IdFactorL, IdFactorH};
    const int originIds[3] = {IdOriginW, IdOriginL, IdOriginH};
    const int stretchIds[3] = {IdStretchW, IdStretchL, IdStretchH};
    for (int axis = 0; axis < 3; ++axis)
    {
        Bind(factorIds[axis], factor[axis]);
        Bind(originIds[axis], origin[axis]);
        Bind(stretchIds[axis], stretch[axis]);
    }
    Bind(IdLeaveOriginal, leaveOriginal);
}

StretchSettings dStretch::Settings() const
{
    // Factors go out as the percentages typed: "150" is passed on as 150 and not as 1.5.
    return {Numbers(factor), Numbers(origin), Flags(stretch), leaveOriginal};
}

dReflect::dReflect(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Reflect Selection")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(AxisGroup(this, "Reflection centre", {IdCentreW, IdCentreL, IdCentreH}), 0, wxALL, 8);
    layout->Add(
        AxisChecks(this, {"Reflect W", "Reflect L", "Reflect H"}, {IdReflectW, IdReflectL, IdReflectH}), 0,
        wxLEFT | wxRIGHT, 8);
    Finish(*this, layout, IdLeaveOriginal);

    // Index i names the same axis in both lists and in `centre` and `reflect`.
    const int centreIds[3] = {IdCentreW, IdCentreL, IdCentreH};
    const int reflectIds[3] = {IdReflectW, IdReflectL, IdReflectH};
    for (int axis = 0; axis < 3; ++axis)
    {
        Bind(centreIds[axis], centre[axis]);
        Bind(reflectIds[axis], reflect[axis]);
    }
    Bind(IdLeaveOriginal, leaveOriginal);
}

ReflectSettings dReflect::Settings() const
{
    // A centre is passed on for each axis, ticked or not; the flags beside it tell which axes were
    // chosen.
    return {Numbers(centre), Flags(reflect), leaveOriginal};
}
