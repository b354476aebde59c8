/*
 * Makes and deletes model files from a workspace tree, and edits the index files that list stock
 * and scenery models. NewModel and DeleteModel first settle names, paths and questions, then
 * change the file on disk, then the tree and in-memory index through ForgetFile and AddModelItem,
 * and the index file last. A failure before the disk change leaves everything as it was; a failure
 * in the index file only shows a message, as the model file is already changed. Signal, track and
 * overhead line categories have no index file here, so their new entries are owned by the command
 * object.
 */
#include "editor/WorkspaceCommands.h"

#include "editor/LibraryCheck.h"
#include "editor/ModelFile.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelText.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <system_error>

namespace
{

// Both tables are indexed by the category value, so their order must match the category constants.
const char* const CategoryFolders[WorkspaceCategoryCount] = {"Stock", "Scenery", "signals", "Track", "OHLE"};
const char* const CategoryExtensions[WorkspaceCategoryCount] = {".stk", ".stc", ".sig", ".stt", ".stc"};

bool IsIndexed(int category)
{
    return category == StockCategory || category == SceneryCategory;
}

// Any category but stock answers the scenery index, so callers check IsIndexed first or pass an
// indexed category.
cLibraryIndex& IndexOf(int category)
{
    return category == StockCategory ? StockIndex : SceneryIndex;
}

// The first model below a type folder, and how many levels below it lies.
const TreeItem* FirstModelBelow(const TreeItem& folder, int& depth)
{
    // Depth first in child order. `depth` is set only when a model is found: a model directly in
    // the folder gives 1, one in a subfolder gives 2.
    for (const TreeItem* child = folder.FirstChild(); child != nullptr; child = child->NextSibling())
    {
        if (child->HasRecord())
        {
            depth = 1;
            return child;
        }
        int below = 0;
        if (const TreeItem* found = FirstModelBelow(*child, below))
        {
            depth = below + 1;
            return found;
        }
    }
    return nullptr;
}

std::string WithoutLastPart(std::string folder)
{
    // A path without a backslash comes back unchanged.
    const std::size_t separator = folder.rfind('\\');
    return separator == std::string::npos ? folder : folder.substr(0, separator);
}

std::string TrimmedRight(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return std::string(text);
}

// Every line of the index file, without its line end, through `keep`,
// written back beside it and renamed over it.
template <class Edit> bool RewriteIndex(const std::filesystem::path& index, std::string& error, Edit edit)
{
    // An empty index path, which IndexFileOf answers when it finds no file, fails here with the
    // same message as an unreadable file.
    const std::optional<std::string> text = index.empty() ? std::nullopt : ReadFileBytes(index);
    if (!text)
    {
        error = "Can't open file " + platform::FileNameInText(index.string());
        return false;
    }
    std::string out;
    std::size_t start = 0;
    // The text "a\r\nb" gives the calls "a" and "b": a last line without a line end still counts,
    // and one with a line end adds no empty line after it.
    while (start < text->size())
    {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        std::string_view line = std::string_view(*text).substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        edit(line, out);
    }
    // One more call without a line marks the end, so an edit can still add text when the file is
    // empty.
    edit(std::nullopt, out);
    std::string why;
    // The edit has built the whole new text in memory by now, so the index is replaced in one go.
    if (!platform::ReplaceFileContents(index, out, &why))
    {
        error = "Can't open file " + platform::FileNameInText(index.string()) + ": " +
                platform::FileNameInText(why);
        return false;
    }
    return true;
}

} // namespace

// A root maps to its category's folder and an index folder holds its full path. A type folder has
// to be worked out from a model below it, or from its parent when it holds none.
std::string ItemFolder(const TreeItem& folder, int category)
{
    if (folder.Parent() == nullptr)
        return StoredProgramFolder() + "\\" + CategoryFolders[category];
    if (IsIndexed(category))
        return folder.Text();
    int depth = 0;
    if (const TreeItem* model = FirstModelBelow(folder, depth))
    {
        // The first cut removes the file name, the loop one folder for each level between. For a
        // model at depth 2 stored as Track\Old\Plain\a.stt, the cuts give Track\Old\Plain and then
        // Track\Old.
        std::string path = WithoutLastPart(ItemModelPath(*model));
        for (int level = 1; level < depth; ++level)
            path = WithoutLastPart(path);
        return path;
    }
    // An empty type folder: below its parent's folder, and a top folder is
    // the library's own.
    if (folder.Parent()->Parent() == nullptr)
        return ItemFolder(*folder.Parent(), category);
    // The text is appended with no separator, so it has to bring its own leading backslash.
    return ItemFolder(*folder.Parent(), category) + folder.Text();
}

std::string ItemModelPath(const TreeItem& item)
{
    if (const auto* entry = std::get_if<cLibraryEntry*>(&item.GetRecord()))
        return (*entry)->GetPath();
    // Signal items carry either kind of record: types made by AddModelItem during this run are
    // library entries.
    if (const auto* type = std::get_if<cSignalType*>(&item.GetRecord()))
        return (*type)->GetFilePath();
    return {};
}

