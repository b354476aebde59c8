/*
 * Builds the three pages of the program preferences and runs them as one modal sheet. Stored
 * settings are loaded, copied into the pages' fields, edited there through the controls, and
 * copied back and saved only when the sheet ends with OK. Lighting is the exception: it is applied
 * while its bar moves, so the effect can be seen before the sheet closes. The settings keep
 * switches as whole numbers and the pages keep them as bools, with two small helpers converting
 * between them.
 */
#include "ui/gui/PreferencesSheet.h"

#include "app/DisplayRanges.h"
#include "app/ProgramSettings.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Host.h"
#include "platform/gui/ModalRunner.h"
#include "render/Device.h"
#include "render/TrackView.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// The lighting bar runs from 0 at "Soft" to this value at "Hard", and its position is used as the
// light hardness without scaling.
constexpr int LightingSteps = 100;

// Adds two cells, a caption and its number box, so the grid's column count must stay even or
// captions and boxes drift apart. The box starts empty and gets its number when the page's fields
// are transferred to the window.
void AddRangeRow(wxWindow* parent, wxFlexGridSizer* grid, const char* caption, int id)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(80, -1)));
}

// Any value but zero counts as on. Since AsFlag writes back only 1 or 0, a stored 2 shows as
// ticked and becomes 1 after OK.
bool IsPreferenceSet(int flag)
{
    return flag != 0;
}

int AsFlag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

