#include "network/CurveStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Point
{
    double x;
    double y;
};

Point At(const CurvePiece& piece, double t)
{
    const double u = 1.0 - t;
    const auto point = [&](const double(&p)[4])
    { return u * u * u * p[0] + 3.0 * u * u * t * p[1] + 3.0 * u * t * t * p[2] + t * t * t * p[3]; };
    return {point(piece.x), point(piece.y)};
}

CurvePiece Piece(Point a, Point b, Point c, Point d)
{
    return {{a.x, b.x, c.x, d.x}, {a.y, b.y, c.y, d.y}, {0.0, 0.0, 0.0, 0.0}};
}

// The distance from the point to the nearest of many points of the curve:
// never less than its distance from the curve.
double DistanceToSamples(Point p, const std::vector<Point>& samples)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Point& q : samples)
        nearest = std::min(nearest, (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
    return std::sqrt(nearest);
}

bool Holds(const std::vector<CurveStretch>& stretches, double t)
{
    return std::any_of(stretches.begin(), stretches.end(),
                       [t](const CurveStretch& stretch) { return stretch.first <= t && t <= stretch.last; });
}

} // namespace

// Every point of our curve that comes within reach of theirs lies in a
// stretch, and every point of a stretch lies near theirs: the crossing
// search passes over the samples between stretches unasked, so a point
// left out would lose a crossing.
TEST(CurveStretchesTest, StretchesHoldEveryPointWithinReachAndNoneFarBeyond)
{
    constexpr double Reach = 3.0;
    constexpr double Finest = 4.0;
    struct Case
    {
        std::string name;
        CurvePiece ours;
        CurvePiece theirs;
    };
    // Arches 39 km long side by side, as laid between nodes that both face
    // north, crossing near their feet.
    const auto arch = [](double y) {
        return Piece({500.0, y}, {500.0, y + 13000.0}, {39500.0, y + 13000.0}, {39500.0, y});
    };
    std::vector<Case> cases = {
        {"crossing straights", Piece({0, 0}, {100, 0}, {200, 0}, {300, 0}),
         Piece({150, -100}, {150, 0}, {150, 50}, {150, 100})},
        {"parallel within reach", Piece({0, 0}, {300, 0}, {600, 0}, {900, 0}),
         Piece({-50, 2.5}, {300, 2.5}, {600, 2.5}, {950, 2.5})},
        {"parallel beyond reach", Piece({0, 0}, {300, 0}, {600, 0}, {900, 0}),
         Piece({0, 10}, {300, 10}, {600, 10}, {900, 10})},
        {"arches 50 m apart", arch(1000.0), arch(1050.0)},
        {"a point", Piece({0, 0}, {0, 300}, {300, 300}, {300, 0}),
         Piece({1, 299}, {1, 299}, {1, 299}, {1, 299})},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-400.0, 400.0);
    const auto point = [&] { return Point{coordinate(random), coordinate(random)}; };
    for (int i = 0; i < 20; ++i)
        cases.push_back({"random " + std::to_string(i), Piece(point(), point(), point(), point()),
                         Piece(point(), point(), point(), point())});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CurveStretch> stretches;
        AddStretchesNear(c.ours, c.theirs, Reach, Finest, stretches);
        JoinStretches(stretches);
        for (std::size_t i = 1; i < stretches.size(); ++i)
            ASSERT_LT(stretches[i - 1].last, stretches[i].first);

        constexpr int TheirSamples = 3000;
        std::vector<Point> theirs;
        for (int i = 0; i <= TheirSamples; ++i)
            theirs.push_back(At(c.theirs, double(i) / TheirSamples));
        // The samples of theirs lie at most this far apart.
        double spacing = 0.0;
        for (int i = 1; i <= TheirSamples; ++i)
            spacing =
                std::max(spacing, std::hypot(theirs[i].x - theirs[i - 1].x, theirs[i].y - theirs[i - 1].y));
        constexpr int OurSamples = 1500;
        int held = 0;
        for (int i = 0; i <= OurSamples; ++i)
        {
            const double t = double(i) / OurSamples;
            const double distance = DistanceToSamples(At(c.ours, t), theirs);
            if (distance <= Reach)
            {
                ASSERT_TRUE(Holds(stretches, t)) << t << " lies " << distance << " from theirs";
            }
            if (Holds(stretches, t))
            {
                ++held;
                ASSERT_LE(distance, Reach + 4.0 * Finest + spacing) << t;
            }
        }
        if (c.name == "parallel beyond reach")
        {
            EXPECT_EQ(held, 0);
        }
    }
}

// A curve that is no number may come near anywhere.
TEST(CurveStretchesTest, ACurveThatIsNoNumberIsNearEverywhere)
{
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    const CurvePiece line = Piece({0, 0}, {1, 0}, {2, 0}, {3, 0});
    const CurvePiece broken = Piece({0, 0}, {None, 0}, {2, 0}, {3, 0});
    for (const auto& [ours, theirs] : {std::pair{line, broken}, std::pair{broken, line}})
    {
        std::vector<CurveStretch> stretches;
        AddStretchesNear(ours, theirs, 1.0, 4.0, stretches);
        ASSERT_EQ(stretches.size(), 1u);
        EXPECT_EQ(stretches[0].first, 0.0);
        EXPECT_EQ(stretches[0].last, 1.0);
    }
}
