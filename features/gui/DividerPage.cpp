/*
 * Builds the page that edits a divider, with a route and a reverse setting for each of the two
 * parts.
 */
#include "features/Divider.h"
#include "features/UncoupleCount.h"
#include "features/gui/KindPages.h"

namespace
{

// "Divide".
class dFeatureDivide final : public dFeaturePageBase
{
public:
    // The numbers count for this page only: 1023 is the rear route here but IdChange on the
    // combiner's page.
    enum
    {
        IdRearRoute = 1023,
        IdFrontRoute = 1024,
        IdChange = 1025,
        IdFrontReverse = 1041,
        IdRearReverse = 1042,
        IdLabelText = 1094,
        IdUncoupleAt = 1095,
    };

    dFeatureDivide(wxWindow* parent, const FeaturePagePlace& place, DividerPage record)
        : dFeaturePageBase(parent, "Divide", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddText(IdLabelText, "Label", values.label);
        // Negative counts are from the rear, so the range is the same both ways: 3 counts from the
        // front, -3 from the rear.
        AddWholeNumber(IdUncoupleAt, "Uncouple at", values.uncoupleAt, -MostVehiclesCounted,
                       MostVehiclesCounted);
        AddText(IdFrontRoute, "Front route", values.frontRoute);
        // Both checks read "Rev"; each belongs to the route added just before it.
        AddCheck(IdFrontReverse, "Rev", values.frontReverse);
        AddText(IdRearRoute, "Rear route", values.rearRoute);
        AddCheck(IdRearReverse, "Rev", values.rearReverse);
        AddDoors(values.doorLeft, values.doorRight);
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    DividerPage values;
};

} // namespace

FeaturePageCloser AddDividerPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureDivide, cDivider>(feature, sheet, place);
}
