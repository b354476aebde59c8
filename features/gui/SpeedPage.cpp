/*
 * Edits a speed restriction's route filter, limit, sign and direction in the page's own record,
 * which AddRecordPage connects to cSpeed.
 */
#include "features/Speed.h"
#include "features/gui/KindPages.h"

namespace
{

// "Speed Restriction".
class dFeatureSpeed final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
        IdSpeed = 1053,
    };

    // Taken from the feature's own limit so that the page and cSpeed share one maximum; the cast
    // gives AddWholeNumber the int it is used with.
    static constexpr int MostSpeed = static_cast<int>(cSpeed::MostLimit);

    dFeatureSpeed(wxWindow* parent, const FeaturePagePlace& place, SpeedPage record)
        : dFeaturePageBase(parent, "Speed Restriction", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddWholeNumber(IdSpeed, "Speed", values.speed, 0, MostSpeed);
        AddSignControls(values.showSign, values.signType);
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    SpeedPage values;
};

} // namespace

FeaturePageCloser AddSpeedPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureSpeed, cSpeed>(feature, sheet, place);
}
