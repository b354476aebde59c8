/*
 * Edits a location's label and up direction on a page working on its own copy of the record, with
 * AddRecordPage supplying the closer.
 */
#include "features/Location.h"
#include "features/gui/KindPages.h"

namespace
{

// "Location Marker", or "Route Tag" for a tag.
class dFeatureLocation final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    // The base is initialised before values, so record.tag is read for the title before record is
    // moved from.
    dFeatureLocation(wxWindow* parent, const FeaturePagePlace& place, LocationPage record)
        : dFeaturePageBase(parent, record.tag ? "Route Tag" : "Location Marker", place), values(std::move(record))
    {
        AddText(IdLabel, "Label", values.label);
        AddNote("Up direction:");
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    LocationPage values;
};

} // namespace

FeaturePageCloser AddLocationPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureLocation, cLocation>(feature, sheet, place);
}
