/*
 * Compares the tab-separated text written for trains in different states with the text expected.
 * One test formats a new train for each table row through AppendListingLine. The other lists a
 * whole document through ListTrains and then looks at what the listing changed on a train.
 */
#include "trains/TrainListing.h"

#include "tests/trains/TrainTrackFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

class TrainListingTest : public TrainTrackFixture
{
protected:
    TrainListingTest() : line_(StraightLine(4, 100.0f)), train_(Train({"Loco"}, line_[1], line_[2], 40.0f))
    {
        train_->SetRoute("1A05Express");
        train_->SetNumber("42");
    }

    // Declared before train_, whose initializer already uses these nodes.
    std::vector<cNode*> line_;
    CTrain* train_;
};

TEST_F(TrainListingTest, EachStateHasItsField)
{
    struct Case
    {
        const char* name;
        std::function<void(CTrain&, cTrackDoc&)> set;
        const char* line;
    };
    // The route is cut to seven characters. A speed of 20 gives 20 * 3.6 = 72 kph, while 44.7 mph
    // is cut to 44. A stopped count of 91 reads as held in state 5, but in state 15 the code
    // itself is printed.
    const Case cases[] = {
        {"running, metric", [](CTrain& t, cTrackDoc&) { t.SetRunning(), t.SetSpeed(20.0f); },
         "1A05Exp\t42\t72 kph\t"},
        {"running, imperial",
         [](CTrain& t, cTrackDoc& d) { t.SetRunning(), t.SetSpeed(20.0f), d.SetMetric(0); },
         "1A05Exp\t42\t44 mph\t"},
        {"followed", [](CTrain& t, cTrackDoc&) { t.SetRunning(), t.MarkFollowedFlag(true); },
         "\r\n1A05Exp\t42\t0 kph\t"},
        {"shown as a train", [](CTrain& t, cTrackDoc&) { t.SetStateCode(-2); }, "1A05Exp\t42\t\tTrn\t"},
        {"waiting", [](CTrain& t, cTrackDoc&) { t.SetStateCode(CTrain::StateWaiting); }, "1A05Exp\t42\t10\t"},
        {"timetabled",
         [](CTrain& t, cTrackDoc&) { t.SetStateCode(CTrain::StateWaiting), t.SetStartTime(9, 5); },
         "1A05Exp\t42\t  09:05\t"},
        {"held long", [](CTrain& t, cTrackDoc&) { t.SetStateCode(5), t.SetStoppedCount(91); },
         "1A05Exp\t42\theld since 00:00\t"},
        {"stopped long but waiting", [](CTrain& t, cTrackDoc&) { t.SetStateCode(15), t.SetStoppedCount(91); },
         "1A05Exp\t42\t15\t"},
        {"stabled", [](CTrain&, cTrackDoc&) {}, ""},
        {"out of the roster", [](CTrain& t, cTrackDoc&) { t.SetRunning(), t.HideFromRoster(); }, ""},
        {"no route", [](CTrain& t, cTrackDoc&) { t.SetRunning(), t.SetRoute("~"); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTrain* train = Train({"Loco"}, line_[1], line_[2], 40.0f);
        train->SetRoute("1A05Express");
        train->SetNumber("42");
        // The imperial row switches the document that all rows share, so metric is set again each
        // time.
        Document().SetMetric(1);
        c.set(*train, Document());
        std::string text;
        AppendListingLine(*train, text);
        EXPECT_EQ(text, c.line);
    }
}

TEST_F(TrainListingTest, ARunningTrainStartsItsStoppedCountAgainAndTheLayoutListsEveryTrain)
{
    Document().SetMetric(1);
    train_->SetRunning();
    // Set after SetRunning, so the zero checked below can only come from the listing.
    train_->SetStoppedCount(50);
    CTrain* second = Train({"Loco"}, line_[2], line_[3], 40.0f);
    second->SetRoute("2B");
    second->SetNumber("7");
    second->SetStateCode(CTrain::StateWaiting);
    EXPECT_EQ(ListTrains(Document()), "1A05Exp\t42\t0 kph\t2B\t7\t10\t");
    EXPECT_EQ(train_->GetStoppedCount(), 0);
}

} // namespace
