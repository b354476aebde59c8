#pragma once

#include "features/Feature.h"
#include "features/RouteFilterFields.h"

#include <cstdint>
#include <memory>

// What the drive-on-sight page shows and edits.
struct DriveOnSightPage
{
    RouteFilterFields filter;
    std::int32_t updn = 1;
    bool withStopsAndReverses = false;
    bool remove = false;
};

// Switches a passing train that the route filter lets through into driving
// on sight; the "with stops and reverses" option sets the mode bit that goes
// with it. Trains do not slow down for it.
class cDrvOSght : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cDrvOSght(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0: the train does not take the feature for one that
    // acted.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    bool GetWithStopsAndReverses() const { return withStopsAndReverses_ != 0; }
    void SetWithStopsAndReverses(bool on) { withStopsAndReverses_ = on ? 1 : 0; }
    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    DriveOnSightPage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const DriveOnSightPage& page, bool ok);

private:
    // The feature takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::int32_t withStopsAndReverses_ = 0;
};
