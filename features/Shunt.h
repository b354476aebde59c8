#pragma once

#include "features/Feature.h"
#include "features/FilterPageFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the shunt feature's page shows and edits.
struct ShuntPage
{
    FilterPageFields filter;
    std::int32_t propelAfterCouple = 0;
    std::int32_t spare = 1;
};

// Puts the trains that the route filter lets through into shunting mode as
// they arrive, optionally propelling once they have coupled.
class cShunt : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cShunt(cTrackDoc* document);
    static std::unique_ptr<cFeature> CreateForRecord(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    ShuntPage OpenPage() const;
    // Takes the page's values when it was closed with OK; answers whether
    // the feature is to be removed.
    int ClosePage(const ShuntPage& page, bool ok);

    std::int32_t GetPropelAfterCouple() const { return propelAfterCouple_; }
    void SetPropelAfterCouple(std::int32_t on) { propelAfterCouple_ = on; }

private:
    // Kept in the layout and on the page, and used for nothing else.
    std::int32_t spare_ = 1;
    std::int32_t propelAfterCouple_ = 0;
};
