#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

class cFeature;
class cLibraryEntry;
class cSceneryTypeTable;
class cTrackDoc;
class LayoutView;
struct SceneryItemDrawing;

// A placed scenery object: an entry of the layout's scenery type table put
// down at a position and angle. The items of one cell are chained through
// their next pointer, and an item owns the items chained after it.
//
// The three further values p1, p2, p3 are 1 for an ordinary item; a water
// item keeps its length and width in p1 and p2; a two-point item keeps its
// second point and the ground height there.
class cSceneryItem
{
public:
    // A tree-type item; the cell turns it into a tree record.
    static constexpr std::uint8_t TreeFlag = 0x02;
    // A water surface of p1 x p2, its height set by hand.
    static constexpr std::uint8_t WaterFlag = 0x08;
    // One end of a two-point item (a fence or wall drawn between two points);
    // the item at the other end is its partner.
    static constexpr std::uint8_t PartnerEndFlag = 0x10;
    // The model is seen from farther than the ordinary scenery range; the
    // item stands in the document's far-drawing list.
    static constexpr std::uint8_t OwnVisibilityFlag = 0x20;
    // The type of the partner item at a two-point item's second point.
    static constexpr std::uint16_t PartnerEndType = 255;
    // Fence kind 7, telegraph wires, join up with the wires around them.
    static constexpr std::uint16_t TelegraphWires = 7;

    // An item of no document, as loading makes it: no model is looked up.
    explicit cSceneryItem(std::uint16_t type = 0);
    // The model of the type is looked up at once; a model named exactly
    // "water" makes a water item of 200 x 200 at angle 0.
    cSceneryItem(cTrackDoc* document, std::uint16_t type);
    // The other item's record and document, and nothing chained to it.
    explicit cSceneryItem(const cSceneryItem& other);
    // Leaves the far-drawing list, frees the rest of the chain, deletes the
    // partner of a two-point item and lets go of the lever frames standing
    // in it (they stay at the item's position).
    ~cSceneryItem();
    cSceneryItem& operator=(const cSceneryItem&) = delete;

    // The chain that starts with this item: each item record, then 1 when
    // another item follows or 0 after the last. Loading reads into this item
    // and appends the items that follow; a damaged chain raises ArchiveError
    // and links no half-read item. Storing gives a merged item its type in
    // the layout's own table first.
    void Serialize(platform::Archive& archive, cTrackDoc* document = nullptr);
    // One item record: 16-bit type, flags (by the file's version), six
    // floats, angle. An item read while a layout is merged takes the negated
    // type (bit 15 set) until the types are merged.
    void SerializeItem(platform::Archive& archive);

    void GetXY(float& x, float& y) const;
    void GetPosition(float& x, float& y, float& z) const;
    float GetX() const { return position_[0]; }
    float GetY() const { return position_[1]; }
    float GetZ() const { return position_[2]; }
    // Also takes over a lever frame standing within 2 of (x, y) that has no
    // signal box yet.
    void SetPosition(float x, float y, float z);
    // Moves the item in plan; it changes to the chain of the cell it now
    // stands in when it leaves its 10 m cell. A two-point item's first point
    // snaps onto another's first point within 0.5, and its partner follows.
    void MoveTo(cTrackDoc& document, float x, float y);
    // The heights of this item and of the items chained after it: that of a
    // node standing within 2, else the ground's where there is ground, lowered
    // to the ground under the model's footprint. Water keeps its height.
    void UpdateChainHeights(cTrackDoc& document, LayoutView* view);
    // After placing or when the user asks: the height of a node standing
    // within 2, else the ground's where there is ground. A water item opens
    // the "Water" dialog instead.
    void UpdateHeight();
    // Radians, a compass bearing.
    float GetAngle() const { return angle_; }
    void SetAngle(float angle) { angle_ = angle; }
    float GetP1() const { return p_[0]; }
    float GetP2() const { return p_[1]; }
    float GetP3() const { return p_[2]; }
    void SetExtra(float p1, float p2, float p3) { p_ = {p1, p2, p3}; }

