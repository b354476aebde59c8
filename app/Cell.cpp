/*
 * Keeps what stands in one map cell and loads, stores, edits and searches it. Nodes, scenery and
 * trees hang in three separate chains, changed by relinking pointers, so ownership has to move
 * along with each cut. Loading gathers a record in locals, joins it to what the cell holds, then
 * sends tree items to the cells their positions lie in and turns those that remain into tree
 * records. Storing spreads a long node chain over several records. Label changes are reported from
 * one place, which keeps the map's label count in step.
 */
#include "app/Cell.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/TreeItem.h"

#include <cmath>

// A cell made by this factory has no map, so its label changes are not counted anywhere.
const platform::RuntimeClass cCell::Class("cCell", 1, []() -> platform::Serializable* { return new cCell; });

namespace
{

// Frees a chain of nodes one by one. Node destructors free what hangs on a
// node only during a bulk delete; the nodes freed here were never part of the
// layout (a record that failed to load), so they go the same way.
void FreeLoadedNodes(cNode* node)
{
    // The old value is put back at the end, so a call made during a bulk delete does not switch
    // that delete's flag off.
    const bool wasBulkDelete = BulkDeleteFlag;
    BulkDeleteFlag = true;
    while (node != nullptr)
    {
        cNode* following = node->GetNextInCell();
        node->SetNextInCell(nullptr);
        delete node;
        node = following;
    }
    BulkDeleteFlag = wasBulkDelete;
}

// The nodes of a record being loaded, freed unless the record loads whole.
class LoadedNodes
{
public:
    LoadedNodes() = default;
    ~LoadedNodes() { FreeLoadedNodes(first_); }
    LoadedNodes(const LoadedNodes&) = delete;
    LoadedNodes& operator=(const LoadedNodes&) = delete;

    void Load(platform::Archive& archive, cTrackDoc* document)
    {
        // The holder owns the first node before anything is read into it: when Serialize throws,
        // the destructor still frees what was loaded.
        first_ = cNode::MakeForRecord(document);
        // The node reads the continuation bytes and the nodes that follow.
        first_->Serialize(archive, document);
    }
    cNode* Release()
    {
        // Emptying the holder keeps its destructor from freeing nodes that now belong to the
        // caller.
        cNode* first = first_;
        first_ = nullptr;
        return first;
    }

private:
    cNode* first_ = nullptr;
};

float CellCentre(std::uint16_t index)
{
    // Index 0 gives 5 and index 3 gives 35, the middle of a cell 10 units wide.
    return (index + 0.5f) * 10.0f;
}

// A tree belongs to the cell its position lies in: that is where the tree
// list puts it when the layout is read again. One outside the map has no
// cell and is dropped, as that read would drop it.
void SendTreesToTheirCells(cCell& cell, cTrackDoc& document)
{
    cSceneryItem* item = cell.GetFirstScenery();
    while (item != nullptr)
    {
        // Read before the item can leave, since RemoveScenery clears its next pointer.
        cSceneryItem* following = item->GetNext();
        if (item->IsTree())
        {
            cCell* home = document.GetCell(item->GetX(), item->GetY(), true);
            if (home != &cell)
            {
                std::unique_ptr<cSceneryItem> stray = cell.RemoveScenery(item);
                if (home != nullptr)
                {
                    // AddScenery turns the tree item into a tree record there, so it does not
                    // enter the other cell's scenery chain.
                    home->AddScenery(std::move(stray));
                }
            }
        }
        item = following;
    }
}

} // namespace

cCell::cCell(CVRNMap* map) : map_(map) {}

cCell::~cCell()
{
    // Node by node with the chain cut first: a node destructor would
    // otherwise free the rest of the chain recursively.
    cNode* node = firstNode_;
    while (node != nullptr)
    {
        cNode* following = node->GetNextInCell();
        node->SetNextInCell(nullptr);
        delete node;
        node = following;
    }
}

