/*
 * Builds the five workspace trees from the loaded library data. Stock and scenery come from an
 * index whose nodes already form a tree, walked by FillIndexTree and AddModelItems; signals, track
 * and overhead line types come from flat lists whose markers FillTypeTree turns into levels. Each
 * new item is first looked up by text in the whole category, and a match marks both as duplicates.
 * Items point to the library's entries without owning them, so those must outlive the trees.
 */
#include "editor/WorkspaceTrees.h"

#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"

namespace
{

void AddModelItems(TreeItem& categoryRoot, TreeItem& folder, const cLibraryNode& node)
{
    for (cLibraryEntry* entry = node.GetFirstEntry(); entry != nullptr; entry = entry->GetNextInFolder())
    {
        auto item = std::make_unique<TreeItem>(entry->GetName(), entry);
        item->hidden = entry->hidden != 0;
        // The search has to precede the insertion so that the item cannot match itself. The
        // folders above both models are marked too, so a duplicate shows on a collapsed folder.
        TreeItem* twin = categoryRoot.FindLeaf(item->Text());
        TreeItem* added = folder.InsertChild(std::move(item));
        if (twin != nullptr)
        {
            twin->MarkDuplicateUpwards();
            added->MarkDuplicateUpwards();
        }
    }
}

// A folder marker opens a level of the list, a "-" entry closes it; answers
// the entry after the one that closed this level.
template <class Entry> Entry* FillTypeTree(TreeItem& categoryRoot, TreeItem& parent, Entry* position)
{
    while (position != nullptr && position->GetName() != "-")
    {
        Entry* entry = position;
        // Advance before descending: the nested call must start at the entry after the folder
        // marker. For folder F, A, "-", B, it adds A under F and answers B, which lands beside F.
        position = position->GetListNext();
        // Stays empty for a folder, so HasRecord is false for it.
        TreeItem::Record record;
        if (!entry->IsFolder())
            record = entry;
        auto item = std::make_unique<TreeItem>(entry->GetName(), record);
        TreeItem* twin = categoryRoot.FindLeaf(item->Text());
        TreeItem* added = parent.InsertChild(std::move(item));
        if (twin != nullptr)
        {
            twin->duplicate = true;
            added->duplicate = true;
        }
        if (entry->IsFolder())
            position = FillTypeTree(categoryRoot, *added, position);
    }
    // Steps over the closing "-"; a list that ends without one answers null, which ends the outer
    // levels too.
    return position != nullptr ? position->GetListNext() : nullptr;
}

template <class List> std::unique_ptr<TreeItem> BuildTypeTree(const char* rootText, const List& list)
{
    auto root = std::make_unique<TreeItem>(rootText);
    root->expanded = true;
    // A stray "-" at this level ends nothing but itself.
    for (auto* position = list.GetFirst(); position != nullptr;)
        position = FillTypeTree(*root, *root, position);
    return root;
}

} // namespace

void FillIndexTree(TreeItem& categoryRoot, TreeItem& parent, const cLibraryNode* node)
{
    for (; node != nullptr; node = node->GetNextSibling())
    {
        auto folder = std::make_unique<TreeItem>(node->GetPath());
        TreeItem* twin = categoryRoot.FindLeaf(folder->Text());
        // The folder joins the tree before it is filled, because the duplicate search starts at
        // the category root and must reach the items already placed.
        TreeItem* added = parent.InsertChild(std::move(folder));
        if (twin != nullptr)
        {
            twin->duplicate = true;
            added->duplicate = true;
        }
        FillIndexTree(categoryRoot, *added, node->GetFirstChild());
        AddModelItems(categoryRoot, *added, *node);
    }
}

std::unique_ptr<TreeItem> BuildIndexTree(const char* rootText, const cLibraryIndex& index)
{
    auto root = std::make_unique<TreeItem>(rootText);
    root->expanded = true;
    // The index's own root is the category: its folders and the models
    // lying directly in the library folder hang from the category's item.
    if (const cLibraryNode* top = index.GetRoot())
    {
        FillIndexTree(*root, *root, top->GetFirstChild());
        AddModelItems(*root, *root, *top);
    }
    return root;
}

WorkspaceTrees BuildWorkspace()
{
    WorkspaceTrees trees;
    trees[StockCategory] = BuildIndexTree("Stock", StockIndex);
    trees[SceneryCategory] = BuildIndexTree("Scenery", SceneryIndex);
    trees[SignalsCategory] = BuildTypeTree("Signals", SignalTypeList);
    trees[TrackCategory] = BuildTypeTree("Track", TrackTypeList);
    trees[OhleCategory] = BuildTypeTree("OHLE", OhleTypeList);
    return trees;
}
