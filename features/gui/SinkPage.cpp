/*
 * Edits the direction of a sink, the one setting this page offers besides removal.
 */
#include "features/Sink.h"
#include "features/gui/KindPages.h"

namespace
{

// "Sink".
class dFeatureSink final : public dFeaturePageBase
{
public:
    enum
    {
        IdChange = 1023,
    };

    // The record is copied into values, so changes made through the preview stay in the page and
    // not in the caller's argument.
    dFeatureSink(wxWindow* parent, const FeaturePagePlace& place, SinkPage record)
        : dFeaturePageBase(parent, "Sink", place), values(record)
    {
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    SinkPage values;
};

} // namespace

FeaturePageCloser AddSinkPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    return AddRecordPage<dFeatureSink, cSink>(feature, sheet, place);
}
