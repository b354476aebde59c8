/*
 * Builds world, view and projection matrices and carries points from model space to window
 * coordinates and back. The transform builders lay out their numbers through FromRows, so a
 * translation sits in the fourth row, where a row vector picks it up. Project and Unproject chain
 * world, view and projection in the same order and pass the product to TransformCoord, so one
 * undoes the other while that product can be inverted.
 */
#include "platform/gfx/Maths.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace platform::gfx
{

namespace
{

// Row r, column c of the matrices as the renderer writes them.
Matrix FromRows(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    Matrix m;
    m[0] = {m11, m12, m13, m14};
    m[1] = {m21, m22, m23, m24};
    m[2] = {m31, m32, m33, m34};
    m[3] = {m41, m42, m43, m44};
    return m;
}

} // namespace

Matrix Identity()
{
    return Matrix(1.0f);
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // glm multiplies column vectors; with rows stored where glm keeps its
    // columns, its b x a is the row-vector a x b.
    return b * a;
}

Matrix Translation(float x, float y, float z)
{
    return FromRows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix Scaling(float x, float y, float z)
{
    return FromRows(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

Matrix RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes the y axis to the second row, (0, 0, 1), which is the z axis.
    return FromRows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

Matrix RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return FromRows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return FromRows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    // eye and at must differ, and up must not be parallel to the line between them, or a zero
    // vector is normalised and NaN spreads through the matrix.
    const Vector3 z = glm::normalize(at - eye);
    const Vector3 x = glm::normalize(glm::cross(up, z));
    // Already of unit length, since z and x are perpendicular unit vectors.
    const Vector3 y = glm::cross(z, x);
    // The axes stand in the columns, so v x M takes v's dot product with each; the last row brings
    // eye to the origin.
    return FromRows(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -glm::dot(x, eye),
                    -glm::dot(y, eye), -glm::dot(z, eye), 1);
}

Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    const float q = zFar / (zFar - zNear);
    // The 1 in the third row copies view depth into w. With planes at 1 and 101, q is 1.01: depth
    // 1 gives 0 / 1, and depth 101 gives 101 / 101.
    return FromRows(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
}

Matrix OrthoLH(float width, float height, float zNear, float zFar)
{
    // With planes at 1 and 5, depth is z / 4 - 0.25, so 1 gives 0 and 5 gives 1; w stays 1.
    return FromRows(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zFar - zNear), 0, 0, 0,
                    zNear / (zNear - zFar), 1);
}

Vector3 TransformCoord(const Vector3& v, const Matrix& m)
{
    // Each m[r] is a row here, so glm's product sums the rows weighted by v, which is v x m.
    const glm::vec4 r = m * glm::vec4(v, 1.0f);
    return Vector3(r) / r.w;
}

Vector3 Project(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                const Matrix& world)
{
    const Vector3 ndc = TransformCoord(v, Multiply(Multiply(world, view), projection));
    return {viewport.x + (1.0f + ndc.x) * viewport.width / 2.0f,
            viewport.y + (1.0f - ndc.y) * viewport.height / 2.0f,
            viewport.minZ + ndc.z * (viewport.maxZ - viewport.minZ)};
}

Vector3 Unproject(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                  const Matrix& world)
{
    // Reverses Project's viewport step, so width, height and the depth range must not be zero.
    const Vector3 ndc{(v.x - viewport.x) * 2.0f / viewport.width - 1.0f,
                      1.0f - (v.y - viewport.y) * 2.0f / viewport.height,
                      (v.z - viewport.minZ) / (viewport.maxZ - viewport.minZ)};
    return TransformCoord(ndc, glm::inverse(Multiply(Multiply(world, view), projection)));
}

} // namespace platform::gfx
