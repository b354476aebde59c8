/*
 * Turns the followed train's current readings into display lines and driving advice and draws both
 * on the view's device, each under its own condition.
 */
#include "render/TrainOverlays.h"

#include "platform/gfx/Surface.h"
#include "render/CabDisplayDrawing.h"
#include "render/DrivingAdvice.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "trains/CabDisplay.h"
#include "trains/Train.h"

void DrawTrainOverlays(CTrackView& view)
{
    CTrain* train = view.GetFollowedTrain();
    xDirectX* device = view.GetDevice();
    cTrackDoc* document = view.GetDocument();
    if (train == nullptr || device == nullptr || document == nullptr)
        return;
    if (view.GetOptions().headUpDisplay != 0)
        DrawCabDisplay(*device, CabDisplayLines(ReadCabReadings(*train, *document)));
    if (train->HasCabDialog())
    {
        platform::gfx::Surface* surface =
            view.GetWindow() != nullptr ? view.GetWindow()->GetSurface() : nullptr;
        // Without a window or a surface the width is 0, and the advice is still worked out and
        // passed on for drawing.
        const int width = surface != nullptr ? surface->Width() : 0;
        DrawDrivingAdvice(*device, width, GiveDrivingAdvice(*train, *document, &view, view.GetDriveReport()));
    }
}