bool IsAcceptableModelName(std::string_view name)
{
    if (name.empty() || name.find_first_of("\\/") != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name)
    {
        // The cast lets accented letters above 127 pass. Tabs and line ends must not, since they
        // would split the NAME line and the index line.
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    }
    return true;
}

std::vector<std::string> ComponentNames(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // The bound includes the size, so empty text makes one pass whose empty name is dropped.
    // "Door\n\nRoof" gives Door and Roof.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string name = TrimmedText(text.substr(start, end - start));
        if (!name.empty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

std::string NewModelText(int category, const std::string& name, const std::vector<std::string>& components)
{
    if (category == SignalsCategory)
    {
        return "NAME\t" + name + "\n" + "Credit\t\n" + "Description\t" + name + "\n" +
               "SET Stop\nSET Distant\nCLEAR Junction\nCLEAR Junction2\nSET AWS\nCLEAR Cab\nCLEAR Four\n"
               "CLEAR Semaphore\nCLEAR Repeater\nCLEAR Shunt\n";
    }
    std::string text = "NAME\t" + name + "\n\n";
    if (IsIndexed(category))
    {
        // Each component opens with "[end]", which closes the definition before it; the last
        // definition is left without one.
        for (const std::string& component : components)
            text += "[end]\nNAME\t" + component + "\n\n";
    }
    return text;
}

bool InsertIndexLines(const std::filesystem::path& index, const std::string& folder,
                      const std::vector<std::string>& lines, std::string& error)
{
    std::string block;
    for (const std::string& line : lines)
        block += line + "\n";
    bool first = true;
    return RewriteIndex(index, error,
                        [&](std::optional<std::string_view> line, std::string& out)
                        {
                            // With no folder the block goes ahead of the first line. In an empty
                            // file the closing call is the first one, so the block is still
                            // written, once.
                            if (first && folder.empty())
                                out += block;
                            first = false;
                            if (!line)
                                return;
                            out += std::string(*line) + "\n";
                            // Only the right end is trimmed, so leading blanks count in the
                            // comparison; letter case does not.
                            if (!folder.empty() && platform::EqualsNoCase(TrimmedRight(*line), folder))
                                out += block;
                        });
}

bool DropIndexLinesOf(const std::filesystem::path& index, const std::string& modelPath, std::string& error)
{
    return RewriteIndex(index, error,
                        [&](std::optional<std::string_view> line, std::string& out)
                        {
                            if (!line)
                                return;
                            // A model line holds its path after the first tab. Lines without a
                            // tab, such as those naming folders, stay.
                            const std::size_t tab = line->find('\t');
                            if (tab != std::string_view::npos &&
                                platform::EqualsNoCase(TrimmedText(line->substr(tab + 1)), modelPath))
                                return;
                            out += std::string(*line) + "\n";
                        });
}

std::filesystem::path IndexFileOf(int category)
{
    const std::string name = IndexOf(category).IndexFileName();
    const std::filesystem::path cacheCopy = CacheCopyOf(name);
    // The cache copy wins over the file in the program folder, so edits go to the copy when there
    // is one.
    if (!cacheCopy.empty())
        return cacheCopy;
    return RegularFileUnder(platform::ProgramFolder(), name).value_or(std::filesystem::path());
}

// Defined here because the header only declares cLibraryEntry, and destroying the unique_ptrs in
// addedTypes_ needs the complete type.
cWorkspaceCommands::cWorkspaceCommands() = default;
cWorkspaceCommands::~cWorkspaceCommands() = default;

std::filesystem::path cWorkspaceCommands::NewModel(TreeItem& categoryRoot, int category, TreeItem& target,
                                                   const std::string& name, const std::string& componentsText)
{
    // A model stands for the folder it lies in.
    TreeItem& folder = target.HasRecord() && target.Parent() != nullptr ? *target.Parent() : target;
    const std::vector<std::string> components =
        IsIndexed(category) ? ComponentNames(componentsText) : std::vector<std::string>();
    bool acceptable = IsAcceptableModelName(name);
    // One refused component refuses the whole command, before anything is asked or written.
    for (const std::string& component : components)
        acceptable = acceptable && IsAcceptableModelName(component);
    if (!acceptable)
    {
        platform::CurrentHost().Beep();
        return {};
    }
    const std::string folderPath = ItemFolder(folder, category);
    const std::string path = folderPath + "\\" + name + CategoryExtensions[category];
    const std::filesystem::path folderOnDisk = LibraryFolder(folderPath);
    if (folderOnDisk.empty())
    {
        platform::ShowMessage("Can't open file " + path);
        return {};
    }
    // The disk gets the name in UTF-8, while the tree, the index and the messages keep the
    // original bytes.
    const std::string fileName = platform::Cp1252ToUtf8(name + CategoryExtensions[category]);
    std::filesystem::path file = folderOnDisk / fileName;
    if (const auto existing = platform::ResolveUnder(folderOnDisk, fileName))
    {
        std::error_code error;
        // symlink_status does not follow links, so a link is refused like a folder, before the
        // overwrite question.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*existing, error)))
        {
            platform::ShowMessage("Can't open file " + path);
            return {};
        }
        if (platform::ShowMessage(platform::Format("Warning!\nFile %s exists.\nOverwrite?", path.c_str()),
                                  platform::MessageButtons::YesNo,
                                  platform::MessageIcon::Warning) != platform::MessageAnswer::Yes)
            return {};
        // Write to the entry that was found, not to a second path built from the typed name.
        file = *existing;
    }
    std::string error;
    if (!platform::ReplaceFileContents(file, NewModelText(category, name, components), &error))
    {
        platform::ShowMessage("Can't open file " + path + ": " + platform::FileNameInText(error));
        return {};
    }
    // A file written anew holds none of its old models.
    ForgetFile(categoryRoot, category, path);
    // Comes after ForgetFile: the other way round the new items would be dropped with the old, and
    // old ones would count as duplicates. If `target` was a model of this file, its item is
    // destroyed by now, so only `folder` may be used.
    AddModelItem(categoryRoot, category, folder, folderPath, name, path);
    for (const std::string& component : components)
        AddModelItem(categoryRoot, category, folder, folderPath, component, path);
    if (IsIndexed(category))
    {
        std::vector<std::string> lines;
        lines.push_back(IndexFileLine({name, false}, path));
        for (const std::string& component : components)
            lines.push_back(IndexFileLine({component, false}, path));
        const std::filesystem::path index = IndexFileOf(category);
        const bool top = folder.Parent() == nullptr;
        // Dropping comes first, as the new lines carry the same path and would be dropped too. If
        // it fails, nothing is inserted.
        if (!DropIndexLinesOf(index, path, error) ||
            !InsertIndexLines(index, top ? "" : folderPath, lines, error))
            platform::ShowMessage(error);
    }
    return file;
}

bool cWorkspaceCommands::DeleteModel(TreeItem& categoryRoot, int category, TreeItem& item)
{
    const std::string path = ItemModelPath(item);
    // A folder without children is not IsFolder, but it has no record, so its empty path stops it
    // here.
    if (item.IsFolder() || path.empty())
    {
        platform::CurrentHost().Beep();
        return false;
    }
    const std::filesystem::path file = LibraryModelFile(path);
    if (file.empty())
    {
        platform::ShowMessage("Can't find file " + path);
        return false;
    }
    if (platform::ShowMessage("Delete: " + path + "?", platform::MessageButtons::YesNo,
                              platform::MessageIcon::Question) != platform::MessageAnswer::Yes)
        return false;
    std::error_code removeError;
    // remove also answers false when the file is already gone, which counts as a failure here.
    if (!std::filesystem::remove(file, removeError))
    {
        platform::ShowMessage("Can't open file " + path);
        return false;
    }
    // Destroys `item` along with any other model of the same file; from here on only the copied
    // path is used.
    ForgetFile(categoryRoot, category, path);
    std::string error;
    if (IsIndexed(category) && !DropIndexLinesOf(IndexFileOf(category), path, error))
        platform::ShowMessage(error);
    return true;
}

void cWorkspaceCommands::ForgetFile(TreeItem& categoryRoot, int category, const std::string& path)
{
    std::vector<TreeItem*> items;
    const auto collect = [&](auto&& self, TreeItem* item) -> void
    {
        for (; item != nullptr; item = item->NextSibling())
        {
            if (item->HasRecord() && platform::EqualsNoCase(ItemModelPath(*item), path))
                items.push_back(item);
            self(self, item->FirstChild());
        }
    };
    collect(collect, categoryRoot.FirstChild());
    // Items are gathered first because unlinking changes the sibling chain being walked. The
    // answer of Unlink is dropped, which destroys the item.
    for (TreeItem* item : items)
        item->Unlink();
    // The index goes last, since ItemModelPath reads the path through the entries the items point
    // to.
    if (IsIndexed(category))
        IndexOf(category).RemoveModelsOf(path);
}

void cWorkspaceCommands::AddModelItem(TreeItem& categoryRoot, int category, TreeItem& folder,
                                      const std::string& folderPath, const std::string& name,
                                      const std::string& path)
{
    cLibraryEntry* entry = nullptr;
    if (IsIndexed(category))
        entry =
            IndexOf(category).AddModel(folder.Parent() == nullptr ? std::string() : folderPath, name, path);
    else
    {
        // Each entry has its own allocation, so the pointers held by tree items stay good when the
        // vector grows.
        addedTypes_.push_back(std::make_unique<cLibraryEntry>());
        entry = addedTypes_.back().get();
        entry->SetName(name);
        entry->SetPath(path);
    }
    // Looked up before the insertion, or the new item could be found as its own twin.
    TreeItem* twin = categoryRoot.FindLeaf(name);
    TreeItem* added = folder.InsertChild(std::make_unique<TreeItem>(name, entry));
    if (twin != nullptr)
    {
        twin->MarkDuplicateUpwards();
        added->MarkDuplicateUpwards();
    }
}
