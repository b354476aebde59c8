#pragma once

#include "features/Feature.h"
#include "features/RouteFilterFields.h"

#include <cstdint>
#include <memory>
#include <string>

// What the stock change's page shows and edits.
struct StockChangePage
{
    RouteFilterFields filter;
    std::string changes;
    std::int32_t updn = 1;
    bool remove = false;
};

// Replaces the stock model of a passing train that the route filter lets
// through. Each change is "old>new": the old stock type a whole word, letter
// case ignored; the new one from the first character after ">" that is not
// a blank up to a ",", "." or line end. A new type marked "!" makes the
// vehicle run reversed, "^" forwards.
class cStockChange : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    explicit cStockChange(cTrackDoc* document);
    static std::unique_ptr<cFeature> Create(cTrackDoc* document);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Always answers 0.
    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

    const std::string& GetChanges() const { return changes_; }
    void SetChanges(const std::string& changes) { changes_ = changes; }

    StockChangePage OpenPage() const;
    // Takes the page's values when `ok`; answers whether the page asked for
    // the feature to be removed.
    bool ClosePage(const StockChangePage& page, bool ok);

private:
    // Kept only so that the record reads and writes as it always has.
    std::string spareText_;
    std::string changes_;
};
