#pragma once

#include "library/LibraryFolders.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Where "Library Check.htm" goes: the library root, or below the cache
// folder when the program folder cannot be written to.
std::filesystem::path LibraryCheckReportPath();

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// Library texts in the report are escaped; de-duplication reads them back.
std::string EscapeHtml(const std::string& text);
std::string UnescapeHtml(const std::string& text);

// Takes one token off the front of `text`: everything up to and including
// the first "/", ":", blank or control byte (or "." unless dots belong to a
// token). The rest is trimmed; the token comes back trimmed.
std::string TakeToken(std::string& text, bool dotsAllowed);

// Walks the model folders of the library and reports, per category, names
// defined twice (the older file in red), syntax errors, missing textures and
// components used but never defined, as an HTML table. Components count as
// defined in their own category, and for track types among the scenery too.
class cLibraryCheck
{
public:
    // `repaint` keeps the window drawn during a long walk: it runs at every
    // folder.
    explicit cLibraryCheck(std::filesystem::path libraryRoot, std::function<void()> repaint = {});

    // Checks every category and writes the report, replacing an old one.
    // False, with the reason, when a model file cannot be read or the report
    // cannot be written.
    bool Run(const std::filesystem::path& report, std::string& error);

    // The pieces of the walk, in the order Run calls them.
    bool CheckModelFolder(const std::string& category, const std::string& mask);
    bool CollectFileDates(const std::filesystem::path& folder, const std::string& mask);
    bool CheckModelFile(const std::filesystem::path& file, const std::string& stamp);

    const std::string& GetReport() const { return report_; }
    const std::string& GetError() const { return error_; }

private:
    struct Definition
    {
        std::string file;
        std::string stamp;
    };

    // One line of a model file, without the blanks at either side.
    void CheckModelLine(std::string_view own, const std::filesystem::path& file, const std::string& stamp);
    void WriteRow(const std::string& first, const std::string& second, const std::string& third);
    void CheckTexture(std::string name, const std::filesystem::path& file);
    void UseComponent(const std::string& name, const std::filesystem::path& file);
    void DefineModel(const std::string& name, const std::filesystem::path& file, const std::string& stamp);
    std::string RelativeFile(const std::filesystem::path& file) const;

    std::filesystem::path root_;
    std::function<void()> repaint_;
    std::string report_;
    std::string error_;
    int rowCount_ = 0;
    std::string currentModel_;
    VisitedFolders visited_;
    // The category's lists: the latest definition of each name, and the
    // entries of the rows written at the category's end, in the order found.
    std::unordered_map<std::string, Definition> defined_;
    std::unordered_set<std::string> missingNames_;
    // The names the Scenery category defines, and whether the category being
    // checked takes its components from there too.
    std::unordered_set<std::string> sceneryNames_;
    bool componentsFromScenery_ = false;
    std::vector<std::pair<std::string, std::string>> missingComponents_;
    std::vector<std::pair<std::string, std::string>> syntaxErrors_;
    std::vector<std::pair<std::string, std::string>> missingTextures_;
};
