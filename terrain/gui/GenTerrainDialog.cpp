/*
 * Shows how far a terrain regeneration has come, with one bar for the phases and one for the items
 * of the current phase. InstallGenTerrainDialog registers a maker that builds a wrapper for each
 * request; the wrapper opens the window, forwards progress to it and destroys it when it goes
 * itself. Within a phase the item range has to be set before the positions, which are clamped to
 * it.
 */
#include "terrain/gui/GenTerrainDialog.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

dGenTerrain::dGenTerrain(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Generating Terrain", wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    const wxSize width(280, -1);
    layout->Add(new wxTextCtrl(this, IdPhaseText, wxEmptyString, wxDefaultPosition, width, wxTE_READONLY), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    layout->Add(new wxGauge(this, IdPhaseBar, PhaseCount, wxDefaultPosition, width), 0, wxALL, 10);
    layout->Add(new wxTextCtrl(this, IdItemText, wxEmptyString, wxDefaultPosition, width, wxTE_READONLY), 0,
                wxLEFT | wxRIGHT, 10);
    layout->Add(new wxGauge(this, IdItemBar, 1, wxDefaultPosition, width), 0, wxALL, 10);
    SetSizerAndFit(layout);
    CentreOnParent();
    platform::FitToDisplay(*this);
    Show();
    // Painted at once, without waiting for the event loop, which may not run again until the work
    // is done.
    Update();
}

void dGenTerrain::SetPhase(int phase, const std::string* text)
{
    // A null text keeps the caption of the phase before.
    if (text != nullptr)
        static_cast<wxTextCtrl*>(FindWindow(IdPhaseText))->ChangeValue(platform::ToWx(*text));
    static_cast<wxGauge*>(FindWindow(IdPhaseBar))->SetValue(std::clamp(phase, 0, PhaseCount));
    // The item bar goes back to empty but keeps its old range until SetItemRange is called.
    SetItem(0);
    Refresh();
    Update();
}

void dGenTerrain::SetItemRange(int range)
{
    // A bar of range 0 cannot be drawn: a phase of no items shows an empty one.
    static_cast<wxGauge*>(FindWindow(IdItemBar))->SetRange(std::max(range, 1));
}

void dGenTerrain::SetItem(int position)
{
    auto* bar = static_cast<wxGauge*>(FindWindow(IdItemBar));
    // The limit is the range in force: with a range of 1, position 5 shows as 1.
    bar->SetValue(std::clamp(position, 0, bar->GetRange()));
}

namespace
{

// The window for one regeneration, destroyed as the toolkit wants windows
// destroyed when the regeneration ends.
class GenTerrainWindow final : public TerrainProgress
{
public:
    // The window lies over the program's top window, or has no parent when there is no application
    // object.
    GenTerrainWindow() : dialog_(new dGenTerrain(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr)) {}
    ~GenTerrainWindow() override { dialog_->Destroy(); }
    // A copy would hold the same pointer and destroy the window a second time.
    GenTerrainWindow(const GenTerrainWindow&) = delete;
    GenTerrainWindow& operator=(const GenTerrainWindow&) = delete;

    void SetPhase(int phase, const std::string* text) override { dialog_->SetPhase(phase, text); }
    void SetItemRange(int range) override { dialog_->SetItemRange(range); }
    void SetItem(int position) override { dialog_->SetItem(position); }

private:
    dGenTerrain* dialog_;
};

} // namespace

void InstallGenTerrainDialog()
{
    SetTerrainProgressMaker([] { return std::make_unique<GenTerrainWindow>(); });
}
