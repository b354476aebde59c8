/*
 * Checks that a cSink takes a whole train out of the document when it arrives in the sink's
 * direction, and that the track it stood on becomes free. Each train is placed in the document's
 * train list, sent to OnTrain and looked up again afterwards. The stored body and the page are
 * tested on the same sink, which SetUp puts at a node with one piece of track.
 */
#include "features/Sink.h"

#include "app/Cell.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "tests/features/ArrivingTrain.h"
#include "tests/features/FeatureBody.h"
#include "tests/network/NetworkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class SinkTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        node_ = AddNode(Base, Base, 0.0);
        link_ = Lay(node_, AddNode(Base, Base + 100.0f, 0.0));
        sink_ = new cSink(&Document(), Base, Base);
        node_->AddFeature(sink_);
        sink_->SetUpDn(0);
    }

    // Compares addresses without following the pointer, so it may be asked about a train that has
    // already been removed.
    bool Listed(const CTrain* train)
    {
        const auto& trains = Document().GetTrainList();
        return std::any_of(trains.begin(), trains.end(),
                           [train](const auto& held) { return held.get() == train; });
    }

    cNode* node_ = nullptr;
    cLink* link_ = nullptr;
    cSink* sink_ = nullptr;
};

TEST_F(SinkTest, RemovesOnlyTrainsArrivingInItsDirection)
{
    struct Case
    {
        int arriving;
        int upDown;
        bool removed;
    };
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "arriving " << c.arriving << ", direction " << c.upDown);
        CTrain* train = PlaceTrain(Document(), Base, Base, "Express", 3);
        // With three vehicles this is the tail. Occupying the track with it shows that removal
        // clears up behind every vehicle, not just the head.
        CTrain* last = train->GetNextVehicle()->GetNextVehicle();
        // Occupation is recorded on both sides, in the link and in the vehicle, so the test has to
        // set both.
        link_->SetOccupant(last, true);
        last->SetOccupiedLink(link_);

        // The route filter is not asked: every route goes.
        sink_->SetOnly(1);
        EXPECT_EQ(sink_->OnTrain(train, c.arriving, c.upDown, nullptr), 0);
        EXPECT_EQ(Listed(train), !c.removed);
        EXPECT_EQ(link_->FirstOccupant(true) == nullptr, c.removed);
        // Trains that were not removed still occupy the link; clearing it gives the next case an
        // empty track.
        link_->ClearOccupancy();
    }
}

TEST_F(SinkTest, AVehicleBehindTheHeadTakesItsWholeTrainAway)
{
    CTrain* train = PlaceTrain(Document(), Base, Base, "Express", 2);
    // The sink is handed the second vehicle and must find the train it belongs to, or half a train
    // would stay in the list.
    sink_->OnTrain(train->GetNextVehicle(), 1, 0, nullptr);
    EXPECT_TRUE(Document().GetTrainList().empty());
}

TEST_F(SinkTest, BodyKeepsPositionAndDirection)
{
    const auto loaded = LoadBody<cSink>("Sink", StoreBody(*sink_, &Document()), &Document());
    ASSERT_NE(loaded, nullptr);
    float x = 0.0f;
    float y = 0.0f;
    loaded->GetPosition(x, y);
    EXPECT_EQ(x, Base);
    EXPECT_EQ(y, Base);
    EXPECT_EQ(loaded->GetUpDn(), 0);
    EXPECT_EQ(loaded->GetOwnerDocument(), &Document());
}

TEST_F(SinkTest, OpeningThePageNamesTheSinkEvenWhenCancelled)
{
    // The label is taken from a labelled cell nearby, 20 away from the sink, at the moment the
    // page opens. That is why a later cancel does not undo it, while the direction on the page is
    // dropped.
    Document().GetCell(Base + 20.0f, Base, true)->SetLabel("Fiddle Yard");
    SinkPage page = sink_->OpenPage();
    EXPECT_EQ(sink_->GetLabel(), "Fiddle Yard");
    page.updn = 1;
    EXPECT_EQ(sink_->ClosePage(page, false), 0);
    EXPECT_EQ(sink_->GetUpDn(), 0);
    EXPECT_EQ(sink_->GetLabel(), "Fiddle Yard");
    page.remove = 1;
    // The 1 passes on the remove mark, and the new direction is taken over all the same.
    EXPECT_EQ(sink_->ClosePage(page, true), 1);
    EXPECT_EQ(sink_->GetUpDn(), 1);
}

} // namespace
