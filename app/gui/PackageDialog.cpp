/*
 * Lets a person pick the files that go into a layout package or come out of one, and does the
 * packing and installing around that choice. One dialog serves both modes: Create fills its tree
 * from text lists gathered from the layout, Open from a listing read out of the package. Tree
 * items carry a TreeEntry that leads back to their data, so labels can be converted for display.
 * BuildPackage takes the lists after OK, when TransferDataFromWindow has cut them down to the
 * ticks; OpenPackage takes the chosen items, installs them, reloads the libraries and opens the
 * layout.
 */
#include "app/gui/PackageDialog.h"

#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "library/LibraryIndex.h"
#include "library/ModelText.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"

#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "platform/zip/ZipError.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace
{

constexpr const char* PackageFilter = "Vireon Layout Packages|*.TRP";

// The categories in the order the dialog shows them when making a package,
// with their titles there.
struct ShownCategory
{
    PackageCategory category;
    const char* title;
    // Start state of the root's box alone; the children start ticked whatever it says. An unticked
    // root leaves its children out when the dialog closes with OK.
    bool checked;
};

constexpr std::array<ShownCategory, PackageCategoryCount> CreateCategories = {{
    {PackageCategory::Stock, "Stock", true},
    {PackageCategory::Scenery, "Scenery", true},
    {PackageCategory::Signals, "Signals", true},
    {PackageCategory::Track, "Track", false},
    {PackageCategory::Ohle, "OHLE", false},
    {PackageCategory::Textures, "Textures", false},
    {PackageCategory::Sounds, "Sounds", false},
    {PackageCategory::Scripts, "Scripts", false},
}};

// What an item of the tree stands for: a root its category (the index of a
// package category, or of the listing's categories), a child the line of the
// list or the index of the listing's item.
class TreeEntry : public wxClientData
{
public:
    TreeEntry(std::size_t category, std::size_t item, std::string line)
        : category(category), item(item), line(std::move(line))
    {
    }

    std::size_t category;
    std::size_t item;
    // Filled for the children in Create mode; roots and the items of a listing leave it empty and
    // are found by their indexes.
    std::string line;
};

// The cast holds because both fill methods append their items with a TreeEntry. The tree owns the
// entry, so the reference ends with the item, at the latest when DeleteAllItems runs.
TreeEntry& EntryOf(const wxTreeListCtrl& tree, const wxTreeListItem& item)
{
    return *static_cast<TreeEntry*>(tree.GetItemData(item));
}

// Paths on disk are UTF-8, the library's stored paths Windows-1252.
wxString ShownText(const std::string& text)
{
    // The leading slash is what tells the two kinds apart, and the test for empty text keeps
    // front() off an empty string.
    return !text.empty() && text.front() == '/' ? platform::PathToWx(text) : platform::ToWx(text);
}

// A path the start-up or a drop lower-cased finds its file again.
std::string PackageOnDisk(const std::string& path)
{
    // The error_code overload keeps a failing lookup from throwing. For "/home/x/a.trp" the search
    // is for "home/x/a.trp" under "/"; with no match the path comes back unchanged.
    std::error_code error;
    if (path.empty() || std::filesystem::exists(path, error) || path.front() != '/')
        return path;
    const auto found = platform::ResolveUnder("/", path.substr(1));
    return found ? found->string() : path;
}

// The line break stands before each entry, so {"a", "b"} gives "\na\nb", and a heading that itself
// ends in "\n" is set off by a blank line.
std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

} // namespace

dPackage::dPackage(wxWindow* parent, Mode mode, const std::string& fileName, const PackageLists& lists)
    : wxDialog(parent, wxID_ANY, mode == Mode::Create ? "Package Layout" : "Open Package", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      mode_(mode), lists_(lists)
{
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticText(this, wxID_ANY, "Filename"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    fileName_ = new wxTextCtrl(this, IdFileName, platform::PathToWx(fileName));
    fileRow->Add(fileName_, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    fileRow->Add(new wxButton(this, IdBrowse, "Browse"), 0, wxALIGN_CENTRE_VERTICAL);

    tree_ = new wxTreeListCtrl(this, IdTree, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_CHECKBOX);
    tree_->AppendColumn("File", wxCOL_WIDTH_AUTOSIZE);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdSelectAll, "Select All"), 0, wxRIGHT, 4);
    auto* selectNew = new wxButton(this, IdSelectNewItems, "Select New Items");
    // The labels this button looks for come from a package's listing, so it is of no use when
    // making one.
    selectNew->Enable(mode_ == Mode::Open);
    buttons->Add(selectNew, 0, wxRIGHT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(fileRow, 0, wxEXPAND | wxALL, 8);
    layout->Add(new wxStaticText(this, wxID_ANY, "Include:"), 0, wxLEFT | wxRIGHT, 8);
    layout->Add(tree_, 1, wxEXPAND | wxALL, 8);
    layout->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(layout);
    SetSize(platform::DialogUnitsToPixels(*this, wxSize(336, 201)));
    // Taken after SetSize, so the size the dialog opens with is also the smallest it can be
    // dragged to.
    SetMinSize(GetSize());

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IdBrowse);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, IdSelectAll);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectNewItems(); }, IdSelectNewItems);

    if (mode_ == Mode::Create)
    {
        // Trimmed before the tree is filled, so that a text with nothing left gets no root. The
        // trimmed texts stay in lists_.
        for (std::string& text : lists_.texts)
            text = TrimmedText(text);
        FillCreateTree();
    }
    else if (!fileName.empty())
        ReadPackageList();
}

