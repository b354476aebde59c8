/*
 * Edits a stop through separate copies of its fields. The constructor fills them from the feature,
 * the controls change them, and the closer writes them back and marks the document modified only
 * when told ok.
 */
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "features/gui/KindPages.h"

namespace
{

// "Stop".
class dFeatureStop final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1182,
        IdStopPosition = 1032,
    };

    static constexpr int LeastDwell = -999;
    // Larger than a 16-bit integer can hold (32767), so the closer passes the dwell on as an int
    // without narrowing it.
    static constexpr int MostDwell = 99999;

    dFeatureStop(wxWindow* parent, const FeaturePagePlace& place, cStop& stop)
        : dFeaturePageBase(parent, "Stop", place), filter(FilterPageFieldsOf(stop)),
          effects(ArrivalEffectFieldsOf(stop)), dwell(stop.GetDwell()), label(stop.GetLabel()),
          stopPosition(stop.GetStopPositionText()), upDirection(stop.GetUpDirection())
    {
        AddRouteFilter(filter);
        AddText(IdLabel, "Label", label);
        AddWholeNumber(IdSeconds, "Seconds", dwell, LeastDwell, MostDwell);
        // The choice is held as its text and not as an index, so these words are what the closer
        // hands to SetStopPositionText. Changing one changes the value passed to the feature.
        AddChoice(IdStopPosition, "Stop Position:", {"Front", "Mid", "Rear"}, stopPosition);
        AddArrivalEffects(effects, "Engine Stop");
        AddCheck(IdUpDirection, "Up direction", upDirection);
        AddNodePreview(filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    FilterPageFields filter;
    ArrivalEffectFields effects;
    int dwell;
    std::string label;
    std::string stopPosition;
    std::int32_t upDirection;
};

} // namespace

FeaturePageCloser AddStopPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& stop = static_cast<cStop&>(feature);
    // Completes the label before the page copies it, so the field opens with the finished text.
    stop.CompleteLabel();
    auto* page = new dFeatureStop(sheet.PageParent(), place, stop);
    sheet.AddPage(page);
    // Holds a reference to the stop and a plain pointer to the page, so both must still exist when
    // the closer is called.
    return [&stop, page](bool ok)
    {
        if (ok)
        {
            TakeFilterPageFields(stop, page->filter);
            TakeArrivalEffectFields(stop, page->effects);
            stop.SetDwell(page->dwell);
            stop.SetLabel(page->label);
            stop.SetUpDirection(page->upDirection);
            stop.SetStopPositionText(page->stopPosition);
            if (cTrackDoc* document = stop.GetDocument())
                document->SetModifiedFlag();
        }
        return page->remove != 0;
    };
}
