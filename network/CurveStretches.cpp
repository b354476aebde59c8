#include "network/CurveStretches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

// Far below any stretch worth telling apart; it ends the halving of pieces
// whose bulge and chord keep them near however short they grow.
constexpr int DeepestHalving = 48;

bool IsFinite(const CurvePiece& piece)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!std::isfinite(piece.x[i]) || !std::isfinite(piece.y[i]))
        {
            return false;
        }
    }
    return true;
}

// Twice the signed area of the triangle a, b, c.
double Turn(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The distance between the chords of two pieces: none where they cross or
// touch, else the nearest an end of one comes to the other.
double ChordsApart(const CurvePiece& p, const CurvePiece& q)
{
    const double p0 = Turn(p.x[0], p.y[0], p.x[3], p.y[3], q.x[0], q.y[0]);
    const double p3 = Turn(p.x[0], p.y[0], p.x[3], p.y[3], q.x[3], q.y[3]);
    const double q0 = Turn(q.x[0], q.y[0], q.x[3], q.y[3], p.x[0], p.y[0]);
    const double q3 = Turn(q.x[0], q.y[0], q.x[3], q.y[3], p.x[3], p.y[3]);
    if (p0 * p3 <= 0.0 && q0 * q3 <= 0.0)
    {
        return 0.0;
    }
    return std::sqrt(std::min({q.SquaredFromChord(p.x[0], p.y[0]), q.SquaredFromChord(p.x[3], p.y[3]),
                               p.SquaredFromChord(q.x[0], q.y[0]), p.SquaredFromChord(q.x[3], q.y[3])}));
}

// How far the points of a piece spread: its chord and its bulge to either
// side.
double Spread(const CurvePiece& piece, double bulge)
{
    return std::hypot(piece.x[3] - piece.x[0], piece.y[3] - piece.y[0]) + 2.0 * bulge;
}

// Every point of a piece lies within its bulge of its chord, so two pieces
// whose chords lie farther apart than the reach and both bulges never come
// within reach. The longer piece is halved until they part, or until ours
// is short enough to be a stretch.
void AddNear(const CurvePiece& ours, double first, double last, const CurvePiece& theirs, double reach,
             double finest, int halvings, std::vector<CurveStretch>& stretches)
{
    const double ourBulge = ours.Bulge();
    const double theirBulge = theirs.Bulge();
    const double apart = ChordsApart(ours, theirs) - ourBulge - theirBulge;
    if (apart > reach)
    {
        return;
    }
    const double ourSpread = Spread(ours, ourBulge);
    const double theirSpread = Spread(theirs, theirBulge);
    if (!(ourSpread > finest) || !std::isfinite(apart) || !std::isfinite(theirSpread) ||
        halvings >= DeepestHalving)
    {
        stretches.push_back({first, last});
        return;
    }
    CurvePiece one;
    CurvePiece two;
    if (theirSpread > ourSpread)
    {
        theirs.Halve(one, two);
        AddNear(ours, first, last, one, reach, finest, halvings + 1, stretches);
        AddNear(ours, first, last, two, reach, finest, halvings + 1, stretches);
        return;
    }
    ours.Halve(one, two);
    const double middle = (first + last) / 2.0;
    AddNear(one, first, middle, theirs, reach, finest, halvings + 1, stretches);
    AddNear(two, middle, last, theirs, reach, finest, halvings + 1, stretches);
}

} // namespace

void AddStretchesNear(const CurvePiece& ours, const CurvePiece& theirs, double reach, double finest,
                      std::vector<CurveStretch>& stretches)
{
    if (!IsFinite(ours) || !IsFinite(theirs) || !std::isfinite(reach))
    {
        stretches.push_back({0.0, 1.0});
        return;
    }
    AddNear(ours, 0.0, 1.0, theirs, reach, std::max(finest, reach), 0, stretches);
}

void JoinStretches(std::vector<CurveStretch>& stretches)
{
    std::sort(stretches.begin(), stretches.end(),
              [](const CurveStretch& a, const CurveStretch& b) { return a.first < b.first; });
    std::size_t joined = 0;
    for (const CurveStretch& stretch : stretches)
    {
        if (joined > 0 && stretch.first <= stretches[joined - 1].last)
        {
            stretches[joined - 1].last = std::max(stretches[joined - 1].last, stretch.last);
        }
        else
        {
            stretches[joined++] = stretch;
        }
    }
    stretches.resize(joined);
}
