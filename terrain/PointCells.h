#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Point indices by the key of the cell they fall in, each cell's in index
// order. One open-addressing table of cells, at most half full, and one
// chain through the indices: adding a point allocates nothing of its own,
// and a lookup reads one slot or a few neighbouring ones.
class PointCells
{
public:
    void Clear();
    // Lists point n in the cell; n grows from call to call.
    void Add(std::uint64_t key, std::uint32_t n);
    // Lists point n, which no cell lists, in the cell among the points there
    // in index order.
    void Insert(std::uint64_t key, std::uint32_t n);
    // Takes point n out of the cell; false when the cell does not list it.
    bool Remove(std::uint64_t key, std::uint32_t n);
    // Calls visit(n) for the points of the cell in the order they came,
    // until it answers false.
    template <typename Visit> void ForEach(std::uint64_t key, Visit&& visit) const
    {
        if (slots_.empty())
            return;
        const Slot& slot = slots_[SlotOf(key)];
        if (slot.first == None || slot.first == Emptied)
            return;
        for (std::uint32_t n = slot.first; n != None; n = next_[n])
        {
            if (!visit(n))
                return;
        }
    }

private:
    static constexpr std::uint32_t None = UINT32_MAX;
    // The chain of a cell whose points were all removed: the slot stays
    // taken, since a free slot would end the search for keys placed beyond
    // it.
    static constexpr std::uint32_t Emptied = UINT32_MAX - 1;
    struct Slot
    {
        std::uint64_t key;
        std::uint32_t first;
        std::uint32_t last;
    };
    // The slot holding the key, or the free slot where it would go.
    std::size_t SlotOf(std::uint64_t key) const;
    void Grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    // The point after each one in its cell, by index.
    std::vector<std::uint32_t> next_;
};
