/*
 * Edits an uncoupling: the route filter, label, count, what the rear portion does, pantographs,
 * doors and direction. All of it sits in one record owned by the page, and AddRecordPage returns
 * the closer.
 */
#include "features/Uncouple.h"
#include "features/gui/KindPages.h"


namespace
{

// "Uncouple".
class dFeatureUncouple final : public dFeaturePageBase
{
public:
    enum
    {
        IdUncoupleAt = 1022,
        IdChange = 1023,
        IdRearContinues = 1041,
        IdFromRear = 1044,
    };

    dFeatureUncouple(wxWindow* parent, const FeaturePagePlace& place, UncouplePage record)
        : dFeaturePageBase(parent, "Uncouple", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddText(IdLabel, "Label", values.label);
        // No limits are given here, so the defaults of AddWholeNumber apply, unlike the split
        // page, which passes its own range.
        AddWholeNumber(IdUncoupleAt, "Uncouple at", values.uncoupleAt);
        AddCheck(IdRearContinues, "Rear portioncontinues", values.rearContinues);
        AddCheck(IdFromRear, "From rear", values.fromRear);
        AddCheck(IdLowerPantograph, "Lower Pantograph", values.lowerPantograph);
        AddCheck(IdRaisePantograph, "Raise Pantograph", values.raisePantograph);
        AddDoors(values.doorLeft, values.doorRight);
        AddNodePreview(values.filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    UncouplePage values;
};

} // namespace

FeaturePageCloser AddUncouplePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureUncouple, cUncouple>(feature, sheet, place);
}
