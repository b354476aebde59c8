#pragma once

// The starter library's Pacific and its tender, with any vehicles named
// coupled behind, on a straight line of track running north, the Pacific's
// front on the line's fourth node.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct PacificOnAStraight
{
    std::vector<cNode*> line;
    CTrain* train = nullptr;
    // The end of the nodes the train leaves by.
    int side = 0;

    // A controlled signal facing the train at node `at`; at danger.
    cSignal* SignalAt(cTrackDoc& document, int at) const
    {
        const cNode* node = line[static_cast<std::size_t>(at)];
        auto* signal = new cSignal(&document, node->GetX(), node->GetY());
        signal->SetUpDn(side);
        signal->SetControlled(true);
        return signal;
    }
};

inline PacificOnAStraight LayPacificOnAStraight(cTrackDoc& document, int links, float linkLength,
                                                const std::vector<std::string>& behind = {})
{
    constexpr float Base = 1000.0f;
    PacificOnAStraight straight;
    std::vector<cNode*>& line = straight.line;
    for (int i = 0; i <= links; ++i)
    {
        auto* node = new cNode(&document, Base, Base + linkLength * static_cast<float>(i));
        node->SetHeading(0.0);
        document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
        if (i > 0)
            new cLink(&document, TrackLayingSettings{}, line.back(), node);
        line.push_back(node);
    }
    CTrain* train = document.AddTrain(
        std::make_unique<CTrain>(&document, "Tallow Pacific", line[2]->GetX(), line[2]->GetY(), 0.0f));
    auto* tender = new CTrain(&document, "Tallow Pacific Tender", line[2]->GetX(), line[2]->GetY(), 0.0f);
    train->SetNextVehicle(tender);
    tender->SetPrevVehicle(train);
    CTrain* last = tender;
    for (const std::string& stock : behind)
    {
        auto* vehicle = new CTrain(&document, stock, line[2]->GetX(), line[2]->GetY(), 0.0f);
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        last = vehicle;
    }
    train->UpdateConsistTotals();
    EXPECT_TRUE(train->PutOnTrack(line[3]->GetX(), line[3]->GetY(), 10.0f));
    int slot = 0;
    train->GetNodeSlots(straight.side, slot);
    straight.train = train;
    return straight;
}
