/*
 * Checks how a link is written to and read from a layout archive, across the versions whose
 * records differ. A test either builds a byte record by hand with StoredLink or lays a real link
 * and stores it, then reads the bytes into an empty link and looks at the link, its nodes and the
 * map's node count. The read itself joins the link to nodes of the document, so a dropped or
 * damaged link has to leave no node or connection behind. The layout version is not passed to
 * Serialize but set by scoped objects, so a record must be built for the version in force when it
 * is read. Reads that share a LinksRead put off the crossing search and need SettleGeometry before
 * FindCrossings.
 */
#include "network/Link.h"

#include "app/LayoutGlobals.h"
#include "network/LinksRead.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Archive.h"
#include "terrain/SceneryItem.h"
#include "tests/app/CellMapSupport.h"
#include "tests/network/NetworkFixture.h"
#include "tests/network/StorageSupport.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr float Origin = 1000.0f;

// A connection part: the end and slot holding the link, then its record.
std::string Connection(std::int32_t end, std::int32_t slot)
{
    // The arm is a third of the 50 units between the default ends, about 16.7, positive for end 0
    // and negative otherwise. Records whose ends lie at another distance keep this arm too.
    const float arm = end == 0 ? 50.0f / 3.0f : -50.0f / 3.0f;
    // The parts carry no names, so their order and width must match the reader's: a field of the
    // wrong width would shift the rest of the record.
    return Bytes(end, slot, "", "", "", "", U8(0), arm, U8(0));
}

// A link record after its marker, in the format of a given version; the
// fields a version lacks are left out.
struct StoredLink
{
    // The defaults describe a straight link running 50 north from (1000, 1000), held in slot 0 of
    // end 0 at its start node and of end 1 at its end node. A test changes just the fields it is
    // about.
    float startX = Origin;
    float startY = Origin;
    float endX = Origin;
    float endY = Origin + 50.0f;
    std::string startConnection = Connection(0, 0);
    std::string endConnection = Connection(1, 0);
    float cutWidth = 3.0f;
    float postSpacing = 50.0f;
    std::int32_t ohleTypeId = 1;
    std::int32_t trackTypeId = 1;
    std::uint8_t flags = 1;
    std::uint8_t dark = 0;
    std::uint8_t lit = 0;
    std::int32_t crossing = 0;
    std::uint8_t speed = 0;

    // Appends the parts in file order and skips those the given version does not have yet. The
    // argument has to agree with the version in force at the read: a record built for 110 but read
    // as 109 would have its two light bytes taken for the fields that follow.
    std::string Record(int version) const
    {
        std::string bytes = Bytes(startX, startY, endX, endY) + startConnection + endConnection +
                            Bytes(cutWidth, postSpacing, ohleTypeId, trackTypeId, flags);
        if (version >= LayoutVersion::LinkLightLevels)
        {
            bytes += Bytes(dark, lit);
        }
        bytes += Bytes(U8(0), U8(0)); // no overhead line, no scenery
        if (version >= LayoutVersion::LinkCrossingFlag)
        {
            bytes += Bytes(crossing);
        }
        if (version >= LayoutVersion::LinkSpeedLimit)
        {
            bytes += Bytes(speed);
        }
        return bytes;
    }
};

// Gives the type ids in list order, so comparing them with a vector checks the order of the items
// as well as their number.
std::vector<std::uint16_t> SceneryTypes(const cLink& link)
{
    std::vector<std::uint16_t> types;
    for (const cSceneryItem* item = link.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        types.push_back(item->GetTypeId());
    }
    return types;
}

// Counts the filled slots over the ends of a node. Zero after a failed or dropped load shows that
// the node keeps no pointer to a link that is about to be freed.
int ConnectionCount(const cNode& node)
{
    int count = 0;
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            count += node.GetConnection(end, slot) != nullptr ? 1 : 0;
        }
    }
    return count;
}

