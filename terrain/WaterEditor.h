#pragma once

#include <functional>

// The "Water" dialog as a water item sees it: the item's length, width and
// elevation go in; the editor answers whether OK took changed values back.
struct WaterValues
{
    float length = 0.0f;
    float width = 0.0f;
    float elevation = 0.0f;
};

// The program installs its own dialog; without one a water item opens none.
using WaterEditor = std::function<bool(WaterValues& values)>;
void SetWaterEditor(WaterEditor editor);
bool RunWaterEditor(WaterValues& values);
