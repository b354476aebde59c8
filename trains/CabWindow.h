#pragma once

#include "trains/AwsIndicator.h"
#include "trains/VehicleDynamics.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CTrain;
class LayoutView;

// What the cab window shows of its train, in the layout's units.
struct CabReadouts
{
    // "%.0f", km/h or mph.
    std::string speed;
    // Tonnes, or long tons in imperial units.
    int load = 0;
    // The train's maximum to the nearest whole km/h or mph, as Edit Train
    // shows it: the speedometer's full scale.
    int maxSpeed = 0;
    // "%.0f", or "---" when the train has no limit.
    std::string limit;
    // 1 in N; 0 on the level.
    double grade = 0.0;
    int brakePressure1 = 0;
    int brakePressure2 = 0;
    // Caution while a warning waits to be acknowledged, clear after a
    // clear signal's magnet.
    AwsShown aws = AwsShown::Dark;
    // The head's state code.
    int state = 0;
    // The train's stop point was set by a signal.
    bool targetPoint = false;

    bool operator==(const CabReadouts&) const = default;
};

// One slider of the cab window as it is read: its position and range. A
// negative range turns the slider upside down.
struct CabSlider
{
    bool present = false;
    int position = 0;
    int range = 0;
};
using CabSliders = std::array<CabSlider, CabControl::Count>;

// The single slider of the reduced edition: full power at the top, neutral
// in the middle, full brake at the bottom.
constexpr int CadetSliderRange = 30;

// The slider position of a control at `percent` (0..100).
int SliderPosition(int percent, int range);
// A fraction outside 0..1 (a joystick's axis overshoots) stands at the end.
int SliderPositionFromFraction(double fraction, int range);
// The control a slider position gives; a slider without a range reads 0.
int SliderPercent(int position, int range);
// Where slider n stands for the controls: the single slider of the reduced
// edition from power and brake, a combined lever from its own control.
int PlaceCabSlider(const CabControls& controls, int n, int range, bool combinedLever, bool cadet);
// The controls the sliders give, read in order: the single slider of the
// reduced edition and a combined lever (slider 0) both set power and brake
// with a neutral band in the middle.
void ReadCabSliders(CabControls& controls, const CabSliders& sliders, bool combinedLever, bool cadet);

// The cab window of a driven vehicle as the train sees it. The window never
// pushes anything into the train: the train fills its read-outs and polls
// its sliders every tick while it is open.
class CabWindow
{
public:
    virtual ~CabWindow() = default;

    // With a train: one slider per control of its stock (none without a
    // stock). Always: the sliders are set from the controls.
    virtual void BuildCabSliders(const CabControls& controls, CTrain* train) = 0;
    virtual void ReadCabControls(CabControls& controls) = 0;
    // Nothing happens when slider n does not exist.
    virtual void SetSliderPercent(int n, int percent) = 0;
    virtual void SetSliderFraction(int n, double fraction) = 0;
    virtual void ShowReadouts(const CabReadouts& readouts) = 0;
    // The window now drives from this vehicle, as the train turned round or
    // was split.
    virtual void SetTrain(CTrain& vehicle) = 0;
};

// The joystick moves the cab window's sliders: with a single slider the
// throttle (axis 3) moves it, else the x and y axes (1 and 2) move sliders
// 0 and 1.
void FollowJoystick(CabWindow& window, bool singleSlider, const std::function<double(int axis)>& axis);

// Makes and shows the cab window of a vehicle, captioned with the train's
// route; the program installs its own, and without one no cab opens.
using CabWindowMaker = std::function<std::unique_ptr<CabWindow>(CTrain& vehicle, LayoutView* view)>;
void SetCabWindowMaker(CabWindowMaker maker);
std::unique_ptr<CabWindow> MakeCabWindow(CTrain& vehicle, LayoutView* view);
