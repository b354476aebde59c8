#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// The cells, by index on each axis, in which a height lookup may find a
// triangle. A triangle no lookup finds has its first x cell beyond its last.
struct TriangleCells
{
    std::uint16_t firstX = 1;
    std::uint16_t lastX = 0;
    std::uint16_t firstY = 0;
    std::uint16_t lastY = 0;
};

// Where the triangles of one of the map's terrain triangle lists lie: the
// cells cut into squares of a few cells a side, each holding the list's
// entries whose triangle may be found in it, in list order. A lookup walks
// its square instead of the whole list and so meets the same triangle first.
//
// Squares are numbered by the cell indices modulo the 256 cells a list
// covers; a list over a larger area still finds every entry in its square,
// among more others.
class TriangleListGrid
{
public:
    // Fills the grid from the list, given the cells of every triangle by
    // index; entries naming no triangle there are left out.
    void Build(const std::deque<int>& entries, const std::vector<TriangleCells>& cells);
    void Clear();
    bool IsBuilt() const { return !starts_.empty(); }
    // The entries whose triangle may be found in the cell, in list order.
    std::span<const int> EntriesAt(std::uint16_t x, std::uint16_t y) const;

private:
    static constexpr int SquareShift = 2;
    static constexpr int SquaresPerSide = 256 >> SquareShift;

    struct Span
    {
        int firstX;
        int countX;
        int firstY;
        int countY;
    };
    // The squares the cells fall in, each axis as a first square and a
    // count that may wrap round.
    static Span SquaresOf(const TriangleCells& cells);
    template <typename Visit> static void ForEachSquare(const TriangleCells& cells, Visit&& visit);

    // Where each square's entries start in entries_, and one more for the
    // end of the last; empty until built.
    std::vector<std::uint32_t> starts_;
    std::vector<int> entries_;
};
