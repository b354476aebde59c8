/*
 * Edits the settings for laying track in a modeless window, with its members standing between the
 * controls and TrackLayingSettings. Fill converts settings to members and pushes them to the
 * controls; ReadInto pulls the controls into the members and WriteMembers converts them back. When
 * a value is to take effect, the window asks the view to read its options instead of writing the
 * view's settings itself. The view also holds the pointer that tells whether the window is open,
 * so opening, closing and destruction all have to keep it right.
 */
#include "ui/gui/TrackOptionsDialog.h"

#include "app/TrackDoc.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "library/gui/TypePickers.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A caption, an edit and, when given, the unit after it.
void AddEditRow(wxWindow* parent, wxFlexGridSizer* grid, const char* caption, int id, const char* unit = "",
                long style = 0)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(90, -1), style), 0,
              wxEXPAND);
    // Added even when the unit is empty: each row must fill three cells, or the next caption would
    // slip into this row's last column.
    grid->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTRE_VERTICAL);
}

} // namespace

dTrackOptions::dTrackOptions(wxWindow* parent, CTrackView& view)
    : ExchangeWindow(parent, wxID_ANY, "Track Laying Options", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);

    auto* snapping = new wxBoxSizer(wxHORIZONTAL);
    snapping->Add(new wxCheckBox(this, IdSnapToNodes, "Snap to Nodes"), 0, wxRIGHT, 8);
    snapping->Add(new wxCheckBox(this, IdSnapStraight, "Snap straight"), 0, wxRIGHT, 8);
    snapping->Add(new wxCheckBox(this, IdSnapToSpacing, "Snap to spacing"));
    layout->Add(snapping, 0, wxALL, 8);

    auto* track = new wxFlexGridSizer(4, 4, 4);
    track->Add(new wxStaticText(this, wxID_ANY, "Type"), 0, wxALIGN_CENTRE_VERTICAL);
    track->Add(
        new wxTextCtrl(this, IdTrackType, wxEmptyString, wxDefaultPosition, wxSize(160, -1), wxTE_READONLY),
        0, wxEXPAND);
    track->Add(new wxButton(this, IdChangeTrackType, "Change"));
    // Fills the fourth cell of the first row, so that the spacing caption starts the second.
    track->AddSpacer(0);
    track->Add(new wxStaticText(this, wxID_ANY, "Double Line Spacing"), 0, wxALIGN_CENTRE_VERTICAL);
    track->Add(new wxTextCtrl(this, IdSpacing), 0, wxEXPAND);
    track->Add(new wxStaticText(this, wxID_ANY, "metres"), 0, wxALIGN_CENTRE_VERTICAL);
    track->Add(new wxCheckBox(this, IdLayParallel, "Lay Parallel"), 0, wxALIGN_CENTRE_VERTICAL);
    layout->Add(track, 0, wxLEFT | wxRIGHT, 8);

    auto* electrification = new wxStaticBoxSizer(wxVERTICAL, this, "Electrification");
    // The controls inside the frame are children of the box, not of the dialog. Their command
    // events still travel up to the dialog, and FindWindow searches nested children, so the
    // bindings below reach them by id alike.
    wxWindow* box = electrification->GetStaticBox();
    electrification->Add(new wxCheckBox(box, IdOhle, "OHLE"), 0, wxBOTTOM, 4);
    auto* wires = new wxFlexGridSizer(3, 4, 4);
    AddEditRow(box, wires, "Height", IdOhleHeight);
    AddEditRow(box, wires, "Post Spacing", IdPostSpacing, "m");
    wires->Add(new wxStaticText(box, wxID_ANY, "Type"), 0, wxALIGN_CENTRE_VERTICAL);
    wires->Add(
        new wxTextCtrl(box, IdOhleType, wxEmptyString, wxDefaultPosition, wxSize(160, -1), wxTE_READONLY), 0,
        wxEXPAND);
    wires->Add(new wxButton(box, IdChangeOhleType, "Change"));
    electrification->Add(wires);
    layout->Add(electrification, 0, wxEXPAND | wxALL, 8);

    auto* formation = new wxFlexGridSizer(3, 4, 4);
    AddEditRow(this, formation, "Cutting Width", IdCuttingWidth);
    AddEditRow(this, formation, "Speed Limit", IdSpeedLimit);
    AddEditRow(this, formation, "Darkness", IdDarkness, "%");
    AddEditRow(this, formation, "Illumination", IdIllumination, "%");
    layout->Add(formation, 0, wxLEFT | wxRIGHT, 8);

    auto* flags = new wxGridSizer(2, 4, 8);
    flags->Add(new wxCheckBox(this, IdAutoCutting, "Auto-cutting"));
    flags->Add(new wxCheckBox(this, IdRockCutting, "Rock Cutting"));
    flags->Add(new wxCheckBox(this, IdAutoHand, "Auto-Hand"));
    flags->Add(new wxCheckBox(this, IdSteamInTunnel, "Steam in Tunnel"));
    flags->Add(new wxCheckBox(this, IdLayAtTerrainLevel, "Lay at terrain level"));
    layout->Add(flags, 0, wxALL, 8);
    layout->Add(new wxButton(this, IdMakeDefault, "Make default"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(layout);

    // These calls tie each control to a member, for transfer in both directions. The two type
    // edits are read-only for the user but are bound too, since ChangeType shows a picked name
    // through its member.
    Bind(IdSnapToNodes, snapToNodes_);
    Bind(IdSnapStraight, snapStraight_);
    Bind(IdSnapToSpacing, snapToSpacing_);
    Bind(IdTrackType, trackType_);
    Bind(IdSpacing, spacing_, LeastDoubleLineSpacing, MostDoubleLineSpacing);
    Bind(IdLayParallel, layParallel_);
    Bind(IdOhle, ohle_);
    Bind(IdOhleHeight, ohleHeight_);
    Bind(IdPostSpacing, postSpacing_);
    Bind(IdOhleType, ohleType_);
    // The limits apply to the full width shown, so the stored half width lies between 0.125 and
    // 4999.5.
    Bind(IdCuttingWidth, cuttingWidth_, 0.25f, 9999.0f);
    Bind(IdSpeedLimit, speedLimit_);
    Bind(IdAutoCutting, autoCutting_);
    Bind(IdRockCutting, rockCutting_);
    Bind(IdAutoHand, autoHand_);
    Bind(IdSteamInTunnel, steamInTunnel_);
    Bind(IdLayAtTerrainLevel, layAtTerrainLevel_);
    Bind(IdDarkness, darkness_);
    Bind(IdIllumination, illumination_);

    // The view takes the values over when a box is ticked, and when an edit
    // is left rather than on every key, so that an edit half typed ("" or
    // "0" on the way to "0.5") is not refused while it is typed.
    for (int id : {IdSnapToNodes, IdSnapStraight, IdSnapToSpacing, IdLayParallel, IdOhle})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { view_.ReadTrackLayingOptions(); }, id);
    // Focus events do not travel up to the parent as command events do, so each edit needs its own
    // handler. A reading takes over every bound field, so the edits not named here go along with
    // the next one.
    for (int id : {IdSpacing, IdOhleHeight, IdDarkness, IdIllumination})
    {
        FindWindow(id)->Bind(wxEVT_KILL_FOCUS,
                             [this](wxFocusEvent& event)
                             {
                                 // Skipping lets the edit finish its own handling of the lost
                                 // focus. The reading is put off until after this event, because a
                                 // refused value is reported, and a message opened in the middle
                                 // of a focus change would disturb it.
                                 event.Skip();
                                 CallAfter([this] { view_.ReadTrackLayingOptions(); });
                             });
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeType(false); }, IdChangeTrackType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeType(true); }, IdChangeOhleType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MakeDefault(); }, IdMakeDefault);
    // Closing the window is the same as choosing its command again.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent&)
         {
             // Destroy deletes the window only later; clearing the pointer now keeps the view from
             // reading a window that is closing.
             view_.SetTrackLayingOptionsWindow(nullptr);
             Destroy();
         });
}

