/*
 * Drives a cSource through clock times and checks which trains it puts on the track. A departure
 * line has fields separated by tabs: time, route, consist and options, with the time left out in
 * road mode. PeriodicUpdate picks the lines that are due and builds their trains, and a line that
 * must wait for a free exit or a random delay goes into the held text, to be tried again later.
 * StepAt sets the clock, runs one such step and returns the new trains. The exit must be free
 * before a step, and the shared random generator is seeded wherever chance plays a part.
 */
#include "features/Source.h"

#include "features/FeatureFactory.h"
#include "platform/core/Random.h"
#include "tests/features/FeatureBody.h"
#include "tests/features/StockFeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

class SourceTest : public StockFeatureFixture
{
protected:
    void SetUp() override
    {
        node_ = AddNode(Base, Base, 0.0);
        link_ = Lay(node_, AddNode(Base, Base + 100.0f, 0.0));
        source_ = new cSource(&Document(), Base, Base);
        node_->AddFeature(source_);
        // The source sends its trains out by the end that has track. Facing the other way it would
        // have no exit to watch.
        source_->SetUpDn(ExitEnd());
    }

    // The end of the node the track leaves from.
    int ExitEnd() const { return node_->GetLink(0, 0) == link_ ? 0 : 1; }

    // The trains made so far leave the exit.
    void DriveOff()
    {
        // The trains stay in the document's list and only give up their track, so the list keeps
        // growing and tests compare its size before and after.
        for (const auto& train : Document().GetTrainList())
            train->UnregisterFromTrack();
    }

    // One step of the source at that clock time, after the trains made
    // before have left; answers the trains it made.
    std::vector<CTrain*> StepAt(int hour, int minute, int second)
    {
        DriveOff();
        // Setting the clock puts it at the start of the minute; the seconds have to be added by
        // advancing it.
        Document().SetClock(hour, minute, false);
        if (second > 0)
            Document().AdvanceClock(second);
        const std::size_t before = Document().GetTrainList().size();
        source_->PeriodicUpdate(nullptr);
        std::vector<CTrain*> made;
        // New trains are added at the end of the list, so those from the old size onward are the
        // ones made by this step.
        for (std::size_t i = before; i < Document().GetTrainList().size(); ++i)
            made.push_back(Document().GetTrainList()[i].get());
        return made;
    }

    // The blocker is a member of this fixture and is destroyed before the document in the base
    // class. The link must let go of it first.
    void TearDown() override { BlockExit(false); }

    void BlockExit(bool blocked) { link_->SetOccupant(&blocker_, blocked); }

    // Stands in for another train on the exit. It is not in the document's list, so DriveOff does
    // not move it and it is not counted as made.
    CTrain blocker_;
    cNode* node_ = nullptr;
    cLink* link_ = nullptr;
    cSource* source_ = nullptr;
};

TEST_F(SourceTest, TimedDepartureBuildsItsTrainOnlyAtTheStartOfItsMinute)
{
    source_->SetDepartures("07:30\tUp Express\tClass47+Mk2+Mk2");
    // These are the minute before, the middle of the minute, the minute after and the same time
    // twelve hours later. The middle matters most: a line that was due through its whole minute
    // would send out a train at each step.
    for (const auto& [hour, minute, second] :
         {std::array{7, 29, 0}, std::array{7, 30, 30}, std::array{7, 31, 0}, std::array{19, 30, 0}})
    {
        SCOPED_TRACE(testing::Message() << hour << ":" << minute << ":" << second);
        EXPECT_TRUE(StepAt(hour, minute, second).empty());
    }

    const std::vector<CTrain*> made = StepAt(7, 30, 0);
    // The checks below take the first element, so the test has to stop here if there is none.
    ASSERT_EQ(made.size(), 1u);
    CTrain* train = made[0];
    EXPECT_EQ(train->GetComposition(), "Class47+Mk2+Mk2");
    EXPECT_EQ(train->GetRoute(), "Up Express");
    EXPECT_EQ(train->GetStateCode(), CTrain::StateRunning);
    // The line has no speed option, so the top speed comes from the stock.
    EXPECT_FLOAT_EQ(train->GetMaxSpeed(), StockIndex.FindModel("Class47")->GetMaxSpeed());
    EXPECT_GT(train->GetTotalPower(), 0);
    EXPECT_TRUE(train->IsShownInRoster());
    EXPECT_EQ(link_->FirstOccupant(true), train);
    float x = 0.0f;
    float y = 0.0f;
    train->GetPosition(x, y);
    EXPECT_EQ(x, Base);
    EXPECT_EQ(y, Base);
    EXPECT_EQ(train->GetUpDown(), ExitEnd());
    // The head stands half its length out along the track it leaves by.
    const float half = StockIndex.FindModel("Class47")->GetLength() / 2.0f;
    float z = 0.0f;
    train->GetCentre(x, y, z);
    // End 0 leads toward +y and end 1 toward -y, hence the two signs. The position checked above
    // is still the node itself; the centre alone is moved.
    EXPECT_NEAR(y, ExitEnd() ? Base - half : Base + half, 1e-3f);
}

