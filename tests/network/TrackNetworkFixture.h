#pragma once

#include "network/NodeConnection.h"
#include "tests/network/NetworkFixture.h"
#include "trains/Train.h"

#include <memory>
#include <numbers>
#include <vector>

// Small hand-built track layouts on a document, each laid along +y from
// Base: nodes head along +y, so a node's end 0 leads on along +y and its
// end 1 back.
class TrackNetworkFixture : public NetworkFixture
{
protected:
    static constexpr double AlongY = 0.0;

    // Nodes `spacing` apart from (x, y) along +y, each linked to the one
    // before.
    std::vector<cNode*> Line(float x, float y, int count, float spacing = 50.0f)
    {
        std::vector<cNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(AddNode(x, y + i * spacing, AlongY));
            if (i > 0)
                Lay(nodes[i - 1], nodes[i]);
        }
        return nodes;
    }

    // A set of points: the toe `toe` below the points `points`, the straight
    // road to `straight` and the diverging road to `diverging`. Trains coming
    // from the toe take `defaultSlot` of the points' far end.
    struct Junction
    {
        cNode* toe;
        cNode* points;
        cNode* straight;
        cNode* diverging;
        cLink* toeLink;
        cLink* straightLink;
        cLink* divergingLink;
    };
    Junction LayJunction(std::uint8_t defaultSlot = 0)
    {
        Junction junction{};
        junction.toe = AddNode(Base, Base, AlongY);
        junction.points = AddNode(Base, Base + 50.0f, AlongY);
        junction.straight = AddNode(Base, Base + 100.0f, AlongY);
        junction.diverging = AddNode(Base + 20.0f, Base + 100.0f, AlongY);
        junction.toeLink = Lay(junction.toe, junction.points);
        junction.straightLink = Lay(junction.points, junction.straight);
        junction.divergingLink = Lay(junction.points, junction.diverging);
        junction.points->GetConnection(1, 0)->defaultSlot = defaultSlot;
        return junction;
    }

    // A passing loop: from `entry` the points `split` lead by `straight` or by
    // `loop` to the points `join`, and on to `exit`; both ways pass as many
    // nodes. Trains coming from `entry` take `defaultSlot` at `split`.
    struct PassingLoop
    {
        cNode* entry;
        cNode* split;
        cNode* straight;
        cNode* loop;
        cNode* join;
        cNode* exit;
    };
    PassingLoop LayPassingLoop(std::uint8_t defaultSlot, float x = Base, float y = Base)
    {
        PassingLoop layout{};
        layout.entry = AddNode(x, y, AlongY);
        layout.split = AddNode(x, y + 50.0f, AlongY);
        layout.straight = AddNode(x, y + 100.0f, AlongY);
        layout.loop = AddNode(x + 20.0f, y + 100.0f, AlongY);
        layout.join = AddNode(x, y + 150.0f, AlongY);
        layout.exit = AddNode(x, y + 200.0f, AlongY);
        Lay(layout.entry, layout.split);
        Lay(layout.split, layout.straight);
        Lay(layout.split, layout.loop);
        Lay(layout.straight, layout.join);
        Lay(layout.loop, layout.join);
        Lay(layout.join, layout.exit);
        layout.split->GetConnection(1, 0)->defaultSlot = defaultSlot;
        return layout;
    }

    // A siding: the line `line` runs along +y past four nodes, and points at
    // its second node lead from it on to the dead-end `siding` of two nodes.
    struct Siding
    {
        std::vector<cNode*> line;
        std::vector<cNode*> siding;
    };
    Siding LaySiding()
    {
        Siding layout;
        layout.line = Line(Base, Base, 4);
        layout.siding.push_back(AddNode(Base + 20.0f, Base + 100.0f, AlongY));
        layout.siding.push_back(AddNode(Base + 20.0f, Base + 150.0f, AlongY));
        Lay(layout.line[1], layout.siding[0]);
        Lay(layout.siding[0], layout.siding[1]);
        return layout;
    }

    // A level crossing: the line `through` runs along +y past three nodes,
    // and `crossingLink` crosses its second link at the same height.
    struct Crossing
    {
        std::vector<cNode*> through;
        cLink* crossingLink;
    };
    Crossing LayCrossing()
    {
        Crossing crossing;
        crossing.through = Line(Base, Base, 3);
        cNode* west = AddNode(Base - 25.0f, Base + 75.0f, std::numbers::pi / 2.0);
        cNode* east = AddNode(Base + 25.0f, Base + 75.0f, std::numbers::pi / 2.0);
        crossing.crossingLink = Lay(west, east);
        crossing.crossingLink->FindCrossingLinks(&Document());
        return crossing;
    }

    // A train of one vehicle standing on the link; a moving one runs with a
    // top speed well above walking pace.
    CTrain* PutTrainOn(cLink* link, bool moving)
    {
        CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Loco", Base, Base, 20.0f));
        if (moving)
            train->SetRunning();
        link->GetOccupantList().push_back(train);
        return train;
    }
};
