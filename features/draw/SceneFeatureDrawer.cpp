/*
 * Sends each kind of feature to its own Render method with the view and device held here. Those
 * methods cope with a missing view, device or node themselves.
 */
#include "features/draw/SceneFeatureDrawer.h"

#include "features/GradientBoard.h"
#include "features/RoundHouse.h"
#include "features/Speed.h"
#include "features/TurnTable.h"
#include "features/Whistle.h"
#include "signalling/LeverFrame.h"

void SceneFeatureDrawer::Draw(cTurnTable& table, cNode* node)
{
    table.Render(view_, device_, node);
}

void SceneFeatureDrawer::Draw(cRoundHouse& house, cNode* node)
{
    house.Render(view_, device_, node);
}

void SceneFeatureDrawer::Draw(cWhistle& whistle, cNode* node)
{
    whistle.Render(view_, device_, node);
}

void SceneFeatureDrawer::Draw(cSpeed& speed, cNode* node)
{
    speed.Render(view_, device_, node);
}

void SceneFeatureDrawer::Draw(cGradientBoard& board, cNode* node)
{
    board.Render(view_, device_, node);
}

void SceneFeatureDrawer::Draw(cLeverFrame& frame, cNode*)
{
    // The lever frame takes both by reference, so nothing is drawn unless the view and the device
    // are there.
    if (view_ && device_)
        frame.RenderLeverFrame(*view_, *device_);
}
