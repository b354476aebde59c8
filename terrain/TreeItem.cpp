/*
 * Turns tree-type scenery items into trees, sizes and places them, and writes and reads their
 * records. A chain is walked through the next pointers from whichever tree the call is made on, so
 * height updates and storing reach that tree and the ones behind it, not those in front. Sizes
 * pass through one conversion to hundredths, which also bounds them.
 */
#include "terrain/TreeItem.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "terrain/SceneryItem.h"

#include <algorithm>
#include <cmath>

namespace
{

// A node this close stands under the tree and gives it its height.
constexpr float NodeUnderTreeRadius = 2.0f;

std::uint16_t ToHundredths(float size)
{
    const float hundredths = std::trunc(size * 100.0f);
    // Also catches NaN, which fails both comparisons.
    if (!(hundredths > 0.0f))
    {
        return 0;
    }
    // The clamp comes before the cast because converting a float beyond the 16-bit range is
    // undefined. A size of 700 gives 70000 hundredths and is kept as 65535, or 655.35 units.
    return static_cast<std::uint16_t>(std::min(hundredths, 65535.0f));
}

} // namespace

cTreeItem::cTreeItem(std::uint16_t kind)
    : kind_(kind > MaxKind ? GenericKind : static_cast<std::uint8_t>(kind))
{
}

cTreeItem::~cTreeItem()
{
    DeleteChain(next_, &cTreeItem::next_);
}

std::unique_ptr<cTreeItem> cTreeItem::MakeFromScenery(const cSceneryItem& item)
{
    if (!item.IsTree())
    {
        return nullptr;
    }
    auto tree = std::make_unique<cTreeItem>(item.GetTypeId());
    tree->SetPosition(item.GetX(), item.GetY(), item.GetZ());
    tree->SetSize(item.GetP1(), item.GetP2());
    // The far trees there are drawn from what their block took when it was
    // built; a tree that arrives later (a merged layout's) must be in it.
    if (cTrackDoc* document = item.GetDocument())
        document->InvalidateTreeBlock(item.GetX(), item.GetY());
    return tree;
}

void cTreeItem::SetPosition(float x, float y, float z)
{
    x_ = x;
    y_ = y;
    z_ = z;
}

void cTreeItem::UpdateChainHeights(cTrackDoc& document)
{
    for (cTreeItem* tree = this; tree != nullptr; tree = tree->next_)
    {
        // Starts from the present height, so a ground lookup that leaves z untouched changes
        // nothing.
        float z = tree->z_;
        if (const cNode* node = document.FindNearestNode(tree->x_, tree->y_, NodeUnderTreeRadius))
            z = node->GetHeight();
        else
            document.GetTerrainHeight(tree->x_, tree->y_, z);
        tree->SetPosition(tree->x_, tree->y_, z);
    }
}

void cTreeItem::SetSize(float width, float height)
{
    width_ = ToHundredths(width);
    height_ = ToHundredths(height);
}

void cTreeItem::Normalise()
{
    constexpr std::uint8_t Bush = 4;
    if ((kind_ & 0x80) != 0)
        kind_ = 1;
    if (kind_ == 1)
        kind_ = GenericKind;
    // The division is whole: a height of 101 hundredths gives a width of 50.
    if (kind_ == Bush)
        width_ = static_cast<std::uint16_t>(height_ / 2);
}

void cTreeItem::LinkAfter(cTreeItem* tree)
{
    // The new tree must take over the rest of the chain before next_ is replaced, or that rest
    // would be lost.
    tree->next_ = next_;
    next_ = tree;
}

void cTreeItem::Serialize(platform::Archive& archive)
{
    if (archive.IsLoading())
    {
        SerializeRecord(archive);
        return;
    }
    for (cTreeItem* tree = this; tree != nullptr; tree = tree->next_)
    {
        archive << tree->kind_;
        tree->SerializeRecord(archive);
    }
}

void cTreeItem::SerializeRecord(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        // Height goes before width; the loading branch must keep the same order.
        archive << height_ << width_ << x_ << y_ << z_;
    }
    else
    {
        archive >> height_ >> width_ >> x_ >> y_ >> z_;
    }
    ++LoadedTreeCount;
}
