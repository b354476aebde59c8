#include "signalling/Signal.h"

#include "app/TrackDoc.h"
#include "network/Node.h"
#include "script/ScriptObjects.h"

namespace
{
constexpr float NodeRadius = 2.0f;
} // namespace

cSignal::~cSignal()
{
    TheScriptObjects().Forget(this);
}

cSignal::cSignal(cTrackDoc* document, float x, float y) : cFeature(document)
{
    typeName_ = "Signal";
    SetPosition(x, y);
    if (!document_)
        return;
    if (cNode* node = document_->FindNearestNode(x, y, NodeRadius))
        node->AddFeature(this);
    document_->AddActiveFeature(this);
}

void cSignal::SetOn(bool on)
{
    if (on)
        aspect_ |= OnBit;
    else
        aspect_ &= static_cast<std::uint16_t>(~OnBit);
}

void cSignal::CancelRoute()
{
    SetOn(true);
}
