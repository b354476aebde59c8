#pragma once

#include <wx/frame.h>

#include <filesystem>

class wxHtmlWindow;

namespace platform
{

// Shows the program's own HTML help pages. Only local files are followed:
// the pages never reach the network and never run scripts.
class HelpWindow final : public wxFrame
{
public:
    explicit HelpWindow(wxWindow* parent);

    // False when the page cannot be read.
    bool ShowPage(const std::filesystem::path& page);

private:
    wxHtmlWindow* html_;
};

} // namespace platform
