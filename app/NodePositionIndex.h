#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CVRNMap;
class cCell;
class cNode;

// The nodes of a map by their exact position, as cTrackDoc::FindNearestNode
// finds a node standing exactly at its point: within the first
// cTrackDoc::NodesExaminedPerCell nodes of the chain of the cell holding the
// point, the first one there. A layout's links name their end nodes by
// position, and nearly always by a node's very position; the index answers
// them without a walk down the map for each.
class NodePositionIndex
{
public:
    // Indexes every node the map holds now.
    explicit NodePositionIndex(CVRNMap& map);

    // How many positions it knows.
    std::size_t PositionCount() const { return walked_.size(); }

    // The node FindNearestNode would answer first at exactly (x, y); none
    // where the index cannot tell, which leaves the question to the search.
    cNode* Find(float x, float y) const;
    // The first node at exactly (x, y) that a file put in a cell its
    // position does not name, where no search finds it; none when there is
    // none. A link ending there is that node's all the same.
    cNode* FindMisplaced(float x, float y) const;
    // Starts fetching what Find(x, y) reads first, so that the lookups of
    // both ends of a link wait for memory together.
    void Prefetch(float x, float y) const;

    // A node was put at the head of the cell's chain, which moves every node
    // behind it back by one: too far back, an indexed node would no longer
    // be one FindNearestNode sees, and the index gives up.
    void NodeAddedTo(const cCell& cell);
    // Nodes moved: the index gives up.
    void Forget()
    {
        slots_.clear();
        walked_.clear();
        misplaced_.clear();
    }

private:
    // A slot holds the position it was filled for, so that a lookup reads
    // the table alone and never the nodes themselves, which lie all over
    // memory.
    struct Slot
    {
        std::uint64_t key;
        cNode* node;
    };
    static std::uint64_t KeyOf(float x, float y);
    std::size_t SlotOf(std::uint64_t key) const;
    // Enters a node the walk met unless the table holds one at its key:
    // false then.
    bool Add(const Slot& walked);

    // Open addressing, at most two thirds full; a free slot holds no node.
    std::vector<Slot> slots_;
    // What the table holds, in the order of the map's walk. A layout file
    // lists its links cell by cell in that order, by the node where each
    // starts: the next link mostly starts at a node just beside the last
    // one found here, which a look along this list finds in memory that has
    // come already, where the table lies all over memory. Where to look
    // next is only a guess, which changes no answer; it makes the lookups
    // of an index one thread's.
    std::vector<Slot> walked_;
    mutable std::size_t lastWalked_ = 0;
    // Where the guess finds `key` in walked_; its size where it does not.
    std::size_t WalkedBesideLast(std::uint64_t key) const;
    // Few or none: only a file that contradicts itself has them.
    std::unordered_map<std::uint64_t, cNode*> misplaced_;
};