// Puts the current layout version and a table of three named types in force for each test. A test
// that needs other values declares its own scoped object, which takes over until it goes out of
// scope.
class LinkStorageTest : public NetworkFixture
{
protected:
    // Reads a record into a new link, as the layout reader does after the
    // marker. A link that joined the network stays with it; one that did
    // not is freed here and answered as none.
    static cLink* Load(cTrackDoc& document, const std::string& record)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(record);
        auto link = std::make_unique<cLink>(nullptr);
        const bool joined = link->Serialize(archive, &document);
        // This holds for a dropped link too: its record must be read to the end, or the next
        // record of a layout would be taken up at the wrong byte.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        return joined ? link.release() : nullptr;
    }
    cLink* Load(const std::string& record) { return Load(Document(), record); }

    // Storing works without a document. The result starts with the link's marker, which Load does
    // not expect, so callers cut off the first byte before reading it back.
    static std::string Store(cLink& link)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        EXPECT_TRUE(link.Serialize(archive, nullptr));
        return archive.Bytes();
    }

    platform::ScriptedHost host_;
    ScopedLayoutVersion version_{CurrentLayoutFileVersion};
    ScopedTypeTables tables_{{{1, "Concrete"}, {2, "Timber"}, {3, "Slab"}}};
};

} // namespace

// Gives a link settings, scenery and switch data, reads it into an empty document and compares the
// two. The getters show which value was lost; comparing the stored bytes at the end also covers
// fields that no getter here asks for.
TEST_F(LinkStorageTest, ARecordReadBackKeepsEverySettingAndStoresTheSameBytes)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base + 10.0f, Base + 60.0f, 0.0);
    TrackLayingSettings settings;
    settings.trackTypeId = 2;
    settings.ohle = 1;
    settings.ohleTypeId = 3;
    settings.postSpacing = 35.0f;
    settings.cutWidth = 4.5f;
    // The limit is a whole number below 256 because the file keeps it in one byte; 45.5 would come
    // back as 45 and spoil the comparison.
    settings.speedLimit = 45.0f;
    settings.automaticCutting = 0;
    settings.rockCutting = 1;
    settings.formation = 1;
    settings.smoke = 1;
    settings.dark = 30;
    settings.lit = 70;
    cLink* link = Lay(start, end, settings);
    link->AttachScenery(new cSceneryItem(4));
    link->AttachScenery(new cSceneryItem(5));
    cNodeConnection* points = start->FindConnection(link);
    // An empty condition stands between others to show that it keeps its place and is not skipped,
    // and the punctuation must come through unchanged.
    points->conditions = {"Express", "Local*", "", "{road}"};
    points->defaultSlot = 1;
    points->alternation = 1;

    const std::string stored = Store(*link);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], 1) << "the link writes its own marker";

    std::unique_ptr<cTrackDoc> other = cTrackDoc::MakeTemporary();
    cLink* copy = Load(*other, stored.substr(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->SameSettingsAndEnds(*link));
    EXPECT_EQ(copy->GetDarkness(), 30);
    EXPECT_EQ(copy->GetLit(), 70);
    // Smoke was set as well but must not show up among the cutting flags, although older versions
    // packed it into the same byte.
    EXPECT_EQ(copy->GetCuttingFlags(), cLink::RockCutting | cLink::Formation);
    EXPECT_EQ(SceneryTypes(*copy), (std::vector<std::uint16_t>{4, 5}));
    const cNodeConnection* copied = copy->GetStartNode()->FindConnection(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->conditions, points->conditions);
    EXPECT_EQ(copied->defaultSlot, 1);
    EXPECT_EQ(copied->alternation, 1);
    EXPECT_NE(copy->GetEndNode()->FindConnection(copy), nullptr);
    // The other document began empty, so both nodes were made by the read.
    EXPECT_EQ(other->GetMap().CountNodes(), 2);
    EXPECT_EQ(Store(*copy), stored);
}

// The same byte means different limits in different versions, so a record is built and read for
// versions on both sides of each change.
TEST_F(LinkStorageTest, TheSpeedByteIsReadByVersion)
{
    struct Case
    {
        std::int16_t version;
        std::uint8_t stored;
        float limit;
    };
    // From 97 to 101 the byte counts fives: 12 gives 60, and 51 gives 255. From 102 on it is the
    // limit itself, so 12 stays 12. Version 96 has no byte, and the limit is then 0.
    const Case cases[] = {
        {96, 0, 0.0f},     // no speed byte yet
        {97, 12, 60.0f},   // fifths of the limit
        {100, 12, 60.0f},  //
        {101, 51, 255.0f}, //
        {102, 12, 12.0f},  // the limit itself
        {132, 255, 255.0f},
    };
    for (const Case& test : cases)
    {
        ScopedLayoutVersion version(test.version);
        // A new document for each case keeps the nodes made by the last one from being found again
        // by a record with the same ends.
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        StoredLink record;
        record.speed = test.stored;
        cLink* link = Load(*document, record.Record(test.version));
        ASSERT_NE(link, nullptr) << test.version;
        EXPECT_EQ(link->GetLimit(), test.limit) << test.version;
    }
}

