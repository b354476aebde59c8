#include "app/PackageInstall.h"

#include "app/LayoutPackage.h"

#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"

#include "platform/core/FileTimes.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"
#include "platform/zip/DosDateTime.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace
{

// package.lst is a short text; anything larger is not one.
constexpr std::uint64_t ListSizeLimit = std::uint64_t{16} * 1024 * 1024;

// A package installs into these folders of the program folder only, never
// over the program itself, its index files or its settings: the two
// libraries (the second under "xpl"), and the textures, scripts and sounds
// their models name.
constexpr std::array<std::string_view, 9> LibraryFolders = {
    "stock", "scenery", "xpl", "signals", "track", "ohle", "textures", "scripts", "sound"};

// No library goes this deep; a deeper entry only makes work for the file
// system.
constexpr std::size_t FolderDepthLimit = 100;

// What one package may write altogether, checked before the first file.
constexpr std::uint64_t InstallSizeLimit = std::uint64_t{2} * 1024 * 1024 * 1024;

enum class CategoryKind
{
    Stock,
    Scenery,
    Other,
};

std::optional<std::string> ReadTextFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::filesystem::path AbsoluteProgramFolder()
{
    std::error_code error;
    const std::filesystem::path folder = platform::ProgramFolder();
    return folder.empty() ? folder : std::filesystem::absolute(folder, error).lexically_normal();
}

// Zip times have a resolution of two seconds; a file compares as the
// package's copy would store it.
std::optional<std::time_t> InstalledTime(const std::string& target)
{
    const std::filesystem::path programFolder = AbsoluteProgramFolder();
    if (programFolder.empty())
        return std::nullopt;
    const auto file = RegularFileUnder(programFolder, platform::Cp1252ToUtf8(target));
    if (!file)
        return std::nullopt;
    const auto modified = platform::FileModificationTime(*file);
    if (!modified)
        return std::nullopt;
    return platform::FromDosDateTime(platform::ToDosDateTime(static_cast<std::time_t>(*modified)));
}

bool Compare(PackageItem& item, const platform::ZipReader& zip)
{
    const std::optional<std::time_t> installed = InstalledTime(item.target);
    if (!installed || !item.archiveIndex)
        return false;
    const std::time_t packaged = zip.Entries()[*item.archiveIndex].modified;
    item.status = *installed < packaged    ? PackageItemStatus::Replace
                  : *installed == packaged ? PackageItemStatus::Same
                                           : PackageItemStatus::Older;
    return true;
}

// The installed copy of a stock or scenery model is the first model file of
// that name the library index lists below the program folder.
class IndexedFiles
{
public:
    explicit IndexedFiles(LibraryKind kind)
    {
        const cLibraryIndex& index = LibraryIndexOf(kind);
        std::optional<std::string> text = ReadTextFile(index.IndexFilePath());
        if (!text)
        {
            const std::filesystem::path cacheCopy = CacheCopyOf(index.IndexFileName());
            if (!cacheCopy.empty())
                text = ReadTextFile(cacheCopy);
        }
        if (!text)
            return;
        const std::string prefix = StoredProgramFolder() + "\\";
        for (const std::string& line : SplitListLines(*text))
        {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            std::string path = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
            if (path.compare(0, prefix.size(), prefix) == 0)
                path.erase(0, prefix.size());
            // The index of a program folder copied from elsewhere names the
            // original's files: they are this library's.
            else if (path = StoredBelowProgramFolder(path); path.empty())
                continue;
            paths_[platform::ToLower(platform::FileNameOf(path))].push_back(path);
        }
    }

    const std::vector<std::string>* Find(const std::string& loweredName) const
    {
        const auto found = paths_.find(loweredName);
        return found == paths_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, std::vector<std::string>> paths_;
};

std::vector<std::string> PathNames(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The target of an entry: where its file goes below the program folder;
// empty for an entry that would lead outside the library folders, lie deeper
// than any library does, or, beside the layout, replace the layout itself.
std::string TargetOf(const std::string& entry, const std::string& layoutName)
{
    if (entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0)
    {
        const std::string name = entry.substr(PackageDocumentMark.size());
        if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
            !platform::IsSafeRelativePath(name) || platform::EqualsNoCase(name, layoutName))
            return {};
        return std::string(PackagedLayoutsFolder) + "\\" + name;
    }
    if (entry.find("<document>") != std::string::npos)
        return {};
    const std::string relative = !entry.empty() && entry.front() == '\\' ? entry.substr(1) : entry;
    const std::vector<std::string> names = PathNames(relative);
    if (names.size() < 2 || names.size() > FolderDepthLimit || !platform::IsSafeRelativePath(relative) ||
        platform::FileNameOf(relative).empty())
        return {};
    const std::string folder = platform::ToLower(names.front());
    if (std::find(LibraryFolders.begin(), LibraryFolders.end(), folder) == LibraryFolders.end())
        return {};
    return relative;
}

// The package holds each listed file under its bare name, in the order of the
// list and after the layout, so the n-th entry of a name is the n-th item of
// that name; an entry beyond the items of its name has none.
class PackageItemsByName
{
public:
    explicit PackageItemsByName(const platform::ZipReader& zip)
    {
        for (std::size_t i = 0; i < zip.Entries().size(); ++i)
            items_[platform::ToLower(zip.Entries()[i].name)].push_back(i);
    }

    std::optional<std::size_t> Next(const std::string& name)
    {
        const std::string lowered = platform::ToLower(name);
        const std::size_t occurrence = taken_[lowered]++;
        const auto found = items_.find(lowered);
        if (found == items_.end() || occurrence >= found->second.size())
            return std::nullopt;
        return found->second[occurrence];
    }

private:
    std::map<std::string, std::vector<std::size_t>> items_;
    std::map<std::string, std::size_t> taken_;
};

// `indexed` lists the installed models of a stock or scenery category, none
// for the other categories.
PackageItem ReadItem(const std::string& entry, const std::string& layoutName, const IndexedFiles* indexed,
                     const platform::ZipReader& zip, PackageItemsByName& items)
{
    PackageItem item;
    item.entry = entry;
    item.target = TargetOf(entry, layoutName);
    // A refused entry still has its item in the package.
    const std::size_t document = entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0
                                     ? PackageDocumentMark.size()
                                     : 0;
    item.archiveName = platform::FileNameOf(entry.substr(document));
    const std::optional<std::size_t> archiveIndex = items.Next(item.archiveName);
    item.archiveIndex = item.target.empty() ? std::nullopt : archiveIndex;
    // A file beside the layout is always installed anew.
    if (item.target.empty() || entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0)
        return item;
    const std::vector<std::string>* paths =
        indexed == nullptr ? nullptr : indexed->Find(platform::ToLower(item.archiveName));
    if (paths != nullptr)
    {
        for (const std::string& path : *paths)
        {
            PackageItem installed = item;
            installed.target = path;
            if (Compare(installed, zip))
                return installed;
        }
    }
    Compare(item, zip);
    return item;
}

// The place of a target's next name in `folder`: the entry there that
// matches it ignoring letter case, as the library's own file system did, or
// the name as the target spells it. Every question about an installed file
// and the writing itself find it this one way.
struct PlaceOnDisk
{
    std::filesystem::path path;
    bool exists = false;
};

PlaceOnDisk NextOnDisk(const std::filesystem::path& folder, const std::string& name)
{
    const std::optional<std::filesystem::path> existing = platform::ResolveUnder(folder, name);
    return existing ? PlaceOnDisk{*existing, true} : PlaceOnDisk{folder / name, false};
}

// Where a target lies, or would lie, below the program folder.
std::filesystem::path InstalledPath(const std::string& target)
{
    std::filesystem::path path = AbsoluteProgramFolder();
    for (const std::string& name : PathNames(platform::Cp1252ToUtf8(target)))
        path = NextOnDisk(path, name).path;
    return path;
}

bool Inside(const std::filesystem::path& candidate, const std::filesystem::path& root)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(candidate, error);
    if (error)
        return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return mismatch.first == root.end();
}

// The path of a target on disk: names that exist are matched ignoring letter
// case, missing folders are made as the target spells them. Nothing may lead
// out of the program folder, through a symbolic link either. Empty, with the
// reason in `failure`, when the target cannot be written.
std::filesystem::path MakeTargetPath(const std::string& target, std::string& failure)
{
    const std::filesystem::path programFolder = AbsoluteProgramFolder();
    std::error_code error;
    const std::filesystem::path root =
        programFolder.empty() ? programFolder : std::filesystem::canonical(programFolder, error);
    if (root.empty() || error)
    {
        failure = "the program folder cannot be found";
        return {};
    }
    const std::vector<std::string> names = PathNames(platform::Cp1252ToUtf8(target));
    std::filesystem::path path = programFolder;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const auto [next, existing] = NextOnDisk(path, names[i]);
        if (!Inside(next, root))
        {
            failure = "it would be written outside the library, through " + next.string();
            return {};
        }
        if (i + 1 < names.size() && !existing && !std::filesystem::create_directory(next, error) && error)
        {
            failure = "the folder " + next.string() + " cannot be made: " + error.message();
            return {};
        }
        path = next;
    }
    return path;
}

