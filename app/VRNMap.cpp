/*
 * Keeps the cells of the plane in a tree of sparse nodes: each level takes one base-Fanout digit
 * of the x and y index to choose a slot, and nodes of depth 0 hold cells instead of maps. Lookups
 * make missing nodes and cells only when asked to. Lists of links and terrain triangles hang on
 * the first node below depth 2, so one list serves many cells. Most queries and chores run through
 * Walk, which visits cells in slot order. Saving gathers the cells once in a SaveWalk, whose
 * StoreCells must run before StoreLinks because it collects the links.
 */
#include "app/VRNMap.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "common/StatusText.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeList.h"
#include "network/PlanGeometry.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "terrain/TreeItem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>

// A map made through this record starts with depth 0, so its children are cells.
const platform::RuntimeClass CVRNMap::Class("CVRNMap", 1,
                                            []() -> platform::Serializable* { return new CVRNMap(0); });

namespace
{

// Cells per axis of the whole plane, and the plane's size in units.
constexpr std::uint32_t CellsPerAxis = 65536;
// Positions from 0 up to, but not including, this one have a cell. 65536 cells per axis are just
// what a std::uint16_t index can name.
constexpr float PlaneSize = CellsPerAxis * CVRNMap::CellSize;
// Nodes of one cell a node search looks at.
constexpr int NodesSearchedPerCell = 999;

// Cell i spans i to i + 1 cell sizes, so index 3 gives 3.5 * CellSize.
float CellCentre(std::uint64_t index)
{
    return (static_cast<float>(index) + 0.5f) * CVRNMap::CellSize;
}

// Turns a failed allocation into a message and a null result, so callers must test for null
// instead of catching. Other exceptions pass through. `line` is the caller's line and tells in the
// message which allocation it was.
template <typename T, typename... Args> std::unique_ptr<T> MakeOrReport(int line, Args&&... args)
{
    try
    {
        return std::make_unique<T>(std::forward<Args>(args)...);
    }
    catch (const std::bad_alloc&)
    {
        platform::ShowMessage(platform::Format("Out of memory, %s %d", "Map", line));
        return nullptr;
    }
}

// Whether the map section of the layout file holds the cell: it is not
// empty, and during "Save Area..." its centre or one of its nodes lies
// inside SaveAreaBounds, so that every node of the area comes back.
// The cell at (0, 0) is stored like any other: the section's records end
// at a marker of their own, never at a cell, so what stands there is kept.
bool IsStoredCell(const cCell& cell, std::uint16_t x, std::uint16_t y)
{
    if (cell.IsEmpty())
    {
        return false;
    }
    if (!SaveAreaOnly)
    {
        return true;
    }
    // The bounds lie in the order smallest x, largest x, smallest y, largest y, the same member
    // order ForEachCellNear fills.
    const MapRect bounds{SaveAreaBounds[0], SaveAreaBounds[1], SaveAreaBounds[2], SaveAreaBounds[3]};
    if (bounds.Contains(CellCentre(x), CellCentre(y)))
    {
        return true;
    }
    for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        if (bounds.Contains(node->GetX(), node->GetY()))
        {
            return true;
        }
    }
    return false;
}

// A link may lack an end, and `use` then runs only for the node that is there, the start node
// first.
template <typename Use> void ForEachEnd(const cLink& link, Use&& use)
{
    for (const cNode* node : {link.GetStartNode(), link.GetEndNode()})
    {
        if (node != nullptr)
        {
            use(*node);
        }
    }
}

// A cell's record and tree list lie in either of its cache lines.
void PrefetchCell(const cCell* cell)
{
    const auto* bytes = reinterpret_cast<const char*>(cell);
    __builtin_prefetch(bytes);
    // The address of the last byte, not one past it, so a cell that fits one line does not fetch
    // its neighbour.
    __builtin_prefetch(bytes + sizeof(cCell) - 1);
}

} // namespace

// The two answers differ: a node with registered links but no stored cell must be kept, yet adds
// nothing to the extent.
struct CVRNMap::Extent
{
    bool nonEmptyCell = false; // a cell that is stored
    bool content = false;      // anything that must be kept
};

