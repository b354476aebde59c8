/*
 * Decides where the phases of a terrain regeneration are shown: in what the installed maker
 * returns, or else in a fallback that adds each phase text as a host line and ignores the item
 * bar.
 */
#include "terrain/TerrainProgress.h"

#include "platform/core/Host.h"

namespace
{

// The phases as lines of the host's progress window.
class ProgressLines final : public TerrainProgress
{
public:
    void SetPhase(int, const std::string* text) override
    {
        if (text != nullptr)
            platform::CurrentHost().AddProgressLine(*text);
    }
    void SetItemRange(int) override {}
    void SetItem(int) override {}

private:
    const platform::ScopedProgress progress_{"Generating Terrain"};
};

TerrainProgressMaker& InstalledMaker()
{
    // A function-local static is built on first use, so a maker can be installed even during
    // static initialisation.
    static TerrainProgressMaker maker;
    return maker;
}

} // namespace

void SetTerrainProgressMaker(TerrainProgressMaker maker) { InstalledMaker() = std::move(maker); }

std::unique_ptr<TerrainProgress> MakeTerrainProgress()
{
    if (InstalledMaker())
        return InstalledMaker()();
    return std::make_unique<ProgressLines>();
}
