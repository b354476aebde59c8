#pragma once

#include "library/ModelPart.h"

#include <array>

// The sums every reader of polygon lines does to complete a face.
using FaceVector = std::array<float, 3>;

// The mean of the four corners; corners a fill did not give are 0 and still
// count.
FaceVector FaceCentre(const cModelPart& part);
// (P0 - c) x (P1 - c).
FaceVector FaceCross(const cModelPart& part, const FaceVector& centre);
// The vector at unit length; a face whose first two corners meet at its
// centre has no direction and is taken to face up, (0, 0, 1), rather than
// divided by zero.
FaceVector UnitNormal(const FaceVector& n);
void SwapCorners13(cModelPart& part);
void NegateNormal(cModelPart& part);
