/*
 * Keeps the table of connections by which a node holds its links, two ends with several slots
 * each, and answers questions about neighbours, gradients and points from it. A slot owns its
 * connection: adding creates it and compaction or removal deletes it, while the link is only
 * pointed to. The far node's bearing against the node's own heading decides which end a new link
 * joins. Adding, junction and points queries count on slots being filled from 0 upward, so removal
 * ends in a compaction, which also corrects the default slots stored at the opposite end.
 */
#include "network/NodeConnection.h"

#include "common/ProgramLog.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{

// An end other than 0 or 1 is read as end 0, so callers get an answer for that end rather than an
// access outside the table.
int ClampEnd(int end)
{
    return end == 0 || end == 1 ? end : 0;
}

int ClampSlot(int slot)
{
    return slot >= 0 && slot < cNode::SlotCount ? slot : 0;
}

} // namespace

bool cNodeConnection::GetFarNodePosition(const cNode* node, float& x, float& y) const
{
    const cNode* far = GetFarNode(node);
    if (far == nullptr)
    {
        return false;
    }
    far->GetPositionXY(x, y);
    return true;
}

cNode* cNodeConnection::GetFarNode(const cNode* node) const
{
    return link != nullptr ? link->OtherNode(node) : nullptr;
}

const std::string& RouteConditions::Empty()
{
    static const std::string empty;
    return empty;
}

// Allocates the texts on first use. The non-const operator[], begin() and end() come through here,
// so even reading through a non-const object takes the room; code that only looks must use a const
// view.
RouteConditions::Texts& RouteConditions::Written()
{
    if (!texts_)
    {
        texts_ = std::make_unique<Texts>();
    }
    return *texts_;
}

bool RouteConditions::operator==(const RouteConditions& other) const
{
    for (std::size_t condition = 0; condition < Count; ++condition)
    {
        // Indexing const objects yields the shared empty text where none are held, so an
        // unallocated set equals one holding four empty texts, and comparing allocates nothing.
        if ((*this)[condition] != other[condition])
        {
            return false;
        }
    }
    return true;
}

void cNodeConnection::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        // The const begin() is null while no text is held. Without as_const the non-const overload
        // would be chosen, which allocates the texts and is never null.
        if (std::as_const(conditions).begin() == nullptr)
        {
            // No text was ever written: each is stored as the length byte of
            // an empty text.
            constexpr char EmptyTexts[RouteConditions::Count] = {};
            // Four zero bytes, one per condition, so the loading branch can read four texts
            // whichever way the record was stored.
            archive.Write(EmptyTexts, sizeof EmptyTexts);
        }
        else
        {
            for (const std::string& condition : std::as_const(conditions))
            {
                archive << condition;
            }
        }
        archive << defaultSlot << controlArm << alternation;
    }
    else
    {
        // Loading goes through a local array, because extracting straight into the conditions
        // would allocate them for a connection that has none.
        RouteConditions::Texts read;
        for (std::string& condition : read)
        {
            archive >> condition;
        }
        // Four empty texts are dropped unless texts are already held. In that case they must be
        // assigned, or the old conditions would survive the load.
        if (std::any_of(read.begin(), read.end(), [](const std::string& text) { return !text.empty(); }) ||
            std::as_const(conditions).begin() != nullptr)
        {
            conditions = read;
        }
        // The order must match the storing branch, as the record carries no field names.
        archive >> defaultSlot >> controlArm >> alternation;
    }
}

cNodeConnection* cNode::GetConnection(int end, int slot) const
{
    return connections_[ClampEnd(end)][ClampSlot(slot)];
}

