/*
 * Shows a gradient post's sign options, editing a copy of the record that AddRecordPage fetches
 * from the board and hands back when the sheet closes.
 */
#include "features/GradientBoard.h"
#include "features/gui/KindPages.h"

namespace
{

// "Gradient Post": no route filter and no preview.
class dFeatureGradient final : public dFeaturePageBase
{
public:
    dFeatureGradient(wxWindow* parent, const FeaturePagePlace& place, GradientPage record)
        : dFeaturePageBase(parent, "Gradient Post", place), values(std::move(record))
    {
        AddSignControls(values.showSign, values.signType);
        AddRemove();
        Finish();
    }

    // AddRecordPage uses this member by name, so it must stay public and called `values`.
    GradientPage values;
};

} // namespace

FeaturePageCloser AddGradientPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureGradient, cGradientBoard>(feature, sheet, place);
}
