#pragma once

class cLibraryEntry;
class cModelPart;
class cModelState;
class dxD3DApp;

// One part of a stock or scenery model of drawn length `length` (its own,
// or 0 for the bogie of another): geometry is drawn as it stands, a placed
// model (wheel, rod, bogie, door, pantograph, component) with the transform
// the state's animation values give it. `materialCache` holds the colour of
// the material last set (-1: none).
void RenderStock(cLibraryEntry& entry, dxD3DApp& dx, int pass, cModelPart& part, int& materialCache,
                 cModelState& state, float viewAngle, bool reversed, float distance, float length);