// Returns 0 for a node in the half plane ahead of the heading and 1 for one behind. With heading 0
// and bearing 3.0 the side is about 1.43, giving end 1; with bearing -3.0 it is about -4.57, which
// a full turn lifts to 1.71, again end 1. Bearing 0 gives -1.57 and so end 0.
int cNode::EndFacing(const cNode& far) const
{
    // Headings and bearings lie within a half turn of 0, so one turn either
    // way brings the side into range.
    const double bearing = Bearing(x_, y_, far.x_, far.y_);
    double side = bearing - heading_ - std::numbers::pi / 2.0;
    if (side > std::numbers::pi)
    {
        side -= 2.0 * std::numbers::pi;
    }
    else if (side < -std::numbers::pi)
    {
        side += 2.0 * std::numbers::pi;
    }
    return side > 0.0 ? 1 : 0;
}

// Only the end that AddConnection would pick counts; free slots at the other end are of no help.
bool cNode::HasRoomToward(const cNode& far) const
{
    const auto& slots = connections_[EndFacing(far)];
    return std::find(std::begin(slots), std::end(slots), nullptr) != std::end(slots);
}

bool cNode::HasTrainOnItsLinks() const
{
    for (const auto& end : connections_)
    {
        for (const cNodeConnection* connection : end)
        {
            if (connection != nullptr && connection->link != nullptr &&
                connection->link->FirstOccupant(false) != nullptr)
                return true;
        }
    }
    return false;
}

// Connects the link at the end facing its far node, in the first free slot. Both nodes must
// already be in position, since the end and the control arm are worked out from their coordinates
// here.
void cNode::AddConnection(cLink* link)
{
    const cNode* far = link->OtherNode(this);
    if (far == nullptr)
    {
        return;
    }
    const int end = EndFacing(*far);

    for (int slot = 0; slot < SlotCount; ++slot)
    {
        cNodeConnection*& connection = connections_[end][slot];
        if (connection == nullptr)
        {
            connection = new cNodeConnection(link);
            const float arm = PlanDistance(x_, y_, far->x_, far->y_) / 3.0f;
            // The arm is a third of the straight distance, signed by end: for nodes 30 apart it is
            // 10 at end 0 and -10 at end 1. The sign makes the handle point toward the far node
            // from either end, as both ends share one heading.
            connection->controlArm = end == 0 ? arm : -arm;
            Update();
            return;
        }
        // Adding a link twice is harmless while the slots are packed: it is met here before the
        // first empty slot ends the search.
        if (connection->link == link)
        {
            return;
        }
    }
    // Reached only when the whole end is taken by other links. The link is then left unconnected
    // at this node.
    platform::ShowMessage("Error - too many links on node");
    Update();
}

