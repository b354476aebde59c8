/*
 * Tests the features that stand beside the track with a sign: speed restrictions, whistle boards
 * and gradient boards. Bodies are loaded under several values of the global LayoutFileVersion, to
 * show which fields each age of layout holds and what stands in for the rest. Other tests lay
 * small pieces of track and let a restriction walk ahead of a train, or let a gradient board
 * measure the line on both sides. Track, heading and train position must be set up before the
 * walk, since it finds its way from them. The last test stores a whole layout, loads it and stores
 * it again.
 */
#include "app/LayoutGlobals.h"
#include "app/ProgramSettings.h"
#include "features/GradientBoard.h"
#include "features/Speed.h"
#include "features/Whistle.h"
#include "network/Link.h"
#include "signalling/PointIndicator.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/TreeItem.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class SignFeaturesTest : public FeatureFixture
{
protected:
    // The body tests lower this global; a test that left it low would make later tests read their
    // bodies wrongly.
    ~SignFeaturesTest() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    // The order of the nodes fixes the start and end of the link, but which end of a node the link
    // joins follows from the geometry.
    cLink* Lay(cNode* start, cNode* end) { return new cLink(&Document(), {}, start, end); }

    // Heading along +y: end 0 leads on along +y, end 1 back along -y.
    cNode* AddNodeAlongY(float x, float y)
    {
        cNode* node = AddNode(x, y);
        node->SetHeading(0.0);
        return node;
    }

    // A train whose middle stands on (x, y).
    std::unique_ptr<CTrain> TrainAt(float x, float y, const std::string& route = "Express")
    {
        auto train = MakeTrain(route);
        train->SetEndPoint(0, x, y);
        train->SetEndPoint(1, x, y);
        return train;
    }
};

