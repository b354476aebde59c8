#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

class cTrackDoc;
class LayoutView;

// A placed scenery object: an entry of the layout's scenery type table put
// down at a position and angle. The items of one cell are chained through
// their next pointer, and an item owns the items chained after it.
class cSceneryItem
{
public:
    // A tree-type item; the cell turns it into a tree record.
    static constexpr std::uint8_t TreeFlag = 0x02;
    // One end of a two-point item (a fence or wall drawn between two points).
    static constexpr std::uint8_t PartnerEndFlag = 0x10;

    explicit cSceneryItem(std::uint16_t type = 0);
    // Frees the rest of the chain as well.
    ~cSceneryItem();
    cSceneryItem(const cSceneryItem&) = delete;
    cSceneryItem& operator=(const cSceneryItem&) = delete;

    // The chain that starts with this item: each item record, then 1 when
    // another item follows or 0 after the last. Loading reads into this item
    // and appends the items that follow; a damaged chain raises ArchiveError
    // and links no half-read item.
    void Serialize(platform::Archive& archive);
    // One item record: 16-bit type, flags byte, six floats, angle.
    void SerializeItem(platform::Archive& archive);

    void GetXY(float& x, float& y) const;
    float GetX() const { return position_[0]; }
    float GetY() const { return position_[1]; }
    float GetZ() const { return position_[2]; }
    void SetPosition(float x, float y, float z);
    // Moves the item in plan; it changes to the chain of the cell it now
    // stands in when it leaves its 10 m cell.
    void MoveTo(cTrackDoc& document, float x, float y);
    // The heights of this item and of the items chained after it: that of a
    // node standing there, else the ground's where there is ground.
    void UpdateChainHeights(cTrackDoc& document, LayoutView* view);
    // Radians, a compass bearing.
    float GetAngle() const { return angle_; }
    void SetAngle(float angle) { angle_ = angle; }

    std::uint16_t GetTypeId() const { return type_; }
    void SetType(std::uint16_t type) { type_ = type; }
    // The name of the item's type in the document's scenery type table; empty
    // when the table has no such type.
    std::string GetTypeName(cTrackDoc& document) const;

    std::uint8_t GetFlags() const { return flags_; }
    void SetFlags(std::uint8_t flags) { flags_ = flags; }
    bool IsTree() const { return (flags_ & TreeFlag) != 0; }
    bool HasPartnerEnd() const { return (flags_ & PartnerEndFlag) != 0; }

    cSceneryItem* GetNext() const { return next_; }
    // Replaces the next pointer without freeing what it pointed to.
    void SetNext(cSceneryItem* item) { next_ = item; }
    // Inserts `item` (and nothing chained behind it) right after this item.
    void LinkAfter(cSceneryItem* item);

private:
    std::uint16_t type_ = 0;
    std::uint8_t flags_ = 0;
    std::array<float, 3> position_{};
    // The three further values of the record, kept as read so that a store
    // gives them back unchanged.
    std::array<float, 3> extra_{};
    float angle_ = 0.0f;
    cSceneryItem* next_ = nullptr;
};
