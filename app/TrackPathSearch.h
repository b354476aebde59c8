#pragma once

#include <memory>

class cNode;
class cTrackDoc;
class TrackPathStepStore;

// One node position reached by a track path search. The steps form a tree
// from the start step, which owns them all: freeing the start step frees the
// whole tree. A step knows only its parent: the path is read from the step
// that reached the target back to the start.
class cTrackPathStep
{
public:
    cTrackPathStep(float x, float y, float length, cTrackPathStep* parent);
    ~cTrackPathStep();
    cTrackPathStep(const cTrackPathStep&) = delete;
    cTrackPathStep& operator=(const cTrackPathStep&) = delete;

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    // Along the path from the start: the straight distances between the
    // positions of consecutive steps, added up.
    float GetLength() const { return length_; }
    // None for the start step.
    cTrackPathStep* GetParent() const { return parent_; }

    // The track node within 2.0 of the step's position, or none.
    cNode* FindNode(cTrackDoc& document) const;

private:
    friend class TrackPathSearch;

    float x_;
    float y_;
    float length_;
    cTrackPathStep* parent_;
    // Only in the start step: every other step of the tree, kept together.
    std::unique_ptr<TrackPathStepStore> store_;
};

// Searches the track from the node at the start position to the node at the
// target position, node by node outwards, so that the path found passes the
// fewest nodes; of paths with equally many nodes, the one that keeps to the
// normal lie of the points at every step is found.
//
// Answers the start step of the search tree, with `found` set to the step
// that reached the target: the path runs back from it through the parents.
// Answers none, with `found` none, when there is no node at the start or the
// target cannot be reached.
//
// With `avoidTraffic`, no link beyond those leaving the start node may hold a
// train (a standing one only when `allowStationary`) or a route reservation,
// nor may a link crossing it.
std::unique_ptr<cTrackPathStep> FindTrackPath(cTrackDoc& document, float startX, float startY, float targetX,
                                              float targetY, cTrackPathStep*& found, bool avoidTraffic,
                                              bool allowStationary);
