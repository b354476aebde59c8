#include "app/LinkListGrid.h"

#include "app/VRNMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

LinkListGrid::LinkListGrid(float originX, float originY, float side)
    : originX_(originX), originY_(originY), squareSide_(side / Side)
{
}

int LinkListGrid::SquareOf(float coordinate, float origin) const
{
    const double square = (static_cast<double>(coordinate) - origin) / squareSide_;
    if (!(square >= 1.0))
    {
        return 0;
    }
    return square < Side - 1 ? static_cast<int>(square) : Side - 1;
}

LinkListGrid::Span LinkListGrid::SquaresOf(const MapRect& box, float margin) const
{
    if (std::isnan(box.minX) || std::isnan(box.maxX) || std::isnan(box.minY) || std::isnan(box.maxY))
    {
        return {};
    }
    // A box given the wrong way round still meets what its corners span.
    const auto [lowX, highX] = std::minmax(box.minX, box.maxX);
    const auto [lowY, highY] = std::minmax(box.minY, box.maxY);
    return {SquareOf(lowX - margin, originX_), SquareOf(highX + margin, originX_),
            SquareOf(lowY - margin, originY_), SquareOf(highY + margin, originY_)};
}

void LinkListGrid::Enter(const MapRect& box, std::uint32_t stamp)
{
    const Span span = SquaresOf(box, 0.0f);
    for (int x = span.firstX; x <= span.lastX; ++x)
    {
        for (int y = span.firstY; y <= span.lastY; ++y)
        {
            std::uint32_t& first = squares_[static_cast<std::size_t>(x * Side + y)];
            std::uint32_t link = spare_;
            if (link != 0)
            {
                spare_ = elements_[link - 1].next;
                elements_[link - 1] = {stamp, first};
            }
            else
            {
                elements_.push_back({stamp, first});
                link = static_cast<std::uint32_t>(elements_.size());
            }
            first = link;
        }
    }
}

void LinkListGrid::Leave(const MapRect& box, std::uint32_t stamp)
{
    const Span span = SquaresOf(box, 0.0f);
    for (int x = span.firstX; x <= span.lastX; ++x)
    {
        for (int y = span.firstY; y <= span.lastY; ++y)
        {
            for (std::uint32_t* link = &squares_[static_cast<std::size_t>(x * Side + y)]; *link != 0;
                 link = &elements_[*link - 1].next)
            {
                Element& element = elements_[*link - 1];
                if (element.stamp == stamp)
                {
                    const std::uint32_t left = *link;
                    *link = element.next;
                    element.next = spare_;
                    spare_ = left;
                    break;
                }
            }
        }
    }
}

bool LinkListGrid::Append(const MapRect& box)
{
    if (nextStamp_ == std::numeric_limits<std::uint32_t>::max())
    {
        return false;
    }
    stamps_.push_back(nextStamp_);
    Enter(box, nextStamp_++);
    return true;
}

void LinkListGrid::Erase(std::size_t index, const MapRect& box)
{
    Leave(box, stamps_[index]);
    stamps_.erase(stamps_.begin() + static_cast<std::ptrdiff_t>(index));
}

void LinkListGrid::Move(std::size_t index, const MapRect& from, const MapRect& to)
{
    Leave(from, stamps_[index]);
    Enter(to, stamps_[index]);
}

const std::vector<std::size_t>& LinkListGrid::EntriesMeeting(const MapRect& area) const
{
    thread_local std::vector<std::uint32_t> found;
    thread_local std::vector<std::size_t> entries;
    found.clear();
    entries.clear();
    // The searches grow boxes in float: room for their rounding, which grows
    // with the numbers, and a unit more.
    const float largest = std::max({std::fabs(area.minX), std::fabs(area.maxX), std::fabs(area.minY),
                                    std::fabs(area.maxY)});
    const float margin = 1.0f + largest / 65536.0f;
    const Span span = SquaresOf(area, margin);
    for (int x = span.firstX; x <= span.lastX; ++x)
    {
        for (int y = span.firstY; y <= span.lastY; ++y)
        {
            // A square chains its latest entry first: turned round, each
            // square's stamps come in order, which the sort then only merges.
            const std::size_t first = found.size();
            for (std::uint32_t link = squares_[static_cast<std::size_t>(x * Side + y)]; link != 0;
                 link = elements_[link - 1].next)
            {
                found.push_back(elements_[link - 1].stamp);
            }
            std::reverse(found.begin() + static_cast<std::ptrdiff_t>(first), found.end());
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Until an entry is removed, the stamps are the indices themselves: they
    // ascend from 0 one by one.
    if (stamps_.empty() || stamps_.back() == stamps_.size() - 1)
    {
        entries.assign(found.begin(), found.end());
        return entries;
    }
    auto at = stamps_.begin();
    for (const std::uint32_t stamp : found)
    {
        at = std::lower_bound(at, stamps_.end(), stamp);
        entries.push_back(static_cast<std::size_t>(at - stamps_.begin()));
    }
    return entries;
}
