/*
 * Walks the shipped help pages from the user guide along their links, as a reader would, and
 * checks that a link names a page in the help folder and that the pages reached are exactly the
 * pages shipped. Each page read must also have a title and a heading.
 */
#include "ui/HelpPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

// The ".." steps are taken out of the path, because the paths are later compared part by part and
// link targets are normalised in the same way.
const std::filesystem::path DataFolder =
    (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal();

// A file that can't be opened gives an empty string, and so shows up as a page without title and
// heading.
std::string ReadPage(const std::filesystem::path& page)
{
    std::ifstream in(page, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Finds the values in double quotes, in the order of the page and with any place after "#" still
// on them.
std::vector<std::string> Links(const std::string& html)
{
    static const std::regex href(R"re(href\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

} // namespace

// The help window follows links to files only: a link to the web, or to a
// page that is not shipped, would open nothing.
TEST(HelpPages, EveryLinkOpensAPageOfTheGuideAndEveryPageIsReached)
{
    const std::filesystem::path folder = DataFolder / HelpFolder;
    std::set<std::filesystem::path> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() == ".html")
            shipped.insert(entry.path());
    }
    ASSERT_TRUE(shipped.count(DataFolder / UserGuidePage)) << "no user guide in " << folder;
    ASSERT_TRUE(shipped.count(DataFolder / TutorialsPage)) << "no tutorials in " << folder;

    std::set<std::filesystem::path> reached{DataFolder / UserGuidePage};
    std::vector<std::filesystem::path> toRead(reached.begin(), reached.end());
    while (!toRead.empty())
    {
        const std::filesystem::path page = toRead.back();
        toRead.pop_back();
        const std::string html = ReadPage(page);
        EXPECT_TRUE(std::regex_search(html, std::regex("<title>[^<]+</title>"))) << page << " has no title";
        EXPECT_NE(html.find("<h1>"), std::string::npos) << page << " has no heading";
        for (const std::string& link : Links(html))
        {
            // "page.html#top" is looked up as page.html. A bare "#top" leaves an empty name, and a
            // colon marks an address with a scheme; both fail the check below.
            const std::string file = link.substr(0, link.find('#'));
            const std::filesystem::path target = (folder / file).lexically_normal();
            EXPECT_TRUE(!file.empty() && file.find(':') == std::string::npos && shipped.count(target) != 0)
                << page.filename() << " links to \"" << link << "\", which is not a page of the guide";
            // insert tells whether the page is new, so pages that link to each other are read once
            // and the walk comes to an end.
            if (shipped.count(target) != 0 && reached.insert(target).second)
                toRead.push_back(target);
        }
    }
    EXPECT_EQ(reached, shipped) << "a page no link leads to";
}
