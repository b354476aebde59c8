/*
 * Gives a text box one undo step by keeping a copy of its text from before each run of typing.
 * TryBefore notices text events, OnTextChanged saves the earlier text when a run starts, and Undo
 * swaps it with the current text. DoSetValue marks text set by code, so that it isn't taken for
 * typing.
 */
#include "platform/gui/EditBox.h"

#include <utility>

namespace platform
{

EditBox::EditBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size)
{
    Bind(wxEVT_KEY_DOWN, &EditBox::OnKey, this);
    Bind(wxEVT_SET_FOCUS,
         [this](wxFocusEvent& event)
         {
             typing_ = false;
             event.Skip();
         });
}

void EditBox::Undo()
{
    if (!canUndo_)
        return;
    // Put back as the person's change, so that whoever follows the box's
    // text hears of it.
    const bool undoing = std::exchange(undoing_, true);
    const wxString typed = GetValue();
    SetValue(undoText_);
    // Swapping makes the next Undo a redo: after "ab" grows to "abc", the first shows "ab" and
    // keeps "abc".
    undoText_ = typed;
    undoing_ = undoing;
    SetInsertionPointEnd();
}

void EditBox::DoSetValue(const wxString& value, int flags)
{
    const bool setting = std::exchange(setting_, true);
    wxTextCtrl::DoSetValue(value, flags);
    setting_ = setting;
    shown_ = GetValue();
    typing_ = false;
    // Undo also sets its text through here and must stay reversible.
    if (!undoing_)
        canUndo_ = false;
}

bool EditBox::TryBefore(wxEvent& event)
{
    // Seen before any handler of the box's owner, which need not pass it on.
    if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() == this)
        OnTextChanged();
    return wxTextCtrl::TryBefore(event);
}

void EditBox::OnTextChanged()
{
    if (setting_)
        return;
    if (!typing_)
    {
        // shown_ still holds the text before this change, because it is refreshed only below.
        undoText_ = shown_;
        typing_ = true;
        canUndo_ = true;
    }
    shown_ = GetValue();
}

void EditBox::OnKey(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT);
    const int code = event.GetKeyCode();
    if ((modifiers == wxMOD_CONTROL && (code == 'Z' || code == 'z')) ||
        (modifiers == wxMOD_ALT && code == WXK_BACK))
        Undo();
    else
        event.Skip();
}

} // namespace platform
