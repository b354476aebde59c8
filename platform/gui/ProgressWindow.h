#pragma once

#include <wx/frame.h>

#include <deque>
#include <string>

class wxTextCtrl;

namespace platform
{

// The program-wide window that lists what a long operation is doing. Lines
// arrive also while it is hidden; only the latest few are kept.
class ProgressWindow final : public wxFrame
{
public:
    static constexpr std::size_t KeptLines = 12;

    explicit ProgressWindow(wxWindow* parent);

    // Shows the window centred over its parent with the title and no text.
    void Start(const std::string& title);
    // A line that begins with a carriage return replaces the last line.
    void AddLine(const std::string& line);

    const std::deque<std::string>& Lines() const { return lines_; }

private:
    void ShowLines();

    wxTextCtrl* text_;
    std::deque<std::string> lines_;
};

} // namespace platform