TEST_F(SourceTest, TimeTokensChooseTheirMinutes)
{
    struct Case
    {
        const char* times;
        int hour;
        int minute;
        bool due;
    };
    // "*" stands for any hour or any minute, and a list is due when one of its times is. "0730"
    // has no colon and ":30" has no hour; such a time sets no bound, so both are due at 3:12.
    // Several blanks between times count as one.
    const Case cases[] = {
        {"*:15 *:45", 7, 15, true},     {"*:15 *:45", 22, 45, true},
        {"*:15 *:45", 7, 30, false},    {"7:*", 7, 0, true},
        {"7:*", 7, 59, true},           {"7:*", 8, 0, false},
        {"0730", 3, 12, true},          {":30", 3, 12, true},
        {"07:30   08:30", 9, 0, false}, {"07:30   08:30", 8, 30, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.times << " at " << c.hour << ":" << c.minute);
        source_->SetDepartures(std::string(c.times) + "\tLocal\tMk2");
        EXPECT_EQ(StepAt(c.hour, c.minute, 0).size(), c.due ? 1u : 0u);
    }
}

TEST_F(SourceTest, OccupiedExitHoldsTheDepartureUntilAHalfMinuteWithTheExitFree)
{
    source_->SetDepartures("07:30\tUp\tClass47+Mk2\t45mph/60");
    BlockExit(true);
    EXPECT_TRUE(StepAt(7, 30, 0).empty());
    // The held line has "*:*" as its time, so it is due in any later minute. The speeds are
    // rewritten in kilometres per hour: 45 miles become 72 and 60 miles become 97.
    EXPECT_EQ(source_->GetHeldDepartures(), "*:*\tUp\tClass47+Mk2\t72/97kph\n");
    EXPECT_TRUE(StepAt(7, 30, 30).empty());

    BlockExit(false);
    // The exit is free, but held lines are tried at the full and the half minute, so second 45 is
    // too early.
    EXPECT_TRUE(StepAt(7, 30, 45).empty());
    const std::vector<CTrain*> made = StepAt(7, 31, 0);
    ASSERT_EQ(made.size(), 1u);
    // A started line leaves the held text; if it stayed, the same train would be built again half
    // a minute later.
    EXPECT_EQ(source_->GetHeldDepartures(), "");
    EXPECT_EQ(made[0]->GetComposition(), "Class47+Mk2");
    EXPECT_EQ(made[0]->GetRoute(), "Up");
    // The held line keeps the speeds in whole kilometres per hour.
    EXPECT_NEAR(made[0]->GetSpeed(), 72 * 0.625 * 0.44704, 1e-4);
    // The round trip is not exact. 72 * 0.625 is 45 miles per hour again, but 97 * 0.625 is
    // 60.625, so the top speed comes back a little higher than it was typed.
    EXPECT_NEAR(made[0]->GetMaxSpeed(), 97 * 0.625 * 0.44704, 1e-4);

    // The half minute serves as well as the whole one.
    BlockExit(true);
    EXPECT_TRUE(StepAt(7, 30, 0).empty());
    BlockExit(false);
    EXPECT_EQ(StepAt(7, 30, 30).size(), 1u);
}

