/*
 * Keeps a short running log of a long operation in a floating window, with an optional way to
 * cancel. Start clears the log and stores the callback, AddLine edits the text and redraws it, and
 * Stop drops the callback and hides the window. The button, Escape and closing all go through
 * cancel_, which also decides whether a close is refused.
 */
#include "platform/gui/ProgressWindow.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string_view>
#include <utility>

namespace platform
{

namespace
{

constexpr std::string_view WhiteSpace = " \t\r\n\v\f";

void Trim(std::string& text)
{
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    // With nothing but white space there is no first position to erase up to, so the text is
    // emptied here.
    if (first == std::string::npos)
    {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(WhiteSpace) + 1);
    text.erase(0, first);
}

} // namespace

ProgressWindow::ProgressWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(Width, Height),
              wxCAPTION | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW)
{
    control_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    cancelButton_ = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control_, 1, wxEXPAND);
    sizer->Add(cancelButton_, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(sizer);
    cancelButton_->Bind(wxEVT_BUTTON,
                        [this](wxCommandEvent&)
                        {
                            if (cancel_)
                                cancel_();
                        });
    Bind(wxEVT_CHAR_HOOK, &ProgressWindow::OnKey, this);
    Bind(wxEVT_CLOSE_WINDOW, &ProgressWindow::OnClose, this);
}

void ProgressWindow::Start(const std::string& title, std::function<void()> cancel)
{
    SetTitle(ToWx(title));
    text_.clear();
    cancel_ = std::move(cancel);
    cancelButton_->Show(static_cast<bool>(cancel_));
    Layout();
    ShowText();
    if (const wxWindow* parent = GetParent())
    {
        // The middle of the parent, halved as whole numbers; the window
        // reaches 110 above it and 120 below.
        const wxRect around = parent->GetRect();
        // A parent at 100 and 801 wide gives (100 + 100 + 801) / 2 = 500, so the window starts at
        // 500 - 250 = 250.
        const int cx = (around.GetLeft() + around.GetLeft() + around.GetWidth()) / 2;
        const int cy = (around.GetTop() + around.GetTop() + around.GetHeight()) / 2;
        SetSize(cx - Width / 2, cy - 110, Width, Height);
    }
    else
    {
        SetSize(Width, Height);
        Centre();
    }
    // Pulls the window back onto the display when the parent's middle lies too near an edge.
    FitToDisplay(*this);
    Show();
    Raise();
    if (cancel_)
        cancelButton_->SetFocus();
}

void ProgressWindow::Stop()
{
    cancel_ = nullptr;
    Hide();
}

void ProgressWindow::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && cancel_)
    {
        cancel_();
        return;
    }
    event.Skip();
}

void ProgressWindow::OnClose(wxCloseEvent& event)
{
    if (!cancel_)
    {
        event.Skip();
        return;
    }
    // Closing is Cancel. Gone, the window would take Cancel and Escape with
    // it while the task runs on with the program's other windows held: it
    // stays until the task stops it.
    cancel_();
    if (event.CanVeto())
        event.Veto();
    else
        event.Skip();
}

void ProgressWindow::AddLine(const std::string& line)
{
    if (!line.empty() && line.front() == '\r')
    {
        // With "A\r\nB 10%" kept, "\rB 20%" cuts after the last line feed and appends from its
        // second character: "A\r\nB 20%".
        const std::size_t lastBreak = text_.rfind('\n');
        text_.erase(lastBreak == std::string::npos ? 0 : lastBreak + 1);
        text_.append(line, 1);
    }
    else
    {
        // On an empty text, the break put in front is trimmed away below.
        text_ += "\r\n";
        text_ += line;
        // Only the last twelve lines stay: all up to the twelfth line
        // feed from the end goes.
        std::size_t breaks = 0;
        for (std::size_t i = text_.size(); i-- > 0;)
        {
            // Thirteen lines hold twelve breaks; counted from the end, the twelfth is the one
            // after the oldest line, which goes with it.
            if (text_[i] == '\n' && ++breaks == KeptLines)
            {
                text_.erase(0, i + 1);
                break;
            }
        }
    }
    Trim(text_);
    ShowText();
}

void ProgressWindow::ShowText()
{
    // The control wants bare line feeds.
    std::string shown;
    shown.reserve(text_.size());
    for (char c : text_)
    {
        if (c != '\r')
        {
            shown += c;
        }
    }
    // ChangeValue sends no text event. Update then asks for painting at once, as a busy task may
    // not return to the event loop for a while.
    control_->ChangeValue(ToWx(shown));
    control_->ShowPosition(control_->GetLastPosition());
    Update();
}

} // namespace platform
