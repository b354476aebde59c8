#include "editor/gui/GeneratorCommands.h"

#include "editor/gui/ControlText.h"
#include "editor/gui/CylinderDialog.h"
#include "editor/gui/SphereGenDialog.h"
#include "editor/gui/WheelDialog.h"
#include "platform/gui/ModalRunner.h"

#include <wx/stc/stc.h>

#include <string>

namespace
{

// The new block's text, or nothing when the dialog was cancelled.
std::optional<std::string> AskForBlock(wxWindow* parent, Generator generator, const GeneratorBlock& block,
                                       const TextLines& lines)
{
    switch (generator)
    {
    case Generator::Cylinder:
    {
        dCylinder dialog(parent, block.found ? ReadCylinderBlock(lines, block.openingLine, block.openingText)
                                             : CylinderSettings{});
        if (platform::RunModal(dialog) != wxID_OK)
            return std::nullopt;
        return GenerateCylinderBlock(dialog.settings);
    }
    case Generator::Sphere:
    {
        dSphereGen dialog(parent, block.found ? ReadSphereBlock(lines, block.openingLine) : SphereSettings{});
        if (platform::RunModal(dialog) != wxID_OK)
            return std::nullopt;
        return GenerateSphereBlock(dialog.settings);
    }
    case Generator::Wheel:
    {
        dWheel dialog(parent, block.found ? ReadWheelBlock(lines, block.openingLine, block.openingText)
                                          : WheelSettings{});
        if (platform::RunModal(dialog) != wxID_OK)
            return std::nullopt;
        return GenerateWheelBlock(dialog.settings);
    }
    }
    return std::nullopt;
}

} // namespace

bool GeneratorCommandEnabled(const wxStyledTextCtrl& control, Generator generator)
{
    const int line = control.LineFromPosition(control.GetSelectionStart());
    return GeneratorEnabled(generator, GetGeneratorBlockName(ControlLines(control), line));
}

std::optional<WrittenLines> RunGenerator(wxStyledTextCtrl& control, Generator generator)
{
    int start = control.GetSelectionStart();
    int end = control.GetSelectionEnd();
    const ControlLines lines(control);
    const GeneratorBlock block =
        FindGeneratorBlock(lines, control.LineFromPosition(start), control.LineFromPosition(end));
    const std::optional<std::string> text =
        AskForBlock(wxGetTopLevelParent(&control), generator, block, lines);
    if (!text)
    {
        return std::nullopt;
    }
    if (block.found)
    {
        start = control.PositionFromLine(block.openingLine);
        end = block.endLine >= control.GetLineCount() ? control.GetLength()
                                                      : control.PositionFromLine(block.endLine);
    }
    const int written = ReplaceWithoutUndo(control, start, end, ToControlText(control, *text));
    return WrittenLines{control.LineFromPosition(start), control.LineFromPosition(written)};
}
