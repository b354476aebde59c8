/*
 * Collects the choices for the track setting train in a modeless window whose controls are bound
 * straight to the fields of options_. Ticking a box or typing tells nobody: the values are fetched
 * when ReadOptions is called, which first pulls in the controls. The cant factor and maximum cant
 * have no controls here and reach options_ through the modal dialog of EditCant. The view holds
 * the pointer to the open window, which the toggle sets and each way of closing clears.
 */
#include "ui/gui/TrackSetOptionsDialog.h"

#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "ui/gui/CantParamsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

dTrackSetOptions::dTrackSetOptions(wxWindow* parent, CTrackView& view)
    : ExchangeWindow(parent, wxID_ANY, "Set Track Options", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdSettingOn, "Track Setting On"), 0, wxALL, 8);

    auto* choices = new wxGridSizer(2, 4, 12);
    const std::pair<int, const char*> boxes[] = {
        {IdSetTrackType, "Set Track Type"},   {IdSetOhle, "Set OHLE"},
        {IdSetWireHeight, "Set Wire Height"}, {IdSetPostSpacing, "Set Post Spacing"},
        {IdSetOhleType, "Set OHLE Type"},     {IdCuttingWidth, "Cutting Width"},
        {IdAutoCutting, "Auto-cutting"},      {IdSteamInTunnel, "Steam in tunnel"},
        {IdDarkInTunnel, "Dark in tunnel"},   {IdIlluminated, "Illuminated"},
        {IdSetSpeed, "Set Speed"},            {IdSetHand, "Set track \"Hand\""},
    };
    for (const auto& [id, text] : boxes)
        choices->Add(new wxCheckBox(this, id, text));
    layout->Add(choices, 0, wxLEFT | wxRIGHT, 8);

    // Four columns, with spacers filling the unused cells so that the rows stay aligned: two boxes
    // and two gaps, then caption, edit, unit and a gap, then a gap, edit, unit and a gap.
    auto* snap = new wxFlexGridSizer(4, 4, 6);
    snap->Add(new wxCheckBox(this, IdLeftSnap, "Left Snap"), 0, wxALIGN_CENTRE_VERTICAL);
    snap->Add(new wxCheckBox(this, IdRight, "Right"), 0, wxALIGN_CENTRE_VERTICAL);
    snap->AddSpacer(0);
    snap->AddSpacer(0);
    snap->Add(new wxStaticText(this, wxID_ANY, "Max"), 0, wxALIGN_CENTRE_VERTICAL);
    snap->Add(new wxTextCtrl(this, IdMax, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    snap->Add(new wxStaticText(this, wxID_ANY, "metre"), 0, wxALIGN_CENTRE_VERTICAL);
    snap->AddSpacer(0);
    snap->AddSpacer(0);
    snap->Add(new wxTextCtrl(this, IdAngle, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
    snap->Add(new wxStaticText(this, wxID_ANY, "degrees"), 0, wxALIGN_CENTRE_VERTICAL);
    snap->AddSpacer(0);
    layout->Add(snap, 0, wxALL, 8);

    auto* cant = new wxBoxSizer(wxHORIZONTAL);
    cant->Add(new wxCheckBox(this, IdSetCant, "Set cant"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    cant->Add(new wxButton(this, IdCant, "Cant..."));
    layout->Add(cant, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(IdSettingOn, options_.settingOn);
    Bind(IdSetTrackType, options_.setTrackType);
    Bind(IdSetOhle, options_.setOhle);
    Bind(IdSetWireHeight, options_.setWireHeight);
    Bind(IdSetPostSpacing, options_.setPostSpacing);
    Bind(IdSetOhleType, options_.setOhleType);
    Bind(IdCuttingWidth, options_.cuttingWidth);
    Bind(IdAutoCutting, options_.autoCutting);
    Bind(IdLeftSnap, options_.leftSnap);
    Bind(IdRight, options_.right);
    Bind(IdMax, options_.maxDistance, 1.0, 100.0);
    Bind(IdAngle, options_.angle, 0.0, 180.0);
    Bind(IdSteamInTunnel, options_.steamInTunnel);
    Bind(IdDarkInTunnel, options_.darkInTunnel);
    Bind(IdIlluminated, options_.illuminated);
    Bind(IdSetCant, options_.setCant);
    Bind(IdSetSpeed, options_.setSpeed);
    Bind(IdSetHand, options_.setHand);
    // Shows the starting values of options_. They belong to this window, so choices are lost when
    // it closes and a reopened one starts afresh.
    TransferDataToWindow();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditCant(); }, IdCant);
    // Closing the window is the same as choosing its command again.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent&)
         {
             // The pointer is cleared before Destroy, which deletes the dialog only later, so that
             // the view stops using the window at once.
             view_.SetTrackSettingWindow(nullptr);
             Destroy();
         });
}

dTrackSetOptions::~dTrackSetOptions()
{
    // Only its own registration is removed: after the toggle has closed this window, another may
    // be registered before this destructor runs.
    if (view_.GetTrackSettingWindow() == this)
        view_.SetTrackSettingWindow(nullptr);
}

// Returns a copy, so later edits do not reach the caller until it asks again. The two cant values
// come along as EditCant last left them.
TrackSettingOptions dTrackSetOptions::ReadOptions()
{
    // A refused field is reported; it and those after it keep their values.
    TransferDataFromWindow();
    return options_;
}

// The dialog works on copies of the two values, and both are taken back together on OK, so Cancel
// changes neither. The new values are picked up by the next ReadOptions.
void dTrackSetOptions::EditCant()
{
    dCantParams dialog(this);
    dialog.cantFactor = options_.cantFactor;
    dialog.maxCant = options_.maxCant;
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    options_.cantFactor = dialog.cantFactor;
    options_.maxCant = dialog.maxCant;
}

void ToggleTrackSettingWindow(wxWindow* parent, CTrackView& view)
{
    if (auto* open = dynamic_cast<dTrackSetOptions*>(view.GetTrackSettingWindow()))
    {
        // Unregistered first, so that choosing the command again before the deferred deletion
        // opens a new window instead of finding this one.
        view.SetTrackSettingWindow(nullptr);
        open->Destroy();
        return;
    }
    auto* window = new dTrackSetOptions(parent, view);
    view.SetTrackSettingWindow(window);
    platform::FitToDisplay(*window);
    window->Show();
}
