#pragma once

#include "app/LayoutPackage.h"
#include "app/PackageInstall.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class CMainFrame;
class cTrackDoc;
class wxTextCtrl;
class wxTreeListCtrl;
class wxTreeListItem;

// Both directions of a layout package. Making one ("Package Layout") it
// shows what the layout uses as a tree of check boxes, a category to a root,
// and keeps the files chosen. Opening one ("Open Package") it shows every
// file the package lists beside the state of the installed copy, and keeps
// the files chosen for installing.
class dPackage final : public wxDialog
{
public:
    enum
    {
        IdFileName = 1022,
        IdBrowse = 1023,
        IdTree = 1093,
        IdSelectAll = 1036,
        IdSelectNewItems = 1038,
    };

    enum class Mode
    {
        Create,
        Open,
    };

    // `fileName` is the package's path; in open mode the package is read at
    // once when it names one.
    dPackage(wxWindow* parent, Mode mode, const std::string& fileName, const PackageLists& lists = {});
    ~dPackage() override;

    std::string GetFileName() const;
    wxTreeListCtrl& GetTree() const { return *tree_; }

    // Create mode: the lists as given, with the files left unchecked taken
    // out of the stock, scenery, signal, track, overhead line and texture
    // lists; scripts and sounds always stay.
    const PackageLists& GetLists() const { return lists_; }

    // Open mode: the package's list as last read, and the checked files of
    // checked categories.
    const PackageListing& GetListing() const { return listing_; }
    std::vector<PackageItem> GetChosenItems() const;

    bool TransferDataFromWindow() override;

private:
    void FillCreateTree();
    // Reads the package named in the file name edit and shows its files.
    void ReadPackageList();
    void OnBrowse();
    void OnSelectAll();
    void OnSelectNewItems();
    // The items below a root, in order.
    std::vector<wxTreeListItem> Children(const wxTreeListItem& root) const;
    std::vector<wxTreeListItem> Roots() const;

    Mode mode_;
    PackageLists lists_;
    PackageListing listing_;
    // The package the tree shows.
    std::string listedFile_;
    wxTextCtrl* fileName_ = nullptr;
    wxTreeListCtrl* tree_ = nullptr;
};

// "Package Layout": the layout, saved first when it has changes, is packed
// with the files chosen in the package dialog.
void BuildPackage(cTrackDoc& document, wxWindow* parent);

// "Open Package" (an empty path) and a package dropped or named at start-up:
// the package dialog in open mode, then, after OK and an offer to save the
// open layout, the chosen files are installed, the library lists loaded
// anew and the packaged layout opened.
void OpenPackage(CMainFrame& frame, cTrackDoc& document, const std::string& path);
