/*
 * Triangulates plan positions by sorting them, dropping coincident ones, halving the sorted row
 * down to two or three points and merging the halves upward again. The result is a web of edges,
 * each linked into a circular ring around both of its ends, and the triangles are read off at the
 * end by walking those rings. Points and edges refer to each other by address, so the arrays
 * holding them must not grow or move once linking has begun. Running out of memory or of edges
 * ends in a message and a count of zero.
 */
#include "terrain/Triangulation.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{

struct Edge;

struct Point
{
    float x;
    float y;
    // The point's number in the input, which orders the corners written.
    std::int32_t index;
    // One of the edges at this point, where a walk round its ring starts; null until the first
    // edge is made.
    Edge* entry;
};

// An edge with its place in the ring of edges around each of its ends.
struct Edge
{
    Point* org;
    Point* dest;
    // Next steps counterclockwise and prev clockwise, about org for the o links and about dest for
    // the d links. An edge that is alone at an end links to itself there.
    Edge* onext;
    Edge* oprev;
    Edge* dnext;
    Edge* dprev;
};

// These three take p to be one end of e: a point that is not org is treated as dest without a
// check.
Edge* Next(const Edge* e, const Point* p) { return e->org == p ? e->onext : e->dnext; }
Edge* Prev(const Edge* e, const Point* p) { return e->org == p ? e->oprev : e->dprev; }
Point* Other(const Edge* e, const Point* p) { return e->org == p ? e->dest : e->org; }

// Orientation and the in-circle cotangents are taken in double precision:
// with single-precision coordinates the products are then exact, so grids of
// imported heights, full of collinear and cocircular points, stay sound.
double Orientation(const Point* p, const Point* q, const Point* r)
{
    // Twice the signed area of the triangle: positive when p, q, r turn counterclockwise, zero
    // when they are collinear. The points (0,0), (1,0), (0,1) give 1.
    return (double(q->x) - p->x) * (double(r->y) - p->y) - (double(q->y) - p->y) * (double(r->x) - p->x);
}

enum class Side
{
    Left,
    Right
};

class Triangulator
{
public:
    // The pool is sized once and hands out addresses of its elements, so edges_ must never be
    // resized. Deleted edges return to the free list, which keeps merging within the 3 * count
    // limit.
    explicit Triangulator(std::size_t count) : edges_(3 * count)
    {
        freeEdges_.reserve(edges_.size());
        for (Edge& edge : edges_)
            freeEdges_.push_back(&edge);
    }

    // The two edges from which a merge starts looking for the lower tangent: the hull edge
    // counterclockwise from the leftmost point and the one clockwise from the rightmost point.
    // Both lie on the underside of the hull.
    struct Hull
    {
        Edge* leftCcw;
        Edge* rightCw;
    };

