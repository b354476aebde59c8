/*
 * Takes the selected text out of the control, has the chosen edit make a new text from it, and
 * writes that back over the same range. Edits with settings first show a modal dialog; the panel
 * edits run at once. An empty optional travels back up through the helpers to mean that nothing is
 * to be written, and RunSelectionEdit() turns it into false.
 */
#include "editor/gui/SelectionEditCommands.h"

#include "editor/SelectionEdits.h"
#include "editor/gui/ControlText.h"
#include "editor/gui/SelectionEditDialogs.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"

#include <wx/stc/stc.h>

#include <new>
#include <optional>
#include <string>

namespace
{

// Shows a dialog of the given type and passes its settings to `apply` after OK. Any other way out
// gives no text, and `apply` is not called.
template <typename Dialog, typename Apply>
std::optional<std::string> AskAndApply(wxWindow* parent, Apply apply)
{
    Dialog dialog(parent);
    if (platform::RunModal(dialog) != wxID_OK)
    {
        return std::nullopt;
    }
    return apply(dialog.Settings());
}

// Picks the edit and gives its text. The lambdas hold `selected` by reference, which is sound
// because they run before this function returns.
std::optional<std::string> Edited(wxWindow* parent, SelectionEdit edit, const std::string& selected)
{
    switch (edit)
    {
    case SelectionEdit::Shift:
        return AskAndApply<dShift>(
            parent,
            [&](const ShiftSettings& s)
            {
                std::optional<std::string> shifted = ShiftText(selected, s);
                // No text here means the result would be too long. The person is told, and the
                // empty value then goes back just as a cancelled dialog's does.
                if (!shifted)
                {
                    // The shift by 20 turns bytes into whole megabytes for the message: 8388608 >>
                    // 20 is 8.
                    platform::ShowMessage(
                        platform::Format("Repeated %d times the selection would make a text longer than "
                                         "%zu MB: enter a smaller count.",
                                         s.repeatCount, MostEditedTextBytes >> 20));
                }
                return shifted;
            });
    case SelectionEdit::Stretch:
        return AskAndApply<dStretch>(parent,
                                     [&](const StretchSettings& s) { return StretchText(selected, s); });
    case SelectionEdit::Reflect:
        return AskAndApply<dReflect>(parent,
                                     [&](const ReflectSettings& s) { return ReflectText(selected, s); });
    case SelectionEdit::RotatePanelLeft:
        return RotatePanelText(selected, PanelTurn::Left);
    case SelectionEdit::RotatePanelRight:
        return RotatePanelText(selected, PanelTurn::Right);
    case SelectionEdit::ReversePanel:
        return ReversePanelText(selected);
    }
    // Reached only by a value outside the enumerators; a new edit without a case of its own would
    // end here and do nothing.
    return std::nullopt;
}

} // namespace

bool RunSelectionEdit(wxStyledTextCtrl& control, SelectionEdit edit)
{
    // The range is read before the dialog opens, as is the selected text below, so both describe
    // the same selection.
    const int start = control.GetSelectionStart();
    const int end = control.GetSelectionEnd();
    int written = 0;
    // The edit's text is made at once and whole: memory may run out before
    // it is done.
    try
    {
        const std::optional<std::string> text =
            Edited(wxGetTopLevelParent(&control), edit, ToEditText(control.GetSelectedText()));
        // Covers a cancelled dialog as well as a repeat that was refused for its length; the
        // control has not been touched yet.
        if (!text)
        {
            return false;
        }
        written = ReplaceWithoutUndo(control, start, end, ToControlText(control, *text));
    }
    catch (const std::bad_alloc&)
    {
        platform::ShowMessage("There is not enough memory for the edit; the text is left as it was.");
        return false;
    }
    if (edit != SelectionEdit::Shift && edit != SelectionEdit::Stretch && edit != SelectionEdit::Reflect)
    {
        // SetSelection() takes two positions, so `written` serves as the end of the new text. With
        // the panel left selected, the command can be given again at once, for instance to turn it
        // twice.
        control.SetSelection(start, written);
    }
    return true;
}
