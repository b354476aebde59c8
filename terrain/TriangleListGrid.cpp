/*
 * Sorts a triangle list's entries into squares by counting. Build goes over the list twice, first
 * to size each square's run and then to fill it, and EntriesAt returns a view into the shared
 * array. That view is good until the next Build or Clear.
 */
#include "terrain/TriangleListGrid.h"

#include <algorithm>

TriangleListGrid::Span TriangleListGrid::SquaresOf(const TriangleCells& cells)
{
    const auto axis = [](int first, int last, int& square, int& count)
    {
        // Cells 250 to 258 fall in squares 62 to 64: first 62, count 3, visited as 62, 63 and 0.
        // The cap on the count keeps a wide triangle from visiting a square twice.
        square = (first >> SquareShift) % SquaresPerSide;
        count = std::min((last >> SquareShift) - (first >> SquareShift) + 1, SquaresPerSide);
    };
    Span span{};
    axis(cells.firstX, cells.lastX, span.firstX, span.countX);
    axis(cells.firstY, cells.lastY, span.firstY, span.countY);
    return span;
}

template <typename Visit> void TriangleListGrid::ForEachSquare(const TriangleCells& cells, Visit&& visit)
{
    if (cells.firstX > cells.lastX || cells.firstY > cells.lastY)
    {
        return;
    }
    const Span span = SquaresOf(cells);
    for (int i = 0; i < span.countX; ++i)
    {
        const int x = (span.firstX + i) % SquaresPerSide;
        for (int j = 0; j < span.countY; ++j)
        {
            visit(static_cast<std::size_t>(x * SquaresPerSide + (span.firstY + j) % SquaresPerSide));
        }
    }
}

void TriangleListGrid::Build(const std::deque<int>& entries, const std::vector<TriangleCells>& cells)
{
    const auto forEachEntry = [&](auto&& visit)
    {
        for (const int entry : entries)
        {
            if (entry >= 0 && static_cast<std::size_t>(entry) < cells.size())
            {
                ForEachSquare(cells[static_cast<std::size_t>(entry)],
                              [&](std::size_t square) { visit(entry, square); });
            }
        }
    };
    starts_.assign(SquaresPerSide * SquaresPerSide + 1, 0);
    // Counting one slot ahead lets the running sum below turn the counts into start positions.
    forEachEntry([&](int, std::size_t square) { ++starts_[square + 1]; });
    for (std::size_t square = 1; square < starts_.size(); ++square)
    {
        starts_[square] += starts_[square - 1];
    }
    entries_.resize(starts_.back());
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    // Must visit exactly what the counting pass visited, or runs would overlap. Going in list
    // order keeps that order within each square.
    forEachEntry([&](int entry, std::size_t square) { entries_[next[square]++] = entry; });
}

void TriangleListGrid::Clear()
{
    starts_.clear();
    entries_.clear();
}

std::span<const int> TriangleListGrid::EntriesAt(std::uint16_t x, std::uint16_t y) const
{
    // Needs a built grid: starts_ is indexed without a check and is empty before Build and after
    // Clear.
    const std::size_t square = static_cast<std::size_t>(
        ((x >> SquareShift) % SquaresPerSide) * SquaresPerSide + (y >> SquareShift) % SquaresPerSide);
    return {entries_.data() + starts_[square], entries_.data() + starts_[square + 1]};
}
