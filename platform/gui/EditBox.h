#pragma once

#include <wx/textctrl.h>

namespace platform
{

// A one-line text box that undoes as a system edit box does, which the
// toolkit's own box cannot: Ctrl+Z (or Alt+Backspace) puts back the text as
// it was before the person's last run of typing, and pressed again brings
// the typing back. A run ends when the box takes the focus again. Text the
// program sets leaves nothing to undo. The box takes those keys itself, so
// they never reach a menu of its frame.
class EditBox : public wxTextCtrl
{
public:
    EditBox(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    bool CanUndo() const override { return canUndo_; }
    void Undo() override;

protected:
    void DoSetValue(const wxString& value, int flags) override;
    bool TryBefore(wxEvent& event) override;

private:
    void OnTextChanged();
    void OnKey(wxKeyEvent& event);

    // What Undo puts back, and the text as the box last had it.
    wxString undoText_;
    wxString shown_;
    bool canUndo_ = false;
    bool typing_ = false;
    bool setting_ = false;
    bool undoing_ = false;
};

} // namespace platform
