#pragma once

#include <algorithm>
#include <cmath>

// The square of the distance from (px, py) to the segment from the origin to
// (toX, toY), given 1 / (toX * toX + toY * toY), or 0 for a segment of no
// length; NaN where a number is none.
inline double SquaredFromSegment(double px, double py, double toX, double toY, double inverseLengthSquared)
{
    const double along = std::clamp((px * toX + py * toY) * inverseLengthSquared, 0.0, 1.0);
    const double dx = px - along * toX;
    const double dy = py - along * toY;
    return dx * dx + dy * dy;
}

inline double InverseLengthSquared(double toX, double toY)
{
    const double lengthSquared = toX * toX + toY * toY;
    return lengthSquared > 0.0 ? 1.0 / lengthSquared : 0.0;
}

// A stretch of a link's curve in plan and height, in double, which halves
// into stretches that keep closer to their chords. Every point of a stretch
// is a weighted mean of its control points: its height lies within theirs,
// and its distance from the chord within theirs, the bulge.
struct CurvePiece
{
    double x[4];
    double y[4];
    double z[4];

    static CurvePiece Of(const float (&x)[4], const float (&y)[4], const float (&z)[4])
    {
        return {{x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]}, {z[0], z[1], z[2], z[3]}};
    }

    void Halve(CurvePiece& first, CurvePiece& second) const
    {
        auto halve = [](const double (&p)[4], double (&a)[4], double (&b)[4])
        {
            const double p01 = (p[0] + p[1]) / 2.0;
            const double p12 = (p[1] + p[2]) / 2.0;
            const double p23 = (p[2] + p[3]) / 2.0;
            const double p012 = (p01 + p12) / 2.0;
            const double p123 = (p12 + p23) / 2.0;
            const double mid = (p012 + p123) / 2.0;
            a[0] = p[0];
            a[1] = p01;
            a[2] = p012;
            a[3] = mid;
            b[0] = mid;
            b[1] = p123;
            b[2] = p23;
            b[3] = p[3];
        };
        halve(x, first.x, second.x);
        halve(y, first.y, second.y);
        halve(z, first.z, second.z);
    }

    // The square of the distance from (px, py) to the chord.
    double SquaredFromChord(double px, double py) const
    {
        const double chordX = x[3] - x[0];
        const double chordY = y[3] - y[0];
        return SquaredFromSegment(px - x[0], py - y[0], chordX, chordY, InverseLengthSquared(chordX, chordY));
    }

    double Bulge() const
    {
        const double chordX = x[3] - x[0];
        const double chordY = y[3] - y[0];
        const double inverse = InverseLengthSquared(chordX, chordY);
        return std::sqrt(std::max(SquaredFromSegment(x[1] - x[0], y[1] - y[0], chordX, chordY, inverse),
                                  SquaredFromSegment(x[2] - x[0], y[2] - y[0], chordX, chordY, inverse)));
    }

    // Whether some point of the piece may lie within `reach` of (qx, qy) at
    // a height between `low` and `high`, judged from pieces halved up to
    // `halvings` times. The ends lie on the curve: one in reach at such a
    // height settles it.
    bool MayReach(double qx, double qy, double reach, double low, double high, int halvings) const
    {
        const double lowest = std::min(std::min(z[0], z[1]), std::min(z[2], z[3]));
        const double highest = std::max(std::max(z[0], z[1]), std::max(z[2], z[3]));
        if (highest <= low || lowest >= high)
        {
            return false;
        }
        const double reachSquared = reach * reach;
        auto inReach = [&](int end)
        {
            const double dx = qx - x[end];
            const double dy = qy - y[end];
            return dx * dx + dy * dy <= reachSquared && z[end] > low && z[end] < high;
        };
        if (inReach(0) || inReach(3))
        {
            return true;
        }
        const double fromChordSquared = SquaredFromChord(qx, qy);
        if (fromChordSquared > reachSquared)
        {
            const double clear = reach + Bulge();
            if (fromChordSquared >= clear * clear)
            {
                return false;
            }
        }
        if (halvings == 0)
        {
            return true;
        }
        CurvePiece first;
        CurvePiece second;
        Halve(first, second);
        return first.MayReach(qx, qy, reach, low, high, halvings - 1) ||
               second.MayReach(qx, qy, reach, low, high, halvings - 1);
    }
};
