/*
 * Brings the labels of a program's menus and the menu paths marked up in help pages to one form,
 * so that the two can be compared. MenuNames walks a menu bar or a single menu depth first and
 * keeps the full path of every title and entry. MenuMentions takes the marked spans out of a page
 * and splits their text at '>'. Both sides pass each part through NameOf, so closing dots and
 * spacing make no difference. Paths gather over calls of AddMenuBar and AddMenu, and Has and
 * Listing see only what was added before them.
 */
#include "tests/support/gui/HelpMenuNames.h"

#include <wx/menu.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

namespace
{

std::string Trimmed(std::string text)
{
    // Takes an unsigned char because isspace is undefined for the negative values a plain char may
    // give for bytes of UTF-8 text.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    return std::string(first, text.end());
}

// The name a page gives an entry: no closing dots, single spaces.
std::string NameOf(std::string label)
{
    for (const std::string dots : {"...", "\u2026"})
    {
        if (label.size() >= dots.size() && label.compare(label.size() - dots.size(), dots.size(), dots) == 0)
            label.erase(label.size() - dots.size());
    }
    // Takes line breaks too, so a path wrapped over two lines of a page still matches.
    label = std::regex_replace(label, std::regex("\\s+"), " ");
    return Trimmed(label);
}

// "&amp;" goes last: "&amp;gt;" is to become the text "&gt;", and done first it would end as ">".
std::string EntityFree(std::string text)
{
    text = std::regex_replace(text, std::regex("&gt;"), ">");
    text = std::regex_replace(text, std::regex("&hellip;"), "\u2026");
    return std::regex_replace(text, std::regex("&amp;"), "&");
}

} // namespace

void MenuNames::AddMenuBar(const wxMenuBar& bar)
{
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
    {
        const std::vector<std::string> title{NameOf(bar.GetMenuLabelText(i).utf8_string())};
        paths_.push_back(title);
        AddItems(*bar.GetMenu(i), title);
    }
}

void MenuNames::AddMenu(const wxMenu& menu)
{
    AddItems(menu, {});
}

void MenuNames::AddItems(const wxMenu& menu, std::vector<std::string> above)
{
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        // A copy for each item, as the entries of one menu share what lies above them.
        std::vector<std::string> path = above;
        path.push_back(NameOf(wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string()));
        paths_.push_back(path);
        if (item->IsSubMenu())
            AddItems(*item->GetSubMenu(), path);
    }
}

bool MenuNames::Has(const std::vector<std::string>& wanted) const
{
    return std::ranges::any_of(paths_,
                               [&wanted](const std::vector<std::string>& path)
                               {
                                   // {"Cab"} finds "View > Cameras > Cab", but {"Cameras", "Cab"}
                                   // does not: longer paths must match whole, from the top.
                                   if (wanted.size() == 1)
                                       return !path.empty() && path.back() == wanted.front();
                                   return path == wanted;
                               });
}

std::string MenuNames::Listing() const
{
    std::string listing;
    for (const std::vector<std::string>& path : paths_)
    {
        for (std::size_t i = 0; i < path.size(); ++i)
            listing += (i == 0 ? "" : " > ") + path[i];
        listing += "\n";
    }
    return listing;
}

std::vector<MenuMention> MenuMentions(const std::string& html)
{
    static const std::regex span(R"re(<span class="menu">([^<]*)</span>)re");
    std::vector<MenuMention> mentions;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span); it != std::sregex_iterator(); ++it)
    {
        MenuMention mention;
        mention.text = EntityFree((*it)[1]);
        std::size_t from = 0;
        while (true)
        {
            // "View > Cameras" has its '>' at 5: "View " is taken, then " Cameras" from 6, and
            // NameOf trims both. Without a '>' the rest of the text is the last part.
            const std::size_t to = mention.text.find('>', from);
            mention.path.push_back(NameOf(mention.text.substr(from, to - from)));
            if (to == std::string::npos)
                break;
            from = to + 1;
        }
        mentions.push_back(std::move(mention));
    }
    return mentions;
}

bool HasUnmarkedMenuPath(const std::string& html)
{
    static const std::regex span(R"re(<span class="menu">[^<]*</span>)re");
    // Marked spans are cut out first, so a "&gt;" still found lies outside them.
    return std::regex_replace(html, span, "").find("&gt;") != std::string::npos;
}

std::vector<std::filesystem::path> HelpPageFiles(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path folder = (dataFolder / "Help").lexically_normal();
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    }
    // A directory is listed in no set order.
    std::ranges::sort(pages);
    return pages;
}

std::string ReadHelpPage(const std::filesystem::path& page)
{
    // A page that cannot be opened reads as an empty string.
    std::ifstream in(page, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
