/*
 * Asks for the size and elevation of a water item. InstallWaterDialog registers a function that
 * copies the caller's values into the dialog, runs it and copies them back on OK, so the code that
 * needs the values goes through SetWaterEditor and not through this class.
 */
#include "terrain/gui/WaterDialog.h"

#include "platform/gui/ModalRunner.h"
#include "terrain/WaterEditor.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dFeatureWater::dFeatureWater(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Water")
{
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    for (const auto& [id, label] : {std::pair{IdLength, "Length"}, {IdWidth, "Width"}, {IdElevation, "Elevation"}})
    {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
        fields->Add(new wxTextCtrl(this, id));
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    Bind(IdLength, length);
    Bind(IdWidth, width);
    Bind(IdElevation, elevation);
}

void InstallWaterDialog()
{
    SetWaterEditor(
        [](WaterValues& values)
        {
            // The parent is looked up at each call, so the dialog belongs to the top window of
            // that moment, if there is one.
            dFeatureWater dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
            dialog.length = values.length;
            dialog.width = values.width;
            dialog.elevation = values.elevation;
            // Closing without OK returns false and leaves the caller's values unchanged.
            if (platform::RunModal(dialog) != wxID_OK)
                return false;
            values = {dialog.length, dialog.width, dialog.elevation};
            return true;
        });
}
