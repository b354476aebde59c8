#include "fuzz/SmallNetwork.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"

void LaySmallNetwork(cTrackDoc& document)
{
    TrackLayingSettings settings;
    settings.speedLimit = 60.0f;
    settings.smoke = 1;
    cNode* previous = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        const float x = 20000.0f + 100.0f * static_cast<float>(i);
        auto* node = new cNode(&document, x, 20000.0f);
        node->SetHeading(1.5707963);
        document.GetCell(x, 20000.0f, true)->AddNode(node);
        if (previous)
        {
            new cLink(&document, settings, previous, node);
        }
        previous = node;
    }
    previous->AddFeature(new cStop(&document, previous->GetX(), previous->GetY()));
    // Signals put themselves on the node at their position.
    auto* home = new cSignal(&document, 20000.0f, 20000.0f);
    home->SetTypeByName("Home");
    home->SetName("S1");
    home->SetControlled(true);
    home->AddRoutePoint(20100.0f, 20000.0f);
    new cSignal(&document, 20100.0f, 20000.0f);
    new cPointIndicator(&document, 20100.0f, 20000.0f);
}
