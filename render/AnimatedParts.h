#pragma once

#include "common/PartMotion.h"

class CTrain;
class xCachedModel;
class xObject;
struct VehicleRenderContext;

// The moving sub-objects of a library model (bogies, wheels, rods,
// pantographs, doors, lamps, gauges, cab controls), placed from their part
// records and from the vehicle's state in the context, and drawn inside the
// transform of the object whose records they are. Without a context they
// are placed but not drawn. `section` is -1 for the model's head object,
// else the index of the sub-object whose records are walked.
void RenderAnimatedParts(const xCachedModel& model, int section, const xObject& walked, int alpha,
                         VehicleRenderContext* context, bool partFlag);

// Whether a lamp part (head lamp, tail lamp, fixed part) shows: head lamps
// only at the leading end of the leading vehicle, tail lamps only at the
// trailing end of the last. `y` is along the vehicle from its end. Without a
// vehicle every lamp shows.
bool IsLampShown(int kind, const CTrain* vehicle, bool reversed, double y, double length);

// The sliding door's push out (across) and slide (along) for its door side.
struct DoorOffset
{
    double across = 0.0;
    double along = 0.0;
};
DoorOffset SlidingDoorOffset(const VehicleRenderContext& context, int side, double pushOut, double slide);
