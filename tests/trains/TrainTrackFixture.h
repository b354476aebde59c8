#pragma once

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "tests/library/LibraryFixture.h"
#include "trains/Train.h"

#include <initializer_list>
#include <memory>
#include <string>

// Hand-laid track and trains of two stock models: "Loco", 20 m long with
// power and a cab, and "Wagon", 20 m long. Trains stand in the document's
// list; the document frees everything when the test ends.
class TrainTrackFixture : public LibraryFixture
{
protected:
    static constexpr float Base = 1000.0f;
    static constexpr float VehicleLength = 20.0f;

    TrainTrackFixture()
    {
        folder_.Write("Stock/loco.stk",
                      "name Loco\nmetric\nlength 2000\nwheelbase 1400\nweight 80 tonnes\npower 1500 kw\n"
                      "te 200\nbrakerate 2\nmax 60 mph\nloco\ncab\n");
        folder_.Write("Stock/wagon.stk",
                      "name Wagon\nmetric\nlength 2000\nwheelbase 1400\nweight 30 tonnes\nbrakerate 2\n");
        StockIndex.Load();
    }

    // Heading 0 faces north, along +y.
    cNode* AddNode(float x, float y, double heading = 0.0)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(heading);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    cLink* Lay(cNode* start, cNode* end)
    {
        return new cLink(document_.get(), TrackLayingSettings{}, start, end);
    }

    // A straight line north through nodes every `step` metres, the first
    // at (Base, Base) and each further line 1 km east of the one before;
    // answers the nodes, south first.
    std::vector<cNode*> StraightLine(int nodes, float step)
    {
        const float x = Base + 1000.0f * static_cast<float>(lines_++);
        std::vector<cNode*> line;
        for (int i = 0; i < nodes; ++i)
        {
            line.push_back(AddNode(x, Base + step * static_cast<float>(i)));
            if (i > 0)
                Lay(line[i - 1], line[i]);
        }
        return line;
    }

    // A train of the given stock names, head first, standing at `from`
    // with its centre `distance` along the link toward `toward`.
    CTrain* Train(std::initializer_list<std::string> stocks, const cNode* from, const cNode* toward,
                  float distance)
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        for (const std::string& stock : stocks)
        {
            auto vehicle = std::make_unique<CTrain>(document_.get(), stock, from->GetX(), from->GetY(), 0.0f);
            if (!head)
            {
                head = last = document_->AddTrain(std::move(vehicle));
                continue;
            }
            last->SetNextVehicle(vehicle.get());
            vehicle->SetPrevVehicle(last);
            last = vehicle.release();
        }
        head->UpdateConsistTotals();
        EXPECT_TRUE(head->PutOnTrack(toward->GetX(), toward->GetY(), distance));
        return head;
    }

    cTrackDoc& Document() { return *document_; }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();

private:
    int lines_ = 0;
};
