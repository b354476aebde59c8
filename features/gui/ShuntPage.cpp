/*
 * Edits a shunt's route filter, its propel-after-couple choice and its direction, in a record that
 * the page owns.
 */
#include "features/Shunt.h"
#include "features/gui/KindPages.h"

namespace
{

// "Shunt".
class dFeatureShunt final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
        IdPropelAfterCouple = 1257,
    };

    dFeatureShunt(wxWindow* parent, const FeaturePagePlace& place, ShuntPage record)
        : dFeaturePageBase(parent, "Shunt", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddCheck(IdPropelAfterCouple, "Propel after couple", values.propelAfterCouple);
        // The direction comes from the filter part of the record, so the preview and the filter
        // share one value and cannot disagree.
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    ShuntPage values;
};

} // namespace

FeaturePageCloser AddShuntPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureShunt, cShunt>(feature, sheet, place);
}