void cNode::CompactConnections()
{
    // Nearly every node is compact already: each end's connections fill its
    // first slots, none leads back here and no two lead to one node. Such a
    // node has nothing to drop, move or report.
    std::array<const cNode*, EndCount * SlotCount> fars;
    // Only the first farCount entries of fars are ever set or read; the rest stay uninitialised.
    std::size_t farCount = 0;
    bool compact = true;
    for (const auto& end : connections_)
    {
        // Starts afresh for each end, since a gap matters only to the slots after it at the same
        // end.
        bool emptyBefore = false;
        for (const cNodeConnection* connection : end)
        {
            if (connection == nullptr)
            {
                emptyBefore = true;
                continue;
            }
            const cNode* far = connection->GetFarNode(this);
            compact = compact && !emptyBefore && far != this &&
                      std::find(fars.begin(), fars.begin() + static_cast<std::ptrdiff_t>(farCount), far) ==
                          fars.begin() + static_cast<std::ptrdiff_t>(farCount);
            // Missing far nodes are not recorded, so two connections without one do not pass for
            // duplicates. The deleting loop below skips them likewise.
            if (far != nullptr)
            {
                fars[farCount++] = far;
            }
        }
    }
    if (compact)
    {
        return;
    }

    // The connections held, in slot order, each with its far node: deleting
    // a connection changes no other one's, so each is asked once.
    struct Held
    {
        // Points at the slot rather than the connection, so that clearing a slot is seen by the
        // later duplicate checks.
        cNodeConnection** connection;
        const cNode* far;
    };
    std::array<Held, EndCount * SlotCount> held{};
    std::size_t heldCount = 0;
    for (auto& end : connections_)
    {
        for (cNodeConnection*& connection : end)
        {
            if (connection != nullptr)
            {
                held[heldCount++] = {&connection, connection->GetFarNode(this)};
            }
        }
    }
    if (heldCount == 0)
    {
        return;
    }
    for (std::size_t i = 0; i < heldCount; ++i)
    {
        cNodeConnection*& connection = *held[i].connection;
        const cNode* far = held[i].far;
        if (far == this)
        {
            // A link leading back here is only reported; it is deleted only if another connection
            // leads here too.
            LogDiagnostic("Compact links error");
        }
        if (far == nullptr)
        {
            continue;
        }
        // Of two connections to one node, the first in slot order goes.
        const bool duplicate = std::any_of(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(heldCount),
                                           [&](const Held& other)
                                           {
                                               // Slots already cleared no longer count, which is
                                               // what leaves one connection standing. If A and B
                                               // lead to the same node, A finds B and is deleted; B
                                               // then finds A's slot empty and stays.
                                               return *other.connection != nullptr &&
                                                      *other.connection != connection && other.far == far;
                                           });
        if (duplicate)
        {
            delete connection;
            connection = nullptr;
        }
    }

    // Every gap is closed, and only real gaps move anything: an end with four
    // connections keeps all four.
    for (int end = 0; end < EndCount; ++end)
    {
        cNodeConnection** slots = connections_[end];
        // Nearly every end is packed already: filled slots, then empty ones.
        int filled = 0;
        while (filled < SlotCount && slots[filled] != nullptr)
        {
            ++filled;
        }
        // With the leading run counted, the end is packed if nothing but empty slots follows. A
        // wholly empty end passes too.
        if (std::all_of(slots + filled, slots + SlotCount,
                        [](const cNodeConnection* connection) { return connection == nullptr; }))
        {
            continue;
        }
        for (int gap = 0; gap < SlotCount - 1; ++gap)
        {
            // Tells a gap from the empty tail of the end. Without it the loop below would go on
            // shifting empty slots forever.
            auto occupiedAbove = [&]
            {
                for (int slot = gap + 1; slot < SlotCount; ++slot)
                {
                    if (slots[slot] != nullptr)
                    {
                        return true;
                    }
                }
                return false;
            };
            // One shift may bring another empty slot into the gap, hence the loop: empty, empty, X
            // needs two rounds before X lies in slot 0.
            while (slots[gap] == nullptr && occupiedAbove())
            {
                for (int slot = gap; slot < SlotCount - 1; ++slot)
                {
                    slots[slot] = slots[slot + 1];
                }
                // The last slot was copied down but still holds its old pointer; left so, two
                // slots would own one connection.
                slots[SlotCount - 1] = nullptr;
                // Default slots at the opposite end number the slots of this end, so those above
                // the gap follow the shift. With a gap at 1, a default of 2 becomes 1 while 0
                // stays.
                for (cNodeConnection* other : connections_[1 - end])
                {
                    if (other != nullptr && other->defaultSlot > gap)
                    {
                        --other->defaultSlot;
                    }
                }
            }
        }
    }
}

// Deletes the connections at both ends that lead to the given node, but not their links. The far
// node is found through the link, so the link must still know its nodes when this is called. A
// null node matches connections whose far node is missing.
void cNode::RemoveConnectionsTo(const cNode* node)
{
    for (auto& end : connections_)
    {
        for (cNodeConnection*& connection : end)
        {
            if (connection != nullptr && connection->GetFarNode(this) == node)
            {
                delete connection;
                connection = nullptr;
            }
        }
    }
    // Has to follow the deletions, which may leave gaps in the middle of an end.
    CompactConnections();
    Update();
}

