#pragma once

#include <cstdint>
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
    // Answers only while FindCrossings runs, which is when searches ask.
    bool ReadBefore(const cLink& link, const cLink& than) const;

    // Every search the links asked for, side by side on the cores the
    // process may use, with the outcome of running them one after another
    // in the order the links were read.
    void FindCrossings(cTrackDoc& document);

private:
    // The place in the order read; none for a link read before.
    static constexpr std::uint32_t NotRead = UINT32_MAX;
    std::uint32_t OrderOf(const cLink& link) const;

    // Every link read, in order, and those among them that search.
    std::vector<const cLink*> read_;
    std::vector<cLink*> searching_;
    // The order of each link by its address, open addressing at most two
    // thirds full, made once every link is in: a table of known size costs
    // one allocation where a map grown link by link costs one per link.
    struct Slot
    {
        const cLink* link;
        std::uint32_t order;
    };
    std::vector<Slot> orderByLink_;
};
