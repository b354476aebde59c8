#include "signalling/LeverFrame.h"

#include "app/TrackDoc.h"

cLeverFrame::cLeverFrame(cTrackDoc* document, float x, float y) : cFeature(document)
{
    typeName_ = "LeverFrame";
    SetPosition(x, y);
    if (document_)
        document_->AddActiveFeature(this);
}

int cLeverFrame::OfferTrain(cSignal*, CTrain*, cSignal*, int)
{
    return 0;
}