    std::uint16_t GetTypeId() const { return type_; }
    // Forgets the model found for the old type.
    void SetType(std::uint16_t type);
    // Makes a tree of that kind out of the item (a record of an older file).
    void SetAsTree(std::uint16_t kind);
    // A type of a merged layout's table, not yet merged into this layout's.
    bool IsForeignType() const { return static_cast<std::int16_t>(type_) < 0; }
    // The name of the item's type in the document's scenery type table, as
    // differential files and lookups by name use it; empty when the table
    // has no such type.
    std::string GetTypeName(cTrackDoc& document) const;
    // The name of the model of the item's type in that table, as the library
    // spells it; empty when the library has no such model, even where the
    // table names one.
    std::string GetTypeNameIn(const cSceneryTypeTable* table) const;
    // The model names of this item and the items chained after it, the last
    // first, one a line.
    std::string GetChainTypeNames(cTrackDoc& document) const;
    // Gives this item and every one chained after it whose type is foreign
    // the type of the same name in the document's own table.
    void RemapTypes(cTrackDoc& document);
    // With a table, the model is looked up again from the type first.
    cLibraryEntry* GetModel(const cSceneryTypeTable* table);
    // Forgets the models of this item and the items chained after it.
    void DropModels();
    // The model's own visibility distance, 0 without; one that has it sets the
    // item's own-visibility flag.
    float GetVisibility();
    // The model is a part of another ("hide" or "component"): it is hung on
    // a link rather than in a cell.
    bool IsComponentModel(const cSceneryTypeTable* table);

    std::uint8_t GetFlags() const { return flags_; }
    void SetFlags(std::uint8_t flags) { flags_ = flags; }
    bool IsTree() const { return (flags_ & TreeFlag) != 0; }
    bool IsWater() const { return (flags_ & WaterFlag) != 0; }
    bool HasPartnerEnd() const { return (flags_ & PartnerEndFlag) != 0; }
    cTrackDoc* GetDocument() const { return document_; }
    void SetDocument(cTrackDoc* document) { document_ = document; }

    // Water: length p1, width p2 and elevation z, as the "Water" dialog edits
    // them.
    void SetWater(float length, float width, float elevation);
    // Shows the "Water" dialog on this item's values; OK takes them back and
    // the surface is made anew. Whether OK was pressed.
    bool EditWater();

    // Two-point items: turns the item into the first point of a fence of that
    // kind whose second point is (x2, y2), and puts the partner item there.
    void MakeTwoPoint(std::uint16_t kind, float x2, float y2);
    // Telegraph wires: whether each end has no other wires ending within 0.5.
    void ComputeEndJoins();
    bool IsFirstEndFree() const { return firstEndFree_ != 0; }
    bool IsSecondEndFree() const { return secondEndFree_ != 0; }

    // The lever frames standing in the item (a signal box), newest first.
    void AttachLeverFrame(cFeature* frame);
    cFeature* GetFirstAttachedFeature() const { return attachedFrames_; }
    // Takes the feature out of the attached frames, and deletes it when asked.
    void DetachFeature(cFeature* feature, bool destroy);

    // What the renderer keeps of the item, made on first use; a copy of the
    // item starts without.
    SceneryItemDrawing& GetDrawing();

    cSceneryItem* GetNext() const { return next_; }
    // Replaces the next pointer without freeing what it pointed to.
    void SetNext(cSceneryItem* item) { next_ = item; }
    // Inserts `item` (and nothing chained behind it) right after this item.
    void LinkAfter(cSceneryItem* item);

private:
    void ReadFlags(platform::Archive& archive);
    // The other end of a two-point item, found in the cell of this item's
    // second point; none when it is gone.
    cSceneryItem* FindPartner() const;
    void DeletePartner();
    void ReleaseLeverFrames();
    void CaptureLeverFrame();
    // Whether another telegraph wire has an end less than 0.5 from (x, y).
    bool IsWireEndAt(float x, float y) const;
    float GroundHeight(float x, float y, float fallback) const;

    std::uint16_t type_ = 0;
    std::uint8_t flags_ = 0;
    std::array<float, 3> position_{};
    std::array<float, 3> p_{1.0f, 1.0f, 1.0f};
    float angle_ = 0.0f;
    cSceneryItem* next_ = nullptr;
    cTrackDoc* document_ = nullptr;
    cLibraryEntry* model_ = nullptr;
    cFeature* attachedFrames_ = nullptr;
    std::uint8_t firstEndFree_ = 0;
    std::uint8_t secondEndFree_ = 0;
    std::unique_ptr<SceneryItemDrawing> drawing_;
};
