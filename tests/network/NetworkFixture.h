#pragma once

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"

#include <gtest/gtest.h>

#include <memory>

// A layout of hand-placed nodes and links. The document owns everything it
// is given and frees it all when the test ends, as a closed layout would.
class NetworkFixture : public ::testing::Test
{
protected:
    // Well inside the map, away from its edges.
    static constexpr float Base = 1000.0f;

    cNode* AddNode(float x, float y, double heading, float z = 0.0f)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(heading);
        node->SetZ(z);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    cLink* Lay(cNode* start, cNode* end, const TrackLayingSettings& settings = {})
    {
        return new cLink(document_.get(), settings, start, end);
    }

    bool MapListsLink(float x, float y, const cLink* link)
    {
        const CVRNMap::LinkList* links = document_->GetMap().GetLinkList(x, y);
        return links != nullptr && std::find(links->begin(), links->end(), link) != links->end();
    }

    cTrackDoc& Document() { return *document_; }

private:
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};