dPrefGen::dPrefGen(wxWindow* parent) : PropertyPage(parent, "General")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* backupRow = new wxBoxSizer(wxHORIZONTAL);
    backupRow->Add(new wxStaticText(this, wxID_ANY, "Backup layouts: "), 0, wxALIGN_CENTRE_VERTICAL);
    backupRow->Add(new wxTextCtrl(this, IdBackups, wxEmptyString, wxDefaultPosition, wxSize(50, -1)));
    // The arrows step the number themselves; the button's own position is
    // kept in the middle so that neither arrow ever reaches an end.
    auto* spin = new wxSpinButton(this, IdBackupsSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(-1, 1);
    spin->SetValue(0);
    backupRow->Add(spin, 0, wxEXPAND);
    layout->Add(backupRow, 0, wxALL, 8);
    layout->Add(new wxCheckBox(this, IdMetric, "Metric (default)"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(new wxCheckBox(this, IdPreventSaver, "Prevent Screensaver"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(new wxCheckBox(this, IdLogging, "Logging"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(new wxCheckBox(this, IdSoundOn, "Sound On"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(new wxCheckBox(this, IdControlMarkers, "Driving control markers"), 0, wxLEFT | wxRIGHT | wxBOTTOM,
                8);
    SetSizerAndFit(layout);

    // The limits for a typed number are wider in purpose than those of the arrows, which
    // StepBackups holds to MostBackupsByArrow.
    Bind(IdBackups, backups, 0, MostBackups);
    Bind(IdMetric, metric);
    Bind(IdPreventSaver, preventSaver);
    Bind(IdLogging, logging);
    Bind(IdSoundOn, soundOn);
    Bind(IdControlMarkers, controlMarkers);

    // Both arrows share this step. The button is put back to 0 first, so the next press has room
    // in either direction. The captured pointer stays valid because the button is a child of the
    // page.
    auto step = [this, spin](bool up)
    {
        spin->SetValue(0);
        StepBackups(up);
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(true); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(false); });
}

void dPrefGen::StepBackups(bool up)
{
    // Reads the whole page first, so that the step starts from the number as typed and the later
    // write to the window does not undo boxes ticked since the last transfer.
    TransferDataFromWindow();
    if (up)
    {
        // A number already at or above the arrow limit is left alone, not pulled down to it.
        if (backups < MostBackupsByArrow)
            ++backups;
    }
    else if (backups > 0)
    {
        // Reached only above 0, so 1 becomes 0 and a further press changes nothing.
        --backups;
    }
    TransferDataToWindow();
    Refresh();
}

dPrefD3D::dPrefD3D(wxWindow* parent) : PropertyPage(parent, "DirectX Preferences")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdHardwareAcc, "Use Hardware acceleration"), 0, wxALL, 8);
    layout->Add(new wxCheckBox(this, Id3DTrack, "Use 3D Track models (default)"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(new wxCheckBox(this, IdDisableTween, "Disable Tweening"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* lighting = new wxStaticBoxSizer(wxHORIZONTAL, this, "Lighting");
    // Controls inside a box sizer are made children of its static box, as wxWidgets advises. They
    // are then grandchildren of the page, which FindWindow still reaches because it searches all
    // levels below.
    wxWindow* lightingBox = lighting->GetStaticBox();
    lighting->Add(new wxStaticText(lightingBox, wxID_ANY, "Soft"), 0, wxALIGN_CENTRE_VERTICAL);
    lighting->Add(new wxSlider(lightingBox, IdLighting, 0, 0, LightingSteps, wxDefaultPosition, wxSize(160, -1)), 1,
                  wxEXPAND | wxLEFT | wxRIGHT, 4);
    lighting->Add(new wxStaticText(lightingBox, wxID_ANY, "Hard"), 0, wxALIGN_CENTRE_VERTICAL);
    layout->Add(lighting, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* ranges = new wxStaticBoxSizer(wxVERTICAL, this, "Default Ranges");
    wxWindow* rangeBox = ranges->GetStaticBox();
    // Four columns hold two caption and box pairs a row, so the seven ranges take four rows and
    // the last one is half empty.
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    AddRangeRow(rangeBox, grid, "Track", IdTrackRange);
    AddRangeRow(rangeBox, grid, "Trains", IdTrainRange);
    AddRangeRow(rangeBox, grid, "Signals", IdSignalRange);
    AddRangeRow(rangeBox, grid, "OHLE", IdOhleRange);
    AddRangeRow(rangeBox, grid, "Scenery", IdSceneryRange);
    AddRangeRow(rangeBox, grid, "Terrain", IdTerrainRange);
    AddRangeRow(rangeBox, grid, "Steam", IdSteamRange);
    ranges->Add(grid);
    ranges->Add(new wxStaticText(rangeBox, wxID_ANY, "all in metres"), 0, wxTOP, 4);
    layout->Add(ranges, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(IdHardwareAcc, hardwareAcc);
    Bind(Id3DTrack, track3D);
    Bind(IdDisableTween, disableTween);
    Bind(IdTrackRange, trackRange, 0, MostDisplayRange);
    Bind(IdTrainRange, trainRange, 0, MostDisplayRange);
    Bind(IdSignalRange, signalRange, 0, MostDisplayRange);
    Bind(IdOhleRange, ohleRange, 0, MostDisplayRange);
    Bind(IdSceneryRange, sceneryRange, 0, MostDisplayRange);
    Bind(IdTerrainRange, terrainRange, 0, MostDisplayRange);
    Bind(IdSteamRange, steamRange, 0, MostDisplayRange);

    // Asked on every click, whichever way the box goes.
    Bind(
        wxEVT_CHECKBOX,
        [](wxCommandEvent&)
        { platform::ShowMessage("You will need to restart the program before this setting is effective"); },
        IdHardwareAcc);
    // Thumb tracking reports the bar while it is dragged, and the changed event reports where it
    // came to rest, also after a key press. Scroll events travel up from the slider to its
    // parents, so the page can catch them here.
    Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { OnLightingScroll(); }, IdLighting);
    Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent&) { OnLightingScroll(); }, IdLighting);
}

// The slider is not among the bound fields, so its value is carried by hand here and in
// TransferDataFromWindow. Both rely on a wxSlider with this id being on the page, since the result
// of FindWindow is used unchecked.
bool dPrefD3D::TransferDataToWindow()
{
    static_cast<wxSlider*>(FindWindow(IdLighting))->SetValue(lightHardness);
    return PropertyPage::TransferDataToWindow();
}

bool dPrefD3D::TransferDataFromWindow()
{
    // Read before the base class runs, so the field follows the bar even if the base class then
    // reports a failure.
    lightHardness = static_cast<wxSlider*>(FindWindow(IdLighting))->GetValue();
    return PropertyPage::TransferDataFromWindow();
}

void dPrefD3D::OnLightingScroll()
{
    // Only the bar is read: a half-typed range is not refused while the
    // bar moves.
    lightHardness = static_cast<wxSlider*>(FindWindow(IdLighting))->GetValue();
    // Without a device the value is only remembered in the field, and OnPreferences applies it
    // after OK.
    if (device != nullptr)
        xDirectX::SetLightHardness(lightHardness);
}

dTrackLayPref::dTrackLayPref(wxWindow* parent) : PropertyPage(parent, "Track Laying Preferences")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* drag = new wxStaticBoxSizer(wxVERTICAL, this, "Drag info");
    wxWindow* box = drag->GetStaticBox();
    // Two columns put position and elevation side by side: source in the first row, destination in
    // the second, length and bearing in the third.
    auto* flags = new wxGridSizer(2, 4, 16);
    flags->Add(new wxCheckBox(box, IdSourcePos, "Source Position"));
    flags->Add(new wxCheckBox(box, IdSourceEl, "Source Elevation"));
    flags->Add(new wxCheckBox(box, IdDestPos, "Dest position"));
    flags->Add(new wxCheckBox(box, IdDestEl, "Dest Elevation"));
    flags->Add(new wxCheckBox(box, IdLength, "Length"));
    flags->Add(new wxCheckBox(box, IdAngle, "Bearing"));
    drag->Add(flags);
    layout->Add(drag, 0, wxEXPAND | wxALL, 8);
    auto* spacingRow = new wxBoxSizer(wxHORIZONTAL);
    spacingRow->Add(new wxStaticText(this, wxID_ANY, "Default Spacing"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    spacingRow->Add(new wxTextCtrl(this, IdSpacing, wxEmptyString, wxDefaultPosition, wxSize(80, -1)));
    spacingRow->Add(new wxStaticText(this, wxID_ANY, "m"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    layout->Add(spacingRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(IdSourcePos, sourcePos);
    Bind(IdSourceEl, sourceEl);
    Bind(IdDestPos, destPos);
    Bind(IdDestEl, destEl);
    Bind(IdLength, length);
    Bind(IdAngle, angle);
    // The limits are the shared double-line spacing constants, so changing those also changes what
    // this page accepts.
    Bind(IdSpacing, spacing, static_cast<float>(LeastDoubleLineSpacing),
         static_cast<float>(MostDoubleLineSpacing));
}

// Loading comes first, then filling the pages, then the modal run, and copying back last. A new
// preference needs a line both before and after the run, or it is shown but not kept, or kept but
// not shown.
void CTrackView::OnPreferences(wxWindow* parent)
{
    platform::PropertySheet sheet(parent, "Program Preferences");
    // The sheet shows what is stored, also where the running program has
    // moved on since (a lighting tried on a cancelled sheet); those values
    // go back to the stored ones whatever the sheet ends with.
    LoadSettings();
    // A reference, not a copy: each assignment to s below changes the program's live settings at
    // once.
    ProgramSettingValues& s = ProgramSettings;
    xDirectX::SetLightHardness(s.LightHardness);

    // The pages are created under the sheet's page parent, and wxWidgets destroys child windows
    // with their parent. They are therefore not deleted here, and their pointers hold until the
    // sheet goes out of scope.
    auto* general = new dPrefGen(sheet.PageParent());
    general->backups = s.Backups;
    general->metric = IsPreferenceSet(s.Metric);
    general->preventSaver = IsPreferenceSet(s.PreventSaver);
    general->logging = IsPreferenceSet(s.Logging);
    general->soundOn = IsPreferenceSet(s.TrainSoundOn);
    general->controlMarkers = IsPreferenceSet(s.ControlMarkers);
    sheet.AddPage(general);

    auto* display = new dPrefD3D(sheet.PageParent());
    display->track3D = IsPreferenceSet(s.Track3D);
    display->hardwareAcc = IsPreferenceSet(s.HardwareAcc);
    display->disableTween = IsPreferenceSet(s.bDisableTween);
    display->lightHardness = s.LightHardness;
    // Lets the display page apply the lighting while its bar is being moved.
    display->device = GetDevice();
    display->terrainRange = s.Terrain;
    display->steamRange = s.Steam;
    display->trainRange = s.TrainRange;
    display->sceneryRange = s.SceneryRange;
    display->trackRange = s.TrackRange;
    display->signalRange = s.SignalRange;
    display->ohleRange = s.OHLERange;
    sheet.AddPage(display);

    auto* laying = new dTrackLayPref(sheet.PageParent());
    laying->sourcePos = IsPreferenceSet(s.DragShowSourcePos);
    laying->sourceEl = IsPreferenceSet(s.DragShowSourceEl);
    laying->destPos = IsPreferenceSet(s.DragShowDestPos);
    laying->destEl = IsPreferenceSet(s.DragShowDestEl);
    laying->length = IsPreferenceSet(s.DragShowLength);
    laying->angle = IsPreferenceSet(s.DragShowAngle);
    laying->spacing = s.TrackSpace;
    sheet.AddPage(laying);

    // Up to here the edits live in the pages' fields, apart from lighting already tried with the
    // bar. Any ending but OK leaves without copying those fields or saving.
    if (platform::RunModal(sheet) != wxID_OK)
        return;

    s.Backups = general->backups;
    s.Metric = AsFlag(general->metric);
    s.PreventSaver = AsFlag(general->preventSaver);
    s.Logging = AsFlag(general->logging);
    s.TrainSoundOn = AsFlag(general->soundOn);
    s.ControlMarkers = AsFlag(general->controlMarkers);

    s.Track3D = AsFlag(display->track3D);
    s.HardwareAcc = AsFlag(display->hardwareAcc);
    s.bDisableTween = AsFlag(display->disableTween);
    // Needed even after the bar was moved, because OnLightingScroll applies nothing when the page
    // has no device.
    xDirectX::SetLightHardness(display->lightHardness);
    s.Terrain = display->terrainRange;
    s.Steam = display->steamRange;
    s.TrainRange = display->trainRange;
    s.SceneryRange = display->sceneryRange;
    s.TrackRange = display->trackRange;
    s.SignalRange = display->signalRange;
    s.OHLERange = display->ohleRange;

    s.DragShowSourcePos = AsFlag(laying->sourcePos);
    s.DragShowSourceEl = AsFlag(laying->sourceEl);
    s.DragShowDestPos = AsFlag(laying->destPos);
    s.DragShowDestEl = AsFlag(laying->destEl);
    s.DragShowLength = AsFlag(laying->length);
    s.DragShowAngle = AsFlag(laying->angle);
    s.TrackSpace = laying->spacing;
    // Comes after the last assignment, so that what is saved includes the edits from all three
    // pages.
    SaveSettings();
}
