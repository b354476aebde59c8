/*
 * Builds the page that edits a combiner's settings. The page keeps its own copy of the record, and
 * AddRecordPage ties the page to the feature and returns what closes it.
 */
#include "features/Combiner.h"
#include "features/gui/KindPages.h"

namespace
{

// "Combine".
class dFeatureCombiner final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
        IdReverse = 1041,
        IdNewRoute = 1096,
    };

    dFeatureCombiner(wxWindow* parent, const FeaturePagePlace& place, CombinerPage record)
        : dFeaturePageBase(parent, "Combine", place), values(std::move(record))
    {
        // The fields are given members of `values`, as `record` has already been moved from.
        AddRouteFilter(values.filter);
        AddText(IdLabel, "Label", values.label);
        AddText(IdNewRoute, "New Route", values.newRoute);
        AddCheck(IdReverse, "Reverse", values.reverse);
        AddDoors(values.doorLeft, values.doorRight);
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    CombinerPage values;
};

} // namespace

FeaturePageCloser AddCombinerPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureCombiner, cCombiner>(feature, sheet, place);
}
