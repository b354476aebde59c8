/*
 * Checks the matrix and projection helpers against points whose results can be worked out by hand.
 * Camera bundles a 640 x 480 viewport with a view and a projection, and its Project sends a world
 * point through all three to a screen position and depth.
 */
#include "platform/gfx/Maths.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::gfx;

namespace
{

constexpr float Pi = 3.14159265f;

struct Camera
{
    Viewport viewport{0, 0, 640, 480, 0.0f, 1.0f};
    // The camera stands 5 units before the origin and looks along +z, so a point's distance from
    // it is z + 5.
    Matrix view = LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    Matrix projection = PerspectiveFovLH(Pi / 4, 640.0f / 480.0f, 0.5f, 100.0f);

    Vector3 Project(const Vector3& v) const
    {
        return platform::gfx::Project(v, viewport, projection, view, Identity());
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(MathsTest, LeftHandedCameraPutsRightUpAndFarWhereTheScreenHasThem)
{
    const Camera camera;
    const Vector3 centre = camera.Project({0, 0, 0});
    EXPECT_NEAR(centre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 240.0f, 1e-3f);
    EXPECT_GT(camera.Project({1, 0, 0}).x, 320.0f) << "+x is right";
    EXPECT_LT(camera.Project({0, 1, 0}).y, 240.0f) << "+y is up, screen y grows down";
    EXPECT_GT(camera.Project({0, 0, 10}).z, centre.z) << "+z goes away from the camera";
    // The near distance is 0.5, so that plane lies at z = -5 + 0.5 = -4.5; the far one lies at -5
    // + 100 = 95.
    EXPECT_NEAR(camera.Project({0, 0, -4.5f}).z, 0.0f, 1e-4f) << "the near plane is depth 0";
    EXPECT_NEAR(camera.Project({0, 0, 95}).z, 1.0f, 1e-4f) << "the far plane is depth 1";
    EXPECT_GT(camera.Project({0, 0, -6}).z, 1.0f) << "behind the camera";
}

TEST(MathsTest, UnprojectUndoesProject)
{
    const Camera camera;
    for (const Vector3 point : {Vector3{0, 0, 0}, Vector3{1.5f, -2, 3}, Vector3{-3, 1, 20}})
    {
        // The tolerance is ten times the default, as rounding errors of both directions add up.
        ExpectNear(
            Unproject(camera.Project(point), camera.viewport, camera.projection, camera.view, Identity()),
            point, 1e-2f);
    }
}

TEST(MathsTest, ProductsApplyTheLeftMatrixFirst)
{
    // Turn a quarter about Z, then move: (1, 0, 0) -> (0, 1, 0) -> (10, 1, 0).
    const Matrix turnThenMove = Multiply(RotationZ(Pi / 2), Translation(10, 0, 0));
    ExpectNear(TransformCoord({1, 0, 0}, turnThenMove), {10, 1, 0});
    // The other order moves first: (1, 0, 0) -> (11, 0, 0) -> (0, 11, 0).
    const Matrix moveThenTurn = Multiply(Translation(10, 0, 0), RotationZ(Pi / 2));
    ExpectNear(TransformCoord({1, 0, 0}, moveThenTurn), {0, 11, 0});
    ExpectNear(TransformCoord({0, 0, 1}, RotationX(Pi / 2)), {0, -1, 0});
    ExpectNear(TransformCoord({1, 0, 0}, RotationY(Pi / 2)), {0, 0, -1});
    ExpectNear(TransformCoord({1, 2, 3}, Scaling(2, 3, 4)), {2, 6, 12});
}

TEST(MathsTest, OrthographicVolumeMapsItsEdgesToTheViewport)
{
    Camera camera;
    camera.projection = OrthoLH(20.0f, 15.0f, 0.1f, 100.0f);
    // Half of 20 x 15 is 10 x 7.5, the top right corner. Depth is linear here: (distance - near) /
    // (far - near), with the origin 5 away.
    ExpectNear(camera.Project({10, 7.5f, 0}), {640, 0, (5.0f - 0.1f) / 99.9f});
    ExpectNear(camera.Project({-10, -7.5f, 0}), {0, 480, (5.0f - 0.1f) / 99.9f});
}
