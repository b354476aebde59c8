#include "signalling/LeverFrame.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"

namespace
{

// Lever kinds: what the lever works, and so whether a position follows.
constexpr std::uint8_t WorksSignal = 's';
constexpr std::uint8_t WorksPoints = 'p';

// The levers bind to the signals and points at their stored positions,
// which needs the lever frame proper; until then they are passed over.
void SkipLever(platform::Archive& archive, int version)
{
    std::string name;
    std::string lockingNormalToReverse;
    std::string lockingReverseToNormal;
    archive >> name >> lockingNormalToReverse >> lockingReverseToNormal;
    if (version >= LayoutVersion::LeverFlags)
    {
        std::string flags;
        archive >> flags;
    }
    std::uint8_t kind = 0;
    archive >> kind;
    if (kind == WorksSignal || kind == WorksPoints)
    {
        float x = 0.0f;
        float y = 0.0f;
        archive >> x >> y;
    }
}

void SkipBlockInstrument(platform::Archive& archive, int version)
{
    std::string name;
    std::string from;
    std::string to;
    std::string spare;
    archive >> name >> from >> to >> spare;
    if (version >= LayoutVersion::BlockPosition && version < LayoutVersion::BlockPositionAsFloat)
    {
        std::int32_t position = 0;
        archive >> position;
    }
    else if (version >= LayoutVersion::BlockPositionAsFloat)
    {
        float position = 0.0f;
        archive >> position;
    }
    if (version >= LayoutVersion::BlockUp)
    {
        std::int32_t up = 0;
        archive >> up;
    }
    if (version >= LayoutVersion::BlockInstrumentFlag)
    {
        std::int32_t instrument = 0;
        archive >> instrument;
    }
}

} // namespace

void cLeverFrame::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
    {
        float x = 0.0f;
        float y = 0.0f;
        GetPosition(x, y);
        archive << name_ << signalPrefix_ << std::int32_t{0} << scriptFile_ << x << y << notBlockPost_;
        archive << std::int32_t{0} << panelName_ << std::uint8_t{0};
        return;
    }

    const int version = LayoutFileVersion;
    std::int32_t levers = 0;
    archive >> name_ >> signalPrefix_ >> levers;
    if (version >= LayoutVersion::LeverFrameScriptFile)
    {
        archive >> scriptFile_;
    }
    float x = 0.0f;
    float y = 0.0f;
    archive >> x >> y;
    SetPosition(x, y);
    if (version < LayoutVersion::LeverFrameSpareDropped)
    {
        float spare = 0.0f;
        archive >> spare;
    }
    if (version >= LayoutVersion::NotBlockPost)
    {
        archive >> notBlockPost_;
    }
    for (std::int32_t lever = 0; lever < levers; ++lever)
    {
        SkipLever(archive, version);
    }
    std::int32_t instruments = 0;
    if (version >= LayoutVersion::BlockInstruments)
    {
        archive >> instruments;
        for (std::int32_t instrument = 0; instrument < instruments; ++instrument)
        {
            SkipBlockInstrument(archive, version);
        }
    }
    if ((levers > 0 || instruments > 0) && GetDocument() != nullptr)
    {
        GetDocument()->GetUnkeptData().leverFrames = true;
    }
    archive >> panelName_;
    if (version >= LayoutVersion::ActiveLeverFrame)
    {
        std::uint8_t active = 0;
        archive >> active;
    }
}
