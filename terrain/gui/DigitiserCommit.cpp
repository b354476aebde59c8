#include "terrain/gui/DigitiserCommit.h"

#include "app/TrackDoc.h"
#include "render/TrackView.h"

void CommitDigitisedLines(wxWindow* /*parent*/, CTrackView& view, DigitiserCommitInput& input)
{
    cTrackDoc* document = view.GetDocument();
    if (document != nullptr && input.tool == DigitiserTool::Contour)
    {
        for (const DigitisedPoint& point : input.line)
            document->AddTerrainPoint(point.x, point.y, point.elevation);
    }
    input.line.clear();
}
