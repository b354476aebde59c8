/*
 * Checks the question a feature asks when a train meets it in query mode, and how the answer edits
 * the feature's route filter. A test queues the answer, calls ContextAction and then looks at the
 * recorded message, the view's requests and the route list. The except and only flags decide
 * whether Yes or No adds the train's route to the list or removes it.
 */
#include "features/Feature.h"

#include "tests/features/FeatureFixture.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

namespace
{

using platform::MessageAnswer;

class ContextActionTest : public FeatureFixture
{
protected:
    // Asks with the answer given and tells what the route list became.
    void Answer(cFeature& feature, const std::string& route, MessageAnswer answer)
    {
        auto train = MakeTrain(route);
        // The answer must be queued first, since ContextAction asks during the call. The caller
        // then reads the result from the feature.
        Host().ExpectMessage(answer);
        feature.ContextAction(train.get(), &view_, 0, 0);
    }

    RecordingView view_;
};

TEST_F(ContextActionTest, AsksWithTheLoweredTypeNameAndPausesMeanwhile)
{
    NamedFeature stop("Stop");
    auto train = MakeTrain("Express");
    train->SetQueryFlag(true);
    Host().ExpectMessage(MessageAnswer::Cancel);
    stop.ContextAction(train.get(), &view_, 0, 0);

    const platform::RecordedMessage asked = Host().LastMessage();
    EXPECT_EQ(asked.text, "stop here?");
    EXPECT_EQ(asked.caption, "Express");
    EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation"}));
    // Cancel stops the asking and changes nothing else.
    EXPECT_FALSE(train->GetQueryFlag());
    EXPECT_EQ(stop.GetRouteList(), "");
    EXPECT_EQ(stop.GetExcept(), 0);
}

TEST_F(ContextActionTest, OnlyStopsReversersAndUncouplersAsk)
{
    // No answer is queued for these kinds, and the count at the end allows only the two questions
    // asked below.
    for (const char* kind : {"Tag", "Speed", "Signal"})
    {
        NamedFeature feature(kind);
        auto train = MakeTrain("Express");
        feature.ContextAction(train.get(), &view_, 0, 0);
    }
    for (const char* kind : {"Reverse", "Uncouple"})
    {
        NamedFeature feature(kind);
        Answer(feature, "Express", MessageAnswer::Cancel);
    }
    EXPECT_EQ(Host().Messages().size(), 2u);
}

TEST_F(ContextActionTest, NoOnAnUnfilteredStopExcludesTheRouteAndYesTakesItBack)
{
    NamedFeature stop("Stop");
    Answer(stop, "Express", MessageAnswer::No);
    EXPECT_EQ(stop.GetExcept(), 1);
    // The route is appended with its separator even to an empty list, hence the leading comma.
    EXPECT_EQ(stop.GetRouteList(), ", Express");

    Answer(stop, "Express", MessageAnswer::Yes);
    // Removing the last route leaves the except flag set; with an empty list it excludes nothing.
    EXPECT_EQ(stop.GetExcept(), 1);
    EXPECT_EQ(stop.GetRouteList(), "");
}

struct AnswerCase
{
    int only;
    int except;
    const char* list;
    MessageAnswer answer;
    const char* expected;
};

TEST_F(ContextActionTest, AnswersEditWholeItemsOfTheList)
{
    // With except set, Yes removes the route and No adds it; with only set it is the other way
    // round. A route already listed is not added again, and blanks around an item do not hide it,
    // so "B,  A" stays as it is. Removal takes one separator along: "AB,A ,C" loses ",A" and keeps
    // the blank, giving "AB ,C".
    const AnswerCase cases[] = {
        // A route is never cut out of a longer name, nor found in one.
        {0, 1, "AB, A", MessageAnswer::Yes, "AB"},
        {0, 1, "A, AB", MessageAnswer::Yes, "AB"},
        {0, 1, "X, A, AB", MessageAnswer::Yes, "X, AB"},
        {0, 1, "AB", MessageAnswer::Yes, "AB"},
        {1, 0, "AB", MessageAnswer::Yes, "AB, A"},
        {1, 0, "AB, A", MessageAnswer::Yes, "AB, A"},
        {1, 0, "AB,A ,C", MessageAnswer::No, "AB ,C"},
        {0, 1, "AB", MessageAnswer::No, "AB, A"},
        {0, 1, "B,  A", MessageAnswer::No, "B,  A"},
        // Case counts here, as the list is written.
        {0, 1, "a", MessageAnswer::Yes, "a"},
    };
    for (const AnswerCase& c : cases)
    {
        SCOPED_TRACE(c.list);
        NamedFeature stop("Stop");
        stop.SetOnly(c.only);
        stop.SetExcept(c.except);
        stop.SetRouteList(c.list);
        Answer(stop, "A", c.answer);
        EXPECT_EQ(stop.GetRouteList(), c.expected);
    }
}

} // namespace
