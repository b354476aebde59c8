#pragma once

#include "app/TrackDoc.h"
#include "trains/Train.h"

#include <memory>
#include <string>

// A running train of `vehicles` vehicles whose front stands at (x, y), in the
// document's train list; answers its head.
inline CTrain* PlaceTrain(cTrackDoc& document, float x, float y, const std::string& route, int vehicles = 1)
{
    auto head = std::make_unique<CTrain>(&document, "Coach$1", x, y, 20.0f);
    CTrain* last = head.get();
    for (int i = 2; i <= vehicles; ++i)
    {
        auto* vehicle = new CTrain(&document, "Coach$" + std::to_string(i), x, y, 20.0f);
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        last = vehicle;
    }
    head->SetRoute(route);
    head->SetEndPoint(0, x, y);
    head->SetEndPoint(1, x, y);
    head->SetRunning();
    return document.AddTrain(std::move(head));
}