TEST_F(SignFeaturesTest, SpeedBodyFollowsTheFileVersion)
{
    struct Case
    {
        int version;
        std::string body;
        double limit;
        int updn;
        bool showSign;
        std::string signType;
    };
    // The fields that open the body in every version below: "only" on, "except" off and the route
    // list.
    const auto common = [](platform::Archive& a) {
        a << std::int32_t{1} << std::int32_t{0} << std::string("Local");
    };
    // Going back in version, the body loses detail. The limit is a double in the current record
    // and a 32-bit integer at 115, the sign fields are absent at 113, and the direction is absent
    // too at 14, where it falls back to 1. The expected sign is then hidden and its type empty.
    const Case cases[] = {
        {CurrentLayoutFileVersion,
         BytesOf([&](platform::Archive& a) {
             common(a);
             a << 42.5 << std::int32_t{0} << std::uint8_t{1} << std::string("Sign60");
         }),
         42.5, 0, true, "Sign60"},
        {115,
         BytesOf([&](platform::Archive& a) {
             common(a);
             a << std::int32_t{40} << std::int32_t{0} << std::uint8_t{1} << std::string("Sign60");
         }),
         40.0, 0, true, "Sign60"},
        {113, BytesOf([&](platform::Archive& a) {
             common(a);
             a << std::int32_t{30} << std::int32_t{0};
         }),
         30.0, 0, false, ""},
        {14, BytesOf([&](platform::Archive& a) {
             common(a);
             a << std::int32_t{20};
         }),
         20.0, 1, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        LayoutFileVersion = static_cast<std::int16_t>(c.version);
        cSpeed speed(&Document());
        // Nothing may be left over. Reading the limit with the wrong width would shift the fields
        // that follow it, so this check and the values below guard each other.
        EXPECT_EQ(LoadBody(speed, c.body, &Document()), 0u);
        EXPECT_EQ(speed.GetLimit(), c.limit);
        EXPECT_EQ(speed.GetUpDn(), c.updn);
        EXPECT_EQ(speed.GetShowSign(), c.showSign);
        EXPECT_EQ(speed.GetSignType(), c.signType);
        EXPECT_EQ(speed.GetRouteList(), "Local");

        // Stored as the current record, which then reads back the same.
        LayoutFileVersion = CurrentLayoutFileVersion;
        // A feature from an old layout is written with the fields it never had. The second load
        // shows that these defaults survive a round trip.
        const std::string stored = StoredBody(speed, &Document());
        cSpeed again(&Document());
        EXPECT_EQ(LoadBody(again, stored, &Document()), 0u);
        EXPECT_EQ(StoredBody(again, &Document()), stored);
    }
}

TEST_F(SignFeaturesTest, BoardBodiesHideTheSignBeforeSignsWereStored)
{
    // The order is "only", "except", the route list, the direction, a byte for showing the sign
    // and the sign type. Whistles and gradient boards share this record, so the same bytes serve
    // both.
    const std::string current = BytesOf(
        [](platform::Archive& a)
        {
            a << std::int32_t{0} << std::int32_t{1} << std::string("Freight") << std::int32_t{0} << std::uint8_t{1}
              << std::string("Board");
        });
    for (const int version : {int{CurrentLayoutFileVersion}, 113, 14})
    {
        SCOPED_TRACE(version);
        LayoutFileVersion = static_cast<std::int16_t>(version);
        cWhistle whistle(&Document());
        cGradientBoard board(&Document());
        const std::size_t left = LoadBody(whistle, current, &Document());
        // Both loaders must stop at the same place, whatever the version. For older versions some
        // of the current body stays unread, and its size does not matter here.
        EXPECT_EQ(LoadBody(board, current, &Document()), left);
        // 114 is the first version taken to hold the sign fields. Below it the whistle hides its
        // sign and the board has an empty type.
        const bool signs = version >= 114;
        EXPECT_EQ(whistle.GetShowSign(), signs);
        // A gradient post shows unless the file says otherwise.
        EXPECT_TRUE(board.GetShowSign());
        // At version 14 the 0 in the body is not read as a direction, so the whistle keeps its
        // initial 1.
        EXPECT_EQ(whistle.GetUpDn(), version > 14 ? 0 : 1);
        EXPECT_EQ(board.GetSignType(), signs ? "Board" : "");
        // Storing gives back the input only for the current version, since the older ones did not
        // take in every field.
        if (version == CurrentLayoutFileVersion)
        {
            EXPECT_EQ(left, 0u);
            EXPECT_EQ(StoredBody(whistle, &Document()), current);
            EXPECT_EQ(StoredBody(board, &Document()), current);
        }
    }
}

TEST_F(SignFeaturesTest, SpeedSetsTheLimitAndAsksTheTrackAheadUnlessDrivingOnSight)
{
    // The restriction at A faces toward -y (end 1), where B holds a second
    // restriction.
    cNode* a = AddNodeAlongY(100.0f, 100.0f);
    cNode* b = AddNodeAlongY(100.0f, 70.0f);
    cNode* behind = AddNodeAlongY(100.0f, 130.0f);
    Lay(b, a);
    Lay(a, behind);
    for (const int updn : {0, 1})
    {
        // One restriction for each direction stands at B, so a missing target cannot be put down
        // to B facing the wrong way. Their limit has to be above 0, because a limit of 0 offers no
        // target.
        auto* ahead = new cSpeed(&Document());
        ahead->SetLimit(25.0);
        ahead->SetUpDn(updn);
        b->AddFeature(ahead);
    }
    cSpeed speed(&Document());
    speed.SetLimit(50.0);
    speed.SetUpDn(1);

    struct Case
    {
        int upDown;
        bool onSight;
        bool limited;
        bool askedAhead;
    };
    // The cases separate two effects of an arrival. Driving on sight drops the question to the
    // track ahead but keeps the limit, and a train of the other direction gets neither.
    for (const Case c : {Case{1, false, true, true}, Case{1, true, true, false}, Case{0, false, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "updown " << c.upDown << " on sight " << c.onSight);
        auto train = TrainAt(100.0f, 100.0f);
        train->SetStartPlacement(0.0f, 0.0f, c.upDown, 0, 0.0f);
        if (c.onSight)
            train->SetDriveOnSight(1, 0);
        // A value that no restriction here would set, so an untouched limit can be told from a
        // changed one. The limit of 50 miles per hour arrives as 50 * 0.44704 = 22.352 metres per
        // second.
        train->SetSpeedLimit(99.0f);
        EXPECT_EQ(speed.OnTrain(train.get(), 1, c.upDown, nullptr), c.limited ? 1 : 0);
        EXPECT_FLOAT_EQ(train->GetSpeedLimit(), c.limited ? 50.0f * 0.44704f : 99.0f);
        // Slot 1 is filled only by what the walk finds at B; the restriction under test sets the
        // train's limit and not a target of its own.
        EXPECT_EQ(train->GetSpeedTarget(1).speed >= 0.0f, c.askedAhead);
    }

    // A limit of 0 stops the train and is no target for trains behind.
    speed.SetLimit(0.0);
    // The same train is used for the arrival and for the look ahead. Slot 1 must still be unused
    // at the end, so this limit of 0 was not passed on as a target.
    auto train = TrainAt(10.0f, 10.0f);
    EXPECT_EQ(speed.OnTrain(train.get(), 1, 1, nullptr), 1);
    EXPECT_EQ(train->GetSpeedLimit(), 0.0f);
    speed.OnLookAhead(10.0f, 10.0f, train.get(), 1, "");
    EXPECT_LT(train->GetSpeedTarget(1).speed, 0.0f);
}

TEST_F(SignFeaturesTest, TheRouteRequestEndsWhereTheTrackDoes)
{
    // A straight line of 300 nodes: the walk gives up after 250 of them, and
    // a restriction beyond is never offered to the train.
    std::vector<cNode*> nodes;
    // Node i stands at y = 5000 - 10 * i, so the line runs toward -y and the index counts the
    // nodes from the train onward.
    for (int i = 0; i < 300; ++i)
        nodes.push_back(AddNodeAlongY(100.0f, 5000.0f - 10.0f * static_cast<float>(i)));
    // The track behind the train tells the walk which way is ahead.
    Lay(nodes[0], AddNodeAlongY(100.0f, 5010.0f));
    for (int i = 0; i + 1 < 300; ++i)
        Lay(nodes[i], nodes[i + 1]);
    // The limit and direction are ones that the walk would accept. Node 280 lies past the 250 that
    // are visited, so distance is the one thing that keeps the target away.
    auto* far = new cSpeed(&Document());
    far->SetLimit(10.0);
    far->SetUpDn(1);
    nodes[280]->AddFeature(far);
    cSpeed speed(&Document());
    speed.SetUpDn(1);
    auto train = TrainAt(100.0f, 5000.0f);
    // Called directly, without an arrival, so whatever appears in the train's slots comes from the
    // walk.
    speed.RequestRoutesAhead(train.get());
    EXPECT_LT(train->GetSpeedTarget(1).speed, 0.0f);

    // Within reach it is offered; the walk then stops at the line's end.
    nodes[200]->AddFeature(new cSpeed(&Document()));
    // Node 200 is within the 250, and the train still has slot 1 free from the first request, so
    // the same slot can be checked again.
    auto* near = new cSpeed(&Document());
    near->SetLimit(15.0);
    near->SetUpDn(1);
    nodes[200]->AddFeature(near);
    speed.RequestRoutesAhead(train.get());
    EXPECT_GE(train->GetSpeedTarget(1).speed, 0.0f);
}

TEST_F(SignFeaturesTest, TheRouteRequestPassesPointIndicatorsForTheSignalBeyond)
{
    // Ahead of the restriction at A (toward -y): a point indicator at B, at
    // danger, and the signal at C.
    cNode* a = AddNodeAlongY(100.0f, 100.0f);
    cNode* b = AddNodeAlongY(100.0f, 70.0f);
    cNode* c = AddNodeAlongY(100.0f, 40.0f);
    cNode* d = AddNodeAlongY(100.0f, 10.0f);
    Lay(a, AddNodeAlongY(100.0f, 130.0f));
    Lay(b, a);
    Lay(c, b);
    Lay(d, c);
    // Neither the indicator nor the signal is added to a node by hand here; the document and the
    // node's coordinates are what tie them to the track. Both face direction 1, like the
    // restriction, so the indicator is not passed for facing the other way.
    auto* indicator = new cPointIndicator(&Document(), b->GetX(), b->GetY());
    indicator->SetUpDn(1);
    indicator->PutOn();
    auto* signal = new cSignal(&Document(), c->GetX(), c->GetY());
    signal->SetUpDn(1);
    // A signal starts at danger. If it did not, the train would have no reason to be held at C and
    // the test would prove nothing.
    ASSERT_TRUE(signal->IsOn());
    cSpeed speed(&Document());
    speed.SetUpDn(1);
    auto train = TrainAt(100.0f, 100.0f);

    speed.RequestRoutesAhead(train.get());
    float x = 0.0f;
    float y = 0.0f;
    // The y of the target tells which of the two holds the train: 70 would be the indicator at B,
    // 40 is the signal at C.
    train->GetTargetPoint(x, y);
    EXPECT_EQ(y, 40.0f) << "held at the signal, not at the indicator";
    EXPECT_TRUE(train->IsSignalStopPoint());
}

TEST_F(SignFeaturesTest, SpeedPageShowsTheLayoutsUnit)
{
    // The setting is read when the document is made, and the document keeps its unit afterwards.
    // It can go back to 0 at once, before it affects anything else.
    ProgramSettings.Metric = 1;
    std::unique_ptr<cTrackDoc> metric = cTrackDoc::MakeTemporary();
    ProgramSettings.Metric = 0;
    ASSERT_TRUE(metric->IsMetric());
    cSpeed speed(metric.get());
    speed.SetLimit(30.0);
    SpeedPage page = speed.OpenPage();
    // The limit is kept in miles per hour and shown at 1.6 kilometres to the mile: 30 * 1.6 = 48.
    // On the way back 50 / 1.6 = 31.25, so the fraction must not be rounded off.
    EXPECT_EQ(page.speed, 48);
    page.speed = 50;
    page.filter.remove = 1;
    EXPECT_TRUE(speed.ClosePage(page, true));
    EXPECT_EQ(speed.GetLimit(), 31.25);
    EXPECT_TRUE(metric->IsModified());

    cSpeed plain(&Document());
    // The fixture's own document is not metric, so the page shows the stored number unchanged.
    plain.SetLimit(30.0);
    EXPECT_EQ(plain.OpenPage().speed, 30);
}

TEST_F(SignFeaturesTest, WhistleAsksArrivingTrainsForTheHorn)
{
    cWhistle whistle(&Document());
    // Arriving is what matters: a train that is already at the node must not be asked for the horn
    // again. The result is 0 in both cases.
    for (const int arriving : {1, 0})
    {
        auto train = MakeTrain("Express");
        EXPECT_EQ(whistle.OnTrain(train.get(), arriving, 1, nullptr), 0);
        EXPECT_EQ(train->IsHornPending(), arriving == 1);
    }
}

TEST_F(SignFeaturesTest, GradientBoardTakesItsModelAndFiguresFromTheTrack)
{
    // Climbing 2 over 200 toward end 0, level toward end 1 and on through an
    // unlocked node to a locked one.
    cNode* board = AddNodeAlongY(1000.0f, 1000.0f);
    cNode* up = AddNodeAlongY(1000.0f, 1200.0f);
    cNode* level = AddNodeAlongY(1000.0f, 900.0f);
    cNode* locked = AddNodeAlongY(1000.0f, 850.0f);
    up->SetZ(2.0f);
    Lay(board, up);
    Lay(level, board);
    Lay(locked, level);
    // Run after the last link is laid and before the ends are read, so that the checks below look
    // at the finished node.
    board->Update();
    ASSERT_NE(board->GetLink(0, 0), nullptr);
    ASSERT_NE(board->GetLink(1, 0), nullptr);
    // Which end the climbing track joins is asked and not assumed. The checks further down are
    // phrased by climbEnd and levelEnd for the same reason.
    const int climbEnd = board->GetLink(0, 0)->OtherNode(board) == up ? 0 : 1;
    const int levelEnd = 1 - climbEnd;

    cGradientBoard feature(&Document());
    // Without a sign type there is no model to name, so the result is empty even though the track
    // is complete.
    EXPECT_EQ(feature.WorkOutModelName(*board), "");
    GradientPage page = feature.OpenPage();
    page.signType = "Post_";
    feature.ClosePage(page, true);
    const std::string name = feature.WorkOutModelName(*board);
    // The name is the sign type followed by one letter for end 0 and one for end 1, U for the
    // climb and L for the level. Swapping the ends swaps the letters.
    EXPECT_EQ(name, climbEnd == 0 ? "Post_UL" : "Post_LU");
    const GradientFigures& climb = feature.GetFigures(climbEnd);
    // The figures are cut off, not rounded, so they are worked out from the link's real length. A
    // length of exactly 200 gives 10 per thousand, but 200.01 would already give 9.
    const float climbLength = board->GetLink(climbEnd, 0)->GetLength();
    EXPECT_EQ(climb.ratio, static_cast<int>(climbLength / 2.0f));
    EXPECT_EQ(climb.perMille, static_cast<int>(2.0 * 1000.0 / climbLength));
    const GradientFigures& flat = feature.GetFigures(levelEnd);
    // Level track has no rise to divide by; both figures are 0 instead.
    EXPECT_EQ(flat.ratio, 0);
    EXPECT_EQ(flat.perMille, 0);
    // Without a lock the walk runs to the end of the track.
    EXPECT_GE(flat.length, 145);

    // The walk now ends at the nearer node, about 100 away, where before it covered about 150 in
    // two links. The limits of 105 and 145 leave room for small differences in link length.
    locked->SetLock(1);
    level->SetLock(1);
    // Called for its effect on the figures, which are those of the last call. Without it the
    // length would still be the one measured before the locks.
    feature.WorkOutModelName(*board);
    EXPECT_LT(feature.GetFigures(levelEnd).length, 105);
}

TEST_F(SignFeaturesTest, GradientLengthWalkEndsRoundALoop)
{
    // A loop of four nodes with no locked node.
    cNode* n[4] = {AddNode(500.0f, 500.0f), AddNode(600.0f, 500.0f), AddNode(600.0f, 600.0f),
                   AddNode(500.0f, 600.0f)};
    // The modulo joins the last node to the first. With neither a lock nor an open end on the way,
    // the walk needs another reason to stop, and a test that hangs here means it has lost it.
    for (int i = 0; i < 4; ++i)
        Lay(n[i], n[(i + 1) % 4]);
    cGradientBoard feature(&Document());
    GradientPage page = feature.OpenPage();
    page.signType = "Loop_";
    feature.ClosePage(page, true);
    feature.WorkOutModelName(*n[0]);
    // The two ends are added together because it does not matter here on which of them the loop's
    // length is counted.
    EXPECT_GT(feature.GetFigures(0).length + feature.GetFigures(1).length, 0);
}

} // namespace

namespace
{

TEST_F(SignFeaturesTest, ALayoutWithSignsSceneryAndTreesStoresBackWhatItRead)
{
    // This is a global too, and the test puts it back to 0 on its last line. A fatal check added
    // in between would skip that line.
    ProgramBuild = 108;
    auto* speed = new cSpeed(&Document());
    // A limit with a fraction, so that a record which kept whole numbers would show up as a
    // difference.
    speed->SetLimit(37.5);
    AddNode(20000.0f, 20000.0f)->AddFeature(speed);
    AddNode(20000.0f, 20100.0f)->AddFeature(new cGradientBoard(&Document()));
    AddNode(20000.0f, 20200.0f)->AddFeature(new cWhistle(&Document()));
    // Scenery refers to its type by an index into the document's table, so the type has to be
    // entered before the item is made and the table must travel with the layout.
    const auto shed = static_cast<std::uint16_t>(Document().GetSceneryTypeTable()->FindOrAdd("Shed"));
    auto item = std::make_unique<cSceneryItem>(&Document(), shed);
    // Position and size are set before the items are moved into their cell, since the pointers
    // here are empty afterwards.
    item->SetPosition(20010.0f, 20010.0f, 1.0f);
    Document().GetCell(20010.0f, 20010.0f, true)->AddScenery(std::move(item));
    Document().AddSceneryItem(20020.0f, 20020.0f, 20050.0f, 20020.0f, 3);
    auto tree = std::make_unique<cTreeItem>(std::uint16_t{4});
    tree->SetPosition(20030.0f, 20030.0f, 0.0f);
    tree->SetSize(3.0f, 7.5f);
    Document().GetCell(20030.0f, 20030.0f, true)->AddTree(std::move(tree));

    platform::Archive store = platform::Archive::StoreToMemory();
    Document().SerializeLayout(store, true);
    std::unique_ptr<cTrackDoc> loaded = cTrackDoc::MakeTemporary();
    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes());
    loaded->SerializeLayout(load, false);
    // Each part of the layout is read up to its end, or the parts after it would have started at
    // the wrong byte.
    EXPECT_EQ(load.BytesLeft(), 0u);
    EXPECT_EQ(ChainTypes(loaded->FindNearestNode(20000.0f, 20200.0f, 0.5f)),
              std::vector<std::string>{"whistle"});

    platform::Archive again = platform::Archive::StoreToMemory();
    loaded->SerializeLayout(again, true);
    // Comparing the two stores covers every stored field at once, and the order of nodes, features
    // and scenery too. A field that is neither written nor read would go unnoticed.
    EXPECT_EQ(again.Bytes(), store.Bytes());
    ProgramBuild = 0;
}

} // namespace