// The children lie packed in slot order, and used_ marks which slots are taken. With slots 2, 7
// and 9 taken, a child for slot 8 goes to index 2 and the one of slot 9 moves up to 3.
void MapChildren::Put(std::size_t slot, std::unique_ptr<platform::Serializable> child)
{
    if (Has(slot))
    {
        // The old child is freed by the assignment. The mask and the counts stay right, since the
        // slot was taken before.
        present_[IndexOf(slot)] = std::move(child);
        return;
    }
    const std::size_t index = IndexOf(slot);
    // The insertion is the step that can run out of memory, so it comes first: if it throws, the
    // mask and the counts still match present_.
    present_.insert(present_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    used_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    CountSlot(slot, 1);
}

void MapChildren::Free(std::size_t slot)
{
    if (!Has(slot))
    {
        return;
    }
    const std::size_t index = IndexOf(slot);
    used_[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    CountSlot(slot, -1);
    // Out of the table before it is freed, so that nothing finds it while
    // it goes.
    std::unique_ptr<platform::Serializable> freed = std::move(present_[index]);
    present_.erase(present_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MapChildren::Clear()
{
    // As in Free, the children leave the table before they are freed.
    used_ = {};
    usedBefore_ = {};
    std::vector<std::unique_ptr<platform::Serializable>> freed;
    // The swap empties present_ in one step, and the loop then frees the children in slot order.
    freed.swap(present_);
    for (std::unique_ptr<platform::Serializable>& child : freed)
    {
        child.reset();
    }
}

// A depth out of range is brought to the nearest end. MakeChildMap can pass depth_ - 1 because it
// is called only on nodes above depth 0.
CVRNMap::CVRNMap(int depth) : depth_(std::clamp(depth, 0, MaxDepth)) {}

CVRNMap::~CVRNMap() = default;

// The cast is not checked: it holds only above depth 0, where the children are maps. CellAt is the
// counterpart for depth 0. Both give null for a free slot.
CVRNMap* CVRNMap::MapAt(std::size_t slot) const
{
    return static_cast<CVRNMap*>(children_.At(slot));
}

cCell* CVRNMap::CellAt(std::size_t slot) const
{
    return static_cast<cCell*>(children_.At(slot));
}

// Cells per axis under one child: 1 at depth 0, and Fanout times more for each level above.
std::uint64_t CVRNMap::ChildReach() const
{
    return std::uint64_t{1} << ChildShift();
}

// Splits the leading digit off each index and leaves the rest for the next level. With a child
// reach of 256, the rests 513 and 20 give the digits 2 and 0, slot 2 * Fanout, and the new rests 1
// and 20. An index too large for this tree gives false and leaves all three arguments as they
// were.
bool CVRNMap::TakeDigits(std::uint64_t& restX, std::uint64_t& restY, std::size_t& slot) const
{
    const int shift = ChildShift();
    const std::uint64_t digitX = restX >> shift;
    const std::uint64_t digitY = restY >> shift;
    if (digitX >= Fanout || digitY >= Fanout)
    {
        return false;
    }
    const std::uint64_t below = (std::uint64_t{1} << shift) - 1;
    restX &= below;
    restY &= below;
    slot = static_cast<std::size_t>(digitX * Fanout + digitY);
    return true;
}

CVRNMap* CVRNMap::ChildToward(std::uint64_t& restX, std::uint64_t& restY) const
{
    std::size_t slot = 0;
    return TakeDigits(restX, restY, slot) ? MapAt(slot) : nullptr;
}

// Without `create` a missing node or cell gives null and the tree stays as it is. With it, null
// means that memory ran out or the index lies beyond this tree.
cCell* CVRNMap::GetCell(std::uint16_t x, std::uint16_t y, bool create)
{
    std::size_t slot = 0;
    CVRNMap* block = DescendToCellBlock(x, y, create, slot);
    return block != nullptr ? block->CellInSlot(slot, create) : nullptr;
}

// Goes down one digit per level to depth 0. `slot` is overwritten on each level, so in the end it
// names the cell's place in the returned node; after a null result it means nothing.
CVRNMap* CVRNMap::DescendToCellBlock(std::uint16_t x, std::uint16_t y, bool create, std::size_t& slot)
{
    CVRNMap* node = this;
    std::uint64_t restX = x;
    std::uint64_t restY = y;
    for (;;)
    {
        if (!node->TakeDigits(restX, restY, slot))
        {
            return nullptr;
        }
        if (node->depth_ == 0)
        {
            return node;
        }
        CVRNMap* child = node->MapAt(slot);
        if (child == nullptr && create)
        {
            child = node->MakeChildMap(slot);
        }
        // Reached without `create` and also when the child could not be made. Nodes made further
        // up on the way stay in the tree.
        if (child == nullptr)
        {
            return nullptr;
        }
        node = child;
    }
}

// To be called on a node of depth 0 only, since CellAt takes the child for a cell.
cCell* CVRNMap::CellInSlot(std::size_t slot, bool create)
{
    cCell* cell = CellAt(slot);
    if (cell == nullptr && create)
    {
        if (std::unique_ptr<cCell> made = MakeOrReport<cCell>(__LINE__, this))
        {
            // The pointer is taken before the move, which leaves `made` empty.
            cell = made.get();
            children_.Put(slot, std::move(made));
        }
    }
    return cell;
}

// Remembers the depth 0 node of the last request, so neighbouring cells read in a row cost one
// descent. Two cells share it when both their indices agree after division by Fanout. The
// remembered node must not be freed while the reader is in use, so the map may not be cleared or
// pruned meanwhile.
cCell* MapCellReader::Get(std::uint16_t x, std::uint16_t y)
{
    const int blockX = x / CVRNMap::Fanout;
    const int blockY = y / CVRNMap::Fanout;
    // A block that could not be made is asked for again.
    if (blockX != blockX_ || blockY != blockY_ || (block_ == nullptr && create_))
    {
        std::size_t slot = 0;
        block_ = map_.DescendToCellBlock(x, y, create_, slot);
        blockX_ = blockX;
        blockY_ = blockY;
    }
    // Without `create` a missing block is remembered as well: further cells in it are answered
    // with null without another descent, even if the block has been made elsewhere since.
    if (block_ == nullptr)
    {
        return nullptr;
    }
    return block_->CellInSlot(static_cast<std::size_t>(x % CVRNMap::Fanout) * CVRNMap::Fanout +
                                  y % CVRNMap::Fanout,
                              create_);
}

// Stops at the first node below depth 2: a node of depth 1 under a taller root, else the root
// itself. One of depth 1 covers Fanout * Fanout cells per axis, and its lists serve them all.
CVRNMap* CVRNMap::DescendToListNode(std::uint16_t x, std::uint16_t y, bool create)
{
    CVRNMap* node = this;
    std::uint64_t restX = x;
    std::uint64_t restY = y;
    while (node->depth_ >= 2)
    {
        std::size_t slot = 0;
        if (!node->TakeDigits(restX, restY, slot))
        {
            return nullptr;
        }
        CVRNMap* child = node->MapAt(slot);
        if (child == nullptr && create)
        {
            child = node->MakeChildMap(slot);
        }
        if (child == nullptr)
        {
            return nullptr;
        }
        node = child;
    }
    return node;
}

CVRNMap* CVRNMap::MakeChildMap(std::size_t slot)
{
    std::unique_ptr<CVRNMap> child = MakeOrReport<CVRNMap>(__LINE__, depth_ - 1);
    if (!child)
    {
        return nullptr;
    }
    // CountLabels climbs along this pointer. Without it, labels set below would be missing from
    // the counts further up.
    child->parent_ = this;
    CVRNMap* made = child.get();
    children_.Put(slot, std::move(child));
    return made;
}

// Adds to this node and to each one above it, up to the root. FindLabelBelow skips a child whose
// count is 0, so a change that is not passed up would hide labels from it.
void CVRNMap::CountLabels(int delta)
{
    for (CVRNMap* node = this; node != nullptr; node = node->parent_)
    {
        node->labelledCells_ += delta;
    }
}

// links_, boxes_ and the grid run in step: index i means the same link in all three. Adding a link
// that is already listed only replaces its box.
void MapLinkList::Add(cLink* link, const MapRect& box)
{
    // A link is registered cell by cell along its curve, mostly into the
    // list it has just joined.
    auto listed = links_.end();
    if (!links_.empty() && links_.back() == link)
    {
        --listed;
    }
    else
    {
        listed = std::find(links_.begin(), links_.end(), link);
    }
    if (listed == links_.end())
    {
        Append(link, box);
        return;
    }
    const auto index = static_cast<std::size_t>(listed - links_.begin());
    if (grid_)
    {
        // Needs the old box as well as the new one, so it comes before boxes_ is overwritten.
        grid_->Move(index, boxes_[index], box);
    }
    boxes_[index] = box;
}

void MapLinkList::Remove(const cLink* link)
{
    const auto listed = std::find(links_.begin(), links_.end(), link);
    if (listed != links_.end())
    {
        const auto index = static_cast<std::size_t>(listed - links_.begin());
        if (grid_)
        {
            // The grid is told first, while the link's box is still there to hand over. Afterwards
            // both vectors lose the same index, and the links behind it move down by one.
            grid_->Erase(index, boxes_[index]);
        }
        boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(index));
        links_.erase(listed);
    }
}

// Feeds the boxes to a new grid in index order, which keeps its numbering equal to that of links_.
void MapLinkList::Index(float originX, float originY, float side)
{
    grid_ = std::make_unique<LinkListGrid>(originX, originY, side);
    for (const MapRect& box : boxes_)
    {
        // One box the grid does not take is enough to drop it. The list works on without a grid,
        // since Add and Remove test for it first.
        if (!grid_->Append(box))
        {
            grid_.reset();
            return;
        }
    }
}

// Adding makes the list, and the nodes above it, where they are missing; removing makes nothing.
// Adding a link again brings its stored box up to date with GetPlanBox.
void CVRNMap::RegisterLink(cLink* link, std::uint16_t x, std::uint16_t y, bool add)
{
    if (add)
    {
        if (MapLinkList* list = LinkListFor(x, y))
        {
            list->Add(link, link->GetPlanBox());
        }
        return;
    }
    CVRNMap* node = DescendToListNode(x, y, false);
    if (node != nullptr && node->links_)
    {
        node->links_->Remove(link);
    }
}

MapLinkList* CVRNMap::LinkListFor(std::uint16_t x, std::uint16_t y)
{
    CVRNMap* node = DescendToListNode(x, y, true);
    if (node == nullptr)
    {
        return nullptr;
    }
    if (!node->links_)
    {
        node->links_ = MakeOrReport<MapLinkList>(__LINE__);
        // A list made while indexing is on gets its grid at once, as the lists that IndexLinkLists
        // found did.
        if (node->links_ && indexingLinkLists_)
        {
            // The node's square of the map: this root's starts at cell 0.
            const std::uint64_t cells = node->ChildReach() * Fanout;
            // The integer division comes first and rounds down to the square's first cell: with
            // 256 cells per square, x = 700 gives 700 / 256 * 256 = 512.
            node->links_->Index(static_cast<float>(x / cells * cells) * CellSize,
                                static_cast<float>(y / cells * cells) * CellSize,
                                static_cast<float>(cells) * CellSize);
        }
    }
    return node->links_.get();
}

void CVRNMap::IndexLinkLists(bool index)
{
    // Kept for the lists LinkListFor makes later. That method reads the flag of the map it is
    // called on, so both must be called on the same root.
    indexingLinkLists_ = index;
    ForEachLinkList(0, 0,
                    [index](MapLinkList& list, float originX, float originY, float side)
                    {
                        if (index)
                        {
                            list.Index(originX, originY, side);
                        }
                        else
                        {
                            list.Unindex();
                        }
                    });
}

// xBase and yBase number this node among the nodes of its depth, so base times `cells` is its
// first cell. Node 3, 1 with 256 cells per axis starts at cell 768, 256.
template <typename Visit> void CVRNMap::ForEachLinkList(std::uint64_t xBase, std::uint64_t yBase, Visit&& visit)
{
    if (links_)
    {
        const std::uint64_t cells = ChildReach() * Fanout;
        visit(*links_, static_cast<float>(xBase * cells) * CellSize, static_cast<float>(yBase * cells) * CellSize,
              static_cast<float>(cells) * CellSize);
    }
    // Lists are kept down to depth 1 only.
    if (depth_ < 2)
    {
        return;
    }
    children_.ForEach(
        [&](std::size_t slot, platform::Serializable* child)
        {
            static_cast<CVRNMap*>(child)->ForEachLinkList(xBase * Fanout + slot / Fanout,
                                                          yBase * Fanout + slot % Fanout, visit);
            // A false here would end the walk before the remaining children.
            return true;
        });
}

// Null where no list has been made. A list emptied by Remove comes back empty instead, so callers
// must expect both.
const CVRNMap::LinkList* CVRNMap::GetLinkList(float x, float y) const
{
    const MapLinkList* listed = GetListedLinks(x, y);
    return listed != nullptr ? &listed->Links() : nullptr;
}

// Looks without making anything. The bounds test is written as a negation so that NaN, which fails
// every comparison, is refused too.
const MapLinkList* CVRNMap::GetListedLinks(float x, float y) const
{
    // Outside the plane there is no cell to ask (and the conversion to an
    // index would not be defined).
    if (!(x >= 0.0f && x < PlaneSize && y >= 0.0f && y < PlaneSize))
    {
        return nullptr;
    }
    std::uint64_t restX = static_cast<std::uint64_t>(x / CellSize);
    std::uint64_t restY = static_cast<std::uint64_t>(y / CellSize);
    const CVRNMap* node = this;
    for (;;)
    {
        // The first list met on the way down is the one for this place, so the loop needs no
        // knowledge of the depth at which lists are kept.
        if (node->links_)
        {
            return node->links_.get();
        }
        if (node->depth_ == 0)
        {
            return nullptr;
        }
        node = node->ChildToward(restX, restY);
        if (node == nullptr)
        {
            return nullptr;
        }
    }
}

// Makes the node and the list if they are missing. Null means that memory ran out or the index
// lies beyond this tree.
MapTriangleList* CVRNMap::TriangleListFor(std::uint16_t x, std::uint16_t y)
{
    CVRNMap* node = DescendToListNode(x, y, true);
    if (node == nullptr)
    {
        return nullptr;
    }
    if (!node->triangles_)
    {
        node->triangles_ = MakeOrReport<MapTriangleList>(__LINE__);
    }
    return node->triangles_.get();
}

void CVRNMap::RegisterTriangle(int triangle, std::uint16_t x, std::uint16_t y)
{
    MapTriangleList* list = TriangleListFor(x, y);
    // Searches the whole list, so a triangle is listed once whatever the order of the calls. The
    // cost grows with the length of the list.
    if (list != nullptr &&
        std::find(list->entries.begin(), list->entries.end(), triangle) == list->entries.end())
    {
        list->entries.push_front(triangle);
        // The grid was built from the entries as they were. It stays empty until
        // IndexTerrainTriangles builds it again.
        list->grid.Clear();
    }
}

// Looks at the front entry only, which is enough while all cells of one triangle are registered in
// a row: triangle 7 is then still in front when its next cell comes. If another triangle came
// between, 7 would be listed twice.
void CVRNMap::RegisterTriangleInOrder(int triangle, std::uint16_t x, std::uint16_t y)
{
    MapTriangleList* list = TriangleListFor(x, y);
    if (list != nullptr && (list->entries.empty() || list->entries.front() != triangle))
    {
        list->entries.push_front(triangle);
        list->grid.Clear();
    }
}

const CVRNMap::TriangleList* CVRNMap::GetTerrainTriangleList(std::uint16_t x, std::uint16_t y)
{
    const MapTriangleList* list = GetTerrainTriangles(x, y);
    return list != nullptr ? &list->entries : nullptr;
}

const MapTriangleList* CVRNMap::GetTerrainTriangles(std::uint16_t x, std::uint16_t y)
{
    CVRNMap* node = DescendToListNode(x, y, false);
    return node != nullptr ? node->triangles_.get() : nullptr;
}

void CVRNMap::FreeTerrainTriangleLists()
{
    if (depth_ < 2)
    {
        triangles_.reset();
    }
    // The children of such a node are cells, which MapAt would take for maps.
    if (depth_ == 0)
    {
        return;
    }
    for (std::size_t slot = 0; slot < MapChildren::SlotCount; ++slot)
    {
        if (CVRNMap* child = MapAt(slot))
        {
            child->FreeTerrainTriangleLists();
        }
    }
}

template <typename Visit> void CVRNMap::ForEachTriangleList(Visit&& visit)
{
    // The lists are kept by the first node below depth 2 on every way down.
    if (depth_ < 2)
    {
        if (triangles_)
        {
            visit(*triangles_);
        }
        return;
    }
    for (std::size_t slot = 0; slot < MapChildren::SlotCount; ++slot)
    {
        if (CVRNMap* child = MapAt(slot))
        {
            child->ForEachTriangleList(visit);
        }
    }
}

// Builds each grid from its list's present entries, so it has to run again after triangles are
// registered. `indexer` is noted as an identity and is not followed here.
void CVRNMap::IndexTerrainTriangles(const void* indexer, const std::vector<TriangleCells>& cells)
{
    ForEachTriangleList(
        [&](MapTriangleList& list)
        {
            list.grid.Build(list.entries, cells);
            list.indexer = indexer;
        });
}

void CVRNMap::UnindexTerrainTriangles(const void* indexer)
{
    ForEachTriangleList(
        [&](MapTriangleList& list)
        {
            // Grids built since for another indexer stay: a late call from an earlier one must not
            // empty them.
            if (list.indexer == indexer)
            {
                list.grid.Clear();
            }
        });
}

void CVRNMap::Clear()
{
    // The cells go without telling: the nodes above learn of it here.
    CountLabels(-labelledCells_);
    children_.Clear();
    links_.reset();
    triangles_.reset();
}

// The visitor returns true to go on. False ends the whole walk and is also the result, which
// FindLabelPosition relies on.
bool CVRNMap::ForEachCell(const CellVisitor& visit)
{
    return Walk(0, 0, nullptr, visit);
}

// A cell is chosen by its centre, while its nodes and trees may lie off it. The area is therefore
// widened by 10 units on each side, and the visitor still has to test each object against the real
// area.
bool CVRNMap::ForEachCellNear(const MapRect& area, const CellVisitor& visit)
{
    const MapRect grown{area.minX - 10.0f, area.maxX + 10.0f, area.minY - 10.0f, area.maxY + 10.0f};
    return Walk(0, 0, &grown, visit);
}

// xBase and yBase number this node among those of its depth, so each child's number is base *
// Fanout plus its digit; at depth 0 that is the cell index. A null `area` visits every cell.
bool CVRNMap::Walk(std::uint32_t xBase, std::uint32_t yBase, const MapRect* area, const CellVisitor& visit)
{
    const std::uint64_t reach = ChildReach();
    // Every cell centre under a child lies strictly between the bounds of
    // the child's span, so a child outside the area holds no cell of it.
    const auto outside = [reach](std::uint32_t index, float low, float high)
    {
        // Child 2 with a reach of 256 spans the cells 512 to 768: it is outside when cell 768
        // starts below `low` or cell 512 starts above `high`.
        return static_cast<double>((index + 1) * reach) * CellSize < low ||
               static_cast<double>(index * reach) * CellSize > high;
    };
    return children_.ForEach(
        [&](std::size_t slot, platform::Serializable* child)
        {
            const std::uint32_t x = xBase * Fanout + static_cast<std::uint32_t>(slot / Fanout);
            const std::uint32_t y = yBase * Fanout + static_cast<std::uint32_t>(slot % Fanout);
            if (area != nullptr && (outside(x, area->minX, area->maxX) || outside(y, area->minY, area->maxY)))
            {
                // Skipping a child must not stop the walk, hence true.
                return true;
            }
            if (depth_ > 0)
            {
                return static_cast<CVRNMap*>(child)->Walk(x, y, area, visit);
            }
            auto* cell = static_cast<cCell*>(child);
            // The span test lets through a cell that merely touches the area. Here the centre
            // decides.
            if (area != nullptr && !area->Contains(CellCentre(x), CellCentre(y)))
            {
                return true;
            }
            return visit(*cell, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
        });
}

// bestDistance is the search radius on entry and the distance found on return. Only a strictly
// nearer node replaces the best, so of equals the first in walk order wins, and without a hit both
// arguments stay unchanged.
void CVRNMap::FindNearestNodeInTree(float x, float y, float& bestDistance, cNode*& nearest)
{
    ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            int searched = 0;
            for (cNode* node = cell.GetFirstNode(); node != nullptr && searched < NodesSearchedPerCell;
                 node = node->GetNextInCell(), ++searched)
            {
                const float distance = PlanDistance(node->GetX(), node->GetY(), x, y);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    nearest = node;
                }
            }
            return true;
        });
}

// Set bestDistance to the search radius before the call. If no label lies strictly nearer, it and
// `label` stay as they were.
void CVRNMap::FindLabelNear(float x, float y, float& bestDistance, std::string& label) const
{
    FindLabelBelow(0, 0, x, y, bestDistance, label);
}

// Does its own descent instead of using Walk, because the limit shrinks with each label found and
// then rules out more of the children still to come.
void CVRNMap::FindLabelBelow(std::uint64_t xBase, std::uint64_t yBase, float x, float y, float& bestDistance,
                             std::string& label) const
{
    const std::uint64_t reach = ChildReach();
    for (std::uint64_t digitX = 0; digitX < Fanout; ++digitX)
    {
        const std::uint64_t indexX = xBase * Fanout + digitX;
        for (std::uint64_t digitY = 0; digitY < Fanout; ++digitY)
        {
            const std::uint64_t indexY = yBase * Fanout + digitY;
            const std::size_t slot = digitX * Fanout + digitY;
            if (depth_ == 0)
            {
                const cCell* cell = CellAt(slot);
                if (cell == nullptr || !cell->HasLabel())
                {
                    continue;
                }
                const float distance = PlanDistance(CellCentre(indexX), CellCentre(indexY), x, y);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    label = cell->GetLabel();
                }
                continue;
            }
            const CVRNMap* child = MapAt(slot);
            // The count kept by CountLabels spares the descent into parts without labels.
            if (child == nullptr || child->labelledCells_ == 0)
            {
                continue;
            }
            // The nearest point of the box around the child's cell centres:
            // float rounding keeps every centre at least as far as it, so a
            // child skipped here holds no cell strictly nearer than the best.
            const float nearX =
                std::clamp(x, CellCentre(indexX * reach), CellCentre((indexX + 1) * reach - 1));
            const float nearY =
                std::clamp(y, CellCentre(indexY * reach), CellCentre((indexY + 1) * reach - 1));
            // Equal is skipped too, since only a strictly nearer label would replace the best.
            if (PlanDistance(nearX, nearY, x, y) >= bestDistance)
            {
                continue;
            }
            child->FindLabelBelow(indexX, indexY, x, y, bestDistance, label);
        }
    }
}

