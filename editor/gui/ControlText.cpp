/*
 * Carries text between an editing control and model text, and puts changed text back. The two
 * conversions differ in line breaks: edits see a single "\r", the control gets the break of its
 * own mode.
 */
#include "editor/gui/ControlText.h"

#include "platform/gui/WxText.h"

#include <wx/stc/stc.h>

std::string ToEditText(const wxString& text)
{
    const std::string cp1252 = platform::FromWx(text);
    std::string edit;
    edit.reserve(cp1252.size());
    for (std::size_t i = 0; i < cp1252.size(); ++i)
    {
        // Only the "\r" of a pair is dropped; its "\n" becomes "\r" on the next pass, so "a\r\nb"
        // gives "a\rb".
        if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n')
        {
            continue;
        }
        edit += cp1252[i] == '\n' ? '\r' : cp1252[i];
    }
    return edit;
}

wxString ToControlText(const wxStyledTextCtrl& control, std::string_view text)
{
    const char* lineBreak = control.GetEOLMode() == wxSTC_EOL_CRLF ? "\r\n"
                            : control.GetEOLMode() == wxSTC_EOL_CR ? "\r"
                                                                   : "\n";
    std::string converted;
    converted.reserve(text.size());
    for (const char c : text)
    {
        if (c == '\r' || c == '\n')
        {
            converted += lineBreak;
        }
        else
        {
            converted += c;
        }
    }
    return platform::ToWx(converted);
}

int ReplaceWithoutUndo(wxStyledTextCtrl& control, int start, int end, const wxString& text)
{
    control.SetUndoCollection(false);
    // ReplaceTarget moves the target's end to the end of the new text, which is how the new length
    // is found.
    control.SetTargetRange(start, end);
    control.ReplaceTarget(text);
    const int newEnd = control.GetTargetEnd();
    control.SetUndoCollection(true);
    control.EmptyUndoBuffer();
    control.SetSelection(newEnd, newEnd);
    return newEnd;
}
