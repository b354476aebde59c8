/*
 * Builds the list of models of a library, either from the text of an index file or by walking the
 * library folders and searching each model file for names. Both ways go through AddEntry, which
 * puts a model into the entry list, its folder's chain and the name table. The entry list owns the
 * entries, while tree and table hold plain pointers to them, so all three have to change together.
 * Entries that leave the index while others may still point at them move to the retired list. The
 * scan also writes the index text that the next Load reads.
 */
#include "library/LibraryIndex.h"

#include "common/MapFileView.h"
#include "library/LibraryFolders.h"
#include "library/LibraryPaths.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <utility>

// Both start without a tree or entries, so lookups find nothing until Load or AddModel has run.
cLibraryIndex StockIndex(LibraryKind::Stock);
cLibraryIndex SceneryIndex(LibraryKind::Scenery);

namespace
{

// fgets with a buffer of 255 bytes: longer lines come out in pieces.
constexpr std::size_t IndexLineLimit = 254;
// Deeper folder blocks than any library holds mean a damaged file; reading
// them by recursion would only risk the stack.
constexpr int DeepestFolderBlock = 64;

// Folds the letters A to Z only, whatever the locale; bytes above 127 compare as they are.
char LowerByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Scans for the first of up to three words, ignoring case, passing over
// comments ("#" and "//" to the line end). A word whose next letter does
// not match starts again at its first letter with the following byte.
// Answers where the word found starts, or `end`.
const char* FindKeyword(const char* from, const char* end, std::string_view word1,
                        std::string_view word2 = {}, std::string_view word3 = {})
{
    const std::string_view words[3] = {word1, word2, word3};
    std::size_t matched[3] = {0, 0, 0};
    for (const char* p = from; p < end; ++p)
    {
        const char c = LowerByte(*p);
        for (std::size_t i = 0; i < 3; ++i)
        {
            if (words[i].empty())
                continue;
            // Each word keeps its own count of letters matched. A byte that breaks a match is not
            // tried as a new first letter: in "nname" the second "n" sets the count back to 0, and
            // "name" is not found there. The index stays inside the word because a full match
            // returns at once.
            matched[i] = LowerByte(words[i][matched[i]]) == c ? matched[i] + 1 : 0;
        }
        for (std::size_t i = 0; i < 3; ++i)
        {
            // When two words end on the same byte, the one given first wins.
            if (!words[i].empty() && matched[i] == words[i].size())
                return p + 1 - words[i].size();
        }
        if (*p == '#' || (*p == '/' && p + 1 < end && p[1] == '/'))
        {
            // Stops on the last byte of the comment, so the loop goes on with the line end. The
            // counts start again, as a word cannot begin before a comment and end after it.
            while (p + 1 < end && !IsLineEnd(p[1]))
                ++p;
            matched[0] = matched[1] = matched[2] = 0;
        }
    }
    return end;
}

// True for blanks and control characters. Without the unsigned cast, accented letters could be
// negative and count as blanks.
bool BelowExclamation(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

// The model name after "name": the rest of the line up to a comment. Its
// first byte is taken whatever it is, so "#5 Tank" is a name.
std::string ModelNameAt(const char* cursor, const char* end)
{
    SkipBlanksOnLine(cursor, end);
    const char* start = cursor;
    if (cursor < end && *cursor != 0 && !IsLineEnd(*cursor))
        ++cursor;
    while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor) && *cursor != '#' &&
           !(*cursor == '/' && cursor + 1 < end && cursor[1] == '/'))
        ++cursor;
    return TrimmedText(std::string_view(start, static_cast<std::size_t>(cursor - start)));
}

// "C:\Stock\a.st1" becomes "\Stock\a.st1"; a path without a drive comes back as it is.
std::string WithoutDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

// The file is opened at its end so that tellg gives the size; a failed tellg counts as 0. The text
// is then cut to the bytes really read. `opened` tells an empty file from one that could not be
// opened.
std::string ReadWholeFile(const std::filesystem::path& path, bool& opened)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    opened = file.is_open();
    if (!opened)
        return {};
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

} // namespace

