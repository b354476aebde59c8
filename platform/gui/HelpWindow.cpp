/*
 * Shows a local HTML page in a frame of its own. ShowPage has the HTML pane load the file, takes
 * the title from the page, then shows and raises the frame; the pane's filter lets file: addresses
 * through and blocks the others.
 */
#include "platform/gui/HelpWindow.h"

#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>

namespace platform
{

namespace
{

class LocalHtmlWindow final : public wxHtmlWindow
{
public:
    explicit LocalHtmlWindow(wxWindow* parent) : wxHtmlWindow(parent) {}

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType, const wxString& url, wxString*) const override
    {
        // Relative links arrive resolved against the page's file: URL.
        return url.StartsWith("file:") ? wxHTML_OPEN : wxHTML_BLOCK;
    }
};

} // namespace

HelpWindow::HelpWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Help", wxDefaultPosition, wxSize(720, 560))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    html_ = new LocalHtmlWindow(this);
    sizer->Add(html_, 1, wxEXPAND);
    SetSizer(sizer);
}

bool HelpWindow::ShowPage(const std::filesystem::path& page)
{
    // A failed load returns before the window's title, visibility and stacking are touched.
    if (!html_->LoadFile(wxFileName(wxString(page.native().c_str(), *wxConvFileName))))
    {
        return false;
    }
    const wxString title = html_->GetOpenedPageTitle();
    SetTitle(title.empty() ? wxString("Help") : title);
    Show();
    Raise();
    return true;
}

} // namespace platform
