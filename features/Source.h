#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>

// What the source's page shows and edits.
struct SourcePage
{
    std::int32_t updn = 1;
    // One departure per line. A tab cannot be typed into the page's box, so
    // it may be written as a backslash and "t".
    std::string departures;
    std::uint8_t roadMode = 0;
    // Set by the page's Remove button.
    int remove = 0;
};

// Where trains enter the running layout. Each departure line names when it
// leaves (time tokens such as "07:30", "*:15" or "7:*"), its route and its
// consist of stock names, and may add options: a chance ("50%"), speeds
// ("45mph/60", "60/80kph") and a random delay ("+10"). At the start of each
// minute the due departures are built from the stock library and put on the
// track leaving the node in the source's direction. A departure that finds
// its exit occupied, or that asks for a delay, waits among the held
// departures, which start on the next half minute they are due with a free
// exit. In road mode the lines carry no times and every line is considered
// at every step, so that road vehicles come continuously.
class cSource : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Held departures beyond this many characters are dropped.
    static constexpr std::size_t HeldTextLimit = 256;

    // Stands in the document's active-feature list while it lives.
    cSource(cTrackDoc* document, float x, float y);
    ~cSource() override;
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // Starts the held departures that are due on the half minute, then, at
    // the start of a minute, the due lines of the departure list.
    void PeriodicUpdate(LayoutView* view) override;

    // Starts, holds or drops one departure line (or held line) for the
    // clock's time.
    void StartDeparture(const std::string& line, bool held);
    // Builds the consist and puts it on the track at the node; speeds in
    // metres per second, 0 for none.
    void CreateSourceTrain(const std::string& consist, float startSpeed, float maxSpeed,
                           const std::string& route);

    SourcePage OpenPage() const;
    // Takes the page's values when it was closed with OK; answers whether
    // the source is to be removed.
    int ClosePage(const SourcePage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    const std::string& GetDepartures() const { return departures_; }
    void SetDepartures(const std::string& text) { departures_ = text; }
    // One line a departure: "*:*" or "*:" and a minute, then tab-separated
    // route, consist and speeds ("20/30kph").
    const std::string& GetHeldDepartures() const { return held_; }
    std::uint8_t GetRoadMode() const { return roadMode_; }
    void SetRoadMode(std::uint8_t on) { roadMode_ = on; }

private:
    // No node, or no link at the source's end of it, counts as free.
    bool IsExitFree();

    // The source is stepped through the active-feature list, which it joins
    // itself; it keeps its document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::string departures_;
    std::string held_;
    std::uint8_t roadMode_ = 0;
};
