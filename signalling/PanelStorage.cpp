#include "signalling/Panel.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"

namespace
{

// Element kinds of the panel record.
enum ElementKind : std::uint8_t
{
    TrackSection = 1,
    SignalElement = 2,
    ReverseMarker = 3,
    TextLabel = 4,
    Platform = 5,
    TrackRun = 6,
};

void SkipPosition(platform::Archive& archive)
{
    float x = 0.0f;
    float y = 0.0f;
    archive >> x >> y;
}

// Reads one element record. The elements bind to the nodes, links and
// signals at their stored positions, which needs the signalling panel
// proper; until then they are passed over.
void SkipElement(platform::Archive& archive)
{
    std::uint8_t kind = 0;
    std::int32_t rectangle[4] = {};
    archive >> kind >> rectangle[0] >> rectangle[1] >> rectangle[2] >> rectangle[3];
    const int version = LayoutFileVersion;
    switch (kind)
    {
    case TrackSection:
    {
        SkipPosition(archive);
        SkipPosition(archive);
        std::uint8_t merged = 0;
        archive >> merged;
        for (int pair = 0; pair < merged; ++pair)
        {
            SkipPosition(archive);
            SkipPosition(archive);
        }
        if (version >= LayoutVersion::PanelDescriptors)
        {
            std::int16_t describerX = 0;
            std::int16_t describerY = 0;
            archive >> describerX >> describerY;
        }
        break;
    }
    case SignalElement:
    {
        SkipPosition(archive);
        if (version >= LayoutVersion::PanelSignalFringe)
        {
            std::int32_t fringe = 0;
            archive >> fringe;
        }
        break;
    }
    case ReverseMarker:
        if (version >= LayoutVersion::PanelReverseMarkers)
        {
            SkipPosition(archive);
        }
        break;
    case TextLabel:
    {
        std::string text;
        archive >> text;
        break;
    }
    case Platform:
        break;
    case TrackRun:
        for (;;)
        {
            float startX = 0.0f;
            archive >> startX;
            if (startX < 0.0f)
            {
                break;
            }
            float startY = 0.0f;
            archive >> startY;
            SkipPosition(archive);
        }
        break;
    default:
        // Nothing tells how long a record of another kind is.
        throw platform::ArchiveError(platform::Format("Panel: unknown element kind %u", kind));
    }
}

} // namespace

void cPanel::LoadScript(const std::string& text)
{
    scriptText_ = text;
    script_.reset();
    if (text.empty())
    {
        return;
    }
    script_ = document_->MakeScript(name_);
    script_->Load(text);
}

void cPanel::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << name_ << orientation_ << overlayBitmap_ << originX_ << originY_ << scriptText_;
        if (!scriptText_.empty())
        {
            if (script_)
            {
                script_->SerializeVariables(archive);
            }
            else
            {
                archive << std::uint8_t{0};
            }
        }
        archive << std::int32_t{0};
        return;
    }

    const int version = LayoutFileVersion;
    archive >> name_ >> orientation_;
    if (version >= LayoutVersion::PanelOverlayBitmap)
    {
        archive >> overlayBitmap_;
    }
    archive >> originX_ >> originY_;
    if (version >= LayoutVersion::PanelScript)
    {
        std::string text;
        archive >> text;
        LoadScript(text);
        if (script_)
        {
            script_->SerializeVariables(archive);
        }
    }
    std::int32_t elements = 0;
    archive >> elements;
    for (std::int32_t element = 0; element < elements; ++element)
    {
        SkipElement(archive);
    }
    if (elements > 0 && document_ != nullptr)
    {
        document_->GetUnkeptData().panelElements = true;
    }
}