// Lays a link with an awkward limit, checks the byte written and then the limit read back, which
// equals the stored byte and not the limit first given.
TEST_F(LinkStorageTest, TheStoredSpeedIsWholeMilesPerHourAndAtMost255)
{
    struct Case
    {
        float limit;
        std::uint8_t stored;
    };
    // The fraction is cut off, not rounded, so 12.9 gives 12. Values are held to the range of a
    // byte: 300 becomes 255 and -3 becomes 0, where a plain conversion could not represent them.
    const Case cases[] = {{12.9f, 12}, {300.0f, 255}, {255.5f, 255}, {-3.0f, 0}, {0.0f, 0}};
    for (const Case& test : cases)
    {
        std::unique_ptr<cTrackDoc> source = cTrackDoc::MakeTemporary();
        auto* start = new cNode(source.get(), Base, Base);
        auto* end = new cNode(source.get(), Base, Base + 50.0f);
        // A node built by hand has to be put into the map cell of its position, which is created
        // here on request.
        source->GetCell(Base, Base, true)->AddNode(start);
        source->GetCell(Base, Base + 50.0f, true)->AddNode(end);
        TrackLayingSettings settings;
        settings.speedLimit = test.limit;
        auto* link = new cLink(source.get(), settings, start, end);

        const std::string stored = Store(*link);
        // The speed is the last byte of the record. The cast matters because char may be signed,
        // and 255 would then compare as -1.
        EXPECT_EQ(static_cast<std::uint8_t>(stored.back()), test.stored) << test.limit;
        std::unique_ptr<cTrackDoc> target = cTrackDoc::MakeTemporary();
        cLink* copy = Load(*target, stored.substr(1));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetLimit(), test.stored) << test.limit;
    }
}

TEST_F(LinkStorageTest, TheFlagsByteIsDecodedByVersion)
{
    struct Case
    {
        std::int16_t version;
        std::uint8_t flags;
        std::uint8_t darkByte;
        std::uint8_t litByte;
        std::uint8_t cutting;
        std::int32_t smoke;
        std::uint8_t dark;
        std::uint8_t lit;
    };
    // In the row for 60, 0xE1 splits into 0x80 for smoke, 0x40 for dark, 0x20 for lit and 0x01,
    // which stays a cutting flag. The row for 109 confirms the middle bit: 0x43 leaves 0x03 as
    // cutting and gives darkness 100 without smoke. In version 52 the whole byte is still cutting
    // flags.
    const Case cases[] = {
        {52, 0xE1, 0, 0, 0xE1, 0, 0, 0},      // cutting flags only
        {60, 0xE1, 0, 0, 0x01, 1, 100, 100},  // smoke, dark and lit bits
        {91, 0x81, 0, 0, 0x01, 1, 100, 0},    // smoke darkens
        {95, 0x81, 0, 0, 0x01, 1, 0, 0},      // no longer
        {109, 0x43, 0, 0, 0x03, 0, 100, 0},   //
        {110, 0x81, 30, 70, 0x01, 1, 30, 70}, // dark and lit bytes
    };
    for (const Case& test : cases)
    {
        ScopedLayoutVersion version(test.version);
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        StoredLink record;
        record.flags = test.flags;
        // These two bytes reach the record just in the row for 110; the rows before it are built
        // without them, and light levels come from the flag bits.
        record.dark = test.darkByte;
        record.lit = test.litByte;
        cLink* link = Load(*document, record.Record(test.version));
        ASSERT_NE(link, nullptr) << test.version;
        EXPECT_EQ(link->GetCuttingFlags(), test.cutting) << test.version;
        EXPECT_EQ(link->GetSmoke(), test.smoke) << test.version;
        EXPECT_EQ(link->GetDarkness(), test.dark) << test.version;
        EXPECT_EQ(link->GetLit(), test.lit) << test.version;
    }
}

