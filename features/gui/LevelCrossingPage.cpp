/*
 * Edits a level crossing's two models, its spacings and its approach distance, which is enabled
 * only while the interlock is off. Unlike pages made by AddRecordPage, this one works directly on
 * the record that the crossing's AddPage returns, and ClosePage is told only whether the sheet
 * ended with OK.
 */
#include "features/LevelCrossing.h"
#include "features/gui/KindPages.h"
#include "library/gui/TypePickers.h"
#include "platform/gui/ModalRunner.h"

#include <wx/checkbox.h>

namespace
{

// "Level Crossing". The approach distance counts only while the crossing
// works on its own, so it is offered only then.
class dFeatureCrossing final : public dFeaturePageBase
{
public:
    enum
    {
        IdLeftType = 1023,
        IdRightType = 1024,
        IdRightModel = 1026,
        IdInterlock = 1041,
        IdLeftModel = 1264,
        IdApproachDistance = 1265,
        IdTrackSpacing = 1266,
        IdRoadSpacing = 1267,
    };

    dFeatureCrossing(wxWindow* parent, const FeaturePagePlace& place, LevelCrossingPage& record)
        : dFeaturePageBase(parent, "Level Crossing", place), values(record)
    {
        AddText(IdLeftModel, "Left model", values.leftModel);
        AddButton(IdLeftType, "Type", [this] { PickModel(values.leftModel); });
        AddText(IdRightModel, "Right model", values.rightModel);
        AddButton(IdRightType, "Type", [this] { PickModel(values.rightModel); });
        AddCheck(IdInterlock, "Interlock with signals", values.interlockWithSignals);
        AddNumber(IdApproachDistance, "Approach distance:", values.approachDistance, 0.0,
                  cLevelCrossing::MostApproachDistance);
        AddNumber(IdTrackSpacing, "Track Spacing", values.trackSpacing);
        AddNumber(IdRoadSpacing, "Road Spacing", values.roadSpacing);
        AddRemove();
        Finish();
        // Sets the field's state on every fill, including the first, when no click has happened
        // yet.
        OnFilled([this] { EnableApproachDistance(); });
        Bind(
            wxEVT_CHECKBOX,
            [this](wxCommandEvent&)
            {
                // EnableApproachDistance looks at the record, not at the box, so the click has to
                // be read into it first. Checking the box makes interlockWithSignals true and
                // greys the distance out; if the read fails, the field stays as it was.
                if (TransferDataFromWindow())
                    EnableApproachDistance();
            },
            IdInterlock);
    }

    LevelCrossingPage& values;

private:
    void EnableApproachDistance() { FindWindow(IdApproachDistance)->Enable(!values.interlockWithSignals); }

    void PickModel(std::string& model)
    {
        dSignalType picker(this, Place().view);
        if (platform::RunModal(picker) == wxID_OK)
            model = picker.selection;
    }
};

} // namespace

FeaturePageCloser AddLevelCrossingPage(cFeature& feature, platform::PropertySheet& sheet,
                                       const FeaturePagePlace& place)
{
    // Unchecked cast: it relies on the KindPages row that pairs this maker with cLevelCrossing.
    auto& crossing = static_cast<cLevelCrossing&>(feature);
    auto* page = new dFeatureCrossing(sheet.PageParent(), place, crossing.AddPage());
    sheet.AddPage(page);
    return [&crossing, page](bool ok)
    {
        // The flag must be in the record before ClosePage runs, as that call passes only `ok`.
        page->values.remove = page->remove != 0;
        crossing.ClosePage(ok);
        return page->remove != 0;
    };
}
