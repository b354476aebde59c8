#include "network/LinksRead.h"

#include "network/Link.h"

void LinksRead::Add(cLink& link, bool searchesCrossings)
{
    order_.emplace(&link, static_cast<std::uint32_t>(order_.size()));
    if (searchesCrossings)
    {
        searching_.push_back(&link);
    }
}

bool LinksRead::ReadBefore(const cLink& link, const cLink& than) const
{
    const auto read = order_.find(&link);
    if (read == order_.end())
    {
        return true;
    }
    const auto other = order_.find(&than);
    return other != order_.end() && read->second < other->second;
}

void LinksRead::FindCrossings(cTrackDoc& document) const
{
    for (cLink* link : searching_)
    {
        link->FindCrossingLinks(&document, this);
    }
}