TEST_F(SourceTest, SpeedOptionsGiveStartingAndTopSpeeds)
{
    const float stockTop = StockIndex.FindModel("Class47")->GetMaxSpeed();
    struct Case
    {
        const char* options;
        double start;
        double top;
    };
    // The first number is the starting speed and the one after "/" the top speed, in the same unit
    // wherever the unit is written. 60 kilometres per hour are 60 * 0.625 = 37.5 miles per hour,
    // or 16.764 metres per second. Without a second number the stock's top speed stays.
    const Case cases[] = {
        {"45mph/60", 20.1168, 26.8224},
        {"60/80kph", 16.764, 22.352},
        {"60KPH/80", 16.764, 22.352},
        // Kilometres per hour are read last and win.
        {"45mph 60kph", 16.764, stockTop},
        {"50% 45mph", 20.1168, stockTop},
        {"", 0.0, stockTop},
    };
    // Seeded so that the case with a chance behaves the same on each run.
    platform::ProgramRandom().Seed(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        source_->SetDepartures(std::string("*:*\tFast\tClass47\t") + c.options);
        std::vector<CTrain*> made;
        // A chance may keep the train back once or twice.
        for (int minute = 0; minute < 10 && made.empty(); ++minute)
            made = StepAt(8, minute, 0);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->GetSpeed(), c.start, 1e-4);
        EXPECT_NEAR(made[0]->GetMaxSpeed(), c.top, 1e-4);
    }
}

TEST_F(SourceTest, RandomDelayHoldsTheDepartureForAMinuteOfTheNextFew)
{
    // A seed whose first draw delays the 7:55 departure by 7 minutes.
    std::uint32_t seed = 1;
    // Searches for the seed instead of fixing one, so the test states the draw it needs: the
    // remainder by 10 is the delay in minutes.
    while (platform::Random(seed).Next() % 10 != 7)
        ++seed;
    platform::ProgramRandom().Seed(seed);
    source_->SetDepartures("07:55\tLate\tMk2\t+10");
    EXPECT_TRUE(StepAt(7, 55, 0).empty());
    // 7:55 and 7 minutes make 8:02, but only the minute is held, with "*" for the hour. A delay
    // past the full hour thus needs no carry.
    EXPECT_EQ(source_->GetHeldDepartures(), "*:2\tLate\tMk2\t0/0kph\n");
    EXPECT_TRUE(StepAt(8, 1, 30).empty());
    EXPECT_EQ(StepAt(8, 2, 0).size(), 1u);
    EXPECT_EQ(source_->GetHeldDepartures(), "");

    std::vector<int> minutes;
    source_->SetDepartures("");
    for (int i = 0; i < 200; ++i)
    {
        Document().SetClock(7, 55, false);
        // Calls the departure directly, without the clock deciding whether it is due, so that each
        // round makes a fresh draw.
        source_->StartDeparture("07:55\tLate\tMk2\t+10", false);
        // Skips the "*:" in front; the number ends at the tab after it. A delay of 0 is held as
        // well, as minute 55.
        minutes.push_back(std::stoi(source_->GetHeldDepartures().substr(2)));
        // Started in its minute, which leaves the held text empty again.
        EXPECT_EQ(StepAt(8, minutes.back(), 0).size(), 1u);
    }
    // "+10" gives delays from 0 to 9, so the minutes run from 55 to 59 and from 0 to 4. Minute 5
    // would mean a delay of 10. Both outermost values must turn up, which 200 draws make
    // practically certain.
    for (const int minute : minutes)
        EXPECT_TRUE(minute >= 55 || minute <= 4) << minute;
    EXPECT_NE(std::find(minutes.begin(), minutes.end(), 55), minutes.end());
    EXPECT_NE(std::find(minutes.begin(), minutes.end(), 4), minutes.end());
}

TEST_F(SourceTest, AChanceStartsAboutThatShareOfDepartures)
{
    platform::ProgramRandom().Seed(7);
    Document().SetClock(9, 0, false);
    for (int i = 0; i < 1000; ++i)
    {
        source_->StartDeparture("*:*\tLocal\tMk2\t50%", false);
        // Frees the exit after each try. A train left standing there would send the next ones to
        // the held text and spoil the count.
        DriveOff();
    }
    // 0 to 50 of 0 to 99 pass: 51 in a hundred.
    EXPECT_NEAR(static_cast<double>(Document().GetTrainList().size()), 510.0, 50.0);
}

