/*
 * Edits a counter feature's record: which of three actions it takes, its label and its route
 * filter. The page works on its own copy, which AddRecordPage passes back through ClosePage.
 */
#include "features/Increment.h"
#include "features/gui/KindPages.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace
{

// "Increment". Its preview turns only the picture: the increment keeps no
// direction of its own.
class dFeatureInc final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
        IdIncrement = 1060,
        IdDecrement = 1061,
        IdReset = 1062,
    };

    dFeatureInc(wxWindow* parent, const FeaturePagePlace& place, IncrementPage record)
        : dFeaturePageBase(parent, "Increment", place), values(std::move(record))
    {
        // Each button has its own flag: with "Decrement" chosen, a read gives increment false,
        // decrement true and reset false.
        AddRadioGroup("Counter", {{IdIncrement, "Increment", &values.increment},
                                  {IdDecrement, "Decrement", &values.decrement},
                                  {IdReset, "Reset", &values.reset}});
        AddText(IdLabel, "Label", values.label);
        AddRouteFilter(values.filter);
        AddNodePreview(shownDirection, IdChange);
        AddRemove();
        Finish();
    }

    IncrementPage values;
    // Kept outside `values`, so ClosePage never receives it and each new page starts at 1 again.
    std::int32_t shownDirection = 1;
};

} // namespace

FeaturePageCloser AddIncrementPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureInc, cIncrement>(feature, sheet, place);
}
