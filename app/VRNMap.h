#pragma once

#include "app/LayoutVersion.h"
#include "app/LinkListGrid.h"
#include "network/NetworkPool.h"
#include "platform/core/Archive.h"
#include "terrain/TriangleListGrid.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Canvas;
class ViewMapping;
} // namespace platform

class TerrainProgress;
class cCell;
class CuttingTerrain;
class MapCellReader;
class cLink;
class cNode;
class cNodeList;
class cTrackDoc;
class cTreeItem;
class CTrain;

// A rectangle of the layout plane; a point is inside when min <= coordinate
// <= max on both axes.
struct MapRect
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    bool Contains(float x, float y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
};

// The links passing through one map area, each with the plan box its curve
// lies in. A search reads the boxes, which lie together in memory, and only
// the few links whose box comes near its point; the links themselves lie all
// over memory.
class MapLinkList
{
public:
    const std::vector<cLink*>& Links() const { return links_; }
    // The box of each link, in the same order.
    const std::vector<MapRect>& Boxes() const { return boxes_; }
    // Lists the link unless it is listed; either way `box` becomes its box.
    void Add(cLink* link, const MapRect& box);
    // Lists a link that is not listed here, without looking.
    void Append(cLink* link, const MapRect& box)
    {
        links_.push_back(link);
        boxes_.push_back(box);
        if (grid_ && !grid_->Append(box))
        {
            grid_.reset();
        }
    }
    void Remove(const cLink* link);

    // Keeps, until Unindex, a grid of where the links lie over the square
    // of the map from (originX, originY) with the side given, for
    // ForEachMeeting. It costs memory and time at every change: worth it
    // while links are added by the thousand and each asks for its
    // neighbours, as when a layout loads.
    void Index(float originX, float originY, float side);
    void Unindex() { grid_.reset(); }
    // Calls visit(index) in list order for every link whose box may meet
    // `area`: each one whose box does, and others too (all of them while the
    // list keeps no grid).
    template <typename Visit> void ForEachMeeting(const MapRect& area, Visit&& visit) const
    {
        if (grid_)
        {
            for (const std::size_t index : grid_->EntriesMeeting(area))
            {
                visit(index);
            }
            return;
        }
        for (std::size_t index = 0; index < links_.size(); ++index)
        {
            visit(index);
        }
    }

    // The first link, in list order, whose box grown by `reach` holds
    // (x, y) and that `accept` takes; none when no link qualifies.
    template <typename Accept> cLink* FindNear(float x, float y, float reach, Accept&& accept) const
    {
        for (std::size_t i = 0; i < boxes_.size(); ++i)
        {
            const MapRect& box = boxes_[i];
            if (box.minX - reach <= x && x <= box.maxX + reach && box.minY - reach <= y &&
                y <= box.maxY + reach && accept(links_[i]))
            {
                return links_[i];
            }
        }
        return nullptr;
    }

private:
    std::vector<cLink*> links_;
    std::vector<MapRect> boxes_;
    std::unique_ptr<LinkListGrid> grid_;
};

// The terrain triangles listed for one map area, by index, and, while the
// surface that made it keeps it, a grid of where they lie.
struct MapTriangleList
{
    std::deque<int> entries;
    TriangleListGrid grid;
    // The surface whose triangles the grid was made from.
    const void* indexer = nullptr;
};

// The children of a map node: a bit for each of the 16 x 16 slots and the
// children present, in slot order. Most nodes of a layout's map hold a few
// cells or map nodes, so room for all 256 would be mostly empty.
class MapChildren
{
public:
    static constexpr std::size_t SlotCount = 256;

