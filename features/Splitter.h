#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the splitter's page shows and edits.
struct SplitterPage
{
    FilterPageFields filter;
    std::string label;
    std::int32_t uncoupleAt = 1;
    std::string rearRoute;
    std::int32_t fromRear = 0;
};

// Divides the trains that the route filter lets through on the move: the
// detached part takes over the train's motion and runs on at once under a
// route of its own. When the view follows the train and the part left has
// nothing to move it, the view goes with the detached part.
class cSplitter : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Takes the name of the nearest place as its label.
    cSplitter(cTrackDoc* document, float x, float y);
    cSplitter(cTrackDoc* document, ReadingRecord);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    // Opening the page names an unnamed splitter after the place nearest to
    // it, whether or not the page is then confirmed.
    SplitterPage OpenPage();
    // Takes the page's values when it was closed with OK; answers whether
    // the feature is to be removed.
    int ClosePage(const SplitterPage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    std::int32_t GetUncoupleAt() const { return uncoupleAt_; }
    void SetUncoupleAt(std::int32_t vehicles) { uncoupleAt_ = vehicles; }
    const std::string& GetRearRoute() const { return rearRoute_; }
    void SetRearRoute(const std::string& route) { rearRoute_ = route; }
    bool GetFromRear() const { return fromRear_ != 0; }
    void SetFromRear(bool on) { fromRear_ = on ? 1 : 0; }

private:
    // After a split on the move, hands the view to the detached part when
    // the part left behind has neither power nor a cab.
    void FollowMovingPart(CTrain& remaining, CTrain& detached, LayoutView* view);

    // The splitter takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::int32_t uncoupleAt_ = 1;
    std::string rearRoute_;
    std::int32_t fromRear_ = 0;
};
