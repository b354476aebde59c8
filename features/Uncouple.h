#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the uncoupler's page shows and edits.
struct UncouplePage
{
    FilterPageFields filter;
    std::string label;
    std::int32_t uncoupleAt = 1;
    std::int32_t rearContinues = 0;
    std::int32_t fromRear = 0;
    std::int32_t lowerPantograph = 0;
    std::int32_t raisePantograph = 0;
    std::int32_t doorLeft = 1;
    std::int32_t doorRight = 0;
};

// Divides the trains that the route filter lets through: the train stops
// and is split after a number of vehicles counted from the front or the
// rear, and the part left behind becomes a train of its own. The scripts
// hear of it first, and the doors and pantographs change as set. Trains
// ahead see it as a speed target of 0. Nobody splits a train driven from its
// cab: the driver is told to.
class cUncouple : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    // Takes the name of the nearest place as its label.
    cUncouple(cTrackDoc* document, float x, float y);
    cUncouple(cTrackDoc* document, ReadingRecord);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    // A target of 0 at the uncoupler.
    void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route) override;

    // Opening the page names an unnamed uncoupler after the place nearest to
    // it, whether or not the page is then confirmed.
    UncouplePage OpenPage();
    // Takes the page's values when it was closed with OK; answers whether
    // the feature is to be removed.
    int ClosePage(const UncouplePage& page, bool ok);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    std::int32_t GetUncoupleAt() const { return uncoupleAt_; }
    void SetUncoupleAt(std::int32_t vehicles) { uncoupleAt_ = vehicles; }
    bool GetRearContinues() const { return rearContinues_ != 0; }
    void SetRearContinues(bool on) { rearContinues_ = on ? 1 : 0; }
    bool GetFromRear() const { return fromRear_ != 0; }
    void SetFromRear(bool on) { fromRear_ = on ? 1 : 0; }

private:
    // The uncoupler takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    std::int32_t uncoupleAt_ = 1;
    // The part behind the split runs on as the train.
    std::int32_t rearContinues_ = 0;
    std::int32_t fromRear_ = 0;
};
