#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <memory>
#include <string>

// What the reflect's page shows and edits.
struct ReflectPage
{
    std::string label;
    std::int32_t updn = 1;
    bool remove = false;
};

// Sends every train of its direction back the way it came, on the spot,
// whether it arrives or stays on the node; every train that meets it learns
// the label as its location. It has no route filter.
class cReflect : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // The label becomes the name of the place nearest to (x, y), if any.
    cReflect(cTrackDoc* document, float x, float y);
    cReflect(cTrackDoc* document, ReadingRecord);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }

    // An empty label becomes the name of the place nearest to the reflect
    // first, as the page shows it.
    ReflectPage OpenPage();
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const ReflectPage& page, bool ok);

private:
    // The reflect takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
};
