#include "library/FaceGeometry.h"

#include <cmath>
#include <utility>

FaceVector FaceCentre(const cModelPart& part)
{
    // Each axis summed on its own, corner by corner, so that the sums stay
    // in registers.
    FaceVector centre{};
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        float sum = 0.0f;
        for (int corner = 0; corner < 4; ++corner)
            sum += part.Corner(corner)[axis] / 4.0f;
        centre[axis] = sum;
    }
    return centre;
}

FaceVector FaceCross(const cModelPart& part, const FaceVector& centre)
{
    const float* p0 = part.Corner(0);
    const float* p1 = part.Corner(1);
    const FaceVector a{p0[0] - centre[0], p0[1] - centre[1], p0[2] - centre[2]};
    const FaceVector b{p1[0] - centre[0], p1[1] - centre[1], p1[2] - centre[2]};
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

FaceVector UnitNormal(const FaceVector& n)
{
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 1.0f};
    return {n[0] / length, n[1] / length, n[2] / length};
}

void SwapCorners13(cModelPart& part)
{
    for (int axis = 0; axis < 3; ++axis)
        std::swap(part.Corner(1)[axis], part.Corner(3)[axis]);
}

void NegateNormal(cModelPart& part)
{
    for (float& value : part.normal)
        value = -value;
}
