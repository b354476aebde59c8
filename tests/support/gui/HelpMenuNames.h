#pragma once

#include <filesystem>
#include <string>
#include <vector>

class wxMenu;
class wxMenuBar;

// The menu paths of a program's menus ("View > Cameras > Cab"), each entry
// with the menus it lies in, as the help pages name them: without the
// mnemonic's '&', the shortcut and a closing "..." or "…".
class MenuNames
{
public:
    // Each menu of the bar under its title.
    void AddMenuBar(const wxMenuBar& bar);
    // The entries of a menu that opens by itself (the view's right click),
    // from its top.
    void AddMenu(const wxMenu& menu);

    // Whether the path names menus and an entry as they stand: from a title
    // of the bar or the top of a menu of its own, each part within the one
    // before. A path of one part may name any menu or entry.
    bool Has(const std::vector<std::string>& path) const;
    std::string Listing() const;

private:
    void AddItems(const wxMenu& menu, std::vector<std::string> above);

    std::vector<std::vector<std::string>> paths_;
};

// A menu path or command name as the pages mark it up:
// <span class="menu">Simulation &gt; Work Lever Frame...</span>.
struct MenuMention
{
    std::vector<std::string> path;
    std::string text;
};
std::vector<MenuMention> MenuMentions(const std::string& html);

// A "&gt;" outside the mark-up: a menu path the check would not see.
bool HasUnmarkedMenuPath(const std::string& html);

// The pages of the guide in the data folder of the source tree.
std::vector<std::filesystem::path> HelpPageFiles(const std::filesystem::path& dataFolder);
std::string ReadHelpPage(const std::filesystem::path& page);
