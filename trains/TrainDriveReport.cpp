/*
 * Opens the report of a driving run by sending HTML to the view piece by piece, after hiding
 * whatever report was shown. The second table is not closed here.
 */
#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/XmlEscape.h"

void CTrain::StartDriveReport(LayoutView& view)
{
    view.HideTrainReport();
    // Names from the layout become HTML in the report.
    view.ShowTrainReport("<table><tr><td>Train:</td><td>" + EscapeXml(GetRoute()) + "</td></tr>", 0.0f, 0.0f);
    view.ShowTrainReport("<tr><td></td><td>" + EscapeXml(GetNumber()) + "</td></tr></table>", 0.0f, 0.0f);
    view.ShowTrainReport("<hr>", 0.0f, 0.0f);
    view.ShowTrainReport("<table>", 0.0f, 0.0f);
    // Without a document there is no clock to ask.
    const std::string clock = document_ != nullptr ? document_->GetClockText() : std::string("00:00");
    view.ShowTrainReport("<tr><td>" + clock + "</td><td></td><td>Start driving</td></tr>", 0.0f, 0.0f);
}