    // Works on sorted[l] to sorted[r], both included, and needs at least two distinct points in
    // ascending order. From four points on, halving leaves two or more on each side: four split
    // into 2 and 2, five into 3 and 2.
    Hull Divide(Point** sorted, std::size_t l, std::size_t r)
    {
        const std::size_t n = r - l + 1;
        if (n == 2)
        {
            Edge* e = MakeEdge(sorted[l], sorted[r]);
            return {e, e};
        }
        if (n == 3)
        {
            Edge* a = MakeEdge(sorted[l], sorted[l + 1]);
            Edge* b = MakeEdge(sorted[l + 1], sorted[r]);
            Splice(a, b, sorted[l + 1]);
            const double c = Orientation(sorted[l], sorted[l + 1], sorted[r]);
            // The middle point lies below the line between the outer two, so the underside of the
            // hull runs through it along a and b. In the opposite case the closing edge itself is
            // the underside and serves as both handles.
            if (c > 0.0)
            {
                Join(a, sorted[l], b, sorted[r], Side::Right);
                return {a, b};
            }
            if (c < 0.0)
            {
                Edge* e = Join(a, sorted[l], b, sorted[r], Side::Left);
                return {e, e};
            }
            // Three collinear points stay an open chain, as a closing edge would run over the
            // middle one.
            return {a, b};
        }
        const std::size_t split = (l + r) / 2;
        Hull left = Divide(sorted, l, split);
        Hull right = Divide(sorted, split + 1, r);
        Edge* base = Merge(left.rightCw, sorted[split], right.leftCcw, sorted[split + 1]);
        // Merge makes the tangent from the left half to the right, so its org can be the leftmost
        // point and its dest the rightmost. Where it touches one of these it is the new underside
        // there and replaces the old handle.
        if (base->org == sorted[l])
            left.leftCcw = base;
        if (base->dest == sorted[r])
            right.rightCw = base;
        return {left.leftCcw, right.rightCw};
    }

private:
    Edge* MakeEdge(Point* u, Point* v)
    {
        // A planar triangulation of n points has at most 3n - 6 edges.
        if (freeEdges_.empty())
            throw std::bad_alloc();
        Edge* e = freeEdges_.back();
        freeEdges_.pop_back();
        *e = {u, v, e, e, e, e};
        // A point without edges takes this one as its entry, and the self-links are already its
        // whole ring. At a point that has edges the caller must still splice the new edge in.
        if (u->entry == nullptr)
            u->entry = e;
        if (v->entry == nullptr)
            v->entry = e;
        return e;
    }

    // Inserts b into the ring around v directly after a.
    static void Splice(Edge* a, Edge* b, Point* v)
    {
        // The links of b at v are overwritten, so b must not yet be in a ring there. The old
        // neighbour is read first; if a was alone, that neighbour is a itself and both of its
        // links end up at b.
        Edge* next;
        if (a->org == v)
        {
            next = a->onext;
            a->onext = b;
        }
        else
        {
            next = a->dnext;
            a->dnext = b;
        }
        if (next->org == v)
            next->oprev = b;
        else
            next->dprev = b;
        if (b->org == v)
        {
            b->onext = next;
            b->oprev = a;
        }
        else
        {
            b->dnext = next;
            b->dprev = a;
        }
    }

    // Makes an edge with u as org and v as dest. Right puts it directly after a around u and
    // directly before b around v; Left puts it before a and after b.
    Edge* Join(Edge* a, Point* u, Edge* b, Point* v, Side side)
    {
        Edge* e = MakeEdge(u, v);
        if (side == Side::Left)
        {
            Splice(Prev(a, u), e, u);
            Splice(b, e, v);
        }
        else
        {
            Splice(a, e, u);
            Splice(Prev(b, v), e, v);
        }
        return e;
    }

    void DeleteEdge(Edge* e)
    {
        Point* u = e->org;
        Point* v = e->dest;
        // The entries move on first, because e goes back to the pool and may return as an edge
        // between other points.
        if (u->entry == e)
            u->entry = e->onext;
        if (v->entry == e)
            v->entry = e->dnext;
        (e->onext->org == u ? e->onext->oprev : e->onext->dprev) = e->oprev;
        (e->oprev->org == u ? e->oprev->onext : e->oprev->dnext) = e->onext;
        (e->dnext->org == v ? e->dnext->oprev : e->dnext->dprev) = e->dprev;
        (e->dprev->org == v ? e->dprev->onext : e->dprev->dnext) = e->dnext;
        freeEdges_.push_back(e);
    }

    struct Candidate
    {
        double cross;
        double dot;
    };

    // Views the base from a far point. The cross product is positive when that point lies above
    // the base, and dot / cross is then the cotangent of the angle at it. For a base from (0,0) to
    // (2,0), the point (1,1) gives 0 / 2 = 0 and (1,2) gives 3 / 4 = 0.75. Of points above the
    // base, the smaller cotangent marks the one inside the other's circle.
    static Candidate Measure(const Point* far, const Point* orgBase, const Point* destBase)
    {
        const double ux = double(orgBase->x) - far->x, uy = double(orgBase->y) - far->y;
        const double vx = double(destBase->x) - far->x, vy = double(destBase->y) - far->y;
        return {ux * vy - uy * vx, ux * vx + uy * vy};
    }

