/*
 * Displays HTML kept as 8-bit text and decides which files its pages may load. SetHtmlText stores
 * the text and WriteHtmlText renders it, so a page can be drawn again without a second conversion.
 * What a page asks to open passes through OnOpeningURL, which has AllowedFile match it against the
 * folders set by AllowFilesUnder; while there are none, it is blocked.
 */
#include "platform/gui/HtmlCtrl.h"

#include "platform/gui/WxText.h"

#include <wx/filesys.h>

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

CHTMLCtrl::CHTMLCtrl(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxHtmlWindow(parent, id, position, size, wxHW_SCROLLBAR_AUTO)
{
}

void CHTMLCtrl::SetHtmlText(const std::string& text, bool replaceAccents)
{
    text_ = text;
    if (replaceAccents)
        ReplaceAccentedLetters(text_);
    WriteHtmlText();
}

void CHTMLCtrl::WriteHtmlText()
{
    SetPage(platform::ToWx(text_));
    if (scrollToEnd_)
    {
        int width = 0;
        int height = 0;
        GetVirtualSize(&width, &height);
        int unitX = 0;
        int unitY = 0;
        GetScrollPixelsPerUnit(&unitX, &unitY);
        // Scroll counts in scroll steps, not pixels: 1000 pixels at 10 a step gives 100. The -1
        // leaves the horizontal position alone, and the test above avoids a division by zero.
        if (unitY > 0)
            Scroll(-1, height / unitY);
    }
}

void CHTMLCtrl::ReplaceAccentedLetters(std::string& text)
{
    static constexpr std::array<std::pair<unsigned char, const char*>, 10> Entities{{
        {224, "&agrave;"},
        {225, "&aacute;"},
        {232, "&egrave;"},
        {233, "&eacute;"},
        {236, "&igrave;"},
        {237, "&iacute;"},
        {242, "&ograve;"},
        {243, "&oacute;"},
        {249, "&ugrave;"},
        {250, "&uacute;"},
    }};
    std::string replaced;
    replaced.reserve(text.size());
    for (const char c : text)
    {
        const char* entity = nullptr;
        for (const auto& [letter, name] : Entities)
        {
            // Plain char may be signed; byte 233 then reads as -23 and would match no entry
            // without the cast.
            if (static_cast<unsigned char>(c) == letter)
                entity = name;
        }
        if (entity != nullptr)
            replaced += entity;
        else
            replaced += c;
    }
    text = std::move(replaced);
}

void CHTMLCtrl::AllowFilesUnder(std::vector<std::filesystem::path> folders)
{
    allowedFolders_.clear();
    for (const std::filesystem::path& folder : folders)
    {
        std::error_code error;
        // A folder that does not exist cannot be resolved and is left out without a report.
        const std::filesystem::path real = std::filesystem::canonical(folder, error);
        if (!error)
            allowedFolders_.push_back(real);
    }
    // Relative names in pages are taken from the first folder.
    if (!allowedFolders_.empty())
        m_FS->ChangePathTo(platform::PathToWx(allowedFolders_.front().string()), true);
}

std::optional<std::filesystem::path> CHTMLCtrl::AllowedFile(const wxString& url) const
{
    if (allowedFolders_.empty())
        return std::nullopt;
    std::filesystem::path named;
    if (url.StartsWith("file:"))
        named = platform::PathFromWx(wxFileSystem::URLToFileName(url).GetFullPath());
    else if (url.Find(':') == wxNOT_FOUND)
        named = allowedFolders_.front() / platform::PathFromWx(url);
    else
        return std::nullopt; // another scheme: the network, or something like it
    // Links and ".." are followed before the folder is compared.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(named, error);
    // A file that does not exist ends here too, as canonical resolves only what is there.
    if (error)
        return std::nullopt;
    for (const std::filesystem::path& folder : allowedFolders_)
    {
        // Whole path components are compared, not letters: /help/pics holds /help/pics/a.png but
        // not /help/pics2/a.png. The folder matches when all its components are used up.
        const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
        if (end == folder.end())
            return real;
    }
    return std::nullopt;
}

wxHtmlOpeningStatus CHTMLCtrl::OnOpeningURL(wxHtmlURLType, const wxString& url, wxString* redirect) const
{
    // The pages are the program's own text: nothing is fetched for them but
    // the files of the folders allowed.
    const std::optional<std::filesystem::path> file = AllowedFile(url);
    if (!file)
        return wxHTML_BLOCK;
    // The page is sent to the resolved file's address; when that address is asked for in turn, it
    // equals the target and is opened.
    const wxString target = wxFileSystem::FileNameToURL(wxFileName(platform::PathToWx(file->string())));
    if (target == url)
        return wxHTML_OPEN;
    *redirect = target;
    return wxHTML_REDIRECT;
}

void CHTMLCtrl::OnLinkClicked(const wxHtmlLinkInfo&) {}
