/*
 * Shows a script in a plain multi-line text box and passes the edited text to a callback. SetText
 * strips carriage returns on the way in and GetText puts them back on the way out, so callers deal
 * in CR LF while the control holds bare line feeds. Apply leaves the window open, so it can be
 * used repeatedly.
 */
#include "signalling/gui/PanelScriptEditor.h"

#include "platform/gui/WxText.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

dPanelScriptEditor::dPanelScriptEditor(wxWindow* parent, const std::string& title, const std::string& text,
                                       std::function<void(const std::string&)> apply)
    : wxFrame(parent, wxID_ANY, platform::ToWx(title), wxDefaultPosition, wxSize(560, 420),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      apply_(std::move(apply))
{
    auto* content = new wxPanel(this);
    text_ = new wxTextCtrl(content, IdText, "", wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    text_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    SetText(text);
    auto* applyButton = new wxButton(content, IdApply, "Apply");
    applyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(text_, 1, wxEXPAND | wxALL, 4);
    layout->Add(applyButton, 0, wxALIGN_RIGHT | wxALL, 4);
    content->SetSizer(layout);
}

std::string dPanelScriptEditor::GetText() const
{
    // Scripts keep CR LF line ends, as the layout files store them.
    std::string text = platform::FromWx(text_->GetValue());
    std::string withReturns;
    for (char c : text)
    {
        // Adds a return only where none precedes the line feed: "a\nb" becomes "a\r\nb", while
        // "a\r\nb" stays as it is.
        if (c == '\n' && (withReturns.empty() || withReturns.back() != '\r'))
            withReturns += '\r';
        withReturns += c;
    }
    return withReturns;
}

void dPanelScriptEditor::SetText(const std::string& text)
{
    std::string lines;
    for (char c : text)
    {
        // Every return goes, even one without a line feed, so "a\rb" becomes "ab".
        if (c != '\r')
            lines += c;
    }
    text_->SetValue(platform::ToWx(lines));
}

void dPanelScriptEditor::Apply()
{
    // Calling an empty std::function would throw, so without a callback Apply does nothing.
    if (apply_)
        apply_(GetText());
}
