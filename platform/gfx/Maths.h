#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace platform::gfx
{

// Matrices as the renderer writes them: left-handed coordinates and row
// vectors, so a point is transformed as v x M and "a, then b" is a x b.
// Element m[r][c] is row r, column c; the memory is row after row, which is
// also the column-major layout OpenGL loads, so a matrix goes to GL as it is.
using Matrix = glm::mat4;
using Vector3 = glm::vec3;

struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

Matrix Identity();
// a then b: the row-vector product a x b.
Matrix Multiply(const Matrix& a, const Matrix& b);
Matrix Translation(float x, float y, float z);
Matrix Scaling(float x, float y, float z);
// Angles in radians, turning clockwise when looking along the axis towards
// the origin, as left-handed rotations do.
Matrix RotationX(float angle);
Matrix RotationY(float angle);
Matrix RotationZ(float angle);
Matrix LookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Depth runs from 0 at the near plane to 1 at the far plane.
Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix OrthoLH(float width, float height, float zNear, float zFar);

// v x m with the division by w.
Vector3 TransformCoord(const Vector3& v, const Matrix& m);
// Window coordinates (y down from the viewport's top) and depth of a point.
Vector3 Project(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                const Matrix& world);
// The point whose projection is v.
Vector3 Unproject(const Vector3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
                  const Matrix& world);

} // namespace platform::gfx
