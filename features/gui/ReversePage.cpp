/*
 * Edits a reverse feature through copies of its fields: the constructor reads them from the
 * feature, the controls change them, and the returned closer writes them back only when told ok.
 */
#include "app/TrackDoc.h"
#include "features/Reverse.h"
#include "features/gui/KindPages.h"

namespace
{

// "Reverse".
class dFeatureReverse final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    static constexpr int LeastDwell = -999;
    static constexpr int MostDwell = 9999;

    dFeatureReverse(wxWindow* parent, const FeaturePagePlace& place, cReverse& reverse)
        : dFeaturePageBase(parent, "Reverse", place), filter(FilterPageFieldsOf(reverse)),
          effects(ArrivalEffectFieldsOf(reverse)), dwell(reverse.GetDwell()), label(reverse.GetLabel())
    {
        AddRouteFilter(filter);
        AddText(IdLabel, "Label", label);
        AddWholeNumber(IdSeconds, "Seconds", dwell, LeastDwell, MostDwell);
        AddArrivalEffects(effects, "Engine Off");
        AddNodePreview(filter.updn, IdChange);
        AddRemove();
        Finish();
    }

    FilterPageFields filter;
    ArrivalEffectFields effects;
    int dwell;
    std::string label;
};

} // namespace

FeaturePageCloser AddReversePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& reverse = static_cast<cReverse&>(feature);
    // Must come before the page is made, because the constructor copies the label and would
    // otherwise show it as it was before completion.
    reverse.CompleteLabel();
    auto* page = new dFeatureReverse(sheet.PageParent(), place, reverse);
    sheet.AddPage(page);
    return [&reverse, page](bool ok)
    {
        if (ok)
        {
            TakeFilterPageFields(reverse, page->filter);
            TakeArrivalEffectFields(reverse, page->effects);
            // The narrowing loses nothing within the control's limits, as -999 to 9999 fits in 16
            // bits.
            reverse.SetDwell(static_cast<std::int16_t>(page->dwell));
            reverse.SetLabel(page->label);
            if (cTrackDoc* document = reverse.GetOwnerDocument())
                document->SetModifiedFlag();
        }
        // Outside the ok test, so a removal is reported to the caller even when the edits are
        // dropped.
        return page->remove != 0;
    };
}
