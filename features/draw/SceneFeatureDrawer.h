#pragma once

#include "features/FeatureDrawer.h"

class LayoutView;
class xDirectX;

// Draws the features of the view's frame with its device, round its render
// origin. Either may be missing; a kind then draws what it can without it.
class SceneFeatureDrawer final : public FeatureDrawer
{
public:
    SceneFeatureDrawer(LayoutView* view, xDirectX* device) : view_(view), device_(device) {}

    void Draw(cTurnTable& table, cNode* node) override;
    void Draw(cRoundHouse& house, cNode* node) override;
    void Draw(cWhistle& whistle, cNode* node) override;
    void Draw(cSpeed& speed, cNode* node) override;
    void Draw(cGradientBoard& board, cNode* node) override;
    void Draw(cLeverFrame& frame, cNode* node) override;

private:
    LayoutView* view_;
    xDirectX* device_;
};
