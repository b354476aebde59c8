/*
 * Runs a shape generator on the text of a model view. The block around the selection is looked up
 * first, its settings are read back from the lines into a modal dialog, and the text generated
 * from the dialog's settings takes the block's place. Line numbers become text positions only
 * after the dialog has closed with OK.
 */
#include "editor/gui/GeneratorCommands.h"

#include "editor/gui/ControlText.h"
#include "editor/gui/CylinderDialog.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/SphereGenDialog.h"
#include "editor/gui/WheelDialog.h"
#include "platform/gui/ModalRunner.h"

#include <optional>
#include <string>

namespace
{

// The new block's text, or nothing when the dialog was cancelled.
std::optional<std::string> AskForBlock(wxWindow* parent, Generator generator, const GeneratorBlock& block,
                                       const cModelTextBuffer& lines)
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
    // Reached by a generator value without a case above; the caller takes it for a cancel.
    return std::nullopt;
}

} // namespace

bool GeneratorCommandEnabled(const CModelsmithyView& view, Generator generator)
{
    // Only the line where the selection starts decides, however far the selection reaches.
    const int line = view.LineFromPosition(view.GetSelectionStart());
    return GeneratorEnabled(generator, GetGeneratorBlockName(view.Lines(), line));
}

bool RunGenerator(CModelsmithyView& view, Generator generator)
{
    int start = view.GetSelectionStart();
    int end = view.GetSelectionEnd();
    const cModelTextBuffer& lines = view.Lines();
    const GeneratorBlock block =
        FindGeneratorBlock(lines, view.LineFromPosition(start), view.LineFromPosition(end));
    const std::optional<std::string> text = AskForBlock(wxGetTopLevelParent(&view), generator, block, lines);
    if (!text)
    {
        return false;
    }
    if (block.found)
    {
        start = view.PositionFromLine(block.openingLine);
        // A block reaching the end of the text has no following line to take a position from.
        end = block.endLine >= view.GetLineCount() ? view.GetLength() : view.PositionFromLine(block.endLine);
    }
    ReplaceWithoutUndo(view, start, end, ToControlText(view, *text));
    return true;
}
