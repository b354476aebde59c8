#pragma once

#include <wx/frame.h>

#include <functional>
#include <string>

class wxButton;
class wxCloseEvent;
class wxKeyEvent;
class wxTextCtrl;

namespace platform
{

// The program-wide window that lists what a long operation is doing. Lines
// arrive also while it is hidden; only the latest twelve are kept.
class ProgressWindow final : public wxFrame
{
public:
    static constexpr std::size_t KeptLines = 12;
    // The window's size; it opens with its middle near the parent's.
    static constexpr int Width = 500;
    static constexpr int Height = 230;

    explicit ProgressWindow(wxWindow* parent);

    // Shows the window over its parent with the title and no text. With a
    // `cancel`, the window has a Cancel button, and it, Escape and closing
    // the window call it; the window then stays until the task stops it.
    void Start(const std::string& title, std::function<void()> cancel = {});
    // Hides the window; its Cancel goes with it.
    void Stop();
    // A text that begins with a carriage return replaces the last line;
    // any other text is added as lines of its own, each line break in it
    // counting. The whole text is trimmed of white space at both ends.
    void AddLine(const std::string& line);

    // The lines shown, separated by CR LF.
    const std::string& Text() const { return text_; }

private:
    void ShowText();
    void OnKey(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

    wxTextCtrl* control_;
    wxButton* cancelButton_;
    std::function<void()> cancel_;
    std::string text_;
};

} // namespace platform