// Lays a link across the path of the stored one before reading it, so a search has exactly one
// link to find. Without a LinksRead the search takes place inside the read, and the result can be
// checked at once.
TEST_F(LinkStorageTest, CrossingLinksAreSearchedWhenTheFlagSaysSoOrIsMissing)
{
    struct Case
    {
        std::int16_t version;
        std::int32_t flag;
        bool searched;
    };
    // Version 39 has no flag in its record, so the zero in that row is not written and the link is
    // searched anyway. From 40 on the flag decides.
    const Case cases[] = {{39, 0, true}, {40, 0, false}, {40, 1, true}};
    for (const Case& test : cases)
    {
        ScopedLayoutVersion version(test.version);
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        auto place = [&](float x, float y, double heading)
        {
            auto* node = new cNode(document.get(), x, y);
            node->SetHeading(heading);
            document->GetCell(x, y, true)->AddNode(node);
            return node;
        };
        // These two nodes stand where the record's ends lie, so the read joins them and makes none
        // of its own.
        place(Origin, Origin, 0.0);
        place(Origin, Origin + 50.0f, 0.0);
        // The pair faces east at the height of the link's middle, so the two links meet at (1000,
        // 1025).
        cNode* west = place(Origin - 25.0f, Origin + 25.0f, std::numbers::pi / 2.0);
        cNode* east = place(Origin + 25.0f, Origin + 25.0f, std::numbers::pi / 2.0);
        auto* across = new cLink(document.get(), TrackLayingSettings{}, west, east);

        StoredLink record;
        record.crossing = test.flag;
        cLink* link = Load(*document, record.Record(test.version));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetCrossingLinks(),
                  test.searched ? std::vector<cLink*>{across} : std::vector<cLink*>{})
            << test.version << " " << test.flag;
    }
}

// A layout's links search for crossings once all are read: a link read later
// that joins a node changes the gradient there, and with it the heights of
// the curves met at the node. Line A rises gently north, B crosses it near
// its far node at a given height, and C climbs steeply on from that node; in
// whatever order the file lists them, B crosses A exactly when it lies at
// A's height as A is once C has joined.
TEST_F(LinkStorageTest, CrossingsAreFoundOnTheHeightsOfTheWholeLayoutInAnyOrder)
{
    // Three quarters of the way along A, close enough to its far node for the gradient there to
    // change A's height noticeably.
    constexpr float CrossingY = Origin + 37.5f;
    // Reads the listed records in the given order into a new document and returns whether B
    // crosses A, and A's height at that place. The numbers in the order are indexes into the
    // records: 0 is A, 1 is B and 2 is C. An order may leave C out.
    const auto load = [](const std::vector<int>& order, float crossingHeight)
    {
        auto document = cTrackDoc::MakeTemporary();
        const auto place = [&](float x, float y, float z, double heading)
        {
            auto* node = new cNode(document.get(), x, y);
            node->SetHeading(heading);
            node->SetZ(z);
            document->GetCell(x, y, true)->AddNode(node);
        };
        // A record holds no heights, so they come from nodes placed beforehand. A climbs 2 over
        // its 50, C climbs 30 over the same distance, and the two share the node at height 0.
        place(Origin, Origin, -2.0f, 0.0);
        place(Origin, Origin + 50.0f, 0.0f, 0.0);
        place(Origin, Origin + 100.0f, 30.0f, 0.0);
        place(Origin - 25.0f, CrossingY, crossingHeight, std::numbers::pi / 2.0);
        place(Origin + 25.0f, CrossingY, crossingHeight, std::numbers::pi / 2.0);
        StoredLink lineA;
        lineA.crossing = 1;
        StoredLink crossingB = lineA;
        crossingB.startX = Origin - 25.0f;
        crossingB.endX = Origin + 25.0f;
        crossingB.startY = crossingB.endY = CrossingY;
        StoredLink climbC = lineA;
        climbC.startY = Origin + 50.0f;
        climbC.endY = Origin + 100.0f;
        const StoredLink records[] = {lineA, crossingB, climbC};
        std::vector<cLink*> links(3);
        LinksRead read(true);
        for (const int i : order)
        {
            platform::Archive archive = platform::Archive::LoadFromMemory(records[i].Record(CurrentLayoutFileVersion));
            auto link = std::make_unique<cLink>(nullptr);
            // Passing the LinksRead holds the search back until the whole list has been read.
            EXPECT_TRUE(link->Serialize(archive, document.get(), nullptr, &read));
            // Links are kept by record index and not by reading order, so links[0] is A in each
            // run. The place of a record left out stays null.
            links[static_cast<std::size_t>(i)] = link.release();
        }
        // The geometry has to be settled first: a search before it would compare B with the height
        // A had before C joined.
        read.SettleGeometry(*document);
        read.FindCrossings(*document);
        float heightOfA = 0.0f;
        EXPECT_TRUE(links[0]->HeightNear(Origin, CrossingY, 2.0f, heightOfA));
        const bool crossed = links[1]->GetCrossingLinks() == std::vector<cLink*>{links[0]};
        // A crossing is entered in both links or in neither.
        EXPECT_EQ(crossed, !links[0]->GetCrossingLinks().empty());
        return std::pair{crossed, heightOfA};
    };
    // A's height where B crosses, before C joins and once it has.
    const float heightBefore = load({0, 1}, 0.0f).second;
    // C is read first here, but A's height is taken after settling, so the order does not affect
    // it.
    const float heightAfter = load({2, 0, 1}, 0.0f).second;
    // Without a clear gap, B at one height could also count as meeting A at the other, and the
    // checks below would prove nothing.
    ASSERT_GT(std::fabs(heightAfter - heightBefore), 1.5f);
    // C is read last in two of the orders, first in one and between A and B in one. At A's earlier
    // height B must miss it, even where A and B were read before C existed.
    for (const std::vector<int>& order : {std::vector{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}})
    {
        EXPECT_FALSE(load(order, heightBefore).first) << order[0] << order[1] << order[2];
        EXPECT_TRUE(load(order, heightAfter).first) << order[0] << order[1] << order[2];
    }
}

