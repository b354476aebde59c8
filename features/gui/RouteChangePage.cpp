/*
 * Edits a route change: its list of changes, whether it is timed, the two ends of the period and
 * the direction. The page holds its own record, and AddRecordPage returns the closer.
 */
#include "features/RouteChange.h"
#include "features/gui/KindPages.h"

#include <wx/sizer.h>

namespace
{

// "Route Change".
class dFeatureRoute final : public dFeaturePageBase
{
public:
    enum
    {
        IdChanges = 1018,
        IdStart = 1022,
        IdChange = 1023,
        IdTimed = 1041,
        IdEnd = 1057,
    };

    dFeatureRoute(wxWindow* parent, const FeaturePagePlace& place, RouteChangePage record)
        : dFeaturePageBase(parent, "Route Change", place), values(std::move(record))
    {
        AddMultiLineText(IdChanges, "Changes", values.changes);
        AddCheck(IdTimed, "Timed", values.timed);
        // This label and the next read as one phrase, "Between ... and ...", so the two fields
        // should stay adjacent and in this order.
        AddText(IdStart, "Between", values.start);
        AddText(IdEnd, "and", values.end);
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    RouteChangePage values;
};

} // namespace

FeaturePageCloser AddRouteChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureRoute, cRouteChange>(feature, sheet, place);
}
