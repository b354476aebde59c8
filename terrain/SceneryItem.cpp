/*
 * Holds placed scenery items, linked in chains, and keeps them in step with their document: type
 * tables, render list, tree blocks and lever frames. A type number is looked up in the document's
 * table and the model found is cached until the type or the models change. While another layout is
 * merged, loaded numbers are negated to mark them as belonging to the other table, and RemapTypes
 * turns them into this layout's own numbers by way of their names. An item owns those after it in
 * the chain, but not the lever frames that stand in it.
 */
#include "terrain/SceneryItem.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "common/DeleteChain.h"
#include "library/LibraryEntry.h"
#include "platform/core/Archive.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItemDrawing.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/WaterEditor.h"

#include <cmath>
#include <memory>

namespace
{

// A water item's size when it is first placed.
constexpr float NewWaterSize = 200.0f;
// A lever frame this near a new item is taken to stand in it.
constexpr float LeverFrameCaptureDistance = 2.0f;
// The model file's "visibility".
constexpr std::uint8_t VisibilityParameter = 127;
// An older file's tree item of type 1 stands for this kind.
constexpr std::uint16_t OldGenericTreeKind = 14;

float ItemDistance(float x1, float y1, float x2, float y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

cSceneryItem::cSceneryItem(std::uint16_t type) : type_(type) {}

// The model is looked up at once, because water is recognised by its model's name and needs its
// flag, size and angle from the start. Without a document or table the item stays without a model
// and is not treated as water.
cSceneryItem::cSceneryItem(cTrackDoc* document, std::uint16_t type) : type_(type), document_(document)
{
    const cSceneryTypeTable* table = document ? document->GetSceneryTypeTable() : nullptr;
    if (table)
        model_ = table->GetModel(type);
    if (model_ && model_->GetName() == "water")
    {
        flags_ |= WaterFlag;
        p_[0] = NewWaterSize;
        p_[1] = NewWaterSize;
        angle_ = 0.0f;
    }
}

// The chain link, the drawing and the attached lever frames are left out on purpose: the original
// owns or lists them, and a second owner would free them twice. The copy therefore stands alone.
cSceneryItem::cSceneryItem(const cSceneryItem& other)
    : type_(other.type_), flags_(other.flags_), position_(other.position_), p_(other.p_), angle_(other.angle_),
      document_(other.document_), model_(other.model_)
{
}

cSceneryItem::~cSceneryItem()
{
    // The document lists items by pointer, so this one has to leave the render list before it is
    // gone. The rest of the chain is deleted with it; an item that should survive must be unlinked
    // beforehand.
    if (document_)
        document_->RemoveSceneryFromRenderList(this);
    DeleteChain(next_, &cSceneryItem::next_);
    // While the whole layout goes, every item goes by its chain and no frame
    // is left to keep.
    if (document_ && !BulkDeleteFlag)
    {
        DeletePartner();
        ReleaseLeverFrames();
    }
}

void cSceneryItem::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        // This needs to come before any item is written, so that merged types go into the file
        // under this layout's own numbers.
        if (document)
            RemapTypes(*document);
        for (cSceneryItem* item = this; item != nullptr; item = item->next_)
        {
            // A merged type with no table left to name it would name some
            // other model of this layout: it is stored as no type.
            if (item->IsForeignType())
                item->type_ = 0;
            item->SerializeItem(archive);
            // Each item is followed by a byte that says whether another comes. Three items are
            // stored as item, 1, item, 1, item, 0, and reading stops at the 0.
            archive << static_cast<std::uint8_t>(item->next_ != nullptr ? 1 : 0);
        }
        return;
    }
    document_ = document;
    SerializeItem(archive);
    cSceneryItem* last = this;
    for (;;)
    {
        std::uint8_t follows = 0;
        archive >> follows;
        if (follows == 0)
            break;
        // Linked only once read whole; a failure frees it here.
        auto item = std::make_unique<cSceneryItem>();
        item->document_ = document;
        item->SerializeItem(archive);
        last->next_ = item.release();
        last = last->next_;
    }
    // A second pass, run once the whole chain has been read: a read that fails halfway puts
    // nothing on the render list. Water and items with their own visibility are the ones entered
    // there.
    for (cSceneryItem* item = this; item != nullptr; item = item->next_)
    {
        if (item->HasPartnerEnd())
            item->ComputeEndJoins();
        if (document && (item->flags_ & (OwnVisibilityFlag | WaterFlag)) != 0)
            document->AddSceneryToRenderList(item);
    }
}