// Upper and lower case count as the same. The visitor stops at the first match, which makes
// ForEachCell return false, hence the negation. Without a match x and y are not touched.
bool CVRNMap::FindLabelPosition(const std::string& text, float& x, float& y)
{
    const std::string wanted = platform::ToLower(text);
    return !ForEachCell(
        [&](cCell& cell, std::uint16_t cellX, std::uint16_t cellY)
        {
            if (!cell.HasLabel() || platform::ToLower(cell.GetLabel()) != wanted)
            {
                return true;
            }
            x = CellCentre(cellX);
            y = CellCentre(cellY);
            return false;
        });
}

// The four values are only widened, so for the exact extent the minima must start at the highest
// index and the maxima at 0. The call also frees child maps that hold nothing, so pointers to
// nodes and any MapCellReader from before may no longer be used.
bool CVRNMap::GetCellExtent(std::uint16_t& minX, std::uint16_t& maxX, std::uint16_t& minY,
                            std::uint16_t& maxY)
{
    return WidenExtent(0, 0, minX, maxX, minY, maxY).nonEmptyCell;
}

CVRNMap::Extent CVRNMap::WidenExtent(std::uint32_t xBase, std::uint32_t yBase, std::uint16_t& minX,
                                     std::uint16_t& maxX, std::uint16_t& minY, std::uint16_t& maxY)
{
    Extent extent;
    // A node that lists links or triangles keeps them registered even where
    // no cell holds anything.
    extent.content = (links_ && !links_->Links().empty()) || (triangles_ && !triangles_->entries.empty());
    // Goes by slot number, which stays valid while Free closes the gaps in the packed children.
    for (std::uint32_t digitX = 0; digitX < Fanout; ++digitX)
    {
        for (std::uint32_t digitY = 0; digitY < Fanout; ++digitY)
        {
            const std::uint32_t x = xBase * Fanout + digitX;
            const std::uint32_t y = yBase * Fanout + digitY;
            const std::size_t slot = digitX * Fanout + digitY;
            if (depth_ > 0)
            {
                CVRNMap* child = MapAt(slot);
                if (child == nullptr)
                {
                    continue;
                }
                const Extent inner = child->WidenExtent(x, y, minX, maxX, minY, maxY);
                extent.nonEmptyCell |= inner.nonEmptyCell;
                extent.content |= inner.content;
                if (!inner.content)
                {
                    // The child has already freed its own empty children, so an empty branch goes
                    // in one pass from the bottom up. The node the call started on is not freed.
                    children_.Free(slot);
                }
                continue;
            }
            const cCell* cell = CellAt(slot);
            if (cell == nullptr)
            {
                continue;
            }
            // Comes before the test for empty: a cell that adds nothing to the extent may still
            // have content, and its node must then stay.
            extent.content |= cell->HasContent();
            if (cell->IsEmpty())
            {
                continue;
            }
            extent.nonEmptyCell = true;
            const auto cellX = static_cast<std::uint16_t>(x);
            const auto cellY = static_cast<std::uint16_t>(y);
            minX = std::min(minX, cellX);
            maxX = std::max(maxX, cellX);
            minY = std::min(minY, cellY);
            maxY = std::max(maxY, cellY);
        }
    }
    return extent;
}

