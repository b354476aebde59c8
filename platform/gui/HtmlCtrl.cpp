#include "platform/gui/HtmlCtrl.h"

#include "platform/gui/WxText.h"

#include <array>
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

wxHtmlOpeningStatus CHTMLCtrl::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const
{
    // The pages are the program's own text: nothing is fetched for them.
    return wxHTML_BLOCK;
}

void CHTMLCtrl::OnLinkClicked(const wxHtmlLinkInfo&) {}