TEST_F(SourceTest, ConsistsReadStockNamesSeparatorsAndTurnedVehicles)
{
    struct Case
    {
        const char* consist;
        const char* composition; // empty: no train
    };
    // "+" and "&" both separate vehicles, and the train reports them as "+". "!" marks a turned
    // vehicle. Blanks around a name are dropped but those inside it belong to it, as in "Green
    // Coach". Letter case follows the stock, and unknown names are left out, so a consist with
    // none known makes no train.
    const Case cases[] = {
        {"!Class47&Mk2", "!Class47+Mk2"},
        {"!Class47+Mk2", "!Class47+Mk2"},
        {" class47 + !MK2 ", "Class47+!Mk2"},
        {"Mk2&Mk2+Class47", "Mk2+Mk2+Class47"},
        {"Tallow Pacific+Tallow Pacific Tender+Green Coach",
         "Tallow Pacific+Tallow Pacific Tender+Green Coach"},
        {"Ghost+Mk2", "Mk2"},
        {"Ghost&Phantom", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.consist);
        const std::size_t before = Document().GetTrainList().size();
        // Builds the train directly, so neither time nor an occupied exit matters; the trains of
        // earlier cases are still standing there. The two zeros are the speeds, left open.
        source_->CreateSourceTrain(c.consist, 0.0f, 0.0f, "");
        if (*c.composition == '\0')
        {
            EXPECT_EQ(Document().GetTrainList().size(), before);
            continue;
        }
        ASSERT_EQ(Document().GetTrainList().size(), before + 1);
        CTrain* train = Document().GetTrainList().back().get();
        EXPECT_EQ(train->GetComposition(), c.composition);
        // Without a route the train takes its first vehicle's name.
        EXPECT_EQ(train->GetRoute(), train->GetType());
    }
}

TEST_F(SourceTest, TrainWithoutATopSpeedTakesTheLastOneItsStockHas)
{
    // Place in the train decides, not the higher speed: Tallow Pacific comes after Class47 and
    // wins. The Mk2 at the end has no top speed and does not cancel it.
    source_->CreateSourceTrain("Mk2+Class47+Tallow Pacific+Mk2", 0.0f, 0.0f, "Mixed");
    ASSERT_EQ(Document().GetTrainList().size(), 1u);
    EXPECT_FLOAT_EQ(Document().GetTrainList()[0]->GetMaxSpeed(),
                    StockIndex.FindModel("Tallow Pacific")->GetMaxSpeed());
}

TEST_F(SourceTest, NoNodeAtTheSourceMakesNoTrain)
{
    // Moves the source off its node, so that the place where the train would be set down has no
    // track.
    source_->SetPosition(Base + 50.0f, Base);
    source_->CreateSourceTrain("Class47", 0.0f, 0.0f, "Up");
    EXPECT_TRUE(Document().GetTrainList().empty());
}

TEST_F(SourceTest, RoadModeConsidersEveryLineAtEveryStep)
{
    source_->SetRoadMode(1);
    // There is no time field in road mode: the line starts with the route, and chance alone
    // decides at each step.
    source_->SetDepartures("Bus\tBus1\t20%");
    platform::ProgramRandom().Seed(3);
    int made = 0;
    // One step per second. A chance of 20% passes for 0 to 20 out of 0 to 99, or 21 in a hundred,
    // so 500 steps give about 105 buses.
    for (int second = 0; second < 500; ++second)
    {
        for (CTrain* bus : StepAt(10, second / 60, second % 60))
        {
            ++made;
            EXPECT_EQ(bus->GetRoute(), "Bus");
            // Road vehicles drive on sight, which is the lowest bit here; the mask leaves the
            // other bits open.
            EXPECT_EQ(bus->GetDriveOnSight() & 1, 1);
            EXPECT_FALSE(bus->IsShownInRoster());
        }
    }
    EXPECT_NEAR(made, 105, 30);

    // A bus that finds the road taken waits, and goes once it is clear.
    BlockExit(true);
    platform::ProgramRandom().Seed(3);
    source_->SetDepartures("Bus\tBus1");
    EXPECT_TRUE(StepAt(10, 0, 7).empty());
    EXPECT_EQ(source_->GetHeldDepartures(), "*:*\tBus\tBus1\t0/0kph\n");
    BlockExit(false);
    // With the list empty, the one bus made at the next step can only come from the held text.
    source_->SetDepartures("");
    // Second 8 is neither a full nor a half minute, so in road mode held lines are tried at each
    // step as well.
    EXPECT_EQ(StepAt(10, 0, 8).size(), 1u);
}

