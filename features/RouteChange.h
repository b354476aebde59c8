#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>

// What the route change's page shows and edits.
struct RouteChangePage
{
    // One "old>new" change a line.
    std::string changes;
    bool timed = false;
    // "hh:mm".
    std::string start;
    std::string end;
    std::int32_t updn = 1;
    bool remove = false;
};

// Gives a passing train of its direction a new route, by a list of change
// lines held in the route list: "old>new", the old route a name compared
// exactly or a list of prefix items ("ExA*"), the new route whole or, with a
// "*", the old route with its leading characters up to the position of the
// "*" replaced. It may act only inside a daily time window. Route setting
// asks it what route a train will carry past it.
class cRouteChange : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cRouteChange(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // 1 for an arriving train of the feature's direction, whether or not a
    // line changed its route; 0 for every other.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    // Rewrites `route` by the first change line that applies to it, when the
    // feature acts now for that direction.
    void ApplyRouteChange(std::string& route, int upDown);

    // The window bounds belong to it; a window whose end lies before its
    // start runs over midnight.
    void SetTimeWindow(bool timed, int startHour, int startMinute, int endHour, int endMinute);

    RouteChangePage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const RouteChangePage& page, bool ok);

private:
    bool IsInsideTimeWindow() const;

    std::int32_t timed_ = 0;
    std::int32_t startHour_ = 0;
    std::int32_t endHour_ = 0;
    std::int32_t startMinute_ = 0;
    std::int32_t endMinute_ = 0;
};