// Only the pointer is exchanged, so control arm, conditions and default slot carry over to the new
// link, as does the slot number that others refer to.
void cNode::ReplaceLink(const cLink* oldLink, cLink* newLink)
{
    for (auto& end : connections_)
    {
        for (cNodeConnection* connection : end)
        {
            if (connection != nullptr && connection->link == oldLink)
            {
                connection->link = newLink;
            }
        }
    }
}

void cNode::PrefetchLinks() const
{
    for (const auto& end : connections_)
    {
        for (const cNodeConnection* connection : end)
        {
            if (connection != nullptr && connection->link != nullptr)
            {
                connection->link->PrefetchEnds();
            }
        }
    }
}

cLink* cNode::GetLink(int end, int slot) const
{
    const cNodeConnection* connection = GetConnection(end, slot);
    return connection != nullptr ? connection->link : nullptr;
}

// End 0 is searched before end 1, so a link connected at both ends yields its connection at end 0.
cNodeConnection* cNode::FindConnection(const cLink* link) const
{
    for (const auto& end : connections_)
    {
        for (cNodeConnection* connection : end)
        {
            if (connection != nullptr && connection->link == link)
            {
                return connection;
            }
        }
    }
    return nullptr;
}

// Only end 1 is searched: 0 is also the answer for a link not connected here, and a link connected
// at both ends gives 1.
int cNode::EndOfLink(const cLink* link) const
{
    for (const cNodeConnection* connection : connections_[1])
    {
        if (connection != nullptr && connection->link == link)
        {
            return 1;
        }
    }
    return 0;
}

float cNode::GetControlArm(const cLink* link) const
{
    const cNodeConnection* connection = FindConnection(link);
    return connection != nullptr ? connection->controlArm : 0.0f;
}

// 255 marks an empty slot, as distinct from a default slot of 0.
std::uint8_t cNode::GetDefaultSlot(int end, int slot) const
{
    const cNodeConnection* connection = GetConnection(end, slot);
    return connection != nullptr ? connection->defaultSlot : 255;
}

bool cNode::GetFarNodePosition(float& x, float& y, int end, int slot) const
{
    const cNodeConnection* connection = GetConnection(end, slot);
    return connection != nullptr && connection->GetFarNodePosition(this, x, y);
}

// Without a link the length is left as it was, so the caller must set it beforehand.
void cNode::GetLinkLength(int end, int slot, float& length) const
{
    const cLink* link = GetLink(end, slot);
    if (link != nullptr)
    {
        length = link->GetLength();
    }
}

// Compares coordinates exactly, so it suits positions taken from the node itself. On failure end
// and slot are reset to 0, which are also valid answers; the return value alone tells the two
// apart.
bool cNode::FindConnectionTo(float x, float y, int& end, int& slot) const
{
    for (int e = 0; e < EndCount; ++e)
    {
        for (int s = 0; s < SlotCount; ++s)
        {
            float farX = 0.0f;
            float farY = 0.0f;
            const cNodeConnection* connection = connections_[e][s];
            if (connection != nullptr && connection->GetFarNodePosition(this, farX, farY) && farX == x &&
                farY == y)
            {
                end = e;
                slot = s;
                return true;
            }
        }
    }
    end = 0;
    slot = 0;
    return false;
}

// Accepts a far node less than half a unit away and takes the first in slot order, not the
// nearest. On failure end and slot keep their values, unlike in FindConnectionTo.
cLink* cNode::ConnectionToward(float x, float y, int& end, int& slot) const
{
    for (int e = 0; e < EndCount; ++e)
    {
        for (int s = 0; s < SlotCount; ++s)
        {
            float farX = 0.0f;
            float farY = 0.0f;
            const cNodeConnection* connection = connections_[e][s];
            if (connection != nullptr && connection->GetFarNodePosition(this, farX, farY) &&
                PlanDistance(x, y, farX, farY) < 0.5f)
            {
                end = e;
                slot = s;
                return connection->link;
            }
        }
    }
    return nullptr;
}

