#pragma once

class wxStyledTextCtrl;

enum class SelectionEdit
{
    Shift,
    Stretch,
    Reflect,
    RotatePanelLeft,
    RotatePanelRight,
    ReversePanel,
};

// Runs the edit on the control's selected text (its dialog first, for those
// that have one) and puts the result in place of the selection without an
// undo record; the rotations and Reverse Panel leave the new text selected.
// False when the dialog was cancelled and nothing changed.
bool RunSelectionEdit(wxStyledTextCtrl& control, SelectionEdit edit);