void cSceneryItem::SerializeItem(platform::Archive& archive)
{
    // The order of the fields is the file format, so the two branches must stay in step. Storing
    // writes the flags byte in its newest form; reading goes through ReadFlags for the older ones.
    if (archive.IsStoring())
    {
        archive << type_ << flags_;
        for (float value : position_)
            archive << value;
        for (float value : p_)
            archive << value;
        archive << angle_;
        return;
    }
    archive >> type_;
    // The type has to be read before this, as ReadFlags may replace it, and the tree test further
    // down relies on the flags set here.
    ReadFlags(archive);
    for (float& value : position_)
        archive >> value;
    for (float& value : p_)
        archive >> value;
    archive >> angle_;
    // A cached model would belong to the type held before the read.
    model_ = nullptr;
    // Negation marks a number of the merged layout's table: 7 becomes -7, held as 65529, and
    // RemapTypes negates it back to 7 for the lookup. A tree keeps its number, which is a kind and
    // not a table entry.
    if (MergingLayout && !IsTree() && !HasPartnerEnd())
        type_ = static_cast<std::uint16_t>(-static_cast<std::int16_t>(type_));
}

// The newest format is tested first. The forms differ in size, one byte or a 32-bit integer, so a
// wrong choice would shift everything read after it. Files older than all three hold nothing here,
// and the flags stay 0.
void cSceneryItem::ReadFlags(platform::Archive& archive)
{
    flags_ = 0;
    if (LayoutFileVersion >= LayoutVersion::SceneryFlagsByte)
    {
        archive >> flags_;
    }
    else if (LayoutFileVersion >= LayoutVersion::SceneryTreeBit)
    {
        std::uint8_t tree = 0;
        archive >> tree;
        // Only the lowest bit counts in this form; the others are dropped.
        flags_ = (tree & 1) != 0 ? TreeFlag : 0;
    }
    else if (LayoutFileVersion >= LayoutVersion::SceneryTreeInt)
    {
        std::int32_t tree = 0;
        archive >> tree;
        flags_ = tree != 0 ? TreeFlag : 0;
        if (IsTree() && type_ == 1)
            type_ = OldGenericTreeKind;
    }
}

void cSceneryItem::GetXY(float& x, float& y) const
{
    x = position_[0];
    y = position_[1];
}

void cSceneryItem::GetPosition(float& x, float& y, float& z) const
{
    x = position_[0];
    y = position_[1];
    z = position_[2];
}

void cSceneryItem::SetPosition(float x, float y, float z)
{
    // The position must be stored first, since CaptureLeverFrame measures from it.
    position_ = {x, y, z};
    CaptureLeverFrame();
    if (document_ && IsTree())
        document_->InvalidateTreeBlock(x, y);
}

// Forgetting the model makes the next GetModel with a table look up the new type, instead of
// answering the old one.
void cSceneryItem::SetType(std::uint16_t type)
{
    type_ = type;
    model_ = nullptr;
}

// From here on type_ holds a tree kind, no longer a number in the scenery type table.
void cSceneryItem::SetAsTree(std::uint16_t kind)
{
    flags_ |= TreeFlag;
    type_ = kind;
    angle_ = 0.0f;
}

std::string cSceneryItem::GetTypeName(cTrackDoc& document) const
{
    std::string name;
    if (const cSceneryTypeTable* table = document.GetSceneryTypeTable())
        table->GetName(name, type_);
    return name;
}

std::string cSceneryItem::GetTypeNameIn(const cSceneryTypeTable* table) const
{
    const cLibraryEntry* model = table ? table->GetModel(type_) : nullptr;
    return model ? model->GetName() : std::string();
}

std::string cSceneryItem::GetChainTypeNames(cTrackDoc& document) const
{
    std::string names;
    // Later items go in front, so a chain A, B, C gives C, B, A on separate lines. The item called
    // on adds no line break, which leaves none at the end.
    for (const cSceneryItem* item = this; item != nullptr; item = item->next_)
        names = item == this ? item->GetTypeName(document) : item->GetTypeName(document) + "\n" + names;
    return names;
}

// Without both tables nothing changes. Otherwise a marked type is named by the merged table and
// then found in, or added to, this layout's table: -7 may become 3 if that name is entry 3 here.
void cSceneryItem::RemapTypes(cTrackDoc& document)
{
    cSceneryTypeTable* own = document.GetSceneryTypeTable();
    const cSceneryTypeTable* merged = document.GetMergeSceneryTypeTable();
    if (!own || !merged)
        return;
    for (cSceneryItem* item = this; item != nullptr; item = item->next_)
    {
        if (!item->IsForeignType())
            continue;
        std::string name;
        merged->GetName(name, -static_cast<std::int16_t>(item->type_));
        item->SetType(static_cast<std::uint16_t>(own->FindOrAdd(name)));
    }
}

cLibraryEntry* cSceneryItem::GetModel(const cSceneryTypeTable* table)
{
    // Given a table, the lookup is repeated on every call and the cache replaced, even by null;
    // without one the cached model is the answer.
    if (table)
        model_ = table->GetModel(type_);
    return model_;
}

