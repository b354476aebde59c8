/*
 * Moves text between the clipboard and the layout. Copying takes the followed train's vehicles or,
 * with no train followed, the document's cells; pasting goes to the document even while a train is
 * followed.
 */
#include "render/TrackView.h"

#include "app/LayoutTextPaste.h"
#include "app/TrackDoc.h"
#include "platform/core/Host.h"
#include "trains/Train.h"

#include <string>

namespace
{

// The stock of each vehicle from this one back, "+" between them; a vehicle
// running reversed is marked "!".
std::string MakeUpText(const CTrain& first)
{
    std::string text;
    for (const CTrain* vehicle = &first; vehicle != nullptr; vehicle = vehicle->GetNextVehicle())
    {
        // Types A, B and C with B reversed give "A+!B+C": the mark stands before its own vehicle's
        // type.
        if (vehicle != &first)
            text += '+';
        if (vehicle->IsVehicleReversed())
            text += '!';
        text += vehicle->GetType();
    }
    return text;
}

} // namespace

void CTrackView::OnEditCopy()
{
    std::string text;
    if (followedTrain_ != nullptr)
        text = MakeUpText(*followedTrain_);
    else if (document_ != nullptr)
        document_->ExportCellsAsText(text);
    // With neither a train nor a document this hands over empty text.
    platform::CurrentHost().SetClipboardText(text);
}

void CTrackView::OnEditPaste()
{
    const std::string text = platform::CurrentHost().GetClipboardText();
    if (text.empty() || document_ == nullptr)
        return;
    ReadTrackLayingOptions();
    PasteLayoutText(*document_, text, trackLayingSettings_);
    Redraw();
}
