/*
 * Lays fence beside a train piece by piece, keeping for each side the point where the last piece
 * ended. Each press reads the window's current options, works out the train's point on a side and
 * joins it to the stored end. Restarting a run moves or clears that end without laying anything.
 */
#include "render/FenceToolWindow.h"

#include "app/TrackDoc.h"
#include "trains/Train.h"

#include <cmath>
#include <cstdint>

std::array<float, 2> FenceToolWindow::PointBeside(const CTrain& train, const FenceToolOptions& options,
                                                  Side side) const
{
    float x = 0.0f;
    float y = 0.0f;
    train.GetMidPoint(x, y);
    const double heading = train.GetHeading();
    // Square to the train's heading: the left side lies towards -x when the
    // train heads along +y.
    const double across = side == Left ? -options.leftDistance : options.rightDistance;
    // Heading 0 is along +y and turns towards +x. With a left distance of 3, heading 0 gives x -
    // 3, and a quarter turn gives y + 3.
    return {static_cast<float>(x + std::cos(heading) * across),
            static_cast<float>(y - std::sin(heading) * across)};
}

void FenceToolWindow::LayBesideTrain(cTrackDoc& document, const CTrain* train, bool left, bool right)
{
    const FenceToolOptions options = ReadOptions();
    if (train == nullptr)
        return;
    for (const Side side : {Left, Right})
    {
        const bool asked = side == Left ? left : right;
        const bool ticked = side == Left ? options.left : options.right;
        // A skipped side keeps its old end, so its next piece starts from there unless the run is
        // restarted.
        if (!asked || !ticked)
            continue;
        const std::array<float, 2> point = PointBeside(*train, options, side);
        // The first press of a run has nowhere to lay from.
        if (const std::optional<std::array<float, 2>>& from = runEnds_[side])
            document.AddSceneryItem((*from)[0], (*from)[1], point[0], point[1],
                                    static_cast<std::uint16_t>(options.kind));
        // Stored only after the piece is laid, since the reference above reads the old end from
        // the same place.
        runEnds_[side] = point;
    }
}

void FenceToolWindow::RestartRun(const CTrain* train, Side side)
{
    const FenceToolOptions options = ReadOptions();
    if (train == nullptr)
    {
        runEnds_[side].reset();
        return;
    }
    runEnds_[side] = PointBeside(*train, options, side);
}
