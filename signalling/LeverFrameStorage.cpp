/*
 * Saves and loads a lever frame: its levers, block instruments, position, panel name and whether
 * it is the view's active frame. Signals and points are stored as a kind and a position and found
 * again on loading by looking for a node near that place, so the document's nodes must be there
 * before its frames are read. The reading order mirrors the writing order, with version tests for
 * fields that older layouts lack.
 */
#include "signalling/LeverFrame.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"

namespace
{

// The smallest lever and block records: three or four empty strings and a
// kind byte. A count the bytes left cannot hold belongs to a damaged file.
constexpr std::uint64_t SmallestLeverRecord = 4;
constexpr std::uint64_t SmallestBlockRecord = 4;

// Checks the count before anything is allocated for it. Dividing the bytes left, rather than
// multiplying the count, cannot overflow: with 100 bytes left and records of at least 4, a count
// of 26 is refused.
std::int32_t ReadRecordCount(platform::Archive& archive, std::uint64_t smallestRecord, const char* what)
{
    std::int32_t count = 0;
    archive >> count;
    if (count < 0 || static_cast<std::uint64_t>(count) > archive.BytesLeft() / smallestRecord)
        throw platform::ArchiveError(std::string("The lever frame's ") + what + " count is damaged.");
    return count;
}

} // namespace

void cLeverFrame::WriteLever(platform::Archive& archive, const cLever& lever) const
{
    archive << lever.name << lever.lockingNormalToReverse << lever.lockingReverseToNormal << lever.flags;
    // Starts from the place that found nothing at loading, so that a lever whose signal or points
    // are missing keeps its link through a save.
    float x = lever.unfoundX;
    float y = lever.unfoundY;
    std::uint8_t kind = lever.unfoundKind;
    // A lever that works both keeps only its signal in the record.
    if (lever.signal != nullptr)
    {
        kind = cLever::WorksSignal;
        lever.signal->GetPosition(x, y);
    }
    else if (lever.points != nullptr)
    {
        kind = cLever::WorksPoints;
        x = lever.points->GetX();
        y = lever.points->GetY();
    }
    archive << kind;
    // ReadLever stops after the kind byte for a lever that works nothing, so no coordinates may
    // follow one.
    if (kind != cLever::WorksNothing)
        archive << x << y;
}

void cLeverFrame::ReadLever(platform::Archive& archive, cLever& lever, int version)
{
    archive >> lever.name >> lever.lockingNormalToReverse >> lever.lockingReverseToNormal;
    if (version >= LayoutVersion::LeverFlags)
        archive >> lever.flags;
    std::uint8_t kind = 0;
    archive >> kind;
    if (kind != cLever::WorksSignal && kind != cLever::WorksPoints)
        return;
    float x = 0.0f;
    float y = 0.0f;
    archive >> x >> y;
    // The coordinates are read before this even when there is no document, which keeps the archive
    // in step for the next lever. A node counts as found within 2 units of the stored place.
    cNode* node = document_ != nullptr ? document_->FindNearestNode(x, y, 2.0f) : nullptr;
    if (kind == cLever::WorksPoints)
    {
        lever.points = node;
    }
    else
    {
        lever.signal = WorkableSignalAt(node);
        // Needs the not-block-post flag, which SerializeBody reads ahead of the levers.
        if (lever.signal != nullptr && IsNotBlockPost())
            lever.signal->SetFrameWorked(true);
    }
    // Keeps the kind and place for WriteLever when nothing workable stands there.
    if (!lever.WorksSomething())
    {
        lever.unfoundKind = kind;
        lever.unfoundX = x;
        lever.unfoundY = y;
    }
}

void cLeverFrame::ReadBlock(platform::Archive& archive, cBlockInstrument& block, int version)
{
    archive >> block.name >> block.from >> block.to >> block.spare;
    // The position has three histories: absent in the oldest layouts, then a 32-bit integer, then
    // a float. Reading the wrong width would shift every field after it. Fields a version lacks
    // keep the values of a new block.
    if (version >= LayoutVersion::BlockPosition && version < LayoutVersion::BlockPositionAsFloat)
    {
        std::int32_t position = 0;
        archive >> position;
        block.position = static_cast<float>(position);
    }
    else if (version >= LayoutVersion::BlockPositionAsFloat)
    {
        archive >> block.position;
    }
    if (version >= LayoutVersion::BlockUp)
        archive >> block.up;
    if (version >= LayoutVersion::BlockInstrumentFlag)
        archive >> block.instrument;
}

void cLeverFrame::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        // A frame with a signal box is saved at the box's present position, not at the one it was
        // loaded with.
        if (signalBox_)
            SetPosition(signalBox_->GetX(), signalBox_->GetY());
        float x = 0.0f;
        float y = 0.0f;
        GetPosition(x, y);
        archive << name_ << signalPrefix_ << static_cast<std::int32_t>(levers_.size()) << scriptFile_ << x << y
                << notBlockPost_;
        for (const cLever& lever : levers_)
            WriteLever(archive, lever);
        archive << static_cast<std::int32_t>(blocks_.size());
        for (const cBlockInstrument& block : blocks_)
            archive << block.name << block.from << block.to << block.spare << block.position << block.up
                    << block.instrument;
        LayoutView* view = View();
        const bool active = view != nullptr && view->GetActiveLeverFrame() == this;
        archive << GetPanelName() << static_cast<std::uint8_t>(active ? 1 : 0);
        return;
    }

    const int version = LayoutFileVersion;
    archive >> name_ >> signalPrefix_;
    // New levers replace those held, so nothing from before the load remains in fields an older
    // layout does not set. The records themselves come further on, after the frame's own fields.
    levers_.assign(static_cast<std::size_t>(ReadRecordCount(archive, SmallestLeverRecord, "lever")), cLever{});
    if (version >= LayoutVersion::LeverFrameScriptFile)
        archive >> scriptFile_;
    float x = 0.0f;
    float y = 0.0f;
    archive >> x >> y;
    SetPosition(x, y);
    AttachToSignalBoxHere();
    // Read and thrown away, only to move past the value older layouts hold here.
    if (version < LayoutVersion::LeverFrameSpareDropped)
    {
        float spare = 0.0f;
        archive >> spare;
    }
    if (version >= LayoutVersion::NotBlockPost)
        archive >> notBlockPost_;
    for (cLever& lever : levers_)
        ReadLever(archive, lever, version);
    // Layouts older than block instruments end up with none.
    blocks_.clear();
    if (version >= LayoutVersion::BlockInstruments)
    {
        blocks_.resize(static_cast<std::size_t>(ReadRecordCount(archive, SmallestBlockRecord, "block section")));
        for (cBlockInstrument& block : blocks_)
            ReadBlock(archive, block, version);
    }
    std::string panelName;
    archive >> panelName;
    SetPanelName(panelName);
    std::uint8_t active = 0;
    if (version >= LayoutVersion::ActiveLeverFrame)
        archive >> active;
    // Opened last, when levers, instruments and panel name have all been read.
    LayoutView* view = View();
    if (active != 0 && view != nullptr)
        view->OpenLeverFrame(this, 1);
}
