#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>

// What the sink's page shows and edits.
struct SinkPage
{
    std::int32_t updn = 1;
    // Set by the page's Remove button.
    int remove = 0;
};

// Where trains leave the running layout: every train that arrives at the
// node in the sink's direction is taken off the layout, whatever its route.
class cSink : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    cSink(cTrackDoc* document, float x, float y);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    // Opening the page names an unnamed sink after the place nearest to it,
    // whether or not the page is then confirmed.
    SinkPage OpenPage();
    // Takes the page's values when it was closed with OK; answers whether
    // the sink is to be removed.
    int ClosePage(const SinkPage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

private:
    // The sink takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
};
