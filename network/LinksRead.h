#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class cLink;
class cTrackDoc;

// The links of a layout being read, in the order read. Their crossing
// searches wait until every link is in: a link that joins a node later can
// still change the gradient there, and with it the heights of the curves
// that meet at the node, which a search compares. Each search then looks at
// the links read before its own, as when links were searched one by one as
// they came in, but on the geometry the whole layout gives, so that the
// outcome no longer depends on the order the file lists its links in.
class LinksRead
{
public:
    void Add(cLink& link, bool searchesCrossings);

    // A link the document held before the read counts as read before any.
    bool ReadBefore(const cLink& link, const cLink& than) const;

    // Every search the links asked for, in the order they were read.
    void FindCrossings(cTrackDoc& document) const;

private:
    std::unordered_map<const cLink*, std::uint32_t> order_;
    std::vector<cLink*> searching_;
};