void cCell::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        StoreRecord(archive, document, 0);
        return;
    }

    std::uint8_t flags = 0;
    archive >> flags;
    // Older layouts hold one more byte here; it has to be consumed or each later read would start
    // one byte early.
    if (LayoutFileVersion < LayoutVersion::CellSpareByteDropped)
    {
        std::uint8_t unused = 0;
        archive >> unused;
    }
    if ((flags & BadFileFlag) != 0)
    {
        platform::ShowMessage("BAD FILE ERROR");
    }

    // Everything is read into locals and joins the cell only once the whole
    // record has loaded.
    LoadedNodes nodes;
    bool nodesFollow = (flags & NodesFollow) != 0;
    // In these older files a byte of its own tells whether nodes follow, and its answer replaces
    // the one from the flags.
    if (LayoutFileVersion < LayoutVersion::CellNodeFlag)
    {
        std::uint8_t follows = 0;
        archive >> follows;
        nodesFollow = follows != 0;
    }
    if (nodesFollow)
    {
        nodes.Load(archive, document);
    }
    std::string label;
    if ((flags & LabelFollows) != 0)
    {
        archive >> label;
    }
    std::unique_ptr<cSceneryItem> scenery;
    if ((flags & SceneryFollows) != 0)
    {
        scenery = std::make_unique<cSceneryItem>();
        scenery->Serialize(archive, document);
    }

    // A cell that holds something already (a merge, or a further record of
    // the same cell) keeps it: new nodes go behind its chain, new scenery in
    // front of its chain.
    if (cNode* loaded = nodes.Release())
    {
        // The old chain's end takes the loaded nodes, so GetFirstNode still returns the same node
        // as before the load.
        if (cNode* last = LastNode())
        {
            last->SetNextInCell(loaded);
        }
        else
        {
            firstNode_ = loaded;
        }
    }
    // A text of nothing is no label: such a record keeps the label the cell
    // has, as one without a label does.
    if (!LabelText(label).empty())
    {
        SetLabel(label);
    }
    if (scenery)
    {
        cSceneryItem* last = scenery.get();
        while (last->GetNext() != nullptr)
        {
            last = last->GetNext();
        }
        // The loaded chain's end takes over the old chain before scenery_ is assigned. The other
        // way round, the assignment would free the old items.
        last->SetNext(scenery_.release());
        scenery_ = std::move(scenery);
    }
    // Runs before the conversion below, which would otherwise keep trees from other cells here.
    // Without a document there is no map to ask, and the trees stay in this cell.
    if (document != nullptr)
    {
        SendTreesToTheirCells(*this, *document);
    }
    MoveTreesOutOfScenery();
}

int cCell::RecordCount() const
{
    int nodes = 0;
    for (cNode* node = firstNode_; node != nullptr; node = node->GetNextInCell())
    {
        ++nodes;
    }
    // Rounds up: 102 nodes need 1 record, 103 give (103 + 101) / 102 = 2, and 205 give 3. A cell
    // without nodes still needs one record for its label and scenery.
    return nodes <= MaxNodesPerRecord ? 1 : (nodes + MaxNodesPerRecord - 1) / MaxNodesPerRecord;
}

void cCell::StoreRecord(platform::Archive& archive, cTrackDoc* document, int part)
{
    // The node flag depends on the chain alone, not on the part, so `part` must stay below
    // RecordCount(): past it the record would announce nodes and hold none.
    std::uint8_t flags = firstNode_ != nullptr ? NodesFollow : 0;
    if (part == 0)
    {
        flags |= label_ ? LabelFollows : 0;
        flags |= scenery_ ? SceneryFollows : 0;
    }
    archive << flags;
    if (firstNode_ != nullptr)
    {
        // Part 1 starts at the node with index 102, right behind the last one of part 0.
        StoreNodes(archive, document, part * MaxNodesPerRecord);
    }
    if (part == 0 && label_)
    {
        archive << *label_;
    }
    if (part == 0 && scenery_)
    {
        scenery_->Serialize(archive, document);
    }
}

void cCell::StoreNodes(platform::Archive& archive, cTrackDoc* document, int first)
{
    cNode* node = firstNode_;
    for (int skipped = 0; skipped < first && node != nullptr; ++skipped)
    {
        node = node->GetNextInCell();
    }
    // After each node a byte tells whether another follows in this record. With 103 nodes, the
    // first record writes 102 of them, a 1 after each of the first 101 and a 0 after the last; the
    // second record writes the remaining node and a 0.
    for (int written = 1; node != nullptr; ++written)
    {
        node->Serialize(archive, document);
        node = node->GetNextInCell();
        const bool another = node != nullptr && written < MaxNodesPerRecord;
        archive << static_cast<std::uint8_t>(another ? 1 : 0);
        if (!another)
        {
            return;
        }
    }
}

void cCell::MoveTreesOutOfScenery()
{
    // The last item kept so far, whose next pointer has to skip a removed tree; null while no item
    // has been kept, when the tree is the head of the chain.
    cSceneryItem* previous = nullptr;
    cSceneryItem* item = scenery_.get();
    while (item != nullptr)
    {
        cSceneryItem* following = item->GetNext();
        if (!item->IsTree())
        {
            previous = item;
            item = following;
            continue;
        }
        std::unique_ptr<cSceneryItem> removed;
        if (previous == nullptr)
        {
            // The head is released first, as resetting scenery_ while it still owned the tree
            // would free it before it is converted.
            removed.reset(scenery_.release());
            scenery_.reset(following);
        }
        else
        {
            previous->SetNext(following);
            removed.reset(item);
        }
        // An item frees the chain behind it, so the link is cut before `removed` goes out of
        // scope.
        removed->SetNext(nullptr);
        // An item that yields no tree record is dropped.
        if (auto tree = cTreeItem::MakeFromScenery(*removed))
        {
            AddTree(std::move(tree));
        }
        item = following;
    }
}

