#include "platform/gui/ProgressWindow.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <utility>

namespace platform
{

ProgressWindow::ProgressWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(420, 240),
              wxCAPTION | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW)
{
    text_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text_, 1, wxEXPAND);
    SetSizer(sizer);
}

void ProgressWindow::Start(const std::string& title)
{
    SetTitle(ToWx(title));
    lines_.clear();
    ShowLines();
    if (GetParent() != nullptr)
    {
        CentreOnParent();
    }
    FitToDisplay(*this);
    Show();
    Raise();
}

void ProgressWindow::AddLine(const std::string& line)
{
    const bool replacesLast = !line.empty() && line.front() == '\r';
    std::string text = replacesLast ? line.substr(1) : line;
    if (replacesLast && !lines_.empty())
    {
        lines_.back() = std::move(text);
    }
    else
    {
        lines_.push_back(std::move(text));
    }
    while (lines_.size() > KeptLines)
    {
        lines_.pop_front();
    }
    ShowLines();
}

void ProgressWindow::ShowLines()
{
    // Lines may carry their own CRLF breaks; the control wants bare LF.
    std::string shown;
    for (const std::string& line : lines_)
    {
        if (!shown.empty())
        {
            shown += '\n';
        }
        for (char c : line)
        {
            if (c != '\r')
            {
                shown += c;
            }
        }
    }
    text_->ChangeValue(ToWx(shown));
    text_->ShowPosition(text_->GetLastPosition());
}

} // namespace platform
