/*
 * Builds the page that edits a drive-on-sight feature, working on its own copy of the record.
 */
#include "features/DrvOSght.h"
#include "features/gui/KindPages.h"

namespace
{

// "Drive on Sight".
class dFeatureDOS final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
        IdWithStops = 1041,
    };

    dFeatureDOS(wxWindow* parent, const FeaturePagePlace& place, DriveOnSightPage record)
        : dFeaturePageBase(parent, "Drive on Sight", place), values(std::move(record))
    {
        AddCheck(IdWithStops, "with stops and reverses", values.withStopsAndReverses);
        AddRouteFilter(values.filter);
        // The direction is taken from the record itself and not from its filter, as the combiner's
        // and divider's pages do.
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    DriveOnSightPage values;
};

} // namespace

FeaturePageCloser AddDriveOnSightPage(cFeature& feature, platform::PropertySheet& sheet,
                                      const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureDOS, cDrvOSght>(feature, sheet, place);
}
