#pragma once

#include <wx/html/htmlwin.h>

#include <filesystem>

// A report the editor wrote, shown as a tab: one local file, read once.
// Nothing it names is opened: no pictures, no pages behind links, no
// network; the toolkit's HTML window runs no scripts.
class CMDIHTML final : public wxHtmlWindow
{
public:
    CMDIHTML(wxWindow* parent, std::filesystem::path file);

    const std::filesystem::path& GetFilePath() const { return file_; }
    // False when the file cannot be read.
    bool Reload();

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    std::filesystem::path file_;
};