// Looks for the word "name", takes the rest of its line as the model's name, then lets the first
// of "hide", "[end]" and "component" after it decide whether the model is hidden. The search for
// the next name starts behind that word.
std::vector<IndexedModelName> IndexedModelNames(std::string_view modelText)
{
    std::vector<IndexedModelName> names;
    const char* text = modelText.data();
    const char* end = text + modelText.size();
    const char* cursor = text;
    while (cursor < end)
    {
        const char* found = FindKeyword(cursor, end, "name");
        if (found == end)
            break;
        // "name" counts only as a word of its own: "rename" fails on the byte before it and
        // "names" on the byte after it. At the very end of the text there is no name to follow, so
        // that is passed over too.
        const bool wordBefore = found == text || BelowExclamation(found[-1]);
        if (!wordBefore || found + 4 >= end || !BelowExclamation(found[4]))
        {
            cursor = found + 1;
            continue;
        }
        std::string name = ModelNameAt(found + 4, end);
        const char* mark = FindKeyword(found + 4, end, "hide", "[end]", "component");
        const bool hidden = mark != end && !MatchesKeyword(mark, end, "[end]");
        // A model without a name is not listed, but the search still moves past its mark.
        if (!name.empty())
            names.push_back({std::move(name), hidden});
        // With none of the three words left, the last name stays listed as shown and the search is
        // over.
        if (mark == end)
            break;
        cursor = mark + 1;
    }
    return names;
}

// Hidden "Tank" gives "#Tank", shown "#5 Tank" gives " #5 Tank", and hidden "#5 Tank" gives "##5
// Tank", of which the reader takes off one "#".
std::string IndexFileLine(const IndexedModelName& model, std::string_view storedPath)
{
    const char* mark = model.hidden ? "#" : !model.name.empty() && model.name.front() == '#' ? " " : "";
    return mark + model.name + "\t" + std::string(storedPath);
}

namespace
{

// Walks the folders depth first, adding nodes and entries to the tree while it appends the
// matching lines to the index text. One object serves both top folders of a library, so a folder
// reached from both is scanned once.
class LibraryScan
{
public:
    LibraryScan(
        std::string& out,
        std::function<cLibraryEntry*(cLibraryNode&, const std::string&, const std::string&, bool)> add)
        : out_(out), add_(std::move(add))
    {
    }

    void ScanModelFolder(const std::filesystem::path& folder, const std::string& storedFolder,
                         cLibraryNode& node, bool top)
    {
        // Checked before anything is written, so a refused folder leaves no open block in the
        // text.
        if (!visited_.Enter(folder))
            return;
        // A top folder gets no block of its own: its models stand at the outermost level of the
        // text and belong to the root node.
        if (!top)
            out_ += "NODE\n" + storedFolder + "\n";
        for (const std::string& name : ListLibraryFolders(folder))
        {
            // A scanned folder carries its stored path, as one read from the
            // index file does: the editor writes new models into it.
            const std::string storedChild = storedFolder + "\\" + platform::Utf8ToCp1252(name);
            ScanModelFolder(folder / name, storedChild, *node.AppendChild(storedChild), false);
        }
        for (const std::string& name : ListLibraryFiles(folder, "*.st?"))
        {
            IndexModelFile(folder / name, storedFolder + "\\" + platform::Utf8ToCp1252(name), node);
        }
        if (!top)
            out_ += "End NODE\n";
    }

private:
    void IndexModelFile(const std::filesystem::path& file, const std::string& storedPath, cLibraryNode& node)
    {
        platform::MappedFile mapping;
        std::size_t size = 0;
        const char* text = MapFileView(file.string(), mapping, size, true);
        // A file that gives no text adds no model, and the scan goes on with the next one.
        if (text == nullptr)
            return;
        // The names are copies, so none of them points into the mapping that is released after the
        // loop.
        for (const IndexedModelName& model : IndexedModelNames(std::string_view(text, size)))
        {
            add_(node, model.name, storedPath, model.hidden);
            out_ += IndexFileLine(model, WithoutDrive(storedPath)) + "\n";
        }
        UnmapFileView(mapping, size);
    }

    // Belongs to the caller and has to outlive the scan.
    std::string& out_;
    std::function<cLibraryEntry*(cLibraryNode&, const std::string&, const std::string&, bool)> add_;
    VisitedFolders visited_;
};

// Reads the index text by recursion, one ReadNode call for each folder block. All levels share one
// reading position, so after an inner block's "End NODE" the outer call goes on with the line
// behind it.
class IndexTextReader
{
public:
    IndexTextReader(std::string_view text,
                    std::function<void(cLibraryNode&, std::string_view, std::string_view, bool)> add)
        : text_(text), add_(std::move(add))
    {
    }

