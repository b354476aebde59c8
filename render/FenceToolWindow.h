#pragma once

#include <array>
#include <optional>

class CTrain;
class cTrackDoc;

// The "Fence Type" window's values: the kind of fence laid by the view's
// fence tool and beside the followed train.
struct FenceToolOptions
{
    // 0 "Four wire fence" to 7 "Telegraph wires".
    int kind = 0;
    bool left = false;
    bool right = false;
    // From the train's middle, metres.
    double leftDistance = 3.0;
    double rightDistance = 3.0;
};

// The fence window as the view sees it; it also keeps where the run of
// fence on each side of the train ends.
class FenceToolWindow
{
public:
    enum Side
    {
        Left,
        Right,
    };

    virtual ~FenceToolWindow() = default;
    // What the window shows now.
    virtual FenceToolOptions ReadOptions() = 0;

    // Lays a fence on each asked side whose box is ticked, from where that
    // side's run ended to the train's point on that side, which becomes the
    // run's end. A side with no run yet only starts one there. Without a
    // train nothing happens.
    void LayBesideTrain(cTrackDoc& document, const CTrain* train, bool left, bool right);
    // A side's box was clicked: that side's run starts afresh beside the
    // train (or not at all without a train).
    void RestartRun(const CTrain* train, Side side);
    const std::optional<std::array<float, 2>>& GetRunEnd(Side side) const { return runEnds_[side]; }

private:
    std::array<float, 2> PointBeside(const CTrain& train, const FenceToolOptions& options, Side side) const;

    std::optional<std::array<float, 2>> runEnds_[2];
};
