#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct MapRect;

// Where the entries of one map link list lie: the list's area cut into
// 16 x 16 squares, each knowing the entries whose box meets it (a box
// reaching beyond the area counts in the squares at its edge). A search near
// a box then reads the few entries around it instead of the whole list.
//
// The grid knows entries by stamps handed out in list order; the list's own
// order never changes but by removal, so the stamps stay in list order, and
// the entries found come out in list order, as a walk along the list meets
// them, however the list has changed meanwhile.
class LinkListGrid
{
public:
    // The area's lower corner and side; entries outside it still count.
    LinkListGrid(float originX, float originY, float side);

    // An entry with this box was added at the end of the list. False when
    // the grid has no stamp left to give it and can no longer be used.
    [[nodiscard]] bool Append(const MapRect& box);
    // The entry at `index` of the list, with this box, was removed.
    void Erase(std::size_t index, const MapRect& box);
    // The box of the entry at `index` changed.
    void Move(std::size_t index, const MapRect& from, const MapRect& to);

    // The index of every entry whose box may meet `area`, in list order:
    // every entry whose box does, and perhaps a few more. A box that is no
    // number meets nothing.
    const std::vector<std::size_t>& EntriesMeeting(const MapRect& area) const;

private:
    static constexpr int Side = 16;
    struct Span
    {
        int firstX = 0;
        int lastX = -1;
        int firstY = 0;
        int lastY = -1;
    };
    // The squares the box meets, given a margin for the rounding of the
    // searches' float sums; none for a box that is no number.
    Span SquaresOf(const MapRect& box, float margin) const;
    int SquareOf(float coordinate, float origin) const;
    void Enter(const MapRect& box, std::uint32_t stamp);
    void Leave(const MapRect& box, std::uint32_t stamp);

    // A square's stamps are chained through one table, so that filling the
    // grid costs no allocation per square. Links are 1 more than the index
    // of the next element, 0 at a chain's end.
    struct Element
    {
        std::uint32_t stamp;
        std::uint32_t next;
    };

    float originX_;
    float originY_;
    float squareSide_;
    std::uint32_t nextStamp_ = 0;
    // The stamp of each entry, in list order and so ascending.
    std::vector<std::uint32_t> stamps_;
    std::array<std::uint32_t, Side * Side> squares_{};
    std::vector<Element> elements_;
    // Elements left by entries that moved or went, for use again.
    std::uint32_t spare_ = 0;
};
