/*
 * Edits a roundhouse directly in a record lent by the feature, rather than in a copy. AddPage
 * hands out the record, the controls write to it, and the closer calls ClosePage to end the edit,
 * passing on whether it was accepted.
 */
#include "features/RoundHouse.h"
#include "features/gui/KindPages.h"
#include "library/gui/TypePickers.h"
#include "platform/gui/ModalRunner.h"

#include <wx/textctrl.h>

namespace
{

// "Roundhouse".
class dFeatureRoundHouse final : public dFeaturePageBase
{
public:
    enum
    {
        IdTrackType = 1018,
        IdTurntableLabel = 1057,
        IdLabelText = 1022,
        IdChange = 1023,
        IdChooseTrack = 1036,
        IdOhle = 1041,
        IdLeaveForwards = 1044,
        IdExceptions = 1134,
        IdSpacing = 1284,
        IdRoads = 1285,
        IdAlpha = 1286,
        IdRoadLength = 1287,
    };

    static constexpr int MostRoads = 32;
    static constexpr float LeastAlpha = -180.0f;
    static constexpr float MostAlpha = 180.0f;

    dFeatureRoundHouse(wxWindow* parent, const FeaturePagePlace& place, RoundHousePage& record)
        : dFeaturePageBase(parent, "Roundhouse", place), values(record)
    {
        AddWholeNumber(IdRoads, "Num Roads", values.numberOfRoads, 1, MostRoads);
        AddNumber(IdSpacing, "Spacing", values.spacing);
        AddNumber(IdAlpha, "Alpha", values.alpha, LeastAlpha, MostAlpha);
        AddNumber(IdRoadLength, "Rd Length", values.roadLength);
        AddText(IdLabelText, "Label", values.label);
        AddText(IdTurntableLabel, "Turntable:", values.turntableLabel);
        // Read-only, so the track type is changed through the chooser button and not by typing.
        AddText(IdTrackType, "Track", values.trackType, wxTE_READONLY);
        AddButton(IdChooseTrack, "...",
                  [this]
                  {
                      // The chooser starts from the current type, and its selection is copied back
                      // only on OK, so cancelling keeps the old type.
                      dTrackType chooser(this, Place().view);
                      chooser.selection = values.trackType;
                      if (platform::RunModal(chooser) == wxID_OK)
                          values.trackType = chooser.selection;
                  });
        AddCheck(IdOhle, "OHLE", values.ohle);
        AddCheck(IdLeaveForwards, "Leave forwards, except:", values.leaveForwards);
        AddMultiLineText(IdExceptions, "", values.exceptionList);
        AddNodePreview(values.updn, IdChange);
        AddRemove();
        Finish();
    }

    // A reference to the record obtained from AddPage, so that record must stay alive while the
    // controls use it.
    RoundHousePage& values;
};

} // namespace

FeaturePageCloser AddRoundHousePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& roundHouse = static_cast<cRoundHouse&>(feature);
    auto* page = new dFeatureRoundHouse(sheet.PageParent(), place, roundHouse.AddPage());
    sheet.AddPage(page);
    return [&roundHouse, page](bool ok)
    {
        // The removal flag lives in the page base, so it is copied into the record before
        // ClosePage, which would otherwise work with a stale value. The return afterwards reads
        // the page's own flag and does not touch the record again.
        page->values.remove = page->remove != 0;
        roundHouse.ClosePage(ok);
        return page->remove != 0;
    };
}
