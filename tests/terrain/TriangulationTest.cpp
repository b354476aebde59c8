/*
 * Checks the plan triangulation against geometry worked out independently here. TriangulateTerrain
 * fills an array supplied by the caller and returns how many triangles it wrote, each with its
 * point indexes ascending. The helpers measure orientation, circumcircles and the hull, so the
 * tests can ask for the Delaunay property and full coverage without a stored result.
 */
#include "terrain/Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{

std::vector<TerrainTriangle> Triangulate(const std::vector<PlanPosition>& points, std::size_t capacity = 0)
{
    // A triangulation of n points has at most 2n - 5 triangles, so this room is enough, and the
    // spare ten keeps the array non-empty for tiny inputs. The resize then cuts it to the number
    // written.
    std::vector<TerrainTriangle> triangles(capacity != 0 ? capacity : 2 * points.size() + 10);
    triangles.resize(TriangulateTerrain(points.data(), points.size(), triangles.data(), triangles.size()));
    return triangles;
}

// Twice the signed area of the triangle, positive when a, b, c run counterclockwise. Converting
// before subtracting keeps the differences exact.
double Orientation(const PlanPosition& a, const PlanPosition& b, const PlanPosition& c)
{
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Strictly inside the circle through a, b and c (in any orientation).
bool InCircumcircle(const PlanPosition& a, const PlanPosition& b, const PlanPosition& c, const PlanPosition& d)
{
    // With d moved to the origin, the sign of a 3 by 3 determinant tells the side of the circle.
    // It is positive inside for counterclockwise corners, so it is flipped for clockwise ones.
    const double adx = double(a.x) - d.x, ady = double(a.y) - d.y;
    const double bdx = double(b.x) - d.x, bdy = double(b.y) - d.y;
    const double cdx = double(c.x) - d.x, cdy = double(c.y) - d.y;
    const double terms[3] = {(adx * adx + ady * ady) * (bdx * cdy - cdx * bdy),
                             -(bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady),
                             (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady)};
    const double det = terms[0] + terms[1] + terms[2];
    const double scale = std::abs(terms[0]) + std::abs(terms[1]) + std::abs(terms[2]);
    // The limit scales with the size of the terms. Points on the circle, as the four corners of a
    // grid square are, would otherwise count as inside through rounding alone.
    return (Orientation(a, b, c) > 0 ? det : -det) > 1e-9 * scale;
}

// Builds the hull as a lower chain from left to right and an upper chain back, then sums the cross
// products along it. The points are taken by value because they are sorted here.
double HullArea(std::vector<PlanPosition> points)
{
    std::sort(points.begin(), points.end(),
              [](const PlanPosition& a, const PlanPosition& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<PlanPosition> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && Orientation(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // t marks the end of the lower chain, so the upper chain can never remove points from it. The
    // walk ends at the first point again, which closes the outline for the area sum.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && Orientation(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    double area = 0;
    for (std::size_t i = 0; i + 1 < k; ++i)
        area += double(hull[i].x) * hull[i + 1].y - double(hull[i + 1].x) * hull[i].y;
    return std::abs(area) / 2;
}

// Makes the order of the triangles irrelevant, while the order of corners within each still
// counts.
std::set<std::array<std::int32_t, 3>> AsSet(const std::vector<TerrainTriangle>& triangles)
{
    return {triangles.begin(), triangles.end()};
}

} // namespace

TEST(TriangulationTest, SmallInputs)
{
    struct Case
    {
        const char* name;
        std::vector<PlanPosition> points;
        std::set<std::array<std::int32_t, 3>> expected;
    };
    // Both windings give 0, 1, 2, so the output says nothing about orientation and a caller that
    // needs one must turn the triangles itself. Of the coincident points 1 and 2, the lower index
    // stands for both.
    const Case cases[] = {
        {"none", {}, {}},
        {"two points", {{0, 0}, {5, 5}}, {}},
        {"collinear", {{0, 0}, {5, 5}, {10, 10}}, {}},
        {"counterclockwise", {{0, 0}, {10, 0}, {0, 10}}, {{0, 1, 2}}},
        {"clockwise, written in index order", {{0, 10}, {10, 0}, {0, 0}}, {{0, 1, 2}}},
        {"coincident pair takes part once", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}, {{0, 1, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsSet(Triangulate(c.points)), c.expected);
    }
}

// The four corners lie on one circle, so either diagonal is valid. Only the count and the
// ascending indexes are fixed.
TEST(TriangulationTest, ASquareGivesTwoTrianglesCoveringIt)
{
    const std::vector<TerrainTriangle> triangles = Triangulate({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(triangles.size(), 2u);
    for (const TerrainTriangle& t : triangles)
        EXPECT_TRUE(t[0] < t[1] && t[1] < t[2]);
}

// Random points and a regular grid (collinear and cocircular everywhere, as
// imported heights are): every circumcircle is empty, the triangles tile the
// hull, and the order of the input changes nothing.
TEST(TriangulationTest, DelaunayOverRandomPointsAndGrids)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(1000.0f, 3000.0f);
    std::vector<PlanPosition> scattered(300);
    for (PlanPosition& p : scattered)
        p = {coordinate(random), coordinate(random)};
    std::vector<PlanPosition> grid;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 12; ++j)
            grid.push_back({20000.0f + 30.0f * i, 20000.0f + 30.0f * j});

    for (const std::vector<PlanPosition>* points : {&scattered, &grid})
    {
        const std::vector<TerrainTriangle> triangles = Triangulate(*points);
        double area = 0;
        for (const TerrainTriangle& t : triangles)
        {
            const PlanPosition &a = (*points)[t[0]], &b = (*points)[t[1]], &c = (*points)[t[2]];
            EXPECT_TRUE(t[0] < t[1] && t[1] < t[2]);
            area += std::abs(Orientation(a, b, c)) / 2;
            for (const PlanPosition& d : *points)
                ASSERT_FALSE(InCircumcircle(a, b, c, d)) << t[0] << " " << t[1] << " " << t[2];
        }
        // Empty circumcircles alone would not reveal a missing triangle. Comparing the summed area
        // with the hull does, and overlaps would make the sum too large.
        EXPECT_NEAR(area, HullArea(*points), 1e-6 * area);
    }

    // Only the scattered points are shuffled: their triangulation is unique, whereas each square
    // of the grid could be split along either diagonal.
    std::vector<int> order(scattered.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<PlanPosition> shuffled;
    for (const int i : order)
        shuffled.push_back(scattered[static_cast<std::size_t>(i)]);
    std::set<std::array<std::int32_t, 3>> mapped;
    for (TerrainTriangle t : Triangulate(shuffled))
    {
        for (std::int32_t& corner : t)
            corner = order[static_cast<std::size_t>(corner)];
        std::sort(t.begin(), t.end());
        mapped.insert(t);
    }
    EXPECT_EQ(mapped, AsSet(Triangulate(scattered)));
}

// The 16 points need at least 18 triangles, far more than the capacity of 5 passed below. The
// array holds a sixth element that must keep its -7 values, which shows that nothing is written
// past the stated end.
TEST(TriangulationTest, AFullArrayStopsTheOutputAtItsEnd)
{
    std::vector<PlanPosition> grid;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            grid.push_back({100.0f * i + 0.01f * j, 100.0f * j + 0.013f * i});
    std::vector<TerrainTriangle> triangles(6, TerrainTriangle{-7, -7, -7});
    EXPECT_EQ(TriangulateTerrain(grid.data(), grid.size(), triangles.data(), 5), 5u);
    EXPECT_EQ(triangles[5], (TerrainTriangle{-7, -7, -7}));
}
