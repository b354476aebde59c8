#pragma once

#include <string>

class CTrain;
class xDirectX;

// A model's label texts name what the plate shows: "name", "number",
// "route" and "destination" become the vehicle's own values in braces, the
// rest of the text saying how the plate is drawn. The whole template is
// lowered first, so the words match in any case.
std::string FillVehicleLabel(const std::string& labelTemplate, CTrain& vehicle);

// The texture of the vehicle's plate of that template, made again when a
// value on it changes (a new number, route or destination).
int VehicleLabelTexture(xDirectX& device, CTrain& vehicle, const std::string& labelTemplate);
