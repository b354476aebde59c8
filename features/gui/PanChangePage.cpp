/*
 * Edits whether the pantograph is raised or lowered, the route filter and the direction, beside a
 * flat drawing of the node.
 */
#include "features/PanChange.h"
#include "features/gui/KindPages.h"
#include "platform/draw2d/Canvas.h"
#include "render/NodePreview.h"

namespace
{

// "Pantograph Change", with the flat picture of the node.
class dFeaturePan final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1182,
        IdRemovePan = 1183,
        IdDown = 1184,
        IdUp = 1186,
    };

    dFeaturePan(wxWindow* parent, const FeaturePagePlace& place, PanChangePage record)
        : dFeaturePageBase(parent, "Pantograph Change", place), values(std::move(record)), lower(!values.raise)
    {
        AddRadioGroup("Set Pantograph", {{IdUp, "Up", &values.raise}, {IdDown, "Down", &lower}});
        AddRouteFilter(values.filter);
        AddFlatPreview(values.updn, IdChange,
                       [this](platform::Canvas& canvas, const CTrackView& view)
                       {
                           // Reads values.updn at each drawing instead of capturing a copy, so the
                           // picture uses the direction held at that moment.
                           DrawPreview(Place().node, view, canvas, canvas.GetWidth(), canvas.GetHeight(),
                                       values.updn != 0);
                       });
        AddRemove(IdRemovePan);
        Finish();
    }

    PanChangePage values;
    // Gives the Down button a bool of its own, since the record has only raise: raise true starts
    // this false. It must stay declared after values, from which it is initialised.
    bool lower;
};

} // namespace

FeaturePageCloser AddPanChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeaturePan, cPanChange>(feature, sheet, place);
}
