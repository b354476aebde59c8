#pragma once

#include "network/CurvePiece.h"

#include <cstddef>
#include <utility>
#include <vector>

// A stretch of a curve's parameter, from `first` to `last`.
struct CurveStretch
{
    double first;
    double last;
};

// Adds to `stretches` the stretches of `ours` (parameter 0 to 1) where it may
// come within `reach` of `theirs`; both are given in one frame. Every point
// of `ours` that comes that near lies in one of them, and stretches longer
// than `finest` (or `reach`, were that larger) in plan come near where they
// lie. A curve that is no number is near everywhere.
void AddStretchesNear(const CurvePiece& ours, const CurvePiece& theirs, double reach, double finest,
                      std::vector<CurveStretch>& stretches);

// Sorts the stretches and joins those that overlap or meet.
void JoinStretches(std::vector<CurveStretch>& stretches);

// Joined stretches asked about at a parameter that never falls.
class StretchWalk
{
public:
    explicit StretchWalk(std::vector<CurveStretch> stretches) : stretches_(std::move(stretches))
    {
        JoinStretches(stretches_);
    }

    // Whether a stretch holds the parameter.
    bool Holds(double at)
    {
        Reach(at);
        return next_ < stretches_.size() && stretches_[next_].first <= at;
    }
    // Whether no stretch ends at the parameter or beyond.
    bool IsPast(double at)
    {
        Reach(at);
        return next_ == stretches_.size();
    }

private:
    void Reach(double at)
    {
        while (next_ < stretches_.size() && stretches_[next_].last < at)
        {
            ++next_;
        }
    }

    std::vector<CurveStretch> stretches_;
    std::size_t next_ = 0;
};
