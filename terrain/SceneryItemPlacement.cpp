/*
 * Puts scenery items in their place: moves them, sets their heights and keeps the two ends of a
 * two-point item in step. The ends hold no pointer to each other; each keeps the other's plan
 * position in p1 and p2, and they are matched by exact float equality. Whatever moves one end must
 * therefore write the very same values into the other, or the pair is lost. Searches walk the
 * chain of the cell a point lies in, so an item has to hang in the cell it stands in to be found.
 */
#include "app/Cell.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"

#include <cmath>
#include <memory>

namespace
{

// A node this close stands under the item and gives it its height.
constexpr float NodeUnderItemRadius = 2.0f;
// Fence ends this close are one point.
constexpr float FenceJoinDistance = 0.5f;

float PlacementDistance(float x1, float y1, float x2, float y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

float cSceneryItem::GroundHeight(float x, float y, float fallback) const
{
    // The lookup writes through z, so a miss returns the caller's own value and not what the
    // lookup left there.
    float z = fallback;
    if (document_ && document_->GetTerrainHeight(x, y, z))
        return z;
    return fallback;
}

void cSceneryItem::MoveTo(cTrackDoc& document, float x, float y)
{
    if (x == position_[0] && y == position_[1])
        return;
    // Partner items carry the flag too, so an end snaps onto either end of another fence. With an
    // end at (120, 130), a move to (120.3, 130) lands on (120, 130) exactly; a move to (120.5,
    // 130) stays as asked.
    if (HasPartnerEnd())
    {
        if (const cCell* cell = document.GetCell(x, y, false))
        {
            for (const cSceneryItem* other = cell->GetFirstScenery(); other; other = other->next_)
            {
                if (other != this && other->HasPartnerEnd() &&
                    PlacementDistance(other->position_[0], other->position_[1], x, y) < FenceJoinDistance)
                {
                    x = other->position_[0];
                    y = other->position_[1];
                    break;
                }
            }
        }
    }
    // Looked up from the old position, before it is overwritten, because that cell's chain owns
    // the item.
    cCell* oldCell = document.GetCell(position_[0], position_[1], false);
    cCell* newCell = document.GetCell(x, y, true);
    if (newCell == nullptr)
    {
        // Off the map: the item stays where it can still be found.
        return;
    }
    const float oldX = position_[0];
    const float oldY = position_[1];
    position_[0] = x;
    position_[1] = y;
    // A tree-type item would become a tree record in its new cell and be
    // freed under its caller; it keeps its chain.
    if (oldCell != newCell && oldCell != nullptr && !IsTree())
    {
        // Ownership passes from chain to chain; nothing is added when the old cell hands nothing
        // back.
        if (std::unique_ptr<cSceneryItem> item = oldCell->RemoveScenery(this))
            newCell->AddScenery(std::move(item));
    }

    if (HasPartnerEnd())
    {
        // The other end keeps this end as its second point.
        const bool isPartner = type_ == PartnerEndType;
        // An item at (120, 130) with its second point at (150, 130) has a partner at (150, 130)
        // whose p1 and p2 are 120 and 130. Moved to (125, 130), it finds that partner by the old
        // values and writes 125 and 130 there.
        cCell* farCell = document.GetCell(p_[0], p_[1], false);
        cSceneryItem* other = farCell ? farCell->GetFirstScenery() : nullptr;
        for (; other; other = other->next_)
        {
            if (other != this && other->HasPartnerEnd() && (other->type_ == PartnerEndType) != isPartner &&
                other->p_[0] == oldX && other->p_[1] == oldY)
            {
                other->p_[0] = x;
                other->p_[1] = y;
                break;
            }
        }
        // The main item knows its kind and second point and can make a missing partner again; a
        // partner end does not know the kind, so it makes nothing.
        if (!other && !isPartner)
            MakeTwoPoint(type_, p_[0], p_[1]);
    }
    else
    {
        SetPosition(x, y, position_[2]);
    }
    document.SetModifiedFlag();
}

// The item's own position must be set beforehand, since the partner gets a copy of it. The joins
// come last, when type, flag and second point are in place.
void cSceneryItem::MakeTwoPoint(std::uint16_t kind, float x2, float y2)
{
    flags_ |= PartnerEndFlag;
    SetType(kind);
    angle_ = 0.0f;
    p_ = {x2, y2, GroundHeight(x2, y2, 0.0f)};
    if (document_)
    {
        if (cCell* cell = document_->GetCell(x2, y2, true))
        {
            auto partner = std::make_unique<cSceneryItem>(PartnerEndType);
            partner->document_ = document_;
            partner->flags_ = PartnerEndFlag;
            partner->position_ = {x2, y2, p_[2]};
            partner->p_ = {position_[0], position_[1], position_[2]};
            cell->AddScenery(std::move(partner));
        }
    }
    ComputeEndJoins();
}

cSceneryItem* cSceneryItem::FindPartner() const
{
    cCell* cell = document_ ? document_->GetCell(p_[0], p_[1], false) : nullptr;
    const bool isPartner = type_ == PartnerEndType;
    for (cSceneryItem* other = cell ? cell->GetFirstScenery() : nullptr; other; other = other->next_)
    {
        // A fence from A to B and another from B to A have matching coordinates; asking for one
        // main item and one partner end keeps their two main items from being paired.
        if (other != this && other->HasPartnerEnd() && (other->type_ == PartnerEndType) != isPartner &&
            other->p_[0] == position_[0] && other->p_[1] == position_[1])
            return other;
    }
    return nullptr;
}

void cSceneryItem::DeletePartner()
{
    if (!HasPartnerEnd())
        return;
    cSceneryItem* partner = FindPartner();
    if (!partner)
        return;
    // FindPartner found something, so document_ is set and this cell exists.
    cCell* cell = document_->GetCell(p_[0], p_[1], false);
    std::unique_ptr<cSceneryItem> removed = cell->RemoveScenery(partner);
    // It would look for this item, which is going already.
    if (removed)
        removed->flags_ &= static_cast<std::uint8_t>(~PartnerEndFlag);
}

void cSceneryItem::ComputeEndJoins()
{
    if (!HasPartnerEnd() || type_ != TelegraphWires)
        return;
    firstEndFree_ = IsWireEndAt(position_[0], position_[1]) ? 0 : 1;
    secondEndFree_ = IsWireEndAt(p_[0], p_[1]) ? 0 : 1;
}

bool cSceneryItem::IsWireEndAt(float x, float y) const
{
    const cCell* cell = document_ ? document_->GetCell(x, y, false) : nullptr;
    for (const cSceneryItem* other = cell ? cell->GetFirstScenery() : nullptr; other; other = other->next_)
    {
        if (other == this || !other->HasPartnerEnd() ||
            PlacementDistance(other->position_[0], other->position_[1], x, y) >= FenceJoinDistance)
            continue;
        if (other->type_ == TelegraphWires)
            return true;
        if (other->type_ != PartnerEndType)
            continue;
        // Another wire's second point: its main item stands at the partner's
        // second point.
        const cSceneryItem* main = other->FindPartner();
        // The item's own partner leads back to the item itself and does not count as a neighbour.
        if (main && main != this && main->type_ == TelegraphWires)
            return true;
    }
    return false;
}

void cSceneryItem::UpdateHeight()
{
    if (IsWater())
    {
        EditWater();
        return;
    }
    if (document_ == nullptr)
        return;
    if (const cNode* node = document_->FindNearestNode(position_[0], position_[1], NodeUnderItemRadius))
        position_[2] = node->GetHeight();
    else
        document_->GetTerrainHeight(position_[0], position_[1], position_[2]);
}

void cSceneryItem::UpdateChainHeights(cTrackDoc& document, LayoutView* view)
{
    for (cSceneryItem* item = this; item != nullptr; item = item->next_)
    {
        if (item->IsWater())
            continue;
        float& z = item->position_[2];
        const float x = item->position_[0];
        const float y = item->position_[1];
        // A node's height is taken as it is, without the lowering under the footprint.
        if (const cNode* node = document.FindNearestNode(x, y, NodeUnderItemRadius))
        {
            z = node->GetHeight();
        }
        else
        {
            document.GetTerrainHeight(x, y, z);
            cLibraryEntry* model = item->model_;
            if (model && !item->IsTree() && view)
            {
                // The model stands on the lowest ground under its footprint.
                const float s = std::sin(item->angle_);
                const float c = std::cos(item->angle_);
                for (const auto& [across, along] : view->GetModelFootprint(*model))
                {
                    // Footprint points without ground are passed over, so this 0 cannot pull the
                    // model down.
                    float ground = 0.0f;
                    if (document.GetTerrainHeight(x + s * across + c * along, y + c * across + s * along, ground) &&
                        ground < z)
                        z = ground;
                }
            }
        }
        if (item->HasPartnerEnd())
            document.GetTerrainHeight(item->p_[0], item->p_[1], item->p_[2]);
    }
}
