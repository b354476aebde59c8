#pragma once

#include <array>

class CTrain;
class CTrackView;
class cTrackDoc;

// What the train camera reads of the view.
struct TrainCameraView
{
    int mode = 0;
    double yaw = 0.0;
    double pitch = 0.0;
    float distance = 25.0f;
    float headOffset = 0.0f;
    // The camera's eye as it stands: plan x, height, plan y.
    std::array<float, 3> eye{0, 0, 0};
};

// Where the followed train puts the camera: the eye and a viewing direction
// (plan x, height, plan y; the direction not normalised), the roll of the
// cab views, and the view's camera mode afterwards.
struct TrainCameraPlacement
{
    std::array<float, 3> eye{0, 0, 0};
    std::array<float, 3> direction{0, 0, 0};
    float roll = 0.0f;
    int mode = 0;
};

// The camera of the train the view follows, placed from the vehicle's own
// geometry every tick: the cab views (0 and 10), the chase views (1, 7, 8,
// 9 and above 10), the view from above (2 and 6), the view from the last
// vehicle (3) and the lineside views (4, and 5 which picks a new spot at
// once and goes on as 4).
class TrainCamera
{
public:
    // `document` gives the terrain and the track nodes; it may be null.
    TrainCameraPlacement Place(CTrain& vehicle, int partMode, const TrainCameraView& view,
                               cTrackDoc* document);

    // How far the train may run from the lineside camera before a new spot
    // is chosen; one for every train.
    float GetRepickDistance() const { return repickDistance_; }
    void SetRepickDistance(float metres) { repickDistance_ = metres; }

private:
    TrainCameraPlacement PlaceInCab(CTrain& vehicle, int partMode, const TrainCameraView& view,
                                    cTrackDoc* document);
    TrainCameraPlacement PlaceChasing(CTrain& vehicle, const TrainCameraView& view, cTrackDoc* document);
    void ChooseLinesideSpot(CTrain& vehicle, const std::array<float, 3>& centre,
                            TrainCameraPlacement& placement, cTrackDoc* document, bool clampToTerrain);

    float repickDistance_ = 0.0f;
};

// The program's train camera.
TrainCamera& ProgramTrainCamera();

// On the vehicle the view follows: sets the view's camera from it. Does
// nothing for a train the view does not follow.
void UpdateViewCamera(CTrackView& view, CTrain& vehicle);