    // Merges two triangulated halves along their lower common tangent and
    // answers that tangent.
    Edge* Merge(Edge* left, Point* s, Edge* right, Point* u)
    {
        Point* ol = s;
        Point* dl = Other(left, s);
        Point* orr = u;
        Point* dr = Other(right, u);
        for (;;)
        {
            // Slides each end down its hull while the opposite end lies below the line of the hull
            // edge there. With ol (2,2), dl (0,1) and orr (3,0) the value is 5, so the left end
            // moves to (0,1). Equality does not move an end, so among collinear points the nearer
            // one is joined.
            if (Orientation(ol, dl, orr) > 0.0)
            {
                left = Prev(left, dl);
                ol = dl;
                dl = Other(left, ol);
            }
            else if (Orientation(orr, dr, ol) < 0.0)
            {
                right = Next(right, dr);
                orr = dr;
                dr = Other(right, orr);
            }
            else
                break;
        }

        Edge* base = Join(left, ol, right, orr, Side::Right);
        Edge* const tangent = base;
        Point* orgBase = ol;
        Point* destBase = orr;
        for (;;)
        {
            // The base climbs from the lower tangent, one cross edge a pass. The candidates are
            // the edges next to it on its upper side, one at each end; when neither leads above
            // the base, it is the upper tangent and the halves are joined.
            Edge* lCand = Next(base, orgBase);
            Edge* rCand = Prev(base, destBase);
            Candidate l = Measure(Other(lCand, orgBase), orgBase, destBase);
            Candidate r = Measure(Other(rCand, destBase), orgBase, destBase);
            const bool lAbove = l.cross > 0.0;
            const bool rAbove = r.cross > 0.0;
            if (!lAbove && !rAbove)
                break;

            double cotL = 0.0, cotR = 0.0;
            if (lAbove)
            {
                cotL = l.dot / l.cross;
                for (;;)
                {
                    Edge* next = Next(lCand, orgBase);
                    const Candidate n = Measure(Other(next, orgBase), orgBase, destBase);
                    // Also ends the walk when the ring comes back to the base itself: the far
                    // point is then destBase and the cross product is zero.
                    if (!(n.cross > 0.0))
                        break;
                    const double cotN = n.dot / n.cross;
                    if (cotN > cotL)
                        break;
                    // The next neighbour lies in or on the circle through the base and the present
                    // candidate, so this edge has to give way before a cross edge is drawn.
                    DeleteEdge(lCand);
                    lCand = next;
                    cotL = cotN;
                }
            }
            if (rAbove)
            {
                cotR = r.dot / r.cross;
                for (;;)
                {
                    // The mirror of the left side, turning clockwise around destBase.
                    Edge* next = Prev(rCand, destBase);
                    const Candidate n = Measure(Other(next, destBase), orgBase, destBase);
                    if (!(n.cross > 0.0))
                        break;
                    const double cotN = n.dot / n.cross;
                    if (cotN > cotR)
                        break;
                    DeleteEdge(rCand);
                    rCand = next;
                    cotR = cotN;
                }
            }

            // The smaller cotangent wins, since the circle through the base and that point does
            // not contain the other candidate. A tie goes to the left.
            if (!lAbove || (rAbove && cotR < cotL))
            {
                Point* far = Other(rCand, destBase);
                base = Join(base, orgBase, rCand, far, Side::Right);
                destBase = far;
            }
            else
            {
                Point* far = Other(lCand, orgBase);
                base = Join(lCand, far, base, destBase, Side::Right);
                orgBase = far;
            }
        }
        return tangent;
    }

