#pragma once

#include <wx/html/htmlwin.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The program's HTML pane. It keeps the text it shows (8-bit text, as the
// program holds it), never reaches the network and follows no links; pages
// that ask to scroll to their end are scrolled there by the pane itself,
// since it runs no scripts. It opens no file either, unless files of some
// folders are allowed: then pictures in them show, relative names taken from
// the first folder.
class CHTMLCtrl final : public wxHtmlWindow
{
public:
    CHTMLCtrl(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    // Keeps the text, first with the accented letters as HTML entities
    // when asked, and shows it.
    void SetHtmlText(const std::string& text, bool replaceAccents);
    // Shows the kept text.
    void WriteHtmlText();
    const std::string& GetHtmlText() const { return text_; }
    // Files inside these folders (and nothing else) may be shown in pages.
    void AllowFilesUnder(std::vector<std::filesystem::path> folders);
    // The next page shown is scrolled to its end.
    void ScrollToEndOnWrite(bool on) { scrollToEnd_ = on; }

    // à á è é ì í ò ó ù ú (Windows-1252) as their named entities.
    static void ReplaceAccentedLetters(std::string& text);

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    // The file a page's address names, when it lies in an allowed folder.
    std::optional<std::filesystem::path> AllowedFile(const wxString& url) const;

    std::string text_;
    bool scrollToEnd_ = false;
    std::vector<std::filesystem::path> allowedFolders_;
};
