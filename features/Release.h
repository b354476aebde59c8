#pragma once

#include "features/Feature.h"
#include "features/RouteFilterFields.h"

#include <cstdint>
#include <memory>

// What the release's page shows and edits; the target is not among them.
struct ReleasePage
{
    RouteFilterFields filter;
    std::int32_t updn = 1;
    bool remove = false;
};

// Lets a signal elsewhere hold one train fewer: each passing train that the
// route filter lets through adds a release to the signal at the target
// position. The feature's position is that target, not its own node's, so
// moving the node leaves it where it is. A target without a signal is
// forgotten, and the release does nothing from then on.
class cRelease : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    cRelease(cTrackDoc* document, float targetX, float targetY);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void MoveTo(float x, float y) override;
    // A shift of the whole layout moves the target with the signal.
    void Transform(const LayoutTransform& transform) override;

    ReleasePage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const ReleasePage& page, bool ok);
};
