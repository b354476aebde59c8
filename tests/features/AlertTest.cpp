/*
 * Drives an alert with trains built by the fixture and checks what reaches the user and the view.
 * The manual clock fixes the tick and the document clock the time of day, so a status line can be
 * compared as a whole. Without pop-up boxes an alert beeps and writes a status line; with them it
 * asks a question whose answer a test queues beforehand. The last test stores an alert's body and
 * reads it back under several version numbers.
 */
#include "features/Alert.h"

#include "platform/core/Clock.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

namespace
{

class AlertTest : public FeatureFixture
{
protected:
    AlertTest()
    {
        platform::SetCurrentClock(&clock_);
        alert_.SetAlertText("Platform 3");
        Document().SetClock(9, 5, false);
    }
    // This runs before the members are destroyed, so the platform is not left pointing at a dead
    // clock_.
    ~AlertTest() override { platform::SetCurrentClock(nullptr); }

    std::string LastStatus() { return Host().StatusTexts(0).empty() ? "" : Host().StatusTexts(0).back(); }

    platform::ManualClock clock_;
    RecordingView view_;
    cAlert alert_{&Document()};
};

TEST_F(AlertTest, StatusLineGivesClockRouteTextAndTimeSinceTheLastAlert)
{
    auto train = MakeTrain("Express");
    // No alert has fired yet, so the time counts from tick 0: 125,400 ms are 125 whole seconds,
    // shown as 2'05.
    clock_.SetTickCount(125'400);
    EXPECT_EQ(alert_.OnTrain(train.get(), 1, 1, &view_), 0);
    EXPECT_EQ(LastStatus(), "09:05 Express: Platform 3. 2'05");
    EXPECT_EQ(Host().Beeps(), 1);

    clock_.AdvanceMilliseconds(61'000);
    alert_.OnTrain(train.get(), 1, 1, &view_);
    EXPECT_EQ(LastStatus(), "09:05 Express: Platform 3. 1'01");

    // The tick wraps; the time between two alerts does not.
    clock_.SetTickCount(0xFFFF'F000u);
    alert_.OnTrain(train.get(), 1, 1, &view_);
    // From 0xFFFFF000 to 0x1000 an unsigned 32-bit subtraction gives 0x2000, which is 8,192 ms or
    // 0'08.
    clock_.SetTickCount(0x0000'1000u);
    alert_.OnTrain(train.get(), 1, 1, &view_);
    EXPECT_EQ(LastStatus(), "09:05 Express: Platform 3. 0'08");
    EXPECT_EQ(Host().Beeps(), 4);
}

TEST_F(AlertTest, OnlyArrivingTrainsOfItsDirectionAndFilterFireIt)
{
    alert_.SetOnly(1);
    alert_.SetRouteList("Express");
    struct Case
    {
        const char* route;
        int arriving;
        int trainUpDown;
        bool fires;
    };
    // The train's own direction counts, not the one it is met with.
    for (const Case c : {Case{"Express", 0, 1, false}, Case{"Local", 1, 1, false},
                         Case{"Express", 1, 0, false}, Case{"Express", 1, 1, true}})
    {
        SCOPED_TRACE(testing::Message()
                     << c.route << " arriving " << c.arriving << " updown " << c.trainUpDown);
        // Beeps and status texts add up in the host, so each case starts from none.
        Host().Clear();
        auto train = MakeTrain(c.route, c.trainUpDown);
        // The direction passed is the opposite of the train's own. The third case passes 1 and
        // must stay silent, the fourth passes 0 and must fire.
        alert_.OnTrain(train.get(), c.arriving, 1 - c.trainUpDown, &view_);
        EXPECT_EQ(Host().Beeps(), c.fires ? 1 : 0);
        EXPECT_EQ(Host().StatusTexts(0).size(), c.fires ? 1u : 0u);
    }
}

TEST_F(AlertTest, WithPopUpBoxesItAsksWhetherToJumpToTheTrain)
{
    view_.SetAlertPopupsEnabled(true);
    auto train = MakeTrain("Express");

    Host().ExpectMessage(platform::MessageAnswer::Yes);
    // The result is 1 only for Yes; after No it is 0 and the simulation runs on.
    EXPECT_EQ(alert_.OnTrain(train.get(), 1, 1, &view_), 1);
    const platform::RecordedMessage asked = Host().LastMessage();
    EXPECT_EQ(asked.text, "Platform 3\nExpress has triggered alert.\nJump to Alert?");
    EXPECT_EQ(asked.caption, "Vireon: Alert");
    EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "SetViewCentre"}))
        << "Yes jumps to the train and leaves it paused";

    view_.ClearRequests();
    Host().ExpectMessage(platform::MessageAnswer::No);
    EXPECT_EQ(alert_.OnTrain(train.get(), 1, 1, &view_), 0);
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation"}));
    EXPECT_EQ(Host().Beeps(), 0);

    // Met in a Step of the paused layout, No leaves it paused.
    view_.ClearRequests();
    view_.SetPaused(true);
    Host().ExpectMessage(platform::MessageAnswer::No);
    EXPECT_EQ(alert_.OnTrain(train.get(), 1, 1, &view_), 0);
    EXPECT_EQ(view_.GetRequests(), std::vector<std::string>{"PauseSimulation"});
    view_.SetPaused(false);

    // Fast-forwarding writes no status line but still asks.
    Host().Clear();
    view_.SetFastForwarding(true);
    Host().ExpectMessage(platform::MessageAnswer::No);
    alert_.OnTrain(train.get(), 1, 1, &view_);
    EXPECT_TRUE(Host().StatusTexts(0).empty());
    EXPECT_EQ(Host().Messages().size(), 1u);
}

TEST_F(AlertTest, BodyCarriesItsOwnVersion)
{
    alert_.SetExcept(1);
    alert_.SetRouteList("Local");
    const std::string stored = StoredBody(alert_, &Document());
    // The version byte comes first, then the only flag, the except flag, the route list and the
    // text.
    EXPECT_EQ(stored, BytesOf(
                          [](platform::Archive& a)
                          {
                              a << std::int8_t{4} << std::int32_t{0} << std::int32_t{1}
                                << std::string("Local") << std::string("Platform 3");
                          }));

    struct Case
    {
        std::int8_t version;
        std::string expectedRoutes;
        std::string expectedText;
    };
    for (const Case& c :
         {Case{1, "", ""}, Case{-3, "", ""}, Case{2, "Local", ""}, Case{3, "Local", "Platform 3"}})
    {
        SCOPED_TRACE(static_cast<int>(c.version));
        std::string bytes = stored;
        // Only the version byte changes, so the same data is read under the rules of another
        // version.
        bytes[0] = static_cast<char>(c.version);
        cAlert loaded(&Document());
        const std::size_t left = LoadBody(loaded, bytes, &Document());
        EXPECT_EQ(loaded.GetRouteList(), c.expectedRoutes);
        EXPECT_EQ(loaded.GetAlertText(), c.expectedText);
        EXPECT_EQ(loaded.GetExcept(), c.expectedRoutes.empty() ? 0 : 1);
        // Versions up to 1, negative ones too, read nothing after the version byte. Version 2
        // stops before the text, leaving a length byte and the ten characters of "Platform 3".
        // Version 3 reads to the end.
        EXPECT_EQ(left, c.version <= 1 ? stored.size() - 1 : c.version == 2 ? 11u : 0u);
        // The direction is not in the body, so the loaded alert keeps its initial 1.
        EXPECT_EQ(loaded.GetUpDn(), 1);
    }
}

} // namespace
