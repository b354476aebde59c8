/*
 * Edits a reflect feature's label and direction in a record owned by the page, and leaves making
 * the page and its closer to AddRecordPage.
 */
#include "features/Reflect.h"
#include "features/gui/KindPages.h"

namespace
{

// "Reflect".
class dFeatureReflect final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    dFeatureReflect(wxWindow* parent, const FeaturePagePlace& place, ReflectPage record)
        : dFeaturePageBase(parent, "Reflect", place), values(std::move(record))
    {
        AddText(IdLabel, "Label", values.label);
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    // The controls are bound to these members, so the record must live as long as the page.
    ReflectPage values;
};

} // namespace

FeaturePageCloser AddReflectPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureReflect, cReflect>(feature, sheet, place);
}