dPackage::~dPackage() = default;

std::string dPackage::GetFileName() const
{
    return platform::PathFromWx(fileName_->GetValue());
}

// Gathers the direct children into a vector first, in the tree's order, so callers can tick and
// expand items with a plain loop.
std::vector<wxTreeListItem> dPackage::Children(const wxTreeListItem& root) const
{
    std::vector<wxTreeListItem> items;
    for (wxTreeListItem item = tree_->GetFirstChild(root); item.IsOk(); item = tree_->GetNextSibling(item))
        items.push_back(item);
    return items;
}

// The control's own root item is never displayed; the categories are the items directly beneath
// it.
std::vector<wxTreeListItem> dPackage::Roots() const
{
    return Children(tree_->GetRootItem());
}

// Makes a root for each category that has text and a child for each file path found in its lines.
// The category's enum value goes into the TreeEntry, and TransferDataFromWindow casts it back to
// find the list to rewrite.
void dPackage::FillCreateTree()
{
    tree_->DeleteAllItems();
    for (const ShownCategory& shown : CreateCategories)
    {
        const std::string& text = lists_[shown.category];
        if (text.empty())
            continue;
        const auto index = static_cast<std::size_t>(shown.category);
        const wxTreeListItem root =
            tree_->AppendItem(tree_->GetRootItem(), shown.title, -1, -1, new TreeEntry(index, 0, {}));
        tree_->CheckItem(root, shown.checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        for (std::size_t start = 0; start < text.size();)
        {
            // With no line break left, find_first_of returns npos and min turns that into the end
            // of the text. "a\r\nb" gives "a" with end 1, then an empty line between \r and \n
            // that is skipped, then "b" from 3 to 4, and start becomes 5, which ends the loop.
            const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
            const std::string line = TrimmedText(std::string_view(text).substr(start, end - start));
            start = end + 1;
            // A file listed again further on is shown there.
            if (line.empty() || text.find(line, end) != std::string::npos)
                continue;
            // Outside Signals, what follows the first tab is the path: "Van\tdir\van.x" has its
            // tab at 3 and yields "dir\van.x". A line without a tab is taken whole, as signal
            // lines are.
            const std::size_t tab = line.find('\t', 1);
            const std::string path = shown.category != PackageCategory::Signals && tab != std::string::npos
                                         ? TrimmedText(line.substr(tab))
                                         : line;
            // A model the library lacks has no file to offer.
            if (path.empty())
                continue;
            // The entry keeps the path as the list had it; the label is a converted copy and is
            // not read back.
            const wxTreeListItem child =
                tree_->AppendItem(root, ShownText(path), -1, -1, new TreeEntry(index, 0, path));
            tree_->CheckItem(child);
        }
    }
    // The first root shown is ticked and opened whatever the table says: if Track is the first
    // category with text, it starts ticked although its entry says false. With no text in any
    // category there is no item, and IsOk is false.
    const wxTreeListItem first = tree_->GetFirstItem();
    if (first.IsOk())
    {
        tree_->CheckItem(first);
        tree_->Expand(first);
    }
}

// Refills the tree and listing_ together, as the tree's entries are indexes into the listing. The
// file name is noted before reading, so a package that fails to read still counts as listed: the
// tree stays empty, listing_ stays blank, and a second OK on the same name closes the dialog.
void dPackage::ReadPackageList()
{
    tree_->DeleteAllItems();
    listing_ = {};
    listedFile_ = GetFileName();
    try
    {
        listing_ = ReadPackageListing(listedFile_);
    }
    catch (const platform::ZipError& error)
    {
        platform::ShowMessage("The package could not be read.\n\n" + platform::FileNameInText(error.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    if (!listing_.refused.empty())
        platform::ShowMessage("These files of the package would be written outside the library folders, "
                              "too deep in them or over the layout, so they are left out:\n" +
                                  Listed(listing_.refused),
                              platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    for (std::size_t category = 0; category < listing_.categories.size(); ++category)
    {
        const PackageCategoryItems& items = listing_.categories[category];
        const wxTreeListItem root = tree_->AppendItem(tree_->GetRootItem(), platform::ToWx(items.title), -1,
                                                      -1, new TreeEntry(category, 0, {}));
        // Roots start ticked because GetChosenItems passes over a whole category whose root is
        // not; whether an item starts ticked is up to IsOffered.
        tree_->CheckItem(root);
        for (std::size_t index = 0; index < items.items.size(); ++index)
        {
            const PackageItem& item = items.items[index];
            const wxTreeListItem child = tree_->AppendItem(root, platform::ToWx(item.Text()), -1, -1,
                                                           new TreeEntry(category, index, {}));
            tree_->CheckItem(child, item.IsOffered() ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        }
        tree_->Expand(root);
    }
}

void dPackage::OnBrowse()
{
    platform::FileDialogRequest request;
    request.title = "Create Package:";
    request.filter = PackageFilter;
    request.defaultExtension = "TRP";
    const std::filesystem::path current(GetFileName());
    request.startFolder = current.parent_path().string();
    request.fileName = current.filename().string();
    platform::Host& host = platform::CurrentHost();
    const std::optional<std::string> chosen =
        mode_ == Mode::Create ? host.ChooseSaveFile(request) : host.ChooseOpenFile(request);
    if (!chosen)
        return;
    // ChangeValue sends no text event. In Open mode the tree must follow the new name at once; in
    // Create mode it comes from the layout and does not depend on the name.
    fileName_->ChangeValue(platform::PathToWx(*chosen));
    if (mode_ == Mode::Open)
        ReadPackageList();
}

// The roots are ticked along with the children, since in both modes an unticked root outweighs the
// ticks below it.
void dPackage::OnSelectAll()
{
    for (const wxTreeListItem& root : Roots())
    {
        tree_->CheckItem(root);
        tree_->Expand(root);
        for (const wxTreeListItem& child : Children(root))
            tree_->CheckItem(child);
    }
}

// Adds ticks and takes none away, so items ticked by hand stay chosen.
void dPackage::OnSelectNewItems()
{
    for (const wxTreeListItem& root : Roots())
    {
        tree_->CheckItem(root);
        tree_->Expand(root);
        for (const wxTreeListItem& child : Children(root))
        {
            const std::string text = platform::FromWx(tree_->GetItemText(child));
            // rfind with position 0 can match at the very start only, which makes it a prefix
            // test. The words have to agree with the start of what PackageItem::Text returns, as
            // that is the label.
            if (text.rfind("NEW:", 0) == 0 || text.rfind("Replace:", 0) == 0)
                tree_->CheckItem(child);
        }
    }
}

// Returns copies of the listing's items whose own box and root are both ticked, so the result
// outlives the dialog. In Create mode the entries point at no listing, hence the empty answer.
std::vector<PackageItem> dPackage::GetChosenItems() const
{
    std::vector<PackageItem> chosen;
    if (mode_ != Mode::Open)
        return chosen;
    for (const wxTreeListItem& root : Roots())
    {
        if (tree_->GetCheckedState(root) != wxCHK_CHECKED)
            continue;
        for (const wxTreeListItem& child : Children(root))
        {
            if (tree_->GetCheckedState(child) != wxCHK_CHECKED)
                continue;
            const TreeEntry& entry = EntryOf(*tree_, child);
            chosen.push_back(listing_.categories[entry.category].items[entry.item]);
        }
    }
    return chosen;
}

// wxDialog calls this when OK is pressed, and false keeps the dialog open. In Create mode it also
// rewrites lists_ from the ticks, which is what GetLists then gives to BuildPackage.
bool dPackage::TransferDataFromWindow()
{
    if (GetFileName().empty())
    {
        platform::ShowMessage("Please give the package's file name.");
        return false;
    }
    if (mode_ == Mode::Open)
    {
        // A name typed in place of the one listed: its files are shown first.
        if (GetFileName() != listedFile_)
        {
            // Refused even when the read succeeds, so that the new ticks can be looked over. The
            // next OK finds the name equal to listedFile_ and passes.
            ReadPackageList();
            return false;
        }
        return true;
    }
    for (const wxTreeListItem& root : Roots())
    {
        const auto category = static_cast<PackageCategory>(EntryOf(*tree_, root).category);
        if (category == PackageCategory::Scripts || category == PackageCategory::Sounds)
            continue;
        std::string collected;
        if (tree_->GetCheckedState(root) == wxCHK_CHECKED)
        {
            for (const wxTreeListItem& child : Children(root))
            {
                const std::string line = platform::ToLower(EntryOf(*tree_, child).line);
                if (tree_->GetCheckedState(child) == wxCHK_CHECKED &&
                    collected.find(line) == std::string::npos)
                    collected += line + "\r\n";
            }
        }
        // An unticked root leaves the text empty, which drops the category. With the root and
        // "A.x" ticked but "B.x" not, the list becomes "a.x\r\n": lower-cased paths, without the
        // part before the tab that the lines may have had.
        lists_[category] = collected;
    }
    return true;
}

void BuildPackage(cTrackDoc& document, wxWindow* parent)
{
    // The package holds the layout as it is on disk.
    if (document.IsModified() || document.GetPathName().empty())
    {
        if (!document.SaveModified())
            return;
    }
    // Tested again because a true result from SaveModified does not by itself mean that the layout
    // now has a file.
    if (document.GetPathName().empty())
    {
        platform::ShowMessage("The layout has to be saved before it can be packaged.");
        return;
    }
    dPackage dialog(parent, dPackage::Mode::Create, PackageFileName(document.GetPathName()),
                    ListLayoutItems(document));
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    std::vector<std::string> unpacked;
    try
    {
        // Files that cannot be read are returned by name and the package is still made without
        // them; a ZipError means there is no finished package, so the success text in the status
        // bar is not reached.
        unpacked = WritePackage(document.GetPathName(), dialog.GetLists(), dialog.GetFileName());
    }
    catch (const platform::ZipError& error)
    {
        platform::ShowMessage("The package could not be written.\n\n" +
                                  platform::FileNameInText(error.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    if (!unpacked.empty())
        platform::ShowMessage("The package was made without these files, which could not be read:\n" +
                                  Listed(unpacked),
                              platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    platform::CurrentHost().SetStatusText(StatusPane::IndexOf(StatusPane::MessageId),
                                          "Package written: " +
                                              platform::FileNameInText(dialog.GetFileName()));
}

// Runs the dialog, installs the choice and then replaces the open layout. Up to OnNewDocument each
// early return leaves the present layout open; after it the old layout is gone.
void OpenPackage(CMainFrame& frame, cTrackDoc& document, const std::string& path)
{
    dPackage dialog(&frame, dPackage::Mode::Open, PackageOnDisk(path));
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    const std::vector<PackageItem> chosen = dialog.GetChosenItems();
    // Either one is enough to go on: a package without a layout can still install library files,
    // and one with a layout can be opened with no item ticked.
    if (dialog.GetListing().layoutName.empty() && chosen.empty())
    {
        platform::ShowMessage("The package holds no layout to open.");
        return;
    }
    // Asked before anything is installed: the open layout goes.
    if (!document.SaveModified())
        return;
    PackageInstallation installation;
    try
    {
        installation = InstallPackageItems(dialog.GetFileName(), dialog.GetListing().layoutName, chosen);
    }
    catch (const platform::ZipError& error)
    {
        platform::ShowMessage("The package could not be read.\n\n" + platform::FileNameInText(error.what()),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    // A refusal stops the whole installation and ends here, whereas single files that failed are
    // reported further down and the layout is still opened.
    if (!installation.refusal.empty())
    {
        platform::ShowMessage("The package was not installed.\n\n" + installation.refusal,
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    // Nothing of the old layout may point into the lists loaded anew.
    document.OnNewDocument();
    OhleTypeList.Load();
    SignalTypeList.Load();
    TrackTypeList.Load();
    // The three lists above are loaded anew after any installation that gets this far, these two
    // indexes only when files of their kind were installed.
    if (installation.stockInstalled)
        StockIndex.Load();
    if (installation.sceneryInstalled)
        SceneryIndex.Load();
    if (!installation.failures.empty())
        platform::ShowMessage("These files of the package could not be installed:\n" +
                                  Listed(installation.failures),
                              platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    // Library files may have been installed by now and the old layout is already closed, so the
    // title is brought up to date here, as OpenDocumentFile is not reached.
    if (installation.layout.empty())
    {
        platform::ShowMessage("The package holds no layout to open.");
        frame.UpdateTitle();
        return;
    }
    frame.OpenDocumentFile(installation.layout.string());
}
