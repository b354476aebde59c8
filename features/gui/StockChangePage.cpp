/*
 * Edits the stock changes made at a node, with the route filter and direction, in a record held by
 * the page.
 */
#include "features/StockChange.h"
#include "features/gui/KindPages.h"

namespace
{

// "Stock Change".
class dFeatureStockChange final : public dFeaturePageBase
{
public:
    enum
    {
        IdChanges = 1022,
        IdChange = 1023,
    };

    dFeatureStockChange(wxWindow* parent, const FeaturePagePlace& place, StockChangePage record)
        : dFeaturePageBase(parent, "Stock Change", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddMultiLineText(IdChanges, "Change", values.changes);
        // Uses the record's own updn, although the record also has a filter; some sibling pages
        // take the direction from the filter instead.
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    StockChangePage values;
};

} // namespace

FeaturePageCloser AddStockChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureStockChange, cStockChange>(feature, sheet, place);
}
