/*
 * Edits a whistle's sign, route filter and direction in the page's own record, joined to cWhistle
 * by AddRecordPage.
 */
#include "features/Whistle.h"
#include "features/gui/KindPages.h"

namespace
{

// "Whistle".
class dFeatureWhistle final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    dFeatureWhistle(wxWindow* parent, const FeaturePagePlace& place, WhistlePage record)
        : dFeaturePageBase(parent, "Whistle", place), values(std::move(record))
    {
        AddSignControls(values.showSign, values.signType);
        AddRouteFilter(values.filter);
        // The preview works on the updn inside the filter, the same one the filter controls are
        // given, so the record keeps a single direction.
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    WhistlePage values;
};

} // namespace

FeaturePageCloser AddWhistlePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureWhistle, cWhistle>(feature, sheet, place);
}