// Three records go into one document, so the nodes of the earlier ones are there to be found by
// the later ones.
TEST_F(LinkStorageTest, EndsFindTheNodeWithin2OrMakeOneWhereNoneStands)
{
    StoredLink first;
    cLink* firstLink = Load(first.Record(CurrentLayoutFileVersion));
    ASSERT_NE(firstLink, nullptr);

    // The second start lies 1.5 from the first, inside the reach of 2, and its connection asks for
    // the same end and slot. Its far end is about 30 away from the nearest node and gets a new
    // one.
    StoredLink second;
    second.startX = Origin + 1.5f;
    second.endX = Origin + 30.0f;
    second.endY = Origin + 45.0f;
    cLink* secondLink = Load(second.Record(CurrentLayoutFileVersion));
    ASSERT_NE(secondLink, nullptr);
    cNode* shared = firstLink->GetStartNode();
    EXPECT_EQ(secondLink->GetStartNode(), shared);
    EXPECT_NE(shared->FindConnection(firstLink), nullptr);
    EXPECT_NE(shared->FindConnection(secondLink), nullptr) << "the taken slot gives way to the next free one";

    // A start off the map is moved to (1000, 1000), while the end is valid and keeps its place.
    StoredLink offMap;
    offMap.startX = -5.0f;
    offMap.startY = -7.0f;
    offMap.endX = 1010.0f;
    offMap.endY = 1040.0f;
    cLink* mended = Load(offMap.Record(CurrentLayoutFileVersion));
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->GetStartNode()->GetX(), 1000.0f);
    EXPECT_EQ(mended->GetStartNode()->GetY(), 1000.0f);
    // Two nodes come from the first link, one from the second and two from the third. The mended
    // start therefore has a node of its own, although the shared node stands at the same
    // coordinates.
    EXPECT_EQ(Document().GetMap().CountNodes(), 5);
}

