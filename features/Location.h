#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <string>

// What the location marker's page shows and edits; the tag form has the
// title "Route Tag".
struct LocationPage
{
    bool tag = false;
    std::string label;
    std::int32_t updn = 1;
    bool remove = false;
};

// A location marker: a train that reaches it records the marker's label as
// where it is, and whether it runs in the marker's direction. In its tag form
// (a route tag) it records only the direction. Every train counts; there is
// no route filter.
class cLocation : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // The label becomes the name of the place nearest to (x, y), if any.
    cLocation(cTrackDoc* document, float x, float y, bool tag);
    cLocation(cTrackDoc* document, bool tag, ReadingRecord);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    // An empty label becomes the name of the place nearest to the marker
    // first, as the page shows it.
    LocationPage OpenPage();
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const LocationPage& page, bool ok);

private:
    // The marker takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
};
