/*
 * Writes a link as one archive record and rebuilds it from such a record, with both directions
 * passing through the same method. Storing is a straight run of fields that loading must take back
 * in the same order, with branches on LayoutFileVersion for older layouts. Loading finds or makes
 * a node at each stored position, lets both nodes read their connection records, then reads the
 * link's own fields. Until both nodes are confirmed to hold the link, everything done so far can
 * be undone. Only then are scenery, geometry and crossings settled, at once or through the
 * LinksRead when one is given.
 */
#include "network/Link.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/NodePositionIndex.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "terrain/SceneryItem.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{

constexpr float NodeSearchRadius = 2.0f;
// Missing end nodes are never made left of or below the map.
constexpr float OffMapReplacement = 1000.0f;

constexpr std::uint8_t SmokeBit = 0x80;
constexpr std::uint8_t DarkBit = 0x40;
constexpr std::uint8_t LitBit = 0x20;
constexpr std::uint8_t CuttingBits = 0x0F;
constexpr std::uint8_t FullLight = 100;

// One end of a link being loaded: the node standing there, or the node made
// for it (in the cell there, when one can be had).
struct LoadedEnd
{
    cNode* node = nullptr;
    bool made = false;
    // False only for a new node at a place without a cell; the join check in Serialize then
    // refuses the link.
    bool inCell = true;
};

// Tries the index at the stored position, then the document within the search radius, then the
// index's misplaced nodes, and makes a node only when all of these fail. Either way the caller
// must look at made to know whether the node is its own to free.
LoadedEnd NodeAtStoredEnd(cTrackDoc& document, NodePositionIndex* index, float x, float y)
{
    cNode* standing = index != nullptr ? index->Find(x, y) : nullptr;
    if (standing == nullptr)
    {
        standing = document.FindNearestNode(x, y, NodeSearchRadius);
    }
    if (standing == nullptr && index != nullptr)
    {
        standing = index->FindMisplaced(x, y);
    }
    if (standing != nullptr)
    {
        standing->PrefetchForJoin();
        return {standing, false, true};
    }
    // Each axis is replaced by itself: a stored (-5, 300) becomes (1000, 300). This has to precede
    // the node and the cell lookup, which must agree on the position.
    if (x < 0.0f)
    {
        x = OffMapReplacement;
    }
    if (y < 0.0f)
    {
        y = OffMapReplacement;
    }
    auto* node = new cNode(&document, x, y);
    cCell* cell = document.GetCell(x, y, true);
    if (cell == nullptr)
    {
        // Kept only to read the connection record into; the link is dropped.
        return {node, true, false};
    }
    cell->AddNode(node);
    if (index != nullptr)
    {
        index->NodeAddedTo(*cell);
    }
    return {node, true, true};
}

// A node made for a link that did not load: nothing else knows it.
void FreeMadeNode(cTrackDoc& document, cNode* node)
{
    // The cell must let go of the node before it is deleted, or it would keep a dangling pointer.
    // A node that never got into a cell has nothing to unlink.
    if (cCell* cell = document.GetCell(node->GetX(), node->GetY(), false))
    {
        cell->UnlinkNode(node);
    }
    // Put back to its earlier value rather than cleared, so that a load running inside a bulk
    // delete leaves the flag set.
    const bool wasBulkDelete = BulkDeleteFlag;
    BulkDeleteFlag = true;
    delete node;
    BulkDeleteFlag = wasBulkDelete;
}

// The stored speed byte: whole miles per hour; a byte holds no more than 255.
std::uint8_t SpeedByte(float limit)
{
    // Written as a negation so that a NaN limit also gives 0. Fractions are dropped further down:
    // 62.7 is stored as 62.
    if (!(limit > 0.0f))
    {
        return 0;
    }
    if (limit >= cLink::MostSpeedLimit)
    {
        return 255;
    }
    return static_cast<std::uint8_t>(limit);
}

// A stored 12 reads as 60 from a layout older than SpeedLimitInMph, and as 12 from a later one.
float SpeedFromByte(std::uint8_t stored)
{
    // For a while the byte held fifths of the limit.
    return LayoutFileVersion < LayoutVersion::SpeedLimitInMph ? stored * 5.0f : static_cast<float>(stored);
}

} // namespace