cLink* cNode::LinkToward(float x, float y) const
{
    int end = 0;
    int slot = 0;
    return ConnectionToward(x, y, end, slot);
}

// Returns the first link in slot order that passes the test, even if a later one lies closer.
cLink* cNode::LinkNearPoint(float x, float y, float& along, float& length) const
{
    for (const auto& end : connections_)
    {
        for (const cNodeConnection* connection : end)
        {
            if (connection == nullptr || connection->link == nullptr)
            {
                continue;
            }
            cLink* link = connection->link;
            // Under this method along and length are not written, so callers cannot count on them
            // after a hit.
            if (LinkSearchMethod == 2)
            {
                const float distance = link->DistanceToPoint(x, y);
                if (distance > -0.5f && distance < 0.5f)
                {
                    return link;
                }
            }
            else if (link->NearestPoint(x, y, along, length, nullptr, 1.0f))
            {
                return link;
            }
        }
    }
    return nullptr;
}

bool cNode::IsJunction() const
{
    return IsJunctionEnd(0) || IsJunctionEnd(1);
}

bool cNode::IsJunctionEnd(int end) const
{
    int count = 0;
    for (const cNodeConnection* connection : connections_[ClampEnd(end)])
    {
        count += connection != nullptr ? 1 : 0;
    }
    return count > 1;
}

// Finds the end that leads to the neighbour and answers with the far node in slot 0 of the other
// end, whatever the points are set to.
cNode* cNode::OppositeNeighbour(const cNode* neighbour) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        for (const cNodeConnection* connection : connections_[end])
        {
            if (connection != nullptr && connection->GetFarNode(this) == neighbour)
            {
                const cNodeConnection* opposite = connections_[1 - end][0];
                return opposite != nullptr ? opposite->GetFarNode(this) : nullptr;
            }
        }
    }
    return nullptr;
}

float cNode::GradientOfLink(const cLink* link) const
{
    if (link == nullptr)
    {
        return 0.0f;
    }
    const cNode* far = link->OtherNode(this);
    // A link of no length has no gradient to speak of.
    if (far == nullptr || !(link->GetLength() > 0.0f))
    {
        return 0.0f;
    }
    // Positive when the link rises away from this node, in parts per ten thousand: a rise of 2
    // over a length of 100 gives 200. Asked from the far node, the same link gives -200.
    return (far->z_ - z_) * 10000.0f / link->GetLength();
}

float cNode::GradientAt(int end, int slot) const
{
    return GradientOfLink(GetLink(end, slot));
}

// Reports how a link lies at the points. The three outputs are written only when it returns true,
// which needs a second connection at the link's end.
bool cNode::SwitchGeometry(const cLink* link, bool& selected, bool& left, bool& first) const
{
    for (int end = 0; end < EndCount; ++end)
    {
        const auto& slots = connections_[end];
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            if (slots[slot] == nullptr || slots[slot]->link != link)
            {
                continue;
            }
            if (slots[1] == nullptr)
            {
                return false;
            }
            const cNode* far = slots[slot]->GetFarNode(this);
            // Slot 0 is compared with slot 1, and any higher slot with slot 0. Slot 0 must
            // therefore be filled whenever slot 1 is, which packing ensures.
            const cNode* otherFar = slots[slot == 0 ? 1 : 0]->GetFarNode(this);
            if (far == nullptr || otherFar == nullptr)
            {
                return false;
            }
            first = slot == 0;
            selected = selectedSlot_[end] == slot;
            const double turn =
                Bearing(x_, y_, far->x_, far->y_) - Bearing(x_, y_, otherFar->x_, otherFar->y_);
            // The difference of two bearings can exceed a half turn, so it is wrapped before its
            // sign is used: 3.0 less -3.0 is 6.0, which wraps to about -0.28 and counts as left.
            left = WrapToHalfTurn(turn) < 0.0;
            return true;
        }
    }
    return false;
}
