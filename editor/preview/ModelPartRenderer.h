#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class cLibraryEntry;
class cModelState;
class dxD3DApp;

// The stock, scenery and overhead line models of the previews.

// Draws the model's two part lists and its lamp groups. A model already
// being drawn further out (one that holds itself through others) is not
// drawn again; the state's recursion flag says so. `pass` 0 draws what is
// opaque, 1 the glass; `distance` chooses the parts by their viewing range.
// A bogie or unit of another model is drawn without a length of its own.
void RenderParts(cLibraryEntry& entry, dxD3DApp& dx, int pass, cModelState& state, float viewAngle,
                 bool reversed, float distance, bool ownLength = true);

// The extents of a model in its own coordinates (x across, y along, z up):
// its fills, vertex buffers and the models it places, each at every place
// it stands; a model that places itself stops there. Widens `low` and
// `high`.
void GetModelBounds(cLibraryEntry& entry, std::array<float, 3>& low, std::array<float, 3>& high);
