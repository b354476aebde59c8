/*
 * Edits a turntable's direction in a record lent by the feature between AddPage and ClosePage.
 */
#include "features/TurnTable.h"
#include "features/gui/KindPages.h"

namespace
{

// "Turntable".
class dFeatureTTable final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    dFeatureTTable(wxWindow* parent, const FeaturePagePlace& place, TurnTablePage& record)
        : dFeaturePageBase(parent, "Turntable", place), values(record)
    {
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    TurnTablePage& values;
};

} // namespace

FeaturePageCloser AddTurnTablePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& table = static_cast<cTurnTable&>(feature);
    auto* page = new dFeatureTTable(sheet.PageParent(), place, table.AddPage());
    sheet.AddPage(page);
    return [&table, page](bool ok)
    {
        // Copied before ClosePage so that the record already carries the removal choice when the
        // feature ends the edit, whether or not it was accepted.
        page->values.remove = page->remove != 0;
        table.ClosePage(ok);
        return page->remove != 0;
    };
}