    std::vector<Edge> edges_;
    std::vector<Edge*> freeEdges_;
};

void ReportBrokenRing(const Point& u, const Point* v, const Point* w)
{
    const auto coordinates = [](const Point* p) { return platform::Format("%.0lf/%.0lf", double(p->x), double(p->y)); };
    platform::ShowMessage("Terrain triangulation error.  Possibly in area: " + coordinates(&u) + ", " +
                          coordinates(v) + ", " + coordinates(w) + " Or near: " + coordinates(&u) + ", ");
}

// Writes every triangle once, from its lowest-numbered corner.
std::size_t ExtractTriangles(const std::vector<Point*>& points, TerrainTriangle* triangles, std::size_t capacity)
{
    std::size_t written = 0;
    // A sound ring holds fewer edges than there are points, so a walk this long has lost its way
    // back to the start.
    const std::size_t stepLimit = 2 * points.size();
    for (Point* p : points)
    {
        Point& u = *p;
        Edge* const start = u.entry;
        if (start == nullptr)
            continue;
        Edge* e = start;
        Point* v = nullptr;
        Point* w = nullptr;
        std::size_t steps = 0;
        do
        {
            v = Other(e, &u);
            if (u.index < v->index)
            {
                Edge* next = Next(e, &u);
                w = Other(next, &u);
                // The ring turns counterclockwise, so a face has its corners
                // in that order; the outer face of a hull of three points
                // closes too, the other way round.
                if (u.index < w->index && Next(next, w) == Prev(e, v) && Orientation(&u, v, w) > 0.0)
                {
                    if (written == capacity)
                        return written;
                    // Corners 7, 2, 5 in counterclockwise order are written when the walk stands
                    // at 2, as 2, 5, 7; the winding is not kept.
                    triangles[written++] = {u.index, std::min(v->index, w->index), std::max(v->index, w->index)};
                }
            }
            e = Next(e, &u);
            if (++steps > stepLimit)
            {
                ReportBrokenRing(u, v, w != nullptr ? w : v);
                break;
            }
        } while (e != start);
    }
    return written;
}

} // namespace

std::size_t TriangulateTerrain(const PlanPosition* positions, std::size_t count, TerrainTriangle* triangles,
                               std::size_t capacity)
{
    if (count < 3 || capacity == 0)
        return 0;
    try
    {
        std::vector<Point> all(count);
        std::vector<Point*> sorted(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            all[i] = {positions[i].x, positions[i].y, static_cast<std::int32_t>(i), nullptr};
            sorted[i] = &all[i];
        }
        // Ascending by x, then y; equal positions keep their input order, so
        // the first of a coincident group is the one that takes part.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Point* a, const Point* b) { return a->x < b->x || (a->x == b->x && a->y < b->y); });
        // Coincident points would tangle the edge rings: each plan position
        // is triangulated once.
        std::vector<Point> unique;
        unique.reserve(count);
        for (const Point* p : sorted)
        {
            // Sorting has made coincident points neighbours, so comparing with the last one kept
            // is enough.
            if (unique.empty() || unique.back().x != p->x || unique.back().y != p->y)
                unique.push_back(*p);
        }
        if (unique.size() < 3)
            return 0;
        std::vector<Point*> order(unique.size());
        // Addresses are taken only after unique is filled, as the edges will hold on to them.
        for (std::size_t i = 0; i < unique.size(); ++i)
            order[i] = &unique[i];

        Triangulator triangulator(unique.size());
        triangulator.Divide(order.data(), 0, order.size() - 1);
        // The walk goes through the points in input order.
        std::sort(order.begin(), order.end(), [](const Point* a, const Point* b) { return a->index < b->index; });
        return ExtractTriangles(order, triangles, capacity);
    }
    catch (const std::bad_alloc&)
    {
        platform::ShowMessage("triangulate: not enough memory\n");
        return 0;
    }
}