cNode* cCell::LastNode() const
{
    cNode* node = firstNode_;
    while (node != nullptr && node->GetNextInCell() != nullptr)
    {
        node = node->GetNextInCell();
    }
    return node;
}

bool cCell::IsEmpty() const
{
    if (firstNode_ != nullptr || label_)
    {
        return false;
    }
    for (const cSceneryItem* item = scenery_.get(); item != nullptr; item = item->GetNext())
    {
        if (!item->IsTree())
        {
            return false;
        }
    }
    return true;
}

bool cCell::HasContent() const
{
    // Wider than the opposite of IsEmpty: a cell with just a to-do mark or trees is empty for
    // storing, yet has content and must not be freed.
    return firstNode_ != nullptr || label_ || scenery_ || trees_ || toDoMark_ != 0;
}

void cCell::AddNode(cNode* node)
{
    // Putting a node of the chain in front again would close the chain into
    // a loop.
    for (cNode* held = firstNode_; held != nullptr; held = held->GetNextInCell())
    {
        if (held == node)
        {
            platform::CurrentHost().Beep();
            return;
        }
    }
    node->SetNextInCell(firstNode_);
    firstNode_ = node;
}

bool cCell::UnlinkNode(cNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    if (firstNode_ == node)
    {
        firstNode_ = node->GetNextInCell();
        node->SetNextInCell(nullptr);
        return true;
    }
    // The chain is linked one way, so the search looks for the node before the wanted one, whose
    // pointer has to change.
    for (cNode* held = firstNode_; held != nullptr; held = held->GetNextInCell())
    {
        if (held->GetNextInCell() == node)
        {
            held->SetNextInCell(node->GetNextInCell());
            node->SetNextInCell(nullptr);
            return true;
        }
    }
    return false;
}

void cCell::DeleteNode(cTrackDoc& document, cNode* node)
{
    // The answer guards the rest: a node from another cell is neither detached nor handed to the
    // document, and remains in its own chain.
    if (!UnlinkNode(node))
    {
        return;
    }
    node->Detach();
    document.KeepDeletedNode(node);
}

std::string cCell::LabelText(std::string_view text)
{
    // Without a 0 byte, find returns npos and substr takes the whole text.
    return std::string(text.substr(0, text.find('\0')));
}

const std::string& cCell::GetLabel() const
{
    // Lets the method return a reference even when there is no label. A reference to a real label
    // holds only until that label is changed or removed.
    static const std::string none;
    return label_ ? *label_ : none;
}

void cCell::SetLabel(const std::string& text)
{
    std::string label = LabelText(text);
    if (label.empty())
    {
        RemoveLabel();
        return;
    }
    // Taken before the assignment, so that replacing one text by another is not reported as a new
    // label.
    const bool hadLabel = HasLabel();
    label_ = std::move(label);
    ReportLabelChange(hadLabel);
}

void cCell::RemoveLabel()
{
    const bool hadLabel = HasLabel();
    label_.reset();
    ReportLabelChange(hadLabel);
}

void cCell::ReportLabelChange(bool hadLabel)
{
    // Only a change between having and lacking a label moves the count: none to "A" adds 1, "A" to
    // "B" adds nothing, and removing "B" subtracts 1.
    if (map_ != nullptr && hadLabel != HasLabel())
    {
        map_->CountLabels(HasLabel() ? 1 : -1);
    }
}

void cCell::AddScenery(std::unique_ptr<cSceneryItem> item)
{
    if (item->IsTree())
    {
        // The tree record is made from the item, which is itself freed on return.
        if (auto tree = cTreeItem::MakeFromScenery(*item))
        {
            AddTree(std::move(tree));
        }
        return;
    }
    if (scenery_)
    {
        // Linking behind the first item avoids a walk to the chain's end and leaves the head as it
        // is.
        scenery_->LinkAfter(item.release());
    }
    else
    {
        scenery_ = std::move(item);
    }
}

