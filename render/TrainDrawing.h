#pragma once

#include <array>
#include <cstdint>

class CTrain;
class CTrackView;
class cTrackDoc;
class xDirectX;

// The lighting of the track under a vehicle: its two ends lie on links of
// different darkness where it straddles a tunnel mouth, split at the node
// between them.
struct VehicleLighting
{
    std::array<std::uint8_t, 2> darkness{};
    std::array<std::uint8_t, 2> lit{};
    // Plan position of the boundary and its heading, radians.
    float boundaryX = 0.0f;
    float boundaryY = 0.0f;
    double boundaryHeading = 0.0;

    bool IsEven() const { return darkness[0] == darkness[1] && lit[0] == lit[1]; }
};

VehicleLighting GetVehicleLighting(CTrain& vehicle, cTrackDoc* document);

// The trains pass of the scene: every train of the document near enough to
// the camera draws its vehicles, the one the view follows last.
void DrawTrains(CTrackView& view, cTrackDoc& document);

// Draws the vehicle and those behind it, the articulated parts of each with
// them. A vehicle beyond the draw distance or, far off, behind the camera
// ends the walk: the vehicles behind it are not drawn either.
void RenderTrain(CTrackView& view, CTrain& vehicle, bool isPart);

// Minutes from the clock to the start time, across midnight.
int MinutesToStart(int startHour, int startMinute, int clockHour, int clockMinute);

// Creates, moves or removes the head's headlight: a spot light at its
// leading end while it moves, off in bright daylight in the open and while
// the train waits more than half an hour to depart. Vehicles behind the
// head never keep one.
void UpdateHeadlight(xDirectX& device, CTrain& vehicle, cTrackDoc* document,
                     const std::array<float, 3>& origin, bool want, bool remove);
void SwitchOffHeadlight(xDirectX& device, CTrain& vehicle);
