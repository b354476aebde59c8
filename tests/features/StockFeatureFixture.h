#pragma once

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "tests/library/LibraryFixture.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A document to lay track in, with a stock library of the starter stock and
// three models of the tests' own: "Class47", a locomotive with a cab and a
// top speed of 95 mph; "Mk2", a coach without a top speed; and "Bus1", a
// road vehicle.
class StockFeatureFixture : public LibraryFixture
{
protected:
    // Well inside the map, away from its edges.
    static constexpr float Base = 1000.0f;

    StockFeatureFixture()
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "Stock").lexically_normal(),
            folder_.Path() / "Stock", std::filesystem::copy_options::recursive);
        folder_.Write("Stock/Tests/class47.stk",
                      "name Class47\nlength 20\nmax 95 mph\npower 1000 kw\nweight 100 tonnes\nloco\ncab\n");
        folder_.Write("Stock/Tests/mk2.stk", "name Mk2\nlength 20\nweight 30 tonnes\n");
        folder_.Write("Stock/Tests/bus1.stk", "name Bus1\nroad\nlength 10\nmax 40 mph\n");
        StockIndex.Load();
        LayoutFileVersion = CurrentLayoutFileVersion;
    }
    ~StockFeatureFixture() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    cNode* AddNode(float x, float y, double heading)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(heading);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    cLink* Lay(cNode* start, cNode* end) { return new cLink(document_.get(), {}, start, end); }

    // A running train of those stock names, head first, in the document.
    CTrain* Consist(const std::vector<std::string>& stocks, const std::string& route)
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        for (const std::string& stock : stocks)
        {
            auto vehicle = std::make_unique<CTrain>(document_.get(), stock, Base, Base, 0.0f);
            if (!head)
            {
                head = last = document_->AddTrain(std::move(vehicle));
                continue;
            }
            last->SetNextVehicle(vehicle.get());
            vehicle->SetPrevVehicle(last);
            last = vehicle.release();
        }
        head->SetRoute(route);
        head->SetRunning();
        head->UpdateConsistTotals();
        return head;
    }

    cTrackDoc& Document() { return *document_; }

private:
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};