// Storing writes the cells alone, since the SaveWalk made here is gone afterwards. A save that
// also wants links and trees must keep one SaveWalk for all three.
void CVRNMap::SerializeMap(platform::Archive& archive, cTrackDoc* document, int xBase, int yBase, int version)
{
    if (archive.IsStoring())
    {
        SaveWalk(*this, xBase, yBase).StoreCells(archive, document);
        return;
    }
    ShowStatus("Reading Map");
    // Version 0 stands for "not read yet": the section then starts with its version as one byte.
    if (version == 0)
    {
        std::uint8_t stored = 0;
        archive >> stored;
        version = stored;
    }
    LoadCells(archive, document, version);
}

void CVRNMap::LoadCells(platform::Archive& archive, cTrackDoc* document, int version)
{
    // The map's nodes stay while the cells load: a cell under the node of
    // depth 0 of the cell before is found from there.
    MapCellReader cells(*this, true);
    // Three layouts are read: 32-bit indices up to the end of the data, 16-bit indices closed by
    // -1, and records that each follow a marker.
    if (version < CellMapVersion::ShortIndices)
    {
        // These sections carry no end mark: they run to the end of the data.
        while (archive.BytesLeft() > 0)
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            archive >> x >> y;
            LoadCell(archive, document, cells, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
        }
        return;
    }
    if (version < CellMapVersion::CellMarkers)
    {
        for (;;)
        {
            std::int16_t x = 0;
            std::int16_t y = 0;
            archive >> x >> y;
            // In this layout -1, the bits of index 65535, closes the section. Other indices above
            // 32767 also read as negative, and the cast below restores them: 40000 arrives as
            // -25536 and becomes 40000 again.
            if (x == -1 || y == -1)
            {
                return;
            }
            LoadCell(archive, document, cells, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
        }
    }
    for (;;)
    {
        std::int32_t marker = 0;
        archive >> marker;
        // StoreCells writes 1 before each record and 0 after the last. Any marker but 0 is taken
        // as a record.
        if (marker == 0)
        {
            return;
        }
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        archive >> x >> y;
        LoadCell(archive, document, cells, x, y);
    }
}

void CVRNMap::LoadCell(platform::Archive& archive, cTrackDoc* document, MapCellReader& cells, std::uint16_t x,
                       std::uint16_t y)
{
    // The reader creates what is missing, so null means that memory ran out or the index lies
    // beyond this tree.
    cCell* cell = cells.Get(x, y);
    if (cell == nullptr)
    {
        // The rest of the section cannot be read past a record left unread.
        throw platform::ArchiveError(platform::Format("Map: no room for the cell %u, %u", x, y));
    }
    cell->Serialize(archive, document);
}

// Walks the tree once and notes the cells in slot order for all later passes. The pointers are
// borrowed: no cell may be freed while this object is in use.
CVRNMap::SaveWalk::SaveWalk(CVRNMap& map, int xBase, int yBase)
{
    map.Walk(static_cast<std::uint32_t>(xBase), static_cast<std::uint32_t>(yBase), nullptr,
             [this](cCell& cell, std::uint16_t x, std::uint16_t y)
             {
                 cells_.push_back({&cell, x, y});
                 return true;
             });
}

void CVRNMap::SaveWalk::StoreCells(platform::Archive& archive, cTrackDoc* document)
{
    ShowStatus("Storing Map");
    archive << ArchiveVersion;
    // Starts afresh, so a second call does not list the links twice.
    links_.clear();
    std::unordered_set<const cNode*> storedNodes;
    // The cell, its first node (a cell is small: most hold one node or
    // none), that node's connections and their links each lie apart from
    // the ones before them: they are fetched some cells ahead, each once
    // what leads to it has come, while the cells before them are written.
    constexpr std::size_t CellsAhead = 16;
    constexpr std::size_t NodesAhead = 12;
    constexpr std::size_t ConnectionsAhead = 8;
    constexpr std::size_t LinksAhead = 4;
    const auto firstNodeAhead = [this](std::size_t index, std::size_t ahead) -> const cNode*
    { return index + ahead < cells_.size() ? cells_[index + ahead].cell->GetFirstNode() : nullptr; };
    // The distances fall so that each fetch follows the one it depends on: cell 16 is fetched at
    // index 0, its first node at 4, that node's connections at 8 and their links at 12.
    for (std::size_t index = 0; index < cells_.size(); ++index)
    {
        if (index + CellsAhead < cells_.size())
        {
            PrefetchCell(cells_[index + CellsAhead].cell);
        }
        if (const cNode* node = firstNodeAhead(index, NodesAhead))
        {
            node->PrefetchRecord();
        }
        if (const cNode* node = firstNodeAhead(index, ConnectionsAhead))
        {
            node->PrefetchConnections();
        }
        if (const cNode* node = firstNodeAhead(index, LinksAhead))
        {
            node->PrefetchLinks();
        }
        const auto [cell, x, y] = cells_[index];
        // The links of a cell left out are not gathered either, so StoreLinks does not write them
        // on its account.
        if (!IsStoredCell(*cell, x, y))
        {
            continue;
        }
        // A chain too long for one record goes on in further records of
        // the same cell; the loader adds each to what the cell holds.
        const int records = cell->RecordCount();
        for (int part = 0; part < records; ++part)
        {
            archive << std::int32_t{1} << x << y;
            cell->StoreRecord(archive, document, part);
        }
        // Storing a node tidies its own connections and no other node's,
        // so the links it stores are known once it is written; the link
        // section, which follows, finds them here instead of walking the
        // cells and their nodes again.
        if (const cNode* first = cell->GetFirstNode())
        {
            first->AppendLinksToStore(links_);
            if (SaveAreaOnly)
            {
                // Notes every node of the cell, also one outside the area, because IsStoredCell
                // decides for whole cells and not for single nodes.
                for (const cNode* node = first; node != nullptr; node = node->GetNextInCell())
                {
                    storedNodes.insert(node);
                }
            }
        }
    }
    archive << std::int32_t{0};
    // A link of the area whose end node stays behind would come back to a
    // node made up where that one stood, bent by its lie: it stays behind
    // too.
    if (SaveAreaOnly)
    {
        // Has to wait until all cells are through, since a link's end node may lie in a cell that
        // comes after its own. A link without an end node goes too, as null is never in the set.
        std::erase_if(links_, [&storedNodes](const cLink* link) { return !storedNodes.contains(link->GetEndNode()); });
    }
}

// Writes the links in the order StoreCells gathered them. Called before it, this would find the
// list empty and write nothing.
void CVRNMap::SaveWalk::StoreLinks(platform::Archive& archive) const
{
    // A link, its two nodes and their connections lie apart from the ones
    // before them: each is fetched some links ahead of its record.
    constexpr std::size_t LinksAhead = 16;
    constexpr std::size_t NodesAhead = 8;
    constexpr std::size_t ConnectionsAhead = 4;
    const std::size_t count = links_.size();
    for (std::size_t index = 0; index < count; ++index)
    {
        if (index + LinksAhead < count)
        {
            links_[index + LinksAhead]->PrefetchRecord();
        }
        if (index + NodesAhead < count)
        {
            ForEachEnd(*links_[index + NodesAhead], [](const cNode& node) { node.PrefetchRecord(); });
        }
        if (index + ConnectionsAhead < count)
        {
            ForEachEnd(*links_[index + ConnectionsAhead], [](const cNode& node) { node.PrefetchConnections(); });
        }
        links_[index]->Serialize(archive, nullptr);
    }
}

// Asks every gathered cell, not just those that pass IsStoredCell: that test governs the cell
// records and the links gathered with them.
void CVRNMap::SaveWalk::StoreTrees(platform::Archive& archive) const
{
    ShowStatus("Storing Trees");
    constexpr std::size_t CellsAhead = 8;
    for (std::size_t index = 0; index < cells_.size(); ++index)
    {
        if (index + CellsAhead < cells_.size())
        {
            PrefetchCell(cells_[index + CellsAhead].cell);
        }
        cells_[index].cell->SerializeTrees(archive);
    }
}

void CVRNMap::ExportText(std::string& text)
{
    ForEachCell(
        [&](cCell& cell, std::uint16_t x, std::uint16_t y)
        {
            cell.ExportText(text, x, y);
            return true;
        });
}

void CVRNMap::ResetNodeDistances()
{
    ForEachCell(
        [](cCell& cell, std::uint16_t, std::uint16_t)
        {
            // A cell may hold only trees or a label, so there need not be a first node.
            if (cNode* first = cell.GetFirstNode())
            {
                first->ResetDistanceChain();
            }
            return true;
        });
}

void CVRNMap::RenameRoute(const std::string& from, const std::string& to)
{
    ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                node->RenameRoute(from, to);
            }
            return true;
        });
}