// Type ids are matched by name between the stored table and the one in use: stored 7 is Timber,
// which the fixture lists as 2, and stored 9 is Slab, listed as 3.
TEST_F(LinkStorageTest, StoredValuesAreMendedAndTypeIdsTranslated)
{
    ScopedTypeTables tables({{7, "Timber"}, {9, "Slab"}});
    StoredLink record;
    // A negative cut width gives way to 3, while a negative post spacing just loses its sign.
    record.cutWidth = -2.0f;
    record.postSpacing = -25.0f;
    record.trackTypeId = 7;
    record.ohleTypeId = 9;
    cLink* link = Load(record.Record(CurrentLayoutFileVersion));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetCutWidth(), 3.0f);
    EXPECT_EQ(link->GetPostSpacing(), 25.0f);
    EXPECT_EQ(link->GetTrackTypeId(), 2);
    EXPECT_EQ(link->GetOhleTypeId(), 3);

    // Moved 100 east so that this link gets nodes of its own.
    record.startX += 100.0f;
    record.endX += 100.0f;
    // Id 0 passes through as it is, and an id without a name in the stored table also ends up as
    // 0.
    record.trackTypeId = 0;
    record.ohleTypeId = 4; // not in the stored table
    cLink* unknown = Load(record.Record(CurrentLayoutFileVersion));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetTrackTypeId(), 0);
    EXPECT_EQ(unknown->GetOhleTypeId(), 0);
}

// Cuts a valid record short at each possible length and expects the read to throw and to undo
// whatever it had done by then. Both ways of getting nodes are tried, because found nodes must
// lose the connection while new ones must disappear.
TEST_F(LinkStorageTest, ADamagedRecordLeavesNothingBehind)
{
    cNode* start = AddNode(Base, Base, 0.0);
    cNode* end = AddNode(Base, Base + 50.0f, 0.0);
    cLink* link = Lay(start, end);
    link->AttachScenery(new cSceneryItem(4));
    link->AttachScenery(new cSceneryItem(5));
    const std::string record = Store(*link).substr(1);

    struct Case
    {
        const char* name;
        bool nodesStand;
    };
    for (const Case& test : {Case{"onto standing nodes", true}, Case{"making its nodes", false}})
    {
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        // Both entries stay null when the read is to make its own nodes, and the check of the
        // connections then skips them.
        cNode* standing[2] = {};
        if (test.nodesStand)
        {
            standing[0] = new cNode(document.get(), Base, Base);
            standing[1] = new cNode(document.get(), Base, Base + 50.0f);
            for (cNode* node : standing)
            {
                node->SetHeading(0.0);
                document->GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
            }
        }
        const int nodes = document->GetMap().CountNodes();
        // Runs from an empty record to one that lacks its last byte. The same document serves all
        // lengths, so a node left behind by one attempt would show in the count.
        for (std::size_t length = 0; length < record.size(); ++length)
        {
            platform::Archive archive = platform::Archive::LoadFromMemory(record.substr(0, length));
            auto damaged = std::make_unique<cLink>(nullptr);
            EXPECT_THROW(damaged->Serialize(archive, document.get()), platform::ArchiveError)
                << test.name << " " << length;
            // The link is freed at the end of the pass, so by now it must have let go of its
            // nodes.
            EXPECT_EQ(damaged->GetStartNode(), nullptr);
            EXPECT_EQ(document->GetMap().CountNodes(), nodes) << test.name << " " << length;
            for (cNode* node : standing)
            {
                if (node != nullptr)
                {
                    EXPECT_EQ(ConnectionCount(*node), 0) << test.name << " " << length;
                }
            }
        }
        // This shows that the throws came from the cuts and not from a bad record, and that the
        // document can still take a link after them.
        EXPECT_NE(Load(*document, record), nullptr) << "the whole record still loads";
    }
}

// A link is held by a slot at both of its nodes. When either connection part says that there is
// none, the read finishes without an error but the link does not join.
TEST_F(LinkStorageTest, ALinkItsNodesDoNotHoldIsDropped)
{
    struct Case
    {
        const char* name;
        std::string startConnection;
        std::string endConnection;
    };
    // A part with -1 for both end and slot stands for no connection and stops there, with no
    // connection record after it.
    const Case cases[] = {
        {"the end node holds nothing", Connection(0, 0), Bytes(std::int32_t{-1}, std::int32_t{-1})},
        {"the start node holds nothing", Bytes(std::int32_t{-1}, std::int32_t{-1}), Connection(1, 0)},
    };
    for (const Case& test : cases)
    {
        // Beeps add up in the host, so they are cleared for the count of one to belong to this
        // case.
        host_.Clear();
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        // Stands at the record's start, so one case tests a found node that must be left bare,
        // beside a newly made one that must go.
        auto* standing = new cNode(document.get(), Origin, Origin);
        document->GetCell(Origin, Origin, true)->AddNode(standing);
        StoredLink record;
        record.startConnection = test.startConnection;
        record.endConnection = test.endConnection;
        EXPECT_EQ(Load(*document, record.Record(CurrentLayoutFileVersion)), nullptr) << test.name;
        EXPECT_EQ(ConnectionCount(*standing), 0) << test.name;
        EXPECT_EQ(document->GetMap().CountNodes(), 1) << test.name << ": the node made for it is freed";
        EXPECT_EQ(host_.Beeps(), 1) << test.name;
    }
}