// Without ends, nodes are sought through the document alone; without read, geometry and crossings
// are worked out before returning. An exception while loading is passed on after the nodes have
// been released.
bool cLink::Serialize(platform::Archive& archive, cTrackDoc* document, NodePositionIndex* ends, LinksRead* read)
{
    if (archive.IsStoring())
    {
        // Checked before anything is written, so a refused link leaves no partial record in the
        // archive.
        if (startNode_ == nullptr || endNode_ == nullptr)
        {
            return false;
        }
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
        startNode_->GetPositionXY(startX, startY);
        endNode_->GetPositionXY(endX, endY);
        // The leading 1 is not read by the loading half, which starts at the coordinates; the
        // caller has to consume it first.
        archive << std::uint8_t{1} << startX << startY << endX << endY;
        startNode_->SerializeConnection(archive, this);
        endNode_->SerializeConnection(archive, this);
        const auto flags =
            static_cast<std::uint8_t>((cuttingFlags_ & CuttingBits) | (smoke_ != 0 ? SmokeBit : 0));
        archive << cutWidth_ << postSpacing_ << ohleTypeId_ << trackTypeId_ << flags << dark_ << lit_
                << ohle_;
        cSceneryItem* const scenery = GetFirstScenery();
        archive << static_cast<std::uint8_t>(scenery != nullptr ? 1 : 0);
        if (scenery != nullptr)
        {
            scenery->Serialize(archive);
        }
        // Only whether there are crossings is stored, not which links they are; loading searches
        // for them again.
        archive << static_cast<std::int32_t>(crossingLinks_.empty() && !keepsStoredCrossings_ ? 0 : 1)
                << SpeedByte(speedLimit_);
        return true;
    }

    if (document == nullptr)
    {
        throw std::invalid_argument("A link loads only into a document");
    }
    LoadedEnd start;
    LoadedEnd end;
    // Both nodes drop the link before either is freed. If the two ends share one new node, only
    // the start has made set, so it is freed once.
    auto leaveNodes = [&]
    {
        for (const LoadedEnd* loaded : {&start, &end})
        {
            if (loaded->node != nullptr)
            {
                loaded->node->RemoveLink(this);
            }
        }
        startNode_ = nullptr;
        endNode_ = nullptr;
        segmentCount_ = -1;
        for (const LoadedEnd* loaded : {&start, &end})
        {
            if (loaded->made)
            {
                FreeMadeNode(*document, loaded->node);
            }
        }
    };

    const int version = LayoutFileVersion;
    // Held here until the link is accepted, so that an exception or a refusal frees it.
    std::unique_ptr<cSceneryItem> scenery;
    // Layouts without the crossing flag keep this 1 and are searched.
    std::int32_t crossing = 1;
    try
    {
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
        archive >> startX >> startY >> endX >> endY;
        if (ends != nullptr)
        {
            ends->Prefetch(startX, startY);
            ends->Prefetch(endX, endY);
        }
        start = NodeAtStoredEnd(*document, ends, startX, startY);
        startNode_ = start.node;
        end = NodeAtStoredEnd(*document, ends, endX, endY);
        endNode_ = end.node;
        start.node->SerializeConnection(archive, this);
        end.node->SerializeConnection(archive, this);

        float cutWidth = 0.0f;
        float postSpacing = 0.0f;
        archive >> cutWidth >> postSpacing;
        TakeCutWidth(cutWidth < 0.0f ? 3.0f : cutWidth);
        TakePostSpacing(std::fabs(postSpacing));
        archive >> ohleTypeId_ >> trackTypeId_;
        if (ohleTypeId_ != 0)
        {
            ohleTypeId_ = OhleTypeList.TranslateId(ohleTypeId_);
        }
        if (trackTypeId_ != 0)
        {
            trackTypeId_ = TrackTypeList.TranslateId(trackTypeId_);
        }

        std::uint8_t flags = 0;
        archive >> flags;
        if (version < LayoutVersion::LinkSmokeAndLights)
        {
            cuttingFlags_ = flags;
        }
        else
        {
            smoke_ = (flags & SmokeBit) != 0 ? 1 : 0;
            if (version >= LayoutVersion::LinkLightLevels)
            {
                archive >> dark_ >> lit_;
            }
            else
            {
                // Older layouts have only on or off, turned into 100 or 0. Before
                // SmokeApartFromDark, a flags byte of 0x83 gives smoke 1, dark 100, lit 0 and
                // cutting flags 3; from that version on, dark is 0.
                dark_ = (flags & DarkBit) != 0 || (version < LayoutVersion::SmokeApartFromDark && smoke_ != 0)
                            ? FullLight
                            : 0;
                lit_ = (flags & LitBit) != 0 ? FullLight : 0;
            }
            cuttingFlags_ = flags & CuttingBits;
        }
        archive >> ohle_;

        std::uint8_t sceneryFollows = 0;
        archive >> sceneryFollows;
        if (sceneryFollows != 0)
        {
            scenery = std::make_unique<cSceneryItem>();
            scenery->Serialize(archive);
        }
        if (version >= LayoutVersion::LinkCrossingFlag)
        {
            archive >> crossing;
        }
        if (version >= LayoutVersion::LinkSpeedLimit)
        {
            std::uint8_t speed = 0;
            archive >> speed;
            speedLimit_ = SpeedFromByte(speed);
        }
    }
    catch (...)
    {
        leaveNodes();
        throw;
    }

    // Two ends close together can both find the same standing node, which would leave a link from
    // a node to itself. The record is fully read by now, so returning false leaves the archive
    // just past it.
    const bool joined = start.inCell && end.inCell && start.node != end.node &&
                        start.node->FindConnection(this) != nullptr &&
                        end.node->FindConnection(this) != nullptr;
    if (!joined)
    {
        LogDiagnostic("Link serialize error: its nodes do not hold the link");
        leaveNodes();
        return false;
    }

    DeleteScenery();
    if (scenery != nullptr)
    {
        MakeExtras().scenery = scenery.release();
    }
    if (read != nullptr)
    {
        read->Join(*this, *start.node, *end.node);
    }
    else
    {
        cNode::UpdateJoined(*start.node, *end.node);
    }
    // A curve the read measures later has a length that is a number.
    const bool measured = read == nullptr || !read->CurvesWait();
    if (measured && !std::isfinite(length_))
    {
        // Moved apart where they can be seen and mended by hand.
        LogDiagnostic("Link serialize error");
        platform::CurrentHost().Beep();
        // Lookups in the index go by position, which the moves below change.
        if (ends != nullptr)
        {
            ends->Forget();
        }
        start.node->MoveTo(20000.0f, 20000.0f, 0.0f, 0.0, 0.0, false);
        end.node->MoveTo(20100.0f, 20100.0f, 0.0f, 0.0, 0.0, false);
        // The start node took its arms while the end node still stood where
        // the curve could not be measured: the next load would give them
        // other values.
        start.node->Update();
    }
    if (crossing != 0)
    {
        if (read != nullptr)
        {
            read->SearchLater(*this);
        }
        else
        {
            FindCrossingLinks(document);
        }
    }
    else if (read != nullptr)
    {
        read->StoredWithoutCrossings(*this);
    }
    return true;
}
