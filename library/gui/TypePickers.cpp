#include "library/gui/TypePickers.h"

#include "app/ProgramSettings.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/gui/WxText.h"

#include <wx/button.h>
#include <wx/treectrl.h>

namespace
{

// Inserts the chain's entries from `entry` under `parent`: a folder marker
// opens a level that its "-" closes. Answers the "-" that ended this level,
// or none at the end of the chain.
template <class Entry, class Shown>
Entry* FillLevel(wxTreeCtrl& tree, const wxTreeItemId& parent, Entry* entry, const Shown& shown)
{
    while (entry != nullptr)
    {
        if (entry->GetName() == "-")
            return entry;
        if (entry->IsFolder())
        {
            const wxTreeItemId folder = tree.AppendItem(parent, platform::ToWx(entry->GetName()));
            Entry* closing = FillLevel(tree, folder, entry->GetListNext(), shown);
            tree.SortChildren(folder);
            entry = closing != nullptr ? closing->GetListNext() : nullptr;
            continue;
        }
        if (shown(*entry))
            tree.AppendItem(parent, platform::ToWx(entry->GetName()));
        entry = entry->GetListNext();
    }
    return nullptr;
}

// The whole chain from `start` at the top of the tree; the top level goes on
// past the "-" of a folder whose opening marker was skipped.
template <class Entry, class Shown> void FillTree(wxTreeCtrl& tree, Entry* start, const Shown& shown)
{
    const wxTreeItemId root = tree.GetRootItem();
    for (Entry* entry = start; entry != nullptr;)
    {
        Entry* closing = FillLevel(tree, root, entry, shown);
        entry = closing != nullptr ? closing->GetListNext() : nullptr;
    }
    tree.SortChildren(root);
}

template <class Entry> Entry* After(Entry* entry, int count)
{
    for (; entry != nullptr && count > 0; --count)
        entry = entry->GetListNext();
    return entry;
}

// Where the signal types start below the blocks of the library roots: past
// the block of a root that holds no type, and past the opening marker of the
// first root that holds some, whose types stand at the top of the tree.
cSignalType* PastRootMarkers(cSignalType* entry)
{
    const auto closes = [](const cSignalType* marker)
    { return marker != nullptr && marker->GetName() == "-"; };
    while (entry != nullptr && entry->IsFolder() && !closes(entry) && closes(entry->GetListNext()))
        entry = entry->GetListNext()->GetListNext();
    return entry != nullptr && entry->IsFolder() && !closes(entry) ? entry->GetListNext() : entry;
}

// The first item below `parent` whose text is `text`.
wxTreeItemId FindItem(wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
    {
        if (tree.GetItemText(child) == text)
            return child;
        if (const wxTreeItemId found = FindItem(tree, child, text); found.IsOk())
            return found;
    }
    return {};
}

// Where the pane of a type picker stands, in client pixels.
const wxPoint PaneTopLeft(200, 50);
const wxSize PaneSize(200, 150);

} // namespace

dOHLEType::dOHLEType(wxWindow* parent, CTrackView* parentView) : dPickDialog(parent, "OHLE Type", parentView)
{
    CreateControls(true);
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { OnSelectionChanged(ItemText(event)); }, IdTree);
    FillTree(*GetTree(), After(OhleTypeList.GetFirst(), 1), [](const cOHLEType&) { return true; });
    CreatePane(PaneTopLeft, PaneSize);
}

void dOHLEType::OnSelectionChanged(const std::string& text)
{
    if (text == selection)
        return;
    selection = text;
    description.clear();
    credit.clear();
    // Folders are not types: their texts stay empty.
    if (const cOHLEType* type = OhleTypeList.FindByName(selection))
    {
        description = type->GetDescription();
        credit = type->GetCredit();
    }
    SetTexts(description, credit);
    Refresh();
}

dSignalType::dSignalType(wxWindow* parent, CTrackView* parentView)
    : dPickDialog(parent, "Signal Type", parentView)
{
    CreateControls(true);
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { OnSelectionChanged(ItemText(event)); }, IdTree);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event)
        {
            ChooseRecentSignalType(selection);
            event.Skip();
        },
        wxID_OK);
    FillTree(*GetTree(), PastRootMarkers(SignalTypeList.GetFirst()),
             [](const cSignalType& type) { return !type.IsComponent(); });
    CreatePane(PaneTopLeft, PaneSize);
}

bool dSignalType::TransferDataToWindow()
{
    // The type chosen last comes up chosen over the one the caller set, as
    // though chosen again: the tree, the texts, the pane and OK all go by it.
    wxTreeCtrl& tree = *GetTree();
    const std::string& recent = ProgramSettings.RecentSignalTypes[0];
    if (const wxTreeItemId item = FindItem(tree, tree.GetRootItem(), platform::ToWx(recent));
        !recent.empty() && item.IsOk())
    {
        tree.EnsureVisible(item);
        tree.Expand(item);
        tree.SelectItem(item);
    }
    // The texts of the type the dialog opens on, though no choice changed it.
    ShowTexts();
    return dPickDialog::TransferDataToWindow();
}

void dSignalType::OnSelectionChanged(const std::string& text)
{
    if (text == selection)
        return;
    selection = text;
    ShowTexts();
    Refresh();
}

void dSignalType::ShowTexts()
{
    firstText.clear();
    secondText.clear();
    if (const cSignalType* type = SignalTypeList.FindByName(selection); type != nullptr && !type->IsFolder())
    {
        firstText = type->GetName();
        secondText = type->GetCredit();
    }
    SetTexts(firstText, secondText);
}

void dSignalType::DrawPreview(cPickPreview&)
{
    if (const cSignalType* type = SignalTypeList.FindByName(selection); type != nullptr && !type->IsFolder())
        DrawSignalPreview(*type);
}

dTrackType::dTrackType(wxWindow* parent, CTrackView* parentView) : dPickDialog(parent, "Track Type", parentView)
{
    CreateControls(true);
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { OnSelectionChanged(ItemText(event)); }, IdTree);
    FillTree(*GetTree(), After(TrackTypeList.GetFirst(), 1), [](const cTrackType& type) { return type.hidden == 0; });
    CreatePane(PaneTopLeft, PaneSize);
}

bool dTrackType::TransferDataToWindow()
{
    if (!caption.empty())
    {
        SetTitle(platform::ToWx(caption));
        wxWindow* ok = FindWindow(wxID_OK);
        wxWindow* cancel = FindWindow(wxID_CANCEL);
        ok->SetLabel(platform::ToWx(okText));
        ok->Enable(!okText.empty());
        cancel->SetLabel(platform::ToWx(cancelText));
        cancel->Enable(!cancelText.empty());
    }
    return dPickDialog::TransferDataToWindow();
}

void dTrackType::OnSelectionChanged(const std::string& text)
{
    if (text == selection)
        return;
    selection = text;
    description.clear();
    credit.clear();
    if (const cTrackType* type = TrackTypeList.FindByName(selection))
    {
        description = type->GetDescription();
        credit = type->GetCredit();
    }
    SetTexts(description, credit);
    Refresh();
}
