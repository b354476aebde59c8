#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class cTrackDoc;

// A layout package (".TRP") is a zip archive of a layout file, the library
// files it uses and "package.lst", which lists those files by category.

// Entries of files that lie beside the layout begin with this.
inline constexpr std::string_view PackageDocumentMark = "<document>/";

// The lines of a list, split at line feeds; a carriage return before one
// goes with it.
std::vector<std::string> SplitListLines(const std::string& text);

// The categories in the order package.lst keeps them.
enum class PackageCategory
{
    Stock,
    Scenery,
    Signals,
    Track,
    Ohle,
    Textures,
    Scripts,
    Sounds,
};
inline constexpr std::size_t PackageCategoryCount = 8;

// The title package.lst writes above the category's files: "Stock",
// "Scenery", "Signal", "Track", "OHLE", "Texture", "Scripts", "Sounds".
const char* PackageListTitle(PackageCategory category);

// The files of each category, one text per category of lines separated by
// line breaks. A line names a file, or a model's name, a tab and its file. A
// file is a stored path (backslashes, Windows-1252), a path on disk, or
// "<DOCUMENT>/" and the name of a file beside the layout.
struct PackageLists
{
    std::array<std::string, PackageCategoryCount> texts;

    std::string& operator[](PackageCategory category) { return texts[static_cast<std::size_t>(category)]; }
    const std::string& operator[](PackageCategory category) const
    {
        return texts[static_cast<std::size_t>(category)];
    }
};

// Every library file the layout uses: ground textures other than the
// defaults, the overlay bitmaps of lever frame panels, the stock of the
// trains, the scenery of the cells and of the track, the track and overhead
// line types, the signal types, with the textures, scripts, sounds and
// models each of them uses in turn.
PackageLists ListLayoutItems(cTrackDoc& document);

// The package offered for a layout: its path with everything from the last
// "." replaced by ".TRP".
std::string PackageFileName(const std::string& layoutPath);

// The line package.lst keeps for a line of the lists (of a model's line, the
// file after the name): lower-case; below the
// program folder a path relative to it that begins with a backslash (so too
// for a path the library finds there, as those of a program folder copied
// from elsewhere), beside the layout "<document>/" and the file name. Empty
// for a line that names no file.
std::string PackageEntryOf(const std::string& line, const std::filesystem::path& programFolder);

// Writes the package at `package`: the layout file as it is on disk, then
// each category's files under their bare file names, and package.lst. A
// package already there is replaced only once the new one is complete.
// Answers the entries whose file could not be read and is not in the package.
// Raises platform::ZipError when the package cannot be written.
std::vector<std::string> WritePackage(const std::string& layoutPath, const PackageLists& lists,
                                      const std::filesystem::path& package);