// Clears the cached pointers along the chain from this item on, so none is used after the models
// they refer to have been replaced.
void cSceneryItem::DropModels()
{
    for (cSceneryItem* item = this; item != nullptr; item = item->next_)
        item->model_ = nullptr;
}

float cSceneryItem::GetVisibility()
{
    if (!model_ && document_)
        GetModel(document_->GetSceneryTypeTable());
    const float visibility = model_ ? model_->GetParam(VisibilityParameter, 0.0f) : 0.0f;
    // Asking has a side effect: the first nonzero answer puts the item on the render list. The
    // flag keeps later calls from adding it again, and as it is stored with the item, Serialize
    // can restore the entry without asking the model.
    if (visibility != 0.0f && (flags_ & OwnVisibilityFlag) == 0)
    {
        flags_ |= OwnVisibilityFlag;
        if (document_)
            document_->AddSceneryToRenderList(this);
    }
    return visibility;
}

bool cSceneryItem::IsComponentModel(const cSceneryTypeTable* table)
{
    const cLibraryEntry* model = GetModel(table);
    return model && model->hidden != 0;
}

void cSceneryItem::SetWater(float length, float width, float elevation)
{
    p_[0] = length;
    p_[1] = width;
    position_[2] = elevation;
    // The surface is made anew for the new size.
    if (drawing_)
        drawing_->water.reset();
}

bool cSceneryItem::EditWater()
{
    WaterValues values{p_[0], p_[1], position_[2]};
    // If the editor answers false, the item and its surface stay untouched.
    if (!RunWaterEditor(values))
        return false;
    SetWater(values.length, values.width, values.elevation);
    return true;
}

void cSceneryItem::AttachLeverFrame(cFeature* frame)
{
    // The frame's own link carries the list, so a frame must not be in another list through that
    // link when it is attached: its old successor would be lost.
    frame->SetNext(attachedFrames_);
    attachedFrames_ = frame;
    if (document_)
        document_->SetModifiedFlag();
}

void cSceneryItem::DetachFeature(cFeature* feature, bool destroy)
{
    // The successor is taken over before the feature's link is cleared below; the other way round,
    // the frames behind it would drop off the list.
    if (attachedFrames_ == feature)
        attachedFrames_ = feature->GetNext();
    else if (attachedFrames_)
        attachedFrames_->RemoveFromChain(feature);
    feature->SetNext(nullptr);
    if (destroy)
        delete feature;
    if (document_)
        document_->SetModifiedFlag();
}

void cSceneryItem::CaptureLeverFrame()
{
    if (!document_)
        return;
    for (cFeature* feature : document_->GetActiveFeatureList())
    {
        auto* frame = dynamic_cast<cLeverFrame*>(feature);
        // A frame that already has a signal box is left to it, even when this item is nearer.
        if (!frame || frame->GetSignalBox())
            continue;
        float x = 0.0f;
        float y = 0.0f;
        frame->GetPosition(x, y);
        // Measured in plan, without height. For an item at (100, 100) a frame at (101, 101) is
        // about 1.41 away and is moved onto the item; one exactly 2 away is not.
        if (ItemDistance(x, y, position_[0], position_[1]) < LeverFrameCaptureDistance)
        {
            frame->SetPosition(position_[0], position_[1]);
            frame->SetSignalBox(this);
        }
    }
}

// Two passes: the first unlinks the attached frames without deleting them, the second finds the
// frames in the document that name this item as their signal box. Those are left at the item's
// position with the reference cleared, so none points to a deleted item. The document must be set.
void cSceneryItem::ReleaseLeverFrames()
{
    while (attachedFrames_)
    {
        cFeature* frame = attachedFrames_;
        attachedFrames_ = frame->GetNext();
        frame->SetNext(nullptr);
    }
    for (cFeature* feature : document_->GetActiveFeatureList())
    {
        auto* frame = dynamic_cast<cLeverFrame*>(feature);
        if (frame && frame->GetSignalBox() == this)
        {
            frame->SetPosition(position_[0], position_[1]);
            frame->SetSignalBox(nullptr);
        }
    }
}

SceneryItemDrawing& cSceneryItem::GetDrawing()
{
    // Made on first request, so an item that is not drawn carries no drawing data; other methods
    // have to test drawing_ before using it.
    if (!drawing_)
        drawing_ = std::make_unique<SceneryItemDrawing>();
    return *drawing_;
}

// Puts the item between this one and its successor: A, C becomes A, B, C. The item's own link is
// overwritten, so it should come alone, and from now on it is deleted together with the chain.
void cSceneryItem::LinkAfter(cSceneryItem* item)
{
    item->next_ = next_;
    next_ = item;
}