TEST_F(SourceTest, HeldDeparturesStopGrowingAtTheirLimit)
{
    BlockExit(true);
    // A blank line is no departure and holds nothing.
    source_->SetDepartures("\n*:*\tR\tMk2\n");
    // Each minute adds one line while the exit stays blocked. A line is 17 characters long, so 30
    // minutes offer 510, and the limit must not be above that for the test to reach it.
    std::size_t last = 0;
    for (int minute = 0; minute < 30; ++minute)
    {
        StepAt(6, minute, 0);
        last = source_->GetHeldDepartures().size();
    }
    // The line that passed the limit was the last one taken.
    const std::size_t line = std::string("*:*\tR\tMk2\t0/0kph\n").size();
    // The size is compared before a line is added, not after. The text may therefore pass the
    // limit, but by less than one line.
    EXPECT_GE(last, cSource::HeldTextLimit);
    EXPECT_LT(last, cSource::HeldTextLimit + line);
    EXPECT_TRUE(Document().GetTrainList().empty());
}

TEST_F(SourceTest, BodyKeepsListsAndRoadModeByVersion)
{
    source_->SetDepartures("07:30\tUp\tMk2");
    BlockExit(true);
    // Run with the exit blocked, so that the stored body has a held line beside the timed one.
    StepAt(7, 30, 0);
    source_->SetRoadMode(1);
    source_->SetUpDn(0);
    const std::string body = StoreBody(*source_, &Document());

    // The body is the current one each time. The current version comes last, which leaves the
    // global at its usual value after the loop.
    for (const int version : {116, 117, int{CurrentLayoutFileVersion}})
    {
        SCOPED_TRACE(version);
        LayoutFileVersion = static_cast<std::int16_t>(version);
        // Older files end where the road mode byte would be.
        const auto loaded = LoadBody<cSource>("source", body, &Document(), version > 116 ? 0u : 1u);
        ASSERT_NE(loaded, nullptr);
        float x = 0.0f;
        float y = 0.0f;
        loaded->GetPosition(x, y);
        EXPECT_EQ(x, Base);
        EXPECT_EQ(loaded->GetUpDn(), 0);
        EXPECT_EQ(loaded->GetDepartures(), "07:30\tUp\tMk2");
        EXPECT_EQ(loaded->GetHeldDepartures(), "*:*\tUp\tMk2\t0/0kph\n");
        // At version 116 the stored 1 is left unread and road mode stays off, while both texts
        // load in full.
        EXPECT_EQ(loaded->GetRoadMode(), version > 116 ? 1 : 0);
    }
}

TEST_F(SourceTest, ASourceReadFromALayoutIsSteppedOnce)
{
    // The tag is in capitals here and in small letters in the test before; both name a source.
    FeatureCreation created = CreateFeatureForTag("SOURCE", &Document());
    ASSERT_NE(dynamic_cast<cSource*>(created.feature.get()), nullptr);
    const auto& active = Document().GetActiveFeatureList();
    // The document steps what is in this list. A second entry would step the source twice and
    // could send out two trains for one departure.
    EXPECT_EQ(std::count(active.begin(), active.end(), created.feature.get()), 1);
    // Destroying the source must take it off the list, or the next step would reach a feature that
    // is gone. The fixture's own source has to remain.
    created.feature.reset();
    EXPECT_EQ(std::count(active.begin(), active.end(), source_), 1);
    EXPECT_EQ(active.size(), 1u);
}

TEST_F(SourceTest, PageTurnsTypedTabsIntoTabsOnlyWhenConfirmed)
{
    SourcePage page = source_->OpenPage();
    // These are a backslash and a letter t as typed into the page, not tab characters.
    page.departures = "07:30\\tUp\\tMk2";
    page.roadMode = 1;
    page.updn = 1 - ExitEnd();
    EXPECT_EQ(source_->ClosePage(page, false), 0);
    EXPECT_EQ(source_->GetDepartures(), "");

    page.remove = 1;
    // Remove is reported as 1, and the values are still taken over, with the typed pairs turned
    // into real tabs. A page opened afterwards shows the tabs.
    EXPECT_EQ(source_->ClosePage(page, true), 1);
    EXPECT_EQ(source_->GetDepartures(), "07:30\tUp\tMk2");
    EXPECT_EQ(source_->GetRoadMode(), 1);
    EXPECT_EQ(source_->GetUpDn(), 1 - ExitEnd());
    EXPECT_EQ(source_->OpenPage().departures, "07:30\tUp\tMk2");
}

} // namespace
