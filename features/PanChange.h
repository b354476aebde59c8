#pragma once

#include "features/Feature.h"
#include "features/RouteFilterFields.h"

#include <cstdint>
#include <memory>

// What the pantograph change's page shows and edits.
struct PanChangePage
{
    RouteFilterFields filter;
    std::int32_t updn = 1;
    bool raise = true;
    bool remove = false;
};

// Raises or lowers the pantographs of every vehicle of a passing train that
// the route filter lets through.
class cPanChange : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cPanChange(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    bool RaisesPantographs() const { return state_ != 0; }
    void SetRaisesPantographs(bool raise) { state_ = raise ? 1 : 0; }

    PanChangePage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const PanChangePage& page, bool ok);

private:
    // 1 up, 0 down.
    std::int32_t state_ = 1;
};
