#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the combiner's page shows and edits.
struct CombinerPage
{
    FilterPageFields filter;
    std::string label;
    std::string newRoute;
    std::int32_t reverse = 0;
    std::int32_t doorLeft = 0;
    std::int32_t doorRight = 0;
};

// Stables the trains that the route filter lets through so that the next
// train can couple onto them: the train stops, is marked as combining, may
// get a new route for the joined train ("*" keeps the train's route from
// that character on, "#" stands for the last two digits of its number) and
// learns whether the joined train turns round after coupling. Trains ahead
// see it as a speed target of 0.
class cCombiner : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Takes the name of the nearest place as its label.
    cCombiner(cTrackDoc* document, float x, float y);
    cCombiner(cTrackDoc* document, ReadingRecord);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // A target of 0 at the combiner.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    // Opening the page names an unnamed combiner after the place nearest to
    // it, whether or not the page is then confirmed.
    CombinerPage OpenPage();
    // Takes the page's values when it was closed with OK; answers whether
    // the feature is to be removed.
    int ClosePage(const CombinerPage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    const std::string& GetNewRoute() const { return newRoute_; }
    void SetNewRoute(const std::string& pattern) { newRoute_ = pattern; }
    // The page's "Reverse" box, which leaves the joined train facing as the
    // arriving one came; the train's reverse-after-coupling flag is its
    // opposite.
    bool GetReverse() const { return reverse_ != 0; }
    void SetReverse(bool on) { reverse_ = on ? 1 : 0; }

private:
    // The combiner takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::string newRoute_;
    std::int32_t reverse_ = 0;
};
