/*
 * Turns the document's clock and daylight hours into sunlight, clear colour, fog and sky.
 * UpdateDaylight sets sun and fog together, while UpdateSky runs on its own. Each reads the clock
 * and hours afresh from the document, so none relies on another having run first.
 */
#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "render/Daylight.h"
#include "render/Device.h"

namespace
{

// Linear fog from 1000 m to 5000 m when "DirectX Fog" is on.
constexpr int ViewFogDensity = 10;

ClockTime DocumentClock(const cTrackDoc& document)
{
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document.GetClockHMS(hour, minute, second);
    return {hour, minute, second};
}

} // namespace

void CTrackView::UpdateDaylight(int)
{
    SetSunByTime();
    SetFogColourByTime();
}

void CTrackView::SetSunByTime()
{
    if (!device_ || document_ == nullptr)
        return;
    int start = 0;
    int end = 0;
    document_->GetDaylightHours(start, end);
    const SunSetting sun =
        SunByTime(DocumentClock(*document_), start, end, options_.variableLighting != 0,
                  lightingTest_ ? &*lightingTest_ : nullptr);
    device_->SetSunLight(sun.brightness, sun.dayAngle, sun.height, sun.ambient, 0);
    device_->SetClearColour(sun.skyColour);
}

void CTrackView::SetFogColourByTime()
{
    // No device is needed yet: the colour is kept in options_, and the device is given it only if
    // there is one.
    if (document_ == nullptr)
        return;
    int start = 0;
    int end = 0;
    document_->GetDaylightHours(start, end);
    // Kept with fog off too: the fog takes it up when switched on.
    options_.fogColour = FogColourByTime(DocumentClock(*document_), start, end);
    if (device_)
        device_->SetFog(options_.fogOn != 0 ? ViewFogDensity : 0, options_.fogColour);
}

void CTrackView::UpdateSky()
{
    if (!device_ || document_ == nullptr)
        return;
    int start = 0;
    int end = 0;
    document_->GetDaylightHours(start, end);
    const ClockTime clock = DocumentClock(*document_);
    // The time goes in as minutes since midnight, so 14:30 is 870 and the seconds are dropped. The
    // texture path and the worker stop are passed as callables, so neither happens unless Update
    // calls them.
    sky_.Update(
        *device_, [this] { return SkyTexturePath(document_->GetSkyTextureName()); }, [this] { StopWorker(); },
        clock.hour * 60 + clock.minute, start, end);
}
