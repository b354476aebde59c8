/*
 * Turns a traced line into layout content by handing it to the routine of the active tool.
 * Contours and coastlines are committed straight away. Trees and track first ask for settings in a
 * modal dialog and leave the layout alone unless it returns OK, while the elevation import passes
 * the document to its dialog. The line is emptied and the view redrawn on each path, even when the
 * view has no document.
 */
#include "terrain/gui/DigitiserCommit.h"

#include "app/TrackDoc.h"
#include "app/TreeBrush.h"
#include "platform/core/Random.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "terrain/DigitisedLineCommit.h"
#include "terrain/gui/DigiDemDialog.h"
#include "terrain/gui/DigiTrackDialog.h"
#include "terrain/gui/SprayGunDialog.h"

namespace
{

void DoFillTrees(wxWindow* parent, cTrackDoc& document, const std::vector<DigitisedPoint>& line)
{
    // The spray gun's own starting values, not the spray tool's last ones.
    TreeBrush brush{.minSize = 2.0f, .maxSize = 20.0f, .density = 0.1f, .scatter = 1.0f};
    dSprayGun dialog(parent, brush);
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    FillTreesInArea(document, line, brush, platform::ProgramRandom());
}

// The reference point whose tile is offered: the session's south-west
// corner, else the first latitude and longitude point.
void OpenDemDialog(wxWindow* parent, cTrackDoc& document, const DigitiserCommitInput& input)
{
    dDigiDEM dialog(parent, document, input);
    // Both coordinates are narrowed to float and set before the dialog runs, so that it starts
    // from them.
    dialog.latitude = static_cast<float>(input.geo.hasSession ? input.geo.latMin : input.geo.geoLat1);
    dialog.longitude = static_cast<float>(input.geo.hasSession ? input.geo.longMin : input.geo.geoLon1);
    platform::RunModal(dialog);
}

void LayTrack(wxWindow* parent, cTrackDoc& document, CTrackView& view, const DigitiserCommitInput& input)
{
    dDigiTrack dialog(parent);
    // The tool only presets the choice, with one of the two flags set. After OK, doubleLine is
    // read back from the dialog, not from the tool.
    dialog.doubleLine = input.tool == DigitiserTool::DoubleTrack;
    dialog.singleLine = !dialog.doubleLine;
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    LayDigitisedTrack(document, view, input.line,
                      {.initialElevation = dialog.initialElevation,
                       .finalElevation = dialog.finalElevation,
                       .doubleLine = dialog.doubleLine,
                       .layAtTerrain = dialog.layAtTerrain});
}

} // namespace

void CommitDigitisedLines(wxWindow* parent, CTrackView& view, DigitiserCommitInput& input)
{
    if (cTrackDoc* document = view.GetDocument())
    {
        switch (input.tool)
        {
        case DigitiserTool::Contour:
            CommitContour(*document, input.line);
            break;
        case DigitiserTool::Coastline:
            CommitCoastline(*document, input.line, input.elevation, input.secondElevation);
            break;
        case DigitiserTool::TreeArea:
            DoFillTrees(parent, *document, input.line);
            break;
        case DigitiserTool::ElevationArea:
            OpenDemDialog(parent, *document, input);
            break;
        // Any tool without a case of its own ends here, so a new area tool needs a case or its
        // line is laid as track.
        default:
            LayTrack(parent, *document, view, input);
            break;
        }
    }
    input.line.clear();
    view.Redraw();
}