dTrackOptions::~dTrackOptions()
{
    // Covers a window deleted without a close event, for instance along with its parent. The
    // comparison leaves a newer window registered when this one was already replaced.
    if (view_.GetTrackLayingOptionsWindow() == this)
        view_.SetTrackLayingOptionsWindow(nullptr);
}

// Turns the stored numbers into what the controls show: non-zero flags become ticks and type ids
// become names. The controls change only with the transfer at the end.
void dTrackOptions::Fill(const TrackLayingSettings& settings)
{
    snapToNodes_ = settings.snapToNodes != 0;
    snapStraight_ = settings.snapStraight != 0;
    snapToSpacing_ = settings.snapToSpacing != 0;
    layParallel_ = settings.layParallel != 0;
    trackType_ = TrackTypeList.GetNameById(settings.trackTypeId);
    spacing_ = platform::FloatAsDouble(settings.doubleLineSpacing);
    ohleHeight_ = platform::FloatAsDouble(settings.ohleHeight);
    ohle_ = settings.ohle != 0;
    ohleType_ = OhleTypeList.GetNameById(settings.ohleTypeId);
    postSpacing_ = settings.postSpacing;
    // A stored half width of 2.5 is shown as 5; WriteMembers halves it again.
    cuttingWidth_ = settings.cutWidth * 2.0f;
    speedLimit_ = settings.speedLimit;
    autoCutting_ = settings.automaticCutting != 0;
    rockCutting_ = settings.rockCutting != 0;
    autoHand_ = settings.autoHand != 0;
    steamInTunnel_ = settings.smoke != 0;
    darkness_ = settings.dark;
    illumination_ = settings.lit;
    layAtTerrainLevel_ = settings.layAtTerrainLevel != 0;
    TransferDataToWindow();
}

