/*
 * Edits a source's departures, road mode and direction. The check box works on a bool beside the
 * record, which is turned back into the record's number when the window's data is transferred.
 */
#include "features/Source.h"
#include "features/gui/KindPages.h"

#include <wx/textctrl.h>

namespace
{

// "Source".
class dFeatureSource final : public dFeaturePageBase
{
public:
    enum
    {
        IdDepartures = 1022,
        IdChange = 1023,
        IdRoadMode = 1041,
    };

    dFeatureSource(wxWindow* parent, const FeaturePagePlace& place, SourcePage record)
        : dFeaturePageBase(parent, "Source", place), values(std::move(record)), roadMode(values.roadMode != 0)
    {
        AddText(IdDepartures, "Departures", values.departures, wxTE_MULTILINE | wxTE_PROCESS_ENTER);
        AddCheck(IdRoadMode, "Road mode", roadMode);
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    bool TransferDataFromWindow() override
    {
        // The base must run first, as it moves the check box state into roadMode; a failure there
        // leaves values.roadMode as it was. A stored 0 stays 0, and a ticked box is stored as 1.
        if (!dFeaturePageBase::TransferDataFromWindow())
            return false;
        values.roadMode = roadMode ? 1 : 0;
        return true;
    }

    SourcePage values;
    bool roadMode;
};

} // namespace

FeaturePageCloser AddSourcePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureSource, cSource>(feature, sheet, place);
}
