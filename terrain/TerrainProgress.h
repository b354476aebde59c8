#pragma once

#include <functional>
#include <memory>
#include <string>

// The "Generating Terrain" window as a full regeneration drives it: a phase
// text, the phase bar (1 to 6 of 6) and a bar of the phase's items. It lives
// for one regeneration.
class TerrainProgress
{
public:
    static constexpr int PhaseCount = 6;

    virtual ~TerrainProgress() = default;
    // A new phase: the item bar goes back to 0 and the window is redrawn.
    // Without a text the one shown stays.
    virtual void SetPhase(int phase, const std::string* text) = 0;
    virtual void SetItemRange(int range) = 0;
    virtual void SetItem(int position) = 0;
};

// The program installs its window; without one the phases go to the host's
// progress lines.
using TerrainProgressMaker = std::function<std::unique_ptr<TerrainProgress>()>;
void SetTerrainProgressMaker(TerrainProgressMaker maker);
std::unique_ptr<TerrainProgress> MakeTerrainProgress();
