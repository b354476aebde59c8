#pragma once

class cGradientBoard;
class cLeverFrame;
class cNode;
class cRoundHouse;
class cSpeed;
class cTurnTable;
class cWhistle;

// Draws the feature kinds that show a model in the 3D view. The drawing
// layer implements it; each of those kinds hands itself over when the view
// asks it to build its geometry, so the feature classes keep no drawing
// code. `node` is the node whose chain holds the feature; none for a lever
// frame, which stands in its signal box.
class FeatureDrawer
{
public:
    virtual ~FeatureDrawer() = default;

    virtual void Draw(cTurnTable& table, cNode* node) = 0;
    virtual void Draw(cRoundHouse& house, cNode* node) = 0;
    virtual void Draw(cWhistle& whistle, cNode* node) = 0;
    virtual void Draw(cSpeed& speed, cNode* node) = 0;
    virtual void Draw(cGradientBoard& board, cNode* node) = 0;
    virtual void Draw(cLeverFrame& frame, cNode* node) = 0;
};
