#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the divider's page shows and edits.
struct DividerPage
{
    FilterPageFields filter;
    std::string label;
    std::int32_t uncoupleAt = 1;
    std::string frontRoute;
    std::string rearRoute;
    std::int32_t frontReverse = 0;
    std::int32_t rearReverse = 0;
    std::int32_t doorLeft = 0;
    std::int32_t doorRight = 0;
};

// Divides the trains that the route filter lets through into two trains at
// a stand. The detached rear part waits and then runs on; each part may get
// a route of its own from a pattern ("*" keeps the train's route from that
// character on, "#" stands for the last two digits of a running number) and
// may be turned round. Trains ahead see the divider as a speed target of 0.
class cDivider : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Takes the name of the nearest place as its label.
    cDivider(cTrackDoc* document, float x, float y);
    cDivider(cTrackDoc* document, ReadingRecord);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // A target of 0 at the divider.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    // The routes the patterns give the part that stays and the detached part
    // of `train`, the vehicle that reached the divider. An empty route leaves
    // that part's route as it is.
    std::string FrontRouteFor(CTrain& train) const;
    std::string RearRouteFor(CTrain& train) const;

    // Opening the page names an unnamed divider after the place nearest to
    // it, whether or not the page is then confirmed.
    DividerPage OpenPage();
    // Takes the page's values when it was closed with OK; answers whether
    // the feature is to be removed.
    int ClosePage(const DividerPage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    // Negative: counted from the rear.
    std::int32_t GetUncoupleAt() const { return uncoupleAt_; }
    void SetUncoupleAt(std::int32_t vehicles) { uncoupleAt_ = vehicles; }
    const std::string& GetFrontRoute() const { return frontRoute_; }
    void SetFrontRoute(const std::string& pattern) { frontRoute_ = pattern; }
    const std::string& GetRearRoute() const { return rearRoute_; }
    void SetRearRoute(const std::string& pattern) { rearRoute_ = pattern; }
    bool GetFrontReverse() const { return frontReverse_ != 0; }
    bool GetRearReverse() const { return rearReverse_ != 0; }
    void SetReverse(bool front, bool rear);

private:
    // The divider takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::int32_t uncoupleAt_ = 1;
    std::string rearRoute_;
    std::string frontRoute_;
    std::int32_t frontReverse_ = 0;
    std::int32_t rearReverse_ = 0;
};
