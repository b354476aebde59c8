/*
 * Edits the route filter and direction of a release, with AddRecordPage joining the page class to
 * the feature class.
 */
#include "features/Release.h"
#include "features/gui/KindPages.h"

namespace
{

// "Release": the target signal is given when the release is made.
class dFeatureRelease final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    dFeatureRelease(wxWindow* parent, const FeaturePagePlace& place, ReleasePage record)
        : dFeaturePageBase(parent, "Release", place), values(std::move(record))
    {
        // The filter is a member of the record, while the direction used by the preview is the
        // record's own updn, not one inside the filter.
        AddRouteFilter(values.filter);
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    ReleasePage values;
};

} // namespace

FeaturePageCloser AddReleasePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureRelease, cRelease>(feature, sheet, place);
}
