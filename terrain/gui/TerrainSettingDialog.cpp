/*
 * Offers the terrain options in a window that stays open beside the program's work. Check boxes
 * are bound to options_, while the four numbers are parsed each time ReadOptions is called, so a
 * caller gets the state of that moment. The view holds the pointer by which the window is found,
 * and ToggleTerrainSettingWindow uses it to decide between opening and closing.
 */
#include "terrain/gui/TerrainSettingDialog.h"

#include "platform/core/Strings.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dTerrainSetting::dTerrainSetting(wxWindow* parent, CTrackView& view)
    : ExchangeWindow(parent, wxID_ANY, "Terrain Setting", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdSettingOn, "Terrain Setting On"), 0, wxALL, 6);
    for (const auto& [id, text] : {std::pair{IdStitch, "Stitch"}, {IdRestitch, "Restitch"}, {IdRiver, "River"},
                                   {IdCoarse, "Coarse"}})
        layout->Add(new wxCheckBox(this, id, text), 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    auto* sides = new wxFlexGridSizer(3, 4, 4);
    // Fills the corner of the three-column grid, so that "Left" and "Right" stand above their own
    // slope and length edits.
    sides->AddSpacer(0);
    sides->Add(new wxCheckBox(this, IdLeft, "Left"));
    sides->Add(new wxCheckBox(this, IdRight, "Right"));
    sides->Add(new wxStaticText(this, wxID_ANY, "slope"), 0, wxALIGN_CENTRE_VERTICAL);
    sides->Add(new wxTextCtrl(this, IdLeftSlope, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    sides->Add(new wxTextCtrl(this, IdRightSlope, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    sides->Add(new wxStaticText(this, wxID_ANY, "length"), 0, wxALIGN_CENTRE_VERTICAL);
    sides->Add(new wxTextCtrl(this, IdLeftLength, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    sides->Add(new wxTextCtrl(this, IdRightLength, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    layout->Add(sides, 0, wxALL, 6);
    SetSizerAndFit(layout);

    Bind(IdSettingOn, options_.settingOn);
    Bind(IdStitch, options_.stitch);
    Bind(IdRestitch, options_.restitch);
    Bind(IdCoarse, options_.coarse);
    Bind(IdRiver, options_.river);
    Bind(IdLeft, options_.left);
    Bind(IdRight, options_.right);
    // Puts the starting options into the check boxes; the number edits are not bound and stay
    // empty.
    TransferDataToWindow();

    // Closing the window is the same as choosing its command again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

// Destroy may delete the window only later, when the view could already know a newer one. The
// comparison keeps that newer registration.
dTerrainSetting::~dTerrainSetting()
{
    if (view_.GetTerrainSettingWindow() == this)
        view_.SetTerrainSettingWindow(nullptr);
}

// Refreshes the ticks through the bindings, then the numbers by hand. An edit that cannot be found
// counts as 0.
TerrainSettingOptions dTerrainSetting::ReadOptions()
{
    TransferDataFromWindow();
    // Whatever is typed counts, as far as it reads as a number.
    const auto number = [this](int id)
    {
        const auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        return edit != nullptr ? platform::ParseDouble(platform::FromWx(edit->GetValue())) : 0.0;
    };
    options_.leftSlope = number(IdLeftSlope);
    options_.leftLength = number(IdLeftLength);
    options_.rightSlope = number(IdRightSlope);
    options_.rightLength = number(IdRightLength);
    return options_;
}

void ToggleTerrainSettingWindow(wxWindow* parent, CTrackView& view)
{
    if (auto* open = dynamic_cast<dTerrainSetting*>(view.GetTerrainSettingWindow()))
    {
        // Cleared at once, so the view no longer hands out a window that is about to go.
        view.SetTerrainSettingWindow(nullptr);
        open->Destroy();
        return;
    }
    auto* window = new dTerrainSetting(parent, view);
    view.SetTerrainSettingWindow(window);
    platform::FitToDisplay(*window);
    window->Show();
}
