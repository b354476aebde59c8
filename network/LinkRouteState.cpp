#include "network/Link.h"
#include "network/Node.h"

#include <algorithm>

// How the points at a link's ends lie for it, kept with the link so that
// the signals reading a route and the drawing of the rails see one state.

namespace
{

// A change of the points is animated over 80 calls.
constexpr float RouteSetFadeStep = 0.0125f;

std::int32_t RouteSetStateOf(const LinkRenderState& state)
{
    return (state.junction[0] && !state.selected[0] ? 1 : 0) +
           (state.junction[1] && !state.selected[1] ? 2 : 0);
}

} // namespace

void cLink::UpdateJunctionState()
{
    // A link whose points were never looked at takes their state as it
    // stands, without a movement to show.
    const bool firstLook = renderState_ == nullptr;
    LinkRenderState& state = GetRenderState();
    const cNode* nodes[2] = {GetStartNode(), GetEndNode()};
    for (int end = 0; end < 2; ++end)
    {
        bool selected = false;
        bool left = false;
        bool first = false;
        state.junction[end] =
            nodes[end] != nullptr && nodes[end]->SwitchGeometry(this, selected, left, first);
        state.selected[end] = state.junction[end] && selected;
        state.divergesLeft[end] = state.junction[end] && left;
        state.mainSlot[end] = state.junction[end] && first;
    }
    if (firstLook)
    {
        state.routeSetState = RouteSetStateOf(state);
        state.previousRouteSetState = state.routeSetState;
    }
}

void cLink::UpdateRouteSetState()
{
    if (renderState_ == nullptr)
        UpdateJunctionState();
    LinkRenderState& state = GetRenderState();
    const std::int32_t now = RouteSetStateOf(state);
    if (now != state.routeSetState)
    {
        state.previousRouteSetState = state.routeSetState;
        state.routeSetState = now;
        state.routeSetFade = 1.0f;
    }
    if (state.routeSetFade > 0.0f)
        state.routeSetFade = std::max(state.routeSetFade - RouteSetFadeStep, 0.0f);
}

bool cLink::IsRouteStateFading() const
{
    return renderState_ != nullptr && renderState_->routeSetFade > 0.0f;
}