// Writes the members even after a refusal, unlike MakeDefault, so the settings then receive a mix
// of newly read and earlier values.
void dTrackOptions::ReadInto(TrackLayingSettings& settings)
{
    // A refused field is reported; it and the ones after it keep the values
    // the window last read.
    TransferDataFromWindow();
    WriteMembers(settings);
}

// The reverse of Fill, with types looked up by name to get their ids. Fields of the settings that
// have no control here are not touched, so the caller must pass a struct that already holds proper
// values for them.
void dTrackOptions::WriteMembers(TrackLayingSettings& settings) const
{
    settings.snapToNodes = snapToNodes_ ? 1 : 0;
    settings.snapStraight = snapStraight_ ? 1 : 0;
    settings.snapToSpacing = snapToSpacing_ ? 1 : 0;
    settings.layParallel = layParallel_ ? 1 : 0;
    settings.trackTypeId = TrackTypeList.GetIdByName(trackType_);
    settings.doubleLineSpacing = static_cast<float>(spacing_);
    settings.ohle = ohle_ ? 1 : 0;
    settings.ohleHeight = static_cast<float>(ohleHeight_);
    settings.speedLimit = speedLimit_;
    settings.postSpacing = postSpacing_;
    settings.ohleTypeId = OhleTypeList.GetIdByName(ohleType_);
    settings.cutWidth = cuttingWidth_ / 2.0f;
    settings.automaticCutting = autoCutting_ ? 1 : 0;
    settings.rockCutting = rockCutting_ ? 1 : 0;
    settings.autoHand = autoHand_ ? 1 : 0;
    settings.smoke = steamInTunnel_ ? 1 : 0;
    settings.dark = darkness_;
    settings.layAtTerrainLevel = layAtTerrainLevel_ ? 1 : 0;
    settings.lit = illumination_;
}

void dTrackOptions::MakeDefault()
{
    cTrackDoc* document = view_.GetDocument();
    // One refused field stops the whole step, so defaults are not stored from a half-read window.
    if (document == nullptr || !TransferDataFromWindow())
        return;
    const TrackLayingSettings& kept = document->GetTrackLayingDefaults();
    // Starting from a copy carries over whatever WriteMembers does not set. It does set smoke and
    // layAtTerrainLevel, so both are put back from kept afterwards: with smoke kept as 0 and the
    // box ticked, it goes to 1 and back to 0.
    TrackLayingSettings defaults = kept;
    WriteMembers(defaults);
    defaults.smoke = kept.smoke;
    defaults.layAtTerrainLevel = kept.layAtTerrainLevel;
    document->SetTrackLayingDefaults(defaults);
}

void dTrackOptions::ChangeType(bool overheadLine)
{
    // Takes in edits not yet read. The transfer to the window further down rewrites every control
    // from its member and would otherwise undo what was typed.
    view_.ReadTrackLayingOptions();
    // A reference to the member, so the assignment after the picker closes changes the window's
    // own value; Cancel returns before it.
    std::string& chosen = overheadLine ? ohleType_ : trackType_;
    if (overheadLine)
    {
        dOHLEType picker(this, nullptr);
        picker.selection = chosen;
        if (platform::RunModal(picker) != wxID_OK)
            return;
        chosen = picker.selection;
    }
    else
    {
        dTrackType picker(this, nullptr);
        picker.selection = chosen;
        if (platform::RunModal(picker) != wxID_OK)
            return;
        chosen = picker.selection;
    }
    // Must come before the reading: that one pulls the controls into the members, and a control
    // still showing the old name would overwrite the pick.
    TransferDataToWindow();
    view_.ReadTrackLayingOptions();
}

void ToggleTrackOptionsWindow(wxWindow* parent, CTrackView& view)
{
    // The view knows the window only by its interface, so the cast recovers the dialog; it gives
    // null when no window is registered.
    if (auto* open = dynamic_cast<dTrackOptions*>(view.GetTrackLayingOptionsWindow()))
    {
        view.SetTrackLayingOptionsWindow(nullptr);
        open->Destroy();
        return;
    }
    auto* window = new dTrackOptions(parent, view);
    // Filled before the view learns of the window. A reading in between would write the members'
    // starting values, zeros and empty names, over the view's settings.
    window->Fill(view.GetTrackLayingSettings());
    view.SetTrackLayingOptionsWindow(window);
    platform::FitToDisplay(*window);
    window->Show();
}

bool IsTrackOptionsWindowOpen(const CTrackView& view)
{
    // The view's pointer is the only record asked, which is why each way of closing has to clear
    // it.
    return view.GetTrackLayingOptionsWindow() != nullptr;
}
