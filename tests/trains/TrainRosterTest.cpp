/*
 * Checks the texts that MakeRosterRow builds for a vehicle: state, speed, location and notes. A
 * test sets the train's state directly, without running ticks, and compares single cells of the
 * row. The second argument picks the speed unit, metric when true.
 */
#include "tests/trains/TrainTrackFixture.h"
#include "trains/TrainRoster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Positions in a row's cells, so the order here must match the order in which MakeRosterRow fills
// them.
enum Column
{
    Number,
    Route,
    Speed,
    Type,
    Direction,
    Location,
    Notes,
    Status,
};

class TrainRosterTest : public TrainTrackFixture
{
protected:
    TrainRosterTest() : line_(StraightLine(4, 100.0f)), train_(Train({"Loco"}, line_[1], line_[2], 40.0f)) {}

    // Must stay declared before train_, whose initialiser places the train on these nodes.
    std::vector<cNode*> line_;
    CTrain* train_;
};

// A stabled train has an empty speed cell, not a zero, and the tilde in a location's name is not
// shown.
TEST_F(TrainRosterTest, APlacedTrainThatHasNotStartedIsStabled)
{
    train_->SetRoute("1A05");
    train_->SetLocation("Bay~1");
    const RosterRow row = MakeRosterRow(*train_, true);
    EXPECT_EQ(row.cells[Status], "Stabled");
    EXPECT_EQ(row.cells[Speed], "");
    EXPECT_EQ(row.cells[Route], "1A05");
    EXPECT_EQ(row.cells[Type], "Loco");
    EXPECT_EQ(row.cells[Location], "Bay1");
    EXPECT_FALSE(row.held);
}

TEST_F(TrainRosterTest, ARunningTrainShowsItsSpeedInTheLayoutsUnit)
{
    train_->SetRunning();
    train_->SetSpeed(20.0f);
    // 20 m/s is 72 km/h, or 44.7 mph, shown as 45.
    EXPECT_EQ(MakeRosterRow(*train_, true).cells[Speed], "72");
    EXPECT_EQ(MakeRosterRow(*train_, false).cells[Speed], "45");
    // The train's own text says why a signal holds it.
    train_->SetStatusText("Route Occupied");
    EXPECT_EQ(MakeRosterRow(*train_, true).cells[Status], "Route Occupied");
    // Shunting takes precedence over the status text, which is still set.
    train_->SetShuntMode(true, false);
    EXPECT_EQ(MakeRosterRow(*train_, true).cells[Status], "Shunting");
}

// The state lies with the head; every vehicle's row shows it, not the state
// the vehicles behind were placed with.
TEST_F(TrainRosterTest, EveryVehicleShowsTheStateOfItsTrain)
{
    const std::vector<cNode*> line = StraightLine(4, 100.0f);
    CTrain* head = Train({"Loco", "Wagon", "Wagon"}, line[1], line[2], 60.0f);
    const auto everyRow = [head](int column)
    {
        std::vector<std::string> texts;
        for (CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
            texts.push_back(MakeRosterRow(*vehicle, true).cells[column]);
        return texts;
    };
    using Texts = std::vector<std::string>;

    head->SetRunning();
    head->SetSpeed(20.0f);
    head->SetStatusText("Route Occupied");
    EXPECT_EQ(everyRow(Status), Texts(3, "Route Occupied"));
    EXPECT_EQ(everyRow(Speed), Texts(3, "72"));

    head->SetStateCode(30);
    head->SetStartTime(10, 15);
    // In this state the start time stands in place of the status text set earlier, and the speed
    // cell is empty though a speed of 20 is still stored.
    EXPECT_EQ(everyRow(Status), Texts(3, "10:15"));
    EXPECT_EQ(everyRow(Speed), Texts(3, ""));

    head->SetStateCode(CTrain::StateWaiting);
    head->SetStoppedCount(91);
    for (CTrain* vehicle = head; vehicle; vehicle = vehicle->GetNextVehicle())
        EXPECT_TRUE(MakeRosterRow(*vehicle, true).held);
    // Compares the beginning only, because a time follows it.
    EXPECT_EQ(everyRow(Notes)[2].rfind("held since ", 0), 0u);
}

TEST_F(TrainRosterTest, ATrainHeldLongShowsSinceWhenInRed)
{
    train_->SetStateCode(CTrain::StateWaiting);
    train_->SetStoppedCount(91);
    const RosterRow row = MakeRosterRow(*train_, true);
    EXPECT_TRUE(row.held);
    EXPECT_EQ(row.cells[Notes].rfind("held since ", 0), 0u);
    // The limit lies between the two: 91 counts as held, 90 does not yet.
    train_->SetStoppedCount(90);
    EXPECT_FALSE(MakeRosterRow(*train_, true).held);
}

TEST_F(TrainRosterTest, ARouteOfATildeStablesTheTrain)
{
    train_->SetRunning();
    train_->SetRoute("~");
    EXPECT_EQ(MakeRosterRow(*train_, true).cells[Status], "Stabled");
    EXPECT_EQ(train_->GetStateCode(), CTrain::StateStabled);
}

TEST_F(TrainRosterTest, ANoteNamesTheLayoutSectionItsDiagramRunsBy)
{
    train_->SetNote("Goods");
    // The part before the colon is dropped, and the rest follows the note in brackets.
    train_->SetDiagram("DOCUMENT:Turns");
    EXPECT_EQ(MakeRosterRow(*train_, true).cells[Notes], "Goods (Turns)");
}

} // namespace
