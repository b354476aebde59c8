/*
 * Keeps one program-wide editor callback in a function-local static; running it while none is
 * installed answers false.
 */
#include "terrain/WaterEditor.h"

#include <utility>

namespace
{

WaterEditor& InstalledEditor()
{
    static WaterEditor editor;
    return editor;
}

} // namespace

void SetWaterEditor(WaterEditor editor)
{
    InstalledEditor() = std::move(editor);
}

bool RunWaterEditor(WaterValues& values)
{
    return InstalledEditor() && InstalledEditor()(values);
}
