/*
 * Edits where and how a train is split: the route filter, label, uncoupling count, rear route and
 * the end counted from. The flat picture is drawn by a callback that reads the page's current
 * direction.
 */
#include "features/Splitter.h"
#include "features/UncoupleCount.h"
#include "features/gui/KindPages.h"
#include "platform/draw2d/Canvas.h"
#include "render/NodePreview.h"

namespace
{

// "Split", with the flat picture of the node in place of a 3D preview.
class dFeatureSplitter final : public dFeaturePageBase
{
public:
    enum
    {
        // The rear route field has 1023 here, the number many sibling pages give to IdChange, so
        // IdChange is 1025. Keep the two distinct when adding controls.
        IdRearRoute = 1023,
        IdChange = 1025,
        IdFromRear = 1041,
        IdLabelText = 1094,
        IdUncoupleAt = 1095,
    };

    dFeatureSplitter(wxWindow* parent, const FeaturePagePlace& place, SplitterPage record)
        : dFeaturePageBase(parent, "Split", place), values(std::move(record))
    {
        AddRouteFilter(values.filter);
        AddText(IdLabelText, "Label", values.label);
        // The limits are symmetrical, so negative counts are accepted as well as positive ones, up
        // to MostVehiclesCounted either way.
        AddWholeNumber(IdUncoupleAt, "Uncouple at", values.uncoupleAt, -MostVehiclesCounted,
                       MostVehiclesCounted);
        AddText(IdRearRoute, "Rear route", values.rearRoute);
        AddCheck(IdFromRear, "From rear", values.fromRear);
        AddFlatPreview(values.filter.updn, IdChange,
                       [this](platform::Canvas& canvas, const CTrackView& view)
                       {
                           DrawPreview(Place().node, view, canvas, canvas.GetWidth(), canvas.GetHeight(),
                                       values.filter.updn != 0);
                       });
        AddRemove();
        Finish();
    }

    SplitterPage values;
};

} // namespace

FeaturePageCloser AddSplitterPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureSplitter, cSplitter>(feature, sheet, place);
}