TEST_F(LinkStorageTest, AConnectionOutOfRangeEndsTheLoad)
{
    // End 2 and slot 4 are too large. An end of -1 with slot 0 is refused as well, since no
    // connection is written as -1 for both.
    for (const auto& [end, slot] : {std::pair{2, 0}, std::pair{0, 4}, std::pair{-1, 0}})
    {
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        StoredLink record;
        // The wrong part is the second one, so the start connection has already been read when the
        // error comes.
        record.endConnection = Connection(end, slot);
        platform::Archive archive =
            platform::Archive::LoadFromMemory(record.Record(CurrentLayoutFileVersion));
        cLink link(nullptr);
        // Written out instead of using EXPECT_THROW because the message is checked too, and
        // reaching the line after the read is a failure.
        try
        {
            link.Serialize(archive, document.get());
            ADD_FAILURE() << end << ", " << slot << " was taken";
        }
        catch (const platform::ArchiveError& error)
        {
            EXPECT_NE(std::string(error.what()).find("Link loading error"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(document->GetMap().CountNodes(), 0) << end << ", " << slot;
    }
}

// NaN headings at the two nodes leave the curve without a finite length. The read then moves the
// nodes to fixed places 100 apart in x and y, beeps, and still keeps the link.
TEST_F(LinkStorageTest, ALinkWhoseCurveCannotBeMeasuredHasItsNodesMovedApart)
{
    const double unusable = std::numeric_limits<double>::quiet_NaN();
    cNode* start = AddNode(Origin, Origin, unusable);
    cNode* end = AddNode(Origin, Origin + 50.0f, unusable);
    cLink* link = Load(StoredLink{}.Record(CurrentLayoutFileVersion));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(start->GetX(), 20000.0f);
    EXPECT_EQ(start->GetY(), 20000.0f);
    EXPECT_EQ(end->GetX(), 20100.0f);
    EXPECT_EQ(end->GetY(), 20100.0f);
    EXPECT_TRUE(std::isfinite(link->GetLength()));
    EXPECT_GE(host_.Beeps(), 1);
}

// Moving the nodes apart searches their links for crossings at once, both
// ways; the search the read runs later must not list the link again.
TEST_F(LinkStorageTest, ALinkMovedApartDuringAMergeIsListedOnceByTheLinkItCrosses)
{
    // The link's start node is moved to (20000, 20000) and heads north from
    // there, across this link of the open layout.
    cNode* west = AddNode(19990.0f, 20005.0f, std::numbers::pi / 2.0);
    cNode* east = AddNode(20010.0f, 20005.0f, std::numbers::pi / 2.0);
    // Laid before the read, so it is already in the map when the moved link looks for crossings.
    // It passes 5 north of the place the start node is moved to.
    auto* across = new cLink(&Document(), TrackLayingSettings{}, west, east);
    const double unusable = std::numeric_limits<double>::quiet_NaN();
    // The record finds these two nodes by position, and their headings make its curve unusable.
    AddNode(Origin, Origin, unusable);
    AddNode(Origin, Origin + 50.0f, unusable);
    StoredLink record;
    // The record asks for the later search as well, so the same crossing can be found twice.
    record.crossing = 1;
    LinksRead read(false);
    platform::Archive archive = platform::Archive::LoadFromMemory(record.Record(CurrentLayoutFileVersion));
    auto link = std::make_unique<cLink>(nullptr);
    ASSERT_TRUE(link->Serialize(archive, &Document(), nullptr, &read));
    cLink* merged = link.release();
    read.SettleGeometry(Document());
    read.FindCrossings(Document());

    // Comparing whole lists catches a second entry as well as an absent one.
    EXPECT_EQ(merged->GetCrossingLinks(), std::vector<cLink*>{across});
    EXPECT_EQ(across->GetCrossingLinks(), std::vector<cLink*>{merged});
}
