#include "features/Feature.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"

cFeature::cFeature(cTrackDoc* document) : document_(document) {}

cFeature::~cFeature()
{
    if (document_)
        document_->RemoveActiveFeature(this);
    // One at a time rather than by recursion, so that a long chain cannot
    // exhaust the stack.
    cFeature* rest = next_;
    next_ = nullptr;
    while (rest)
    {
        cFeature* following = rest->next_;
        rest->next_ = nullptr;
        delete rest;
        rest = following;
    }
}

bool cFeature::IsType(const std::string& name)
{
    typeName_ = platform::ToLower(typeName_);
    return platform::EqualsNoCase(typeName_, name);
}

void cFeature::GetPosition(float& x, float& y) const
{
    x = x_;
    y = y_;
}

void cFeature::SetPosition(float x, float y)
{
    x_ = x;
    y_ = y;
}

int cFeature::Connect()
{
    return 1;
}

void cFeature::Relink() {}

void cFeature::PeriodicUpdate(CTrackView*) {}

void cFeature::Tick(CTrackView*, float) {}