void CVRNMap::ClearOccupancy()
{
    ForEachCell(
        [](cCell& cell, std::uint16_t, std::uint16_t)
        {
            if (cNode* first = cell.GetFirstNode())
            {
                first->ClearChainOccupancy();
            }
            return true;
        });
}

// Visits all cells rather than those near the train, so it is forgotten wherever a node still
// refers to it.
void CVRNMap::ForgetTrain(CTrain* train)
{
    ForEachCell(
        [train](cCell& cell, std::uint16_t, std::uint16_t)
        {
            if (cNode* first = cell.GetFirstNode())
            {
                first->RemoveTrainFromChain(train);
            }
            return true;
        });
}

// Counts afresh on each call by following every cell's chain, so the cost grows with the map.
int CVRNMap::CountNodes()
{
    int count = 0;
    ForEachCell(
        [&count](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                ++count;
            }
            return true;
        });
    return count;
}

// The widened cell walk only narrows the choice; each node's own position decides. The list is not
// emptied first, so nodes it already holds stay in it.
void CVRNMap::CollectNodesInRect(cNodeList& list, const MapRect& rect)
{
    ForEachCellNear(rect,
                    [&](cCell& cell, std::uint16_t, std::uint16_t)
                    {
                        for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                        {
                            if (rect.Contains(node->GetX(), node->GetY()))
                            {
                                list.Add(node);
                            }
                        }
                        return true;
                    });
}

