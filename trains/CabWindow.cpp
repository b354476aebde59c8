/*
 * Converts between slider positions and control percentages, and holds the hook through which the
 * program supplies its cab window. PlaceCabSlider goes from controls to a position; ReadCabSliders
 * goes back, changing controls only for sliders that are present. FollowJoystick moves the sliders
 * and leaves the controls alone, so its effect arrives when the sliders are next read.
 * SetCabWindowMaker has to run before MakeCabWindow can return a window.
 */
#include "trains/CabWindow.h"

#include <algorithm>
#include <utility>

namespace
{

// Power and brake around the neutral band of a combined lever.
constexpr int CombinedBrakeBelow = 45;
constexpr int CombinedPowerAbove = 55;
constexpr int CadetNeutral = CadetSliderRange / 2;

// The local static is built on first use, so a maker can be installed at any point of start-up.
CabWindowMaker& InstalledCabMaker()
{
    static CabWindowMaker maker;
    return maker;
}

// Clamps before narrowing, as a plain cast would wrap 300 to 44.
std::uint8_t Byte(int percent)
{
    return static_cast<std::uint8_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

} // namespace

// With range 30, 100 percent stands at 30; with range -30 it stands at 0 and 0 percent at 30.
int SliderPosition(int percent, int range)
{
    return range > 0 ? percent * range / 100 : percent * range / 100 - range;
}

int SliderPositionFromFraction(double fraction, int range)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    return static_cast<int>(range > 0 ? fraction * range : -range + fraction * range);
}

// Both directions truncate: 33 percent on a range of 30 stands at 9, which reads back as 30.
int SliderPercent(int position, int range)
{
    if (range == 0)
        return 0;
    return range > 0 ? position * 100 / range : (-range - position) * 100 / -range;
}

int PlaceCabSlider(const CabControls& controls, int n, int range, bool combinedLever, bool cadet)
{
    // Neutral is 15 here: brake 40 stands at 21, power 40 at 9. This case ignores `range` and wins
    // over a combined lever.
    if (n == 0 && cadet)
    {
        const int brake = controls[CabControl::Brake];
        return brake > 0 ? CadetNeutral + brake * CadetNeutral / 100
                         : CadetNeutral - controls[CabControl::Power] * CadetNeutral / 100;
    }
    if (n == 0 && combinedLever)
        return SliderPosition(controls[CabControl::CombinedLever], range);
    return SliderPosition(controls[static_cast<std::size_t>(n)], range);
}

void ReadCabSliders(CabControls& controls, const CabSliders& sliders, bool combinedLever, bool cadet)
{
    if (cadet)
    {
        if (!sliders[0].present)
            return;
        const int s = sliders[0].position;
        controls[CabControl::Power] = 0;
        controls[CabControl::Brake] = 0;
        // Position 6 gives power 60 and 24 gives brake 60; exactly 15 leaves both at the 0 set
        // above.
        if (s < CadetNeutral)
            controls[CabControl::Power] = Byte((CadetNeutral - s) * 100 / CadetNeutral);
        else if (s > CadetNeutral)
            controls[CabControl::Brake] = Byte((s - CadetNeutral) * 100 / CadetNeutral);
        return;
    }
    for (int n = 0; n < CabControl::Count; ++n)
    {
        const CabSlider& slider = sliders[static_cast<std::size_t>(n)];
        if (!slider.present)
            continue;
        const int v = SliderPercent(slider.position, slider.range);
        if (n == 0 && combinedLever)
        {
            controls[CabControl::Power] = 0;
            controls[CabControl::Brake] = 0;
            controls[CabControl::CombinedLever] = Byte(v);
            // From 45 to 55 both stay 0. Outside the band each side is stretched to the full
            // 0..100: 30 gives brake 33, 78 gives power 51.
            if (v < CombinedBrakeBelow)
                controls[CabControl::Brake] =
                    Byte(static_cast<int>((CombinedBrakeBelow - v) * 100.0 / CombinedBrakeBelow));
            else if (v > CombinedPowerAbove)
                controls[CabControl::Power] =
                    Byte(static_cast<int>((v - CombinedPowerAbove) * 100.0 / (100 - CombinedPowerAbove)));
            continue;
        }
        controls[static_cast<std::size_t>(n)] = Byte(v);
    }
}

void FollowJoystick(CabWindow& window, bool singleSlider, const std::function<double(int axis)>& axis)
{
    constexpr int XAxis = 1;
    constexpr int YAxis = 2;
    constexpr int Throttle = 3;
    if (singleSlider)
    {
        window.SetSliderFraction(0, axis(Throttle));
        return;
    }
    window.SetSliderFraction(0, axis(XAxis));
    window.SetSliderFraction(1, axis(YAxis));
}

void SetCabWindowMaker(CabWindowMaker maker)
{
    InstalledCabMaker() = std::move(maker);
}

std::unique_ptr<CabWindow> MakeCabWindow(CTrain& vehicle, LayoutView* view)
{
    const CabWindowMaker& maker = InstalledCabMaker();
    // Calling an empty std::function would throw, so a missing maker gives null instead.
    return maker ? maker(vehicle, view) : nullptr;
}