    // False when the text is damaged: a NUL byte, a folder block left open,
    // or blocks nested deeper than any library.
    bool ReadNode(cLibraryNode& node, int depth)
    {
        std::string line;
        while (NextLine(line))
        {
            if (line == "End NODE")
                return true;
            if (line == "NODE")
            {
                std::string folder;
                // The root is depth 0, so 64 blocks inside one another are accepted and the 65th
                // is refused. The line after "NODE" has to be there, as it holds the folder's
                // path.
                if (depth + 1 > DeepestFolderBlock || !NextLine(folder))
                    return false;
                // The path ends at its first control character, a tab for instance; the unsigned
                // cast keeps accented letters in it.
                std::size_t cut = 0;
                while (cut < folder.size() && static_cast<unsigned char>(folder[cut]) >= ' ')
                    ++cut;
                folder.resize(cut);
                if (!ReadNode(*node.AppendChild(folder), depth + 1))
                    return false;
                continue;
            }
            if (!line.empty())
                ParseIndexEntry(node, line);
        }
        // Running out of text is the normal end at the top level only; further down a block still
        // waits for its "End NODE".
        return depth == 0;
    }

    bool Damaged() const { return text_.find('\0') != std::string_view::npos; }

private:
    // Answers the next line without its line break, or false at the end of the text. A line of 300
    // bytes comes as pieces of 254 and 46. One of exactly 254 bytes leaves its line break unread,
    // and the next call answers an empty line, which ReadNode skips between entries.
    bool NextLine(std::string& line)
    {
        if (position_ >= text_.size())
            return false;
        std::size_t length = 0;
        while (length < IndexLineLimit && position_ + length < text_.size() &&
               text_[position_ + length] != '\n')
            ++length;
        line.assign(text_.substr(position_, length));
        position_ += length;
        if (position_ < text_.size() && text_[position_] == '\n' && length < IndexLineLimit)
            ++position_;
        // Text with Windows line ends has to match "NODE" and "End NODE" as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    // The line must not be empty, since its first byte is read unchecked. Everything before the
    // first tab is the name; without a tab the whole line is the name and the path is empty.
    void ParseIndexEntry(cLibraryNode& node, std::string_view line)
    {
        // "#" marks a hidden model; a shown name that begins with "#" is
        // written after a blank.
        const bool hidden = line.front() == '#';
        if (hidden)
            line.remove_prefix(1);
        const std::size_t tab = line.find('\t');
        // The entry trims both.
        add_(node, line.substr(0, tab),
             tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1), hidden);
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::function<void(cLibraryNode&, std::string_view, std::string_view, bool)> add_;
};

class LibraryReaderServicesImpl : public cModelReaderServices
{
public:
    // Only the stock index is searched; a bogie it does not hold gives no value.
    std::optional<float> FindBogieWheelbase(const std::string& name) override
    {
        cLibraryEntry* bogie = StockIndex.FindModel(name);
        if (bogie == nullptr)
            return std::nullopt;
        return bogie->GetWheelbase();
    }
};

} // namespace

cLibraryIndex::cLibraryIndex(LibraryKind kind) : kind_(kind) {}

cLibraryIndex::~cLibraryIndex() = default;

std::string cLibraryIndex::IndexFileName() const
{
    return kind_ == LibraryKind::Stock ? "Stock Index" : "Scenery Index";
}

std::string cLibraryIndex::LibraryFolderName() const
{
    return kind_ == LibraryKind::Stock ? "Stock" : "Scenery";
}

std::filesystem::path cLibraryIndex::IndexFilePath() const
{
    return platform::ProgramFolder() / IndexFileName();
}

// The file beside the program comes first, and the cache copy is tried only when that one cannot
// be opened. A file that opens but is damaged leads straight to a scan. The result is written to
// the cache when CacheCopyOf names a place there, otherwise beside the program.
void cLibraryIndex::Load()
{
    Clear();
    root_ = std::make_unique<cLibraryNode>(LibraryFolderName());
    bool opened = false;
    std::string text = ReadWholeFile(IndexFilePath(), opened);
    const std::filesystem::path cacheCopy = CacheCopyOf(IndexFileName());
    if (!opened && !cacheCopy.empty())
        text = ReadWholeFile(cacheCopy, opened);
    if (opened && ReadIndexText(text))
        return;
    // Damaged text may have added folders and entries before reading stopped. They are dropped
    // here, or the scan would add the same models a second time.
    if (opened)
    {
        Clear();
        root_ = std::make_unique<cLibraryNode>(LibraryFolderName());
    }
    const std::string written = ScanLibrary(platform::ProgramFolder());
    // Where neither folder can be written to, the next start scans again.
    if (cacheCopy.empty())
        platform::ReplaceFileContents(IndexFilePath(), written);
    else
    {
        std::error_code error;
        std::filesystem::create_directories(cacheCopy.parent_path(), error);
        platform::ReplaceFileContents(cacheCopy, written);
    }
}

// Tree and name table go before the entries they point at. Meanwhile busy_ makes FindModel answer
// null, so a lookup made during the clearing meets no half-destroyed entry. Retired entries are
// not touched.
void cLibraryIndex::Clear()
{
    busy_ = true;
    root_.reset();
    byName_.Clear();
    entries_.clear();
    busy_ = false;
}

// Empties the index as Clear does, but moves the entries to retired_ instead of destroying them.
// Only their ownership moves, so pointers held elsewhere stay valid.
void cLibraryIndex::RetireEntries()
{
    busy_ = true;
    root_.reset();
    byName_.Clear();
    for (std::unique_ptr<cLibraryEntry>& entry : entries_)
        retired_.push_back(std::move(entry));
    entries_.clear();
    busy_ = false;
}

// The entries have to be retired before Load, whose Clear would destroy them. With both index
// files gone, Load finds nothing to read and scans the folders.
void cLibraryIndex::Rebuild()
{
    RetireEntries();
    std::error_code ignored;
    std::filesystem::remove(IndexFilePath(), ignored);
    const std::filesystem::path cacheCopy = CacheCopyOf(IndexFileName());
    if (!cacheCopy.empty())
        std::filesystem::remove(cacheCopy, ignored);
    Load();
}

void cLibraryIndex::ReleaseRetired()
{
    retired_.clear();
}

cLibraryEntry* cLibraryIndex::FindModel(std::string_view name) const
{
    if (busy_)
        return nullptr;
    return byName_.Find(name);
}

void cLibraryIndex::UnloadAll()
{
    for (const std::unique_ptr<cLibraryEntry>& entry : entries_)
        entry->Unload();
}

// Retired entries are included, since whoever still points at them may have made them hold an
// object.
void cLibraryIndex::ReleaseObjects()
{
    for (const std::unique_ptr<cLibraryEntry>& entry : entries_)
        entry->ReleaseObject();
    for (const std::unique_ptr<cLibraryEntry>& entry : retired_)
        entry->ReleaseObject();
}

namespace
{

// Searches a node, its sub-folders and then its next siblings, ignoring letter case; the first
// match in that order wins. A null node gives null.
cLibraryNode* FindFolderNode(cLibraryNode* node, const std::string& folder)
{
    for (; node != nullptr; node = node->GetNextSibling())
    {
        if (platform::EqualsNoCase(node->GetPath(), folder))
            return node;
        if (cLibraryNode* found = FindFolderNode(node->GetFirstChild(), folder))
            return found;
    }
    return nullptr;
}

// Takes the entry out of its folder's chain, wherever in the tree that is.
bool UnlinkFromFolder(cLibraryNode* node, const cLibraryEntry* entry)
{
    for (; node != nullptr; node = node->GetNextSibling())
    {
        // The first entry has no predecessor in the chain, so the folder's own pointer moves on
        // instead.
        if (node->GetFirstEntry() == entry)
        {
            node->SetFirstEntry(entry->GetNextInFolder());
            return true;
        }
        for (cLibraryEntry* previous = node->GetFirstEntry(); previous != nullptr;
             previous = previous->GetNextInFolder())
        {
            if (previous->GetNextInFolder() == entry)
            {
                previous->SetNextInFolder(entry->GetNextInFolder());
                return true;
            }
        }
        if (UnlinkFromFolder(node->GetFirstChild(), entry))
            return true;
    }
    return false;
}

} // namespace

cLibraryEntry* cLibraryIndex::AddModel(const std::string& folder, const std::string& name,
                                       const std::string& path, bool hidden)
{
    if (!root_)
        root_ = std::make_unique<cLibraryNode>(LibraryFolderName());
    // The search starts below the root; when no sub-folder has that path, the root itself takes
    // the model.
    cLibraryNode* node = FindFolderNode(root_->GetFirstChild(), folder);
    return AddEntry(node != nullptr ? *node : *root_, name, path, hidden);
}

// A file may hold several models, so every entry with this path leaves. Each is unlinked from its
// folder first, then moved to retired_, which leaves an empty slot in entries_.
void cLibraryIndex::RemoveModelsOf(const std::string& path)
{
    const auto leaving = [&path](const std::unique_ptr<cLibraryEntry>& entry) {
        return platform::EqualsNoCase(entry->GetPath(), path);
    };
    bool removed = false;
    for (std::unique_ptr<cLibraryEntry>& entry : entries_)
    {
        if (!leaving(entry))
            continue;
        removed = true;
        UnlinkFromFolder(root_.get(), entry.get());
        retired_.push_back(std::move(entry));
    }
    if (!removed)
        return;
    // The empty slots have to go before the name table is filled again, as that loop hands each
    // remaining entry to the table.
    std::erase_if(entries_, [](const std::unique_ptr<cLibraryEntry>& entry) { return entry == nullptr; });
    // A name the file shared with another model is found in that one now.
    byName_.Clear();
    for (const std::unique_ptr<cLibraryEntry>& entry : entries_)
        byName_.AddIfAbsent(entry.get());
}

// Tree and table point at the entries by address, and moving the owning pointers keeps those
// addresses, so the three parts stay in step. The other index is left without a tree, entries or
// names.
void cLibraryIndex::TakeContents(cLibraryIndex& fresh)
{
    RetireEntries();
    root_ = std::move(fresh.root_);
    entries_ = std::move(fresh.entries_);
    byName_ = std::move(fresh.byName_);
    fresh.entries_.clear();
    fresh.byName_ = cModelNameTable();
}

// The new entry goes to the front of its folder's chain: adding A, B and C makes it run C, B, A.
// The name is set before the table takes the entry. When the name is already there, the earlier
// entry keeps it, and the new one is reached through its folder or the entry list only.
cLibraryEntry* cLibraryIndex::AddEntry(cLibraryNode& node, std::string_view name, std::string_view path,
                                       bool hidden)
{
    auto entry = std::make_unique<cLibraryEntry>(node.GetFirstEntry());
    entry->SetName(name);
    entry->SetPath(path);
    entry->hidden = hidden ? 1 : 0;
    node.SetFirstEntry(entry.get());
    byName_.AddIfAbsent(entry.get());
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

bool cLibraryIndex::ReadIndexText(std::string_view text)
{
    if (!root_)
        root_ = std::make_unique<cLibraryNode>(LibraryFolderName());
    // Every entry takes a line: room for all of them at once.
    std::size_t lines = 1;
    const char* const end = text.data() + text.size();
    // Jumps from one line break to the next. Two lines that both end in a break count as 3, which
    // is one more than needed and harmless, as the count only reserves room.
    for (const char* at = text.data(); at < end; ++at, ++lines)
    {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            break;
    }
    entries_.reserve(entries_.size() + lines);
    byName_.Reserve(entries_.size() + lines);
    IndexTextReader reader(text, [this](cLibraryNode& node, std::string_view name, std::string_view path,
                                        bool hidden) { AddEntry(node, name, path, hidden); });
    // The check for NUL bytes comes first, so such text adds no entry at all.
    return !reader.Damaged() && reader.ReadNode(*root_, 0);
}

std::string cLibraryIndex::ScanLibrary(const std::filesystem::path& programFolder)
{
    if (!root_)
        root_ = std::make_unique<cLibraryNode>(LibraryFolderName());
    std::string out;
    LibraryScan scan(out, [this](cLibraryNode& node, const std::string& name, const std::string& path,
                                 bool hidden) { return AddEntry(node, name, path, hidden); });
    // Made absolute, so that the stored paths do not depend on the working directory.
    const std::filesystem::path root = std::filesystem::absolute(programFolder).lexically_normal();
    // The main folder is scanned before the one below "XPL", so where both hold a model of the
    // same name, lookups find the one in the main folder.
    for (const std::string& folder : {LibraryFolderName(), "XPL\\" + LibraryFolderName()})
    {
        if (const auto top = platform::ResolveUnder(root, folder))
            scan.ScanModelFolder(*top, StoredPathText(*top), *root_, true);
    }
    return out;
}

cLibraryIndex& LibraryIndexOf(LibraryKind kind)
{
    return kind == LibraryKind::Stock ? StockIndex : SceneryIndex;
}

cLibraryEntry* FindLibraryModel(std::string_view name)
{
    if (cLibraryEntry* stock = StockIndex.FindModel(name))
        return stock;
    return SceneryIndex.FindModel(name);
}

cModelReaderServices& LibraryReaderServices()
{
    // Made on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static LibraryReaderServicesImpl services;
    return services;
}