    platform::Serializable* At(std::size_t slot) const
    {
        return Has(slot) ? present_[IndexOf(slot)].get() : nullptr;
    }
    // Puts the child into its slot, freeing what was there.
    void Put(std::size_t slot, std::unique_ptr<platform::Serializable> child);
    // Frees the child in the slot, if any.
    void Free(std::size_t slot);
    void Clear();
    // Calls visit(slot, child) for every child in slot order until one
    // answers false; answers false then, else true.
    template <typename Visit> bool ForEach(Visit&& visit) const
    {
        std::size_t index = 0;
        for (std::size_t word = 0; word < used_.size(); ++word)
        {
            for (std::uint64_t bits = used_[word]; bits != 0; bits &= bits - 1)
            {
                const std::size_t slot = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                if (!visit(slot, present_[index++].get()))
                {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool Has(std::size_t slot) const { return (used_[slot / 64] >> (slot % 64) & 1) != 0; }
    // How many children lie in the slots before this one.
    std::size_t IndexOf(std::size_t slot) const
    {
        const std::uint64_t below = (std::uint64_t{1} << (slot % 64)) - 1;
        return usedBefore_[slot / 64] + CountBits(used_[slot / 64] & below);
    }
    // A slot taken (+1) or given up (-1): the words after it count it.
    void CountSlot(std::size_t slot, int change)
    {
        for (std::size_t word = slot / 64 + 1; word < usedBefore_.size(); ++word)
        {
            usedBefore_[word] = static_cast<std::uint8_t>(usedBefore_[word] + change);
        }
    }
    // In plain arithmetic: the processors the program is built for need not
    // count bits in one instruction, and the library call that would stand
    // in for it costs more than this.
    static std::size_t CountBits(std::uint64_t bits)
    {
        bits -= (bits >> 1) & 0x5555555555555555ull;
        bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<std::size_t>((bits * 0x0101010101010101ull) >> 56);
    }

    std::array<std::uint64_t, SlotCount / 64> used_{};
    // The children in the words of used_ before each one: a lookup, the
    // commonest thing done with the map, counts the bits of one word only.
    std::array<std::uint8_t, SlotCount / 64> usedBefore_{};
    std::vector<std::unique_ptr<platform::Serializable>> present_;
};

// The spatial index of a layout. The plane from 0 to 655360 units on each
// axis is cut into 10 x 10 unit cells, addressed by two 16-bit indices; the
// map is a tree of nodes with 16 x 16 children each whose leaves are the
// cells. Nodes of depth 0 and 1 also keep the links passing through their
// area and the terrain triangles touching it.
//
// Every walk visits the cells in one order: at each level the x digits 0 to
// 15 and, for each, the y digits 0 to 15.
class CVRNMap : public platform::Serializable, public PooledInNetwork<CVRNMap>
{
public:
    static const platform::RuntimeClass Class;

    static constexpr int MaxDepth = 10;
    static constexpr int Fanout = 16;
    static constexpr float CellSize = 10.0f;
    // Cells per axis under one node of depth 1, which keeps the link list
    // of all of them.
    static constexpr int CellsPerLinkList = Fanout * Fanout;
    static constexpr std::uint8_t ArchiveVersion = CellMapVersion::CellMarkers;

    using LinkList = std::vector<cLink*>;
    using TriangleList = std::deque<int>;
    // Gets each cell with its indices; answering false ends the walk.
    using CellVisitor = std::function<bool(cCell& cell, std::uint16_t x, std::uint16_t y)>;

    // Depth 0 has cells as children; the root of a layout has depth 3.
    explicit CVRNMap(int depth);
    ~CVRNMap() override;
    CVRNMap(const CVRNMap&) = delete;
    CVRNMap& operator=(const CVRNMap&) = delete;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // The map section without a document: nodes read this way belong to none.
    void Serialize(platform::Archive& archive) override { SerializeMap(archive, nullptr, 0, 0, 0); }

    int GetDepth() const { return depth_; }

    // The cell at the indices; with `create`, missing map nodes and the cell
    // are made on the way. None when something is missing (without create),
    // when an index lies beyond this node's reach, or when memory runs out
    // (which is reported).
    cCell* GetCell(std::uint16_t x, std::uint16_t y, bool create);

    // Adds the link to (or, with `add` clear, removes it from) the link list
    // of the depth-1 node over the cell; a link is listed once, with the
    // plan box of its curve as it is now. The links are not owned.
    void RegisterLink(cLink* link, std::uint16_t x, std::uint16_t y, bool add);
    // The link list of the depth-1 node over the cell, made when missing;
    // none beyond the map or when memory runs out.
    MapLinkList* LinkListFor(std::uint16_t x, std::uint16_t y);
    // While set, every link list of the map, and every one made, keeps a
    // grid of where its links lie (MapLinkList::Index); clearing frees the
    // grids. Set on the root of the map.
    void IndexLinkLists(bool index);
    // The first link list on the way down to the cell holding (x, y); none
    // outside the map or where no list was made.
    const LinkList* GetLinkList(float x, float y) const;
    // The same list with the boxes of its links.
    const MapLinkList* GetListedLinks(float x, float y) const;

    // Puts the triangle index at the head of the list of the depth-1 node over
    // the cell unless it is listed. A changed list loses its grid.
    void RegisterTriangle(int triangle, std::uint16_t x, std::uint16_t y);
    // The same for registrations made in ascending triangle order since the
    // lists were last freed: a triangle listed already is then at the head,
    // and only the head is looked at, however long the list.
    void RegisterTriangleInOrder(int triangle, std::uint16_t x, std::uint16_t y);
    // The triangle list of the depth-1 node over the cell, or none.
    const TriangleList* GetTerrainTriangleList(std::uint16_t x, std::uint16_t y);
    // The same list with its grid.
    const MapTriangleList* GetTerrainTriangles(std::uint16_t x, std::uint16_t y);
    // Frees every triangle list, so that the terrain can register again.
    void FreeTerrainTriangleLists();
    // Gives every triangle list a grid, from the cells of each triangle of
    // the surface `indexer` by index; the surface drops its grids again
    // whenever a triangle it lists may have moved.
    void IndexTerrainTriangles(const void* indexer, const std::vector<TriangleCells>& cells);
    void UnindexTerrainTriangles(const void* indexer);

    // Frees every child and this node's link and triangle lists.
    void Clear();

    // Walks: each visits every cell in the map's order.
    bool ForEachCell(const CellVisitor& visit);
    // Only the cells whose centre lies within `area` grown by 10 on every
    // side; map nodes outside it are not entered.
    bool ForEachCellNear(const MapRect& area, const CellVisitor& visit);
    // Every node's links on the layout map (DocumentPlanDrawing.cpp).
    void DrawOnMap(platform::Canvas& canvas, const platform::ViewMapping& mapping);

    // Over at most 999 nodes of every cell: lowers `bestDistance` to each
    // node strictly nearer to (x, y) and leaves that node in `nearest`.
    void FindNearestNodeInTree(float x, float y, float& bestDistance, cNode*& nearest);
    // Over every label, measured from its cell's centre, strictly nearer than
    // `bestDistance`; on ties the first cell in the map's order wins. Map
    // nodes without a label below them or wholly farther than the best found
    // so far are not entered.
    void FindLabelNear(float x, float y, float& bestDistance, std::string& label) const;
    // The centre of the first cell whose label equals `text` without regard
    // to case.
    bool FindLabelPosition(const std::string& text, float& x, float& y);
    // Widens the four cell indices by every cell that is not empty and
    // answers whether there was one; frees the map nodes below this one that
    // hold nothing at all.
    bool GetCellExtent(std::uint16_t& minX, std::uint16_t& maxX, std::uint16_t& minY, std::uint16_t& maxY);

    // The cell map section of the layout file; (xBase, yBase) are this node's
    // own indices (0 for the root). Loading reads the version byte unless
    // `version` is given. A damaged section raises ArchiveError.
    void SerializeMap(platform::Archive& archive, cTrackDoc* document, int xBase, int yBase, int version);

    // What a save writes of the map: its cells, gathered by one walk, and
    // from that list the three sections of the layout file that the map
    // holds, in turn. None of them walks the map again, and the link
    // section runs down the links the cell map section met at their nodes.
    class SaveWalk
    {
    public:
        // (xBase, yBase) as for SerializeMap.
        explicit SaveWalk(CVRNMap& map, int xBase = 0, int yBase = 0);

        // The cell map section (SerializeMap's form). It also lists the
        // links that StoreLinks writes.
        void StoreCells(platform::Archive& archive, cTrackDoc* document);
        // The links of the node chain of every cell the cell map section
        // stored (not empty, during "Save Area..." only the cells with their
        // centre or a node inside SaveAreaBounds, and only links whose end
        // node is stored too), each link once as its marker byte and record,
        // by the node where it starts. The layout reader reads them one by
        // one.
        void StoreLinks(platform::Archive& archive) const;
        // The tree list of every cell that has one.
        void StoreTrees(platform::Archive& archive) const;

    private:
        struct Entry
        {
            cCell* cell;
            std::uint16_t x;
            std::uint16_t y;
        };
        std::vector<Entry> cells_;
        std::vector<cLink*> links_;
    };
    // The text export of every cell.
    void ExportText(std::string& text);

    void ResetNodeDistances();
    void RenameRoute(const std::string& from, const std::string& to);
    void ClearOccupancy();
    void ForgetTrain(CTrain* train);
    int CountNodes();
    // Cuts the ground along the links of every node, or with x and y both
    // above 0 of the nodes within 2500 of (x, y); answers the nodes visited.
    // The item bar of `progress`, when given, follows every 100 nodes.
    int FitTerrainToNodes(CuttingTerrain& terrain, TerrainProgress* progress, float x, float y);
    // Nodes and trees inside `rect`, from the cells whose centre lies within
    // it grown by 10.
    void CollectNodesInRect(cNodeList& list, const MapRect& rect);
    void CollectTreesInRect(std::vector<cTreeItem*>& list, const MapRect& rect);
    // Appends every label.
    void FillLabelBox(std::vector<std::string>& box);
    void RemapSceneryTypes(cTrackDoc& document, const std::string& nameMap);

private:
    // A cell tells its map node when it gains or loses its label.
    friend class cCell;
    friend class MapCellReader;

    // Adds `delta` to the count of labelled cells of this node and of every
    // node above it.
    void CountLabels(int delta);
    // Makes the map node in the slot, owned by this node; none when memory
    // runs out.
    CVRNMap* MakeChildMap(std::size_t slot);
    void FindLabelBelow(std::uint64_t xBase, std::uint64_t yBase, float x, float y, float& bestDistance,
                        std::string& label) const;

    // (xBase, yBase) are this node's own indices among the nodes of its
    // depth; its children's are (base * 16 + digit). With `area`, only the
    // cells whose centre lies inside it.
    bool Walk(std::uint32_t xBase, std::uint32_t yBase, const MapRect* area, const CellVisitor& visit);
    // The first node of depth below 2 on the way to the cell.
    CVRNMap* DescendToListNode(std::uint16_t x, std::uint16_t y, bool create);
    // The triangle list of that node, made when missing; none when the node
    // or the list cannot be had.
    MapTriangleList* TriangleListFor(std::uint16_t x, std::uint16_t y);
    // Calls visit(list) for every triangle list at or below this node.
    template <typename Visit> void ForEachTriangleList(Visit&& visit);
    // The node of depth 0 over the cell, or none, with the cell's slot in
    // it; with `create`, missing map nodes are made on the way.
    CVRNMap* DescendToCellBlock(std::uint16_t x, std::uint16_t y, bool create, std::size_t& slot);
    // The cell in the slot of this node of depth 0, made when missing with
    // `create`.
    cCell* CellInSlot(std::size_t slot, bool create);
    // Cells per axis under one child, and its power of two.
    std::uint64_t ChildReach() const;
    int ChildShift() const { return 4 * depth_; }
    // The child holding the cell at (restX, restY) from this node's corner,
    // with the indices left for below it; false when the cell lies beyond
    // this node.
    bool TakeDigits(std::uint64_t& restX, std::uint64_t& restY, std::size_t& slot) const;
    // The child map holding that cell, as TakeDigits finds it; none beyond
    // this node or where no child was made.
    CVRNMap* ChildToward(std::uint64_t& restX, std::uint64_t& restY) const;
    void LoadCells(platform::Archive& archive, cTrackDoc* document, int version);
    void LoadCell(platform::Archive& archive, cTrackDoc* document, MapCellReader& cells, std::uint16_t x,
                  std::uint16_t y);

    // Calls visit(list, originX, originY, side) for every link list at or
    // below this node, whose own indices are (xBase, yBase).
    template <typename Visit> void ForEachLinkList(std::uint64_t xBase, std::uint64_t yBase, Visit&& visit);

    struct Extent;
    Extent WidenExtent(std::uint32_t xBase, std::uint32_t yBase, std::uint16_t& minX, std::uint16_t& maxX,
                       std::uint16_t& minY, std::uint16_t& maxY);

    // Children of depth 0 are cells, of any other depth map nodes: one table
    // serves both.
    CVRNMap* MapAt(std::size_t slot) const;
    cCell* CellAt(std::size_t slot) const;

    int depth_;
    CVRNMap* parent_ = nullptr;
    // Cells below this node that have a label.
    int labelledCells_ = 0;
    // Link lists made now keep a grid of their links.
    bool indexingLinkLists_ = false;
    MapChildren children_;
    std::unique_ptr<MapLinkList> links_;
    std::unique_ptr<MapTriangleList> triangles_;
};

// For as long as it lives, the link lists of the map keep grids of where
// their links lie, as while a layout's links load.
class LinkListIndexing
{
public:
    explicit LinkListIndexing(CVRNMap& map) : map_(map) { map_.IndexLinkLists(true); }
    ~LinkListIndexing() { map_.IndexLinkLists(false); }
    LinkListIndexing(const LinkListIndexing&) = delete;
    LinkListIndexing& operator=(const LinkListIndexing&) = delete;

private:
    CVRNMap& map_;
};

// Finds cells one after another, descending the map again only for a cell
// under another node of depth 0 than the last one: the cells around a point
// mostly share one. The map must not lose nodes while a reader is used.
class MapCellReader
{
public:
    // With `create`, a missing cell is made, and the map nodes over it.
    explicit MapCellReader(CVRNMap& map, bool create = false) : map_(map), create_(create) {}

    // As CVRNMap::GetCell.
    cCell* Get(std::uint16_t x, std::uint16_t y);

private:
    CVRNMap& map_;
    bool create_;
    CVRNMap* block_ = nullptr;
    int blockX_ = -1;
    int blockY_ = -1;
};
