#pragma once

#include "features/Feature.h"
#include "features/RouteFilterFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the increment's page shows and edits: one of the three counter
// choices is on.
struct IncrementPage
{
    RouteFilterFields filter;
    std::string label;
    bool increment = true;
    bool decrement = false;
    bool reset = false;
    bool remove = false;
};

// Changes the number at the end of a passing train's route: adds one,
// subtracts one (never below 0) or drops it; the train then asks the signal
// ahead again for its route. Trains it does not renumber only learn the
// label as their location. Its direction is never stored and stays 1.
class cIncrement : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cIncrement(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // 1 when the train was given its route again.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    void SetCounter(bool increment, bool decrement, bool reset);

    // The route a train of direction `upDown` carries past the increment:
    // answers whether the filter takes the train, and then renumbers `route`
    // when the filter also lets its part before the number through. Route
    // setting asks it ahead of the train; the train's own arrival gives the
    // same answer.
    bool RewriteRoute(std::string& route, int upDown, CTrain* train);

    IncrementPage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const IncrementPage& page, bool ok);

private:
    std::int32_t decrement_ = 0;
    std::int32_t increment_ = 1;
    std::int32_t reset_ = 0;
};
