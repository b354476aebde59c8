#pragma once

#include <string>

// What a load read past because this build cannot keep it yet: the layout
// file holds it, the document does not, and a save would write the layout
// without it.
struct UnkeptData
{
    bool panelElements = false;
    bool terrainPoints = false;

    bool Any() const { return panelElements || terrainPoints; }
    // "panel elements", "panel elements and terrain points"; empty for
    // none.
    std::string Describe() const;
};