bool IsModelFile(const std::string& loweredName, std::string_view extension)
{
    return loweredName.find(extension, 1) != std::string::npos;
}

// The models a model file defines: the rest of every line that starts with
// the word "name", up to a comment.
std::vector<std::string> ModelNames(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text)
        return names;
    for (const std::string& line : SplitListLines(*text))
    {
        const std::string_view rest =
            std::string_view(line).substr(std::min(line.size(), line.find_first_not_of(" \t")));
        if (rest.size() <= 4 || !platform::EqualsNoCase(rest.substr(0, 4), "name") ||
            static_cast<unsigned char>(rest[4]) > ' ')
            continue;
        std::string name = TrimmedText(rest.substr(4));
        const std::size_t comment = std::min(name.find("//", 1), name.find('#', 1));
        name = TrimmedText(std::string_view(name).substr(0, comment));
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// A layout installed earlier carries the time of its package; one changed
// since is only replaced when the person says so. A package dated in the
// future proves nothing about the installed copy, so then the person is asked
// as well.
bool MayReplaceLayout(const std::filesystem::path& installed, std::time_t packaged)
{
    const auto modified = platform::FileModificationTime(installed);
    if (!modified || (platform::FromDosDateTime(platform::ToDosDateTime(static_cast<std::time_t>(*modified))) <=
                          packaged &&
                      packaged <= std::time(nullptr)))
        return true;
    return platform::ShowMessage("The layout " + platform::FileNameInText(installed.string()) +
                                     " has been changed since it was installed.\n\n"
                                     "Replace it with the layout of the package?",
                                 platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

// A file beside the packaged layouts belongs to one of them, or to another
// layout: it is only replaced by a different copy when the person says so.
bool MayReplaceDocumentFile(const std::filesystem::path& installed, platform::ZipReader& zip, std::size_t index)
{
    std::error_code error;
    if (!std::filesystem::exists(installed, error))
        return true;
    const std::uintmax_t size = std::filesystem::file_size(installed, error);
    if (!error && size == zip.Entries()[index].size && ReadTextFile(installed) == zip.Read(index))
        return false;
    return platform::ShowMessage("The file " + platform::FileNameInText(installed.string()) +
                                     " is already there.\n\nReplace it with the package's copy?",
                                 platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

} // namespace

std::string PackageItem::Text() const
{
    switch (status)
    {
    case PackageItemStatus::Replace:
        return "Replace: " + target;
    case PackageItemStatus::Same:
        return "Same: " + target;
    case PackageItemStatus::Older:
        return "Older: " + target;
    case PackageItemStatus::New:
        break;
    }
    return "NEW: " + entry;
}

PackageListing ReadPackageListing(const std::filesystem::path& package)
{
    platform::ZipReader zip(package);
    PackageListing listing;
    const std::optional<std::size_t> list = zip.Find("package.lst");
    if (!list)
        return listing;
    const std::vector<std::string> lines = SplitListLines(zip.Read(*list, ListSizeLimit));
    if (lines.size() < 3)
        return listing;
    const std::string layout = TrimmedText(platform::FileNameOf(lines[1]));
    if (platform::IsSafeRelativePath(layout))
        listing.layoutName = layout;
    else if (!layout.empty())
        listing.refused.push_back(TrimmedText(lines[1]));

    PackageItemsByName items(zip);
    // The layout is the first item of its name.
    items.Next(layout);
    const IndexedFiles stock(LibraryKind::Stock);
    const IndexedFiles scenery(LibraryKind::Scenery);
    CategoryKind kind = CategoryKind::Other;
    bool titleNext = true;
    for (std::size_t i = 2; i < lines.size(); ++i)
    {
        const std::string line = TrimmedText(lines[i]);
        if (titleNext)
        {
            const std::string title = platform::ToLower(line);
            kind = title == "stock"     ? CategoryKind::Stock
                   : title == "scenery" ? CategoryKind::Scenery
                                        : CategoryKind::Other;
            listing.categories.push_back({line, {}});
            titleNext = false;
            continue;
        }
        if (line == "###")
        {
            titleNext = true;
            continue;
        }
        if (line.empty())
            continue;
        const IndexedFiles* indexed = kind == CategoryKind::Stock     ? &stock
                                      : kind == CategoryKind::Scenery ? &scenery
                                                                      : nullptr;
        PackageItem item = ReadItem(platform::ToLower(line), listing.layoutName, indexed, zip, items);
        if (item.target.empty())
            listing.refused.push_back(line);
        else
            listing.categories.back().items.push_back(std::move(item));
    }
    return listing;
}

std::filesystem::path PackagedLayoutPath(const std::string& layoutName)
{
    return InstalledPath(std::string(PackagedLayoutsFolder) + "\\" + layoutName);
}

PackageInstallation InstallPackageItems(const std::filesystem::path& package, const std::string& layoutName,
                                        const std::vector<PackageItem>& chosen)
{
    PackageInstallation installation;
    platform::ZipReader zip(package);
    const auto install = [&](std::size_t index, const std::string& target) -> std::filesystem::path
    {
        std::string failure;
        std::filesystem::path path = MakeTargetPath(target, failure);
        if (path.empty())
        {
            installation.failures.push_back(target + ": " + platform::FileNameInText(failure));
            return {};
        }
        try
        {
            zip.ExtractToFile(index, path);
        }
        catch (const platform::ZipError& error)
        {
            installation.failures.push_back(target + ": " + platform::FileNameInText(error.what()));
            return {};
        }
        return path;
    };

    const std::optional<std::size_t> layout = layoutName.empty() ? std::nullopt : zip.Find(layoutName);
    std::uint64_t total = layout ? zip.Entries()[*layout].size : 0;
    for (const PackageItem& item : chosen)
    {
        if (item.archiveIndex)
            total += zip.Entries()[*item.archiveIndex].size;
    }
    if (total > InstallSizeLimit)
    {
        installation.refusal = "Its files would take " + std::to_string(total >> 20) + " MB, more than the " +
                               std::to_string(InstallSizeLimit >> 20) + " MB a package may install.";
        return installation;
    }

    if (layout)
    {
        const std::string target = std::string(PackagedLayoutsFolder) + "\\" + layoutName;
        const std::filesystem::path existing = PackagedLayoutPath(layoutName);
        if (MayReplaceLayout(existing, zip.Entries()[*layout].modified))
            installation.layout = install(*layout, target);
        else
            installation.layout = existing;
    }

    const std::filesystem::path programFolder = AbsoluteProgramFolder();
    for (const PackageItem& item : chosen)
    {
        // A file the list names but the package lacks is passed over.
        if (!item.archiveIndex)
            continue;
        if (item.entry.compare(0, PackageDocumentMark.size(), PackageDocumentMark) == 0 &&
            !MayReplaceDocumentFile(InstalledPath(item.target), zip, *item.archiveIndex))
            continue;
        const std::filesystem::path path = install(*item.archiveIndex, item.target);
        if (path.empty())
            continue;
        const std::string name = platform::ToLower(platform::FileNameOf(item.target));
        const bool scenery = IsModelFile(name, ".stc");
        const bool stock = !scenery && IsModelFile(name, ".stk");
        if (!scenery && !stock)
            continue;
        std::error_code error;
        AddToLibraryIndex(StoredPathText(std::filesystem::relative(path.parent_path(), programFolder, error)),
                          path);
        installation.sceneryInstalled |= scenery;
        installation.stockInstalled |= stock;
    }
    return installation;
}

void AddToLibraryIndex(const std::string& folder, const std::filesystem::path& file)
{
    const bool scenery = IsModelFile(platform::ToLower(file.filename().string()), ".stc");
    const std::filesystem::path indexFile =
        LibraryIndexOf(scenery ? LibraryKind::Scenery : LibraryKind::Stock).IndexFilePath();
    // Without an index file the next load scans the library and finds the
    // model anyway.
    const std::optional<std::string> text = ReadTextFile(indexFile);
    if (!text)
        return;
    const std::string programFolder = StoredProgramFolder();
    const std::string loweredProgramFolder = platform::ToLower(programFolder);
    const std::string loweredFolder = platform::ToLower(folder);
    const std::vector<std::string> lines = SplitListLines(*text);

    std::string entries;
    const std::string path = StoredPathText(file);
    for (const std::string& name : ModelNames(file))
    {
        const std::string line = IndexFileLine({name, false}, path);
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            entries += line + '\n';
    }
    if (entries.empty())
        return;

    std::string written;
    bool found = false;
    for (const std::string& line : lines)
    {
        written += line + '\n';
        if (found)
            continue;
        std::string compared = platform::ToLower(line);
        if (compared.compare(0, loweredProgramFolder.size(), loweredProgramFolder) == 0)
            compared.erase(0, loweredProgramFolder.size());
        if (!compared.empty() && compared.front() == '\\')
            compared.erase(0, 1);
        if (compared == loweredFolder)
        {
            found = true;
            written += entries;
        }
    }
    if (!found)
        written += "NODE\n" + programFolder + "\\" + folder + "\n" + entries + "End NODE\n";
    platform::ReplaceFileContents(indexFile, written);
}
