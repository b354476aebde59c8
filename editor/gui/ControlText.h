#pragma once

#include <string>
#include <string_view>

class wxStyledTextCtrl;
class wxString;

// Text of the control with every line break a "\r", as the edits on selected
// text take it.
std::string ToEditText(const wxString& text);

// Model text, its line breaks "\n" or "\r", with the control's own line breaks.
wxString ToControlText(const wxStyledTextCtrl& control, std::string_view text);

// Replaces the text from `start` to `end` without an undo record and leaves
// the caret after the new text, whose end it returns. Earlier records would
// then undo at the wrong places, so the undo buffer is emptied.
int ReplaceWithoutUndo(wxStyledTextCtrl& control, int start, int end, const wxString& text);
