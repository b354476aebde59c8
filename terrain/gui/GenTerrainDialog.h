#pragma once

#include "terrain/TerrainProgress.h"

#include <wx/dialog.h>

// "Generating Terrain": the modeless window a full regeneration shows, with
// the phase text, the phase bar and the bar of the phase's items.
class dGenTerrain final : public wxDialog, public TerrainProgress
{
public:
    enum
    {
        IdPhaseText = 1211,
        IdPhaseBar = 1208,
        IdItemText = 1176,
        IdItemBar = 1209,
    };

    explicit dGenTerrain(wxWindow* parent);

    void SetPhase(int phase, const std::string* text) override;
    void SetItemRange(int range) override;
    void SetItem(int position) override;
};

// Regenerations show the window over the program's main window.
void InstallGenTerrainDialog();