std::unique_ptr<cSceneryItem> cCell::RemoveScenery(cSceneryItem* item)
{
    std::unique_ptr<cSceneryItem> removed;
    if (scenery_.get() == item)
    {
        // Ownership leaves scenery_ before the next item moves in; a plain reset would free the
        // item that is to be handed back.
        removed.reset(scenery_.release());
        scenery_.reset(item->GetNext());
    }
    else
    {
        for (cSceneryItem* held = scenery_.get(); held != nullptr; held = held->GetNext())
        {
            if (held->GetNext() == item)
            {
                held->SetNext(item->GetNext());
                removed.reset(item);
                break;
            }
        }
    }
    if (removed)
    {
        // The caller gets a single item: with the link left in place, freeing it would also free
        // items still in this cell.
        removed->SetNext(nullptr);
    }
    return removed;
}

void cCell::AddTree(std::unique_ptr<cTreeItem> tree)
{
    if (trees_)
    {
        trees_->LinkAfter(tree.release());
    }
    else
    {
        trees_ = std::move(tree);
    }
}

std::unique_ptr<cTreeItem> cCell::TakeTrees()
{
    return std::move(trees_);
}

void cCell::ClearScenery()
{
    scenery_.reset();
    trees_.reset();
}

cSceneryItem* cCell::FindSceneryNear(float x, float y, bool fromFront, float distance) const
{
    for (cSceneryItem* item = scenery_.get(); item != nullptr; item = item->GetNext())
    {
        float itemX = 0.0f;
        float itemY = 0.0f;
        item->GetXY(itemX, itemY);
        if (fromFront)
        {
            const float angle = item->GetAngle();
            // The angle counts from the y axis: an item at (20, 30) with angle 0 is measured from
            // (20, 25), and one with a quarter turn from (15, 30).
            itemX -= 5.0f * std::sin(angle);
            itemY -= 5.0f * std::cos(angle);
        }
        if (PlanDistance(itemX, itemY, x, y) < distance)
        {
            return item;
        }
    }
    return nullptr;
}

cSceneryItem* cCell::FindSceneryAt(float x, float y, float angle, const std::string& typeName,
                                   cTrackDoc& document) const
{
    for (cSceneryItem* item = scenery_.get(); item != nullptr; item = item->GetNext())
    {
        // The cheap comparisons come first, so the type name is fetched only for an item that
        // already matches in place and angle. Letter case counts in the name.
        if (PlanDistance(item->GetX(), item->GetY(), x, y) < 0.1f &&
            std::fabs(item->GetAngle() - angle) < 0.1f && item->GetTypeName(document) == typeName)
        {
            return item;
        }
    }
    return nullptr;
}

void cCell::RemapSceneryTypes(cTrackDoc& document, const std::string& nameMap)
{
    cSceneryTypeTable* table = document.GetSceneryTypeTable();
    if (table == nullptr)
    {
        return;
    }
    // Both sides are lowered for the search, and the new name is cut from the lowered map, so it
    // enters the table in lower case.
    const std::string loweredMap = platform::ToLower(nameMap);
    for (cSceneryItem* item = scenery_.get(); item != nullptr; item = item->GetNext())
    {
        if (item->IsTree() || item->HasPartnerEnd())
        {
            continue;
        }
        const std::string name = item->GetTypeName(document);
        if (name.empty())
        {
            continue;
        }
        // With the map line "Oak>  Elm " an item of type "OAK" looks for "oak>", takes the rest of
        // the line and trims it to "elm".
        const std::string key = platform::ToLower(name) + ">";
        const std::size_t found = loweredMap.find(key);
        if (found == std::string::npos)
        {
            continue;
        }
        std::size_t begin = found + key.size();
        std::size_t end = begin;
        // The cast keeps bytes from 0x80 up, as in accented letters, from turning negative where
        // char is signed and ending the name early.
        while (end < loweredMap.size() && static_cast<unsigned char>(loweredMap[end]) >= ' ')
        {
            ++end;
        }
        while (begin < end && loweredMap[begin] == ' ')
        {
            ++begin;
        }
        while (end > begin && loweredMap[end - 1] == ' ')
        {
            --end;
        }
        item->SetType(static_cast<std::uint16_t>(table->FindOrAdd(loweredMap.substr(begin, end - begin))));
    }
}

void cCell::SerializeTrees(platform::Archive& archive)
{
    if (trees_)
    {
        trees_->Serialize(archive);
    }
}

void cCell::ExportText(std::string& text, std::uint16_t x, std::uint16_t y) const
{
    if (label_)
    {
        // A label in cell (2, 3) is written at 25.000000 and 35.000000, the cell's centre.
        text += platform::Format("Text\t%f\t%f\t%s\n", CellCentre(x), CellCentre(y), label_->c_str());
    }
    if (firstNode_ != nullptr)
    {
        firstNode_->ExportText(text);
    }
}
