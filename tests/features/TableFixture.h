#pragma once

#include "library/LibraryIndex.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "trains/Train.h"

#include <initializer_list>
#include <memory>
#include <string>

// Track, trains of known lengths and a clock of frames for the features that
// move trains themselves. Stock: "Loco" (a powered locomotive), "Tender" and
// "Coach", each 20 m long on a 12 m wheelbase.
class TableFixture : public TrackNetworkFixture
{
protected:
    static constexpr float Frame = 0.04f;

    TableFixture()
    {
        folder_.Write("Stock/loco.stk",
                      "name Loco\nmetric\nlength 2000\nwheelbase 1200\npower 1000 kw\nloco\n");
        folder_.Write("Stock/tender.stk", "name Tender\nmetric\nlength 2000\nwheelbase 1200\ntender\n");
        folder_.Write("Stock/coach.stk", "name Coach\nmetric\nlength 2000\nwheelbase 1200\n");
        StockIndex.Load();
    }
    ~TableFixture() override
    {
        Document().DeleteAllTrains();
        StockIndex.Clear();
        StockIndex.ReleaseRetired();
    }

    // A train of those vehicles, head first, standing at (x, y) with that
    // up/down value, in the document's train list.
    CTrain* Consist(std::initializer_list<const char*> stocks, float x, float y, int upDown,
                    const std::string& route = "local")
    {
        CTrain* head = nullptr;
        CTrain* last = nullptr;
        for (const char* stock : stocks)
        {
            auto vehicle = std::make_unique<CTrain>(&Document(), stock, x, y, 20.0f);
            if (!head)
            {
                head = last = Document().AddTrain(std::move(vehicle));
                continue;
            }
            last->SetNextVehicle(vehicle.get());
            vehicle->SetPrevVehicle(last);
            last = vehicle.release();
        }
        head->SetRoute(route);
        head->SetStartPlacement(x, y, upDown, 0, 0.0f);
        head->SetRunning();
        head->UpdateConsistTotals();
        return head;
    }

    // The middle of the whole train, between its front and its rear end.
    static CTrain::PlanPoint TrainMiddle(const CTrain& head)
    {
        const CTrain* last = &head;
        while (last->GetNextVehicle())
            last = last->GetNextVehicle();
        return {(head.GetEndPoint(0).x + last->GetEndPoint(1).x) / 2.0f,
                (head.GetEndPoint(0).y + last->GetEndPoint(1).y) / 2.0f};
    }

    // Frames until the condition holds; -1 when it does not within `limit`.
    template <typename Step, typename Condition>
    int FramesUntil(Step step, Condition holds, int limit = 100000)
    {
        for (int frames = 1; frames <= limit; ++frames)
        {
            step();
            if (holds())
                return frames;
        }
        return -1;
    }

    platform::ScriptedHost host_;
    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
    RecordingView view_;
};
