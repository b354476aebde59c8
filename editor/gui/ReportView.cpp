/*
 * Shows a local file as an HTML page, loaded on construction and again by Reload(), and blocks the
 * addresses the page names.
 */
#include "editor/gui/ReportView.h"

#include "editor/LibraryCheck.h"
#include "platform/gui/WxText.h"

CMDIHTML::CMDIHTML(wxWindow* parent, std::filesystem::path file)
    : wxHtmlWindow(parent), file_(std::move(file))
{
    Reload();
}

bool CMDIHTML::Reload()
{
    const std::optional<std::string> text = ReadFileBytes(file_);
    // Returns before SetPage(), so a failed reload keeps the page already shown.
    if (!text)
        return false;
    // The report is the library's Windows-1252 text.
    return SetPage(platform::ToWx(*text));
}

wxHtmlOpeningStatus CMDIHTML::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const
{
    return wxHTML_BLOCK;
}

void CMDIHTML::OnLinkClicked(const wxHtmlLinkInfo&) {}
