#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Installing a layout package: its list is read and every file compared with
// the copy installed; the files chosen go into the library below the program
// folder, new models into the library indices, and the layout into the
// folder "Packaged Layouts".

// The folder below the program folder that takes the packaged layouts and
// the files that lie beside them.
inline constexpr const char* PackagedLayoutsFolder = "Packaged Layouts";

enum class PackageItemStatus
{
    New,     // no installed copy was found
    Replace, // the installed copy is older than the package's
    Same,
    Older, // the installed copy is newer than the package's
};

// One file the package lists.
struct PackageItem
{
    // The line of package.lst.
    std::string entry;
    // The package's item that holds the file, by its bare file name.
    std::string archiveName;
    std::optional<std::size_t> archiveIndex;
    // Where it installs: a stored path relative to the program folder. For a
    // stock or scenery model already in the library, the installed model's
    // place.
    std::string target;
    PackageItemStatus status = PackageItemStatus::New;

    // "NEW: " and the entry, or "Replace: ", "Same: " or "Older: " and the
    // installed copy.
    std::string Text() const;
    // New files and older installed copies are offered for installing.
    bool IsOffered() const
    {
        return status == PackageItemStatus::New || status == PackageItemStatus::Replace;
    }
};

struct PackageCategoryItems
{
    std::string title;
    std::vector<PackageItem> items;
};

struct PackageListing
{
    // The layout's file name; empty when the package names none that can be
    // installed.
    std::string layoutName;
    std::vector<PackageCategoryItems> categories;
    // The entries that name a place outside the library folders, lie deeper
    // than any library does or would replace the layout from beside it,
    // which are never installed.
    std::vector<std::string> refused;
};

// Reads package.lst of the package (no list gives an empty listing).
// Raises platform::ZipError for a package that cannot be read.
PackageListing ReadPackageListing(const std::filesystem::path& package);

// Where a packaged layout goes: "Packaged Layouts" below the program folder;
// one there already whose name differs only in letter case is that layout.
std::filesystem::path PackagedLayoutPath(const std::string& layoutName);

struct PackageInstallation
{
    // The installed layout; empty when the package holds none.
    std::filesystem::path layout;
    bool stockInstalled = false;
    bool sceneryInstalled = false;
    // What could not be installed, and why.
    std::vector<std::string> failures;
    // Why nothing at all was installed; empty when the package was.
    std::string refusal;
};

// Installs the layout and the chosen items, or nothing when they would take
// more room than a package may. A layout installed earlier is replaced,
// unless it was changed after that and the person keeps it; a different file
// beside the packaged layouts likewise.
// Each stock and scenery model installed is entered into its library index
// file; the caller loads the lists and indices again.
PackageInstallation InstallPackageItems(const std::filesystem::path& package, const std::string& layoutName,
                                        const std::vector<PackageItem>& chosen);

// Enters the models of an installed file (below the program folder, in
// `folder`, a stored path relative to it) into the stock index file, or the
// scenery index file for a ".stc" file: into the block of that folder, or a
// new block at the end. A model already listed with that file is not entered
// again.
void AddToLibraryIndex(const std::string& folder, const std::filesystem::path& file);