// Works like CollectNodesInRect on the cells' tree chains. The pointers are those of the trees in
// the map, not copies, and are added behind what the list already holds.
void CVRNMap::CollectTreesInRect(std::vector<cTreeItem*>& list, const MapRect& rect)
{
    ForEachCellNear(rect,
                    [&](cCell& cell, std::uint16_t, std::uint16_t)
                    {
                        for (cTreeItem* tree = cell.GetFirstTree(); tree != nullptr; tree = tree->GetNext())
                        {
                            if (rect.Contains(tree->GetX(), tree->GetY()))
                            {
                                list.push_back(tree);
                            }
                        }
                        return true;
                    });
}

// Adds the labels in walk order, neither sorted nor rid of duplicates, and keeps what the box
// already holds.
void CVRNMap::FillLabelBox(std::vector<std::string>& box)
{
    ForEachCell(
        [&box](cCell& cell, std::uint16_t, std::uint16_t)
        {
            if (cell.HasLabel())
            {
                box.push_back(cell.GetLabel());
            }
            return true;
        });
}

// Passes `nameMap` on unread: applying it is left to each cell.
void CVRNMap::RemapSceneryTypes(cTrackDoc& document, const std::string& nameMap)
{
    ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            cell.RemapSceneryTypes(document, nameMap);
            return true;
        });
}
