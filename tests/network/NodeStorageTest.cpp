/*
 * Exercises the reading and writing of nodes and their links by building records byte by byte,
 * loading them through a cell and comparing fields, links or rewritten bytes. Small helpers
 * compose the records, for the current layout and for old versions whose node records still
 * carried the links themselves. The global layout version decides how bytes are read, so it has to
 * be set before any record is built or loaded. Current layouts take two passes, nodes first and
 * links after them, because a link can only be attached to nodes that already stand. Truncated or
 * refused input must raise an archive error and leave no node or link behind.
 */
#include "network/Node.h"

#include "app/LayoutGlobals.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/NodeConnection.h"
#include "platform/core/Archive.h"
#include "terrain/SceneryItem.h"
#include "tests/app/CellMapSupport.h"
#include "tests/network/NetworkFixture.h"
#include "tests/network/StorageSupport.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

// Coordinates are built from this value with whole or half offsets, which a float holds exactly,
// so positions can be compared with EXPECT_EQ after a round trip.
constexpr float StorageOrigin = 1000.0f;

// Collects the nodes in chain order, head first; a cell without nodes gives an empty vector. The
// order matters to callers, since loading keeps the order of the records while AddNode puts a new
// node at the head.
std::vector<cNode*> Chain(const cCell& cell)
{
    std::vector<cNode*> nodes;
    for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        nodes.push_back(node);
    }
    return nodes;
}

// Skips empty slots and goes through end 0 before end 1. Two nodes joined by a single link give
// equal lists whichever end each holds it at, so comparing the lists shows that both hold the same
// object and not two links with equal settings.
std::vector<cLink*> HeldLinks(const cNode& node)
{
    std::vector<cLink*> links;
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            if (cLink* link = node.GetLink(end, slot))
            {
                links.push_back(link);
            }
        }
    }
    return links;
}

// A stop's feature record, framed as a node frames it: the byte 1, then the
// record.
std::string FramedStopRecord(const std::string& routes)
{
    cStop stop(nullptr, 0.0f, 0.0f);
    stop.SetRouteList(routes);
    stop.SetLabel("Northfield");
    platform::Archive archive = platform::Archive::StoreToMemory();
    // This byte announces a feature. The list is closed by a 0 that the callers append, so a node
    // with two stops reads 1, record, 1, record, 0.
    archive << U8(1);
    stop.ReadWriteFeature(archive, nullptr, nullptr);
    return archive.Bytes();
}

// A chain of one item as old node records hold it: files before the
// scenery flags have none.
std::string SceneryChain(std::uint16_t type)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    archive << type;
    for (int value = 0; value < 7; ++value)
        archive << 1.0f;
    // Ends the chain after its single item.
    archive << std::uint8_t{0};
    return archive.Bytes();
}

// A link entry of an old node record.
struct OldLinkEntry
{
    // True when the node whose record holds the entry is the link's start. The same link is listed
    // by both its nodes, once with true and once with false.
    bool startsHere = false;
    // Position of the node at the other end. The old format has no other reference to it, so the
    // reader has to find the node by these coordinates.
    float farX = 0.0f;
    float farY = 0.0f;
};

// Every entry carries the same settings: track type 5, overhead line type 6,
// post spacing 33, width 4, no automatic cutting, overhead line on and one
// scenery item of type 4, each where the version has room for it.
std::string OldEntryBytes(int version, const OldLinkEntry& entry)
{
    // Small values take four bytes before OldLinkValuesAsBytes and one byte from then on. The
    // fillers 0x55 and 9.5 are not expected by any test, so a reader that took one of them for a
    // setting would show up in the comparisons.
    auto small = [version](int value)
    { return version < LayoutVersion::OldLinkValuesAsBytes ? Bytes(std::int32_t{value}) : Bytes(U8(value)); };
    std::string bytes = small(0x55);
    // A second spare value follows the first in the older versions: four bytes wide at first, then
    // one byte, then dropped altogether. Leaving out the middle range would shift everything after
    // it by one byte.
    if (version < LayoutVersion::OldLinkValuesAsBytes)
    {
        bytes += Bytes(std::int32_t{0x55});
    }
    else if (version < LayoutVersion::OldLinkSpareValueDropped)
    {
        bytes += Bytes(U8(0x55));
    }
    // The second value switches the overhead line on, which the tests see through HasOhle.
    bytes += small(entry.startsHere ? 1 : 0) + small(1);
    // The far position stands between fillers, followed by track type 5 as a four-byte integer in
    // each version.
    bytes += Bytes(9.5f, entry.farX, entry.farY, std::int32_t{5}, 9.5f, U8(0x55));
    // Entries older than this have no say in the matter, and their links are expected to come out
    // with automatic cutting on.
    if (version >= LayoutVersion::OldLinkAutomaticCutting)
    {
        bytes += small(0);
    }
    // An equality and not a range: just one version has this extra byte, so the versions on both
    // sides of it must be read without it.
    if (version == LayoutVersion::OldLinkStrayByte)
    {
        bytes += Bytes(U8(0x55));
    }
    // The tests compare none of these strings, but they have to be read in full or the values
    // behind them are taken from the wrong place.
    bytes += Bytes("a", "b", "", "d", "e");
    if (version >= LayoutVersion::OhleTypes)
    {
        // Spacing and type came in with the same version, so older links fall back to the defaults
        // of TrackLayingSettings for both.
        bytes += Bytes(33.0f, std::int32_t{6});
    }
    if (version >= LayoutVersion::OldLinkWidth)
    {
        bytes += Bytes(4.0f);
    }
    if (version >= LayoutVersion::OldLinkScenery)
    {
        // The byte 1 announces the chain that follows it.
        bytes += Bytes(U8(1)) + SceneryChain(4);
    }
    return bytes;
}

// An old node record heading along +y, wire height 4.75, height 1.25, with
// the entries at end 0 and end 1 and no features; the continuation byte is
// left to the caller.
std::string OldNodeBytes(int version, float x, float y, const std::vector<OldLinkEntry>& end0,
                         const std::vector<OldLinkEntry>& end1)
{
    // Old records open with the heading and the wire height and only then give the position,
    // whereas current ones begin with x, y and z.
    std::string bytes = Bytes(0.0, 4.75f, x, y);
    if (version >= LayoutVersion::NodeHeight)
    {
        // Without this part the node's height is expected to be 0.
        bytes += Bytes(1.25f, 0.0);
    }
    if (version >= LayoutVersion::OldNodeSpareFloats)
    {
        bytes += Bytes(9.5f, 9.5f);
    }
    if (version >= LayoutVersion::OldNodeSelectedSlots)
    {
        // Slot 1 selected at end 0 and slot 0 at end 1; before this version both count as 0, so
        // only end 0 can show whether the bytes were read.
        bytes += Bytes(U8(1), U8(0));
    }
    // Each end has a four-byte count and then its entries, end 0 first. The count is written for
    // an empty end too.
    for (const auto* entries : {&end0, &end1})
    {
        bytes += Bytes(static_cast<std::int32_t>(entries->size()));
        for (const OldLinkEntry& entry : *entries)
        {
            bytes += OldEntryBytes(version, entry);
        }
    }
    // A 0 where a feature could begin: the node has none.
    return bytes + Bytes(U8(0));
}

// Runs at the current layout version with three named types, and offers helpers that load a cell,
// store a node, or store and load a whole network. Tests of older records open a further
// ScopedLayoutVersion in their own scope before they call the helpers, since LoadCell and the code
// it runs go by the version then in force.
class NodeRecordTest : public NetworkFixture
{
protected:
    // One cell record of the node records given (continuation bytes
    // included), read into the cell of (x, y) of the document.
    static cCell& LoadCell(cTrackDoc& document, float x, float y, const std::string& nodes)
    {
        // A cell record opens with this flag byte and, in older versions, one spare byte; the
        // chain of nodes comes after them.
        std::string bytes = Bytes(U8(cCell::NodesFollow));
        if (LayoutFileVersion < LayoutVersion::CellSpareByteDropped)
        {
            bytes += Bytes(U8(0));
        }
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes + nodes);
        cCell& cell = *document.GetCell(x, y, true);
        cell.Serialize(archive, &document);
        // A reader that takes too few bytes is caught here, one that takes too many runs into the
        // end of the archive. EXPECT is needed because the ASSERT macros return without a value
        // and cannot stand in a function that returns one.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        return cell;
    }
    cCell& LoadCell(float x, float y, const std::string& nodes) { return LoadCell(Document(), x, y, nodes); }

    // Gives the node's own record, without the continuation byte, which belongs to the chain.
    // Results must therefore be compared with a record to which that byte has not been appended.
    static std::string StoreNode(cNode& node, cTrackDoc* document)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        node.Serialize(archive, document);
        return archive.Bytes();
    }

    // The cell map and the link pass, as the layout file writes them.
    static std::string StoreNetwork(cTrackDoc& document)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        // One walk serves both passes. Cells come first so that the nodes exist when the links are
        // read.
        CVRNMap::SaveWalk walk(document.GetMap());
        walk.StoreCells(archive, &document);
        walk.StoreLinks(archive);
        // Each link is preceded by a nonzero marker; this 0 is what ends the loop in LoadNetwork.
        archive << U8(0);
        return archive.Bytes();
    }
    // Reads back in the order StoreNetwork wrote: the map with its nodes, then one link for each
    // nonzero marker.
    static void LoadNetwork(cTrackDoc& document, const std::string& bytes)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        document.GetMap().SerializeMap(archive, &document, 0, 0, 0);
        std::uint8_t marker = 0;
        archive >> marker;
        while (marker != 0)
        {
            auto link = std::make_unique<cLink>(nullptr);
            // A true result means the network now holds the link, so the pointer gives up
            // ownership; destroying the link here would leave its nodes with a dangling pointer.
            // On false it is still ours and is deleted at the end of the pass.
            if (link->Serialize(archive, &document))
            {
                static_cast<void>(link.release());
            }
            archive >> marker;
        }
        // The closing marker has to be the last byte of the network.
        EXPECT_EQ(archive.BytesLeft(), 0u);
    }

    platform::ScriptedHost host_;
    ScopedLayoutVersion version_{CurrentLayoutFileVersion};
    // The names matter as well as the numbers: the test of old records gives Timber and Slab other
    // ids and expects the 2 and 3 of this table.
    ScopedTypeTables tables_{{{1, "Concrete"}, {2, "Timber"}, {3, "Slab"}}};
};

} // namespace

// The record is loaded, stored again and compared byte for byte, and then each getter is checked.
// The two halves complement each other: equal bytes alone would not notice two fields of one type
// swapped in reading and swapped back in writing.
TEST_F(NodeRecordTest, TheRecordKeepsEveryFieldAndIsWrittenBackAsRead)
{
    // In order: x, y, z, the height lock, heading and gradient as doubles, wire height, cant, the
    // selected slot of each end, the linked point, and a flag byte in which 2 means spring. The
    // features and their closing 0 follow.
    const std::string record = Bytes(1003.5f, 1004.5f, 2.5f, U8(1), 0.5, 0.01, 5.25f, 0.125f, U8(2), U8(1),
                                     1010.0f, 1020.0f, U8(2)) +
                               FramedStopRecord("Express") + Bytes(U8(0));
    cCell& cell = LoadCell(1003.5f, 1004.5f, record + Bytes(U8(0)));
    ASSERT_EQ(Chain(cell).size(), 1u);
    cNode& node = *cell.GetFirstNode();
    EXPECT_EQ(StoreNode(node, &Document()), record);
    EXPECT_EQ(node.GetX(), 1003.5f);
    EXPECT_EQ(node.GetY(), 1004.5f);
    EXPECT_EQ(node.GetZ(), 2.5f);
    EXPECT_EQ(node.IsHeightLocked(), 1);
    EXPECT_EQ(node.GetHeading(), 0.5);
    EXPECT_EQ(node.GetGradientAngle(), 0.01);
    EXPECT_EQ(node.GetWireHeight(), 5.25f);
    EXPECT_EQ(node.GetCant(), 0.125f);
    EXPECT_EQ(node.GetSelectedSlot(0), 2);
    EXPECT_EQ(node.GetSelectedSlot(1), 1);
    float linkedX = 0.0f;
    float linkedY = 0.0f;
    node.GetLinkedPoints(linkedX, linkedY);
    EXPECT_EQ(linkedX, 1010.0f);
    EXPECT_EQ(linkedY, 1020.0f);
    EXPECT_TRUE(node.IsSpring());
    ASSERT_NE(node.GetFirstFeature(), nullptr);
    EXPECT_TRUE(node.GetFirstFeature()->IsType("stop"));
    EXPECT_EQ(node.GetFirstFeature()->GetRouteList(), "Express");
}

// Each case pairs the fields of one version with the values a node must report, including those
// that its version does not store.
TEST_F(NodeRecordTest, OlderRecordsAreReadThroughTheirVersionGates)
{
    struct Case
    {
        const char* name;
        std::int16_t version;
        std::uint8_t lock;
        float wireHeight;
        float cant;
        std::uint8_t slot0;
        std::uint8_t slot1;
        // Expected to be -1 where the version stores no linked points.
        float linkedX;
        bool spring;
        std::string fields; // after x, y, z
    };
    // The versions sit close to the gates. Wire height takes four bytes at 91 and eight at 90. At
    // 71 an integer 2 replaces the flag byte and must not make the node a spring, though the byte
    // 2 does so at 90. Version 70 lacks the linked points, 68 the cant as well, and 32 even the
    // lock. The first case also checks that the slot byte 7 is read as 0 while 3 is kept.
    const Case cases[] = {
        {"current, slot byte 7", 132, 1, 5.25f, 0.125f, 0, 3, 1010.0f, true,
         Bytes(U8(1), 0.5, 0.0, 5.25f, 0.125f, U8(7), U8(3), 1010.0f, 1020.0f, U8(2))},
        {"91: wire height a float", 91, 1, 5.25f, 0.125f, 1, 2, 1010.0f, false,
         Bytes(U8(1), 0.5, 0.0, 5.25f, 0.125f, U8(1), U8(2), 1010.0f, 1020.0f, U8(0))},
        {"90: wire height a double", 90, 1, 5.25f, 0.125f, 1, 2, 1010.0f, true,
         Bytes(U8(1), 0.5, 0.0, 5.25, 0.125f, U8(1), U8(2), 1010.0f, 1020.0f, U8(2))},
        {"71: an ignored int for the flags", 71, 1, 5.25f, 0.125f, 0, 0, 1010.0f, false,
         Bytes(U8(1), 0.5, 0.0, 5.25, 0.125f, U8(0), U8(0), 1010.0f, 1020.0f, std::int32_t{2})},
        {"70: no linked points, no flags", 70, 1, 5.25f, 0.125f, 0, 0, -1.0f, false,
         Bytes(U8(1), 0.5, 0.0, 5.25, 0.125f, U8(0), U8(0))},
        {"68: no cant", 68, 1, 5.25f, 0.0f, 0, 0, -1.0f, false, Bytes(U8(1), 0.5, 0.0, 5.25, U8(0), U8(0))},
        {"32: no lock", 32, 0, 5.25f, 0.0f, 0, 0, -1.0f, false, Bytes(0.5, 0.0, 5.25, U8(0), U8(0))},
    };
    for (const Case& test : cases)
    {
        // Covers one pass of the loop, and has to come before LoadCell, which looks at the version
        // while it builds the cell record.
        ScopedLayoutVersion version(test.version);
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        // Two records in one chain: the second shows the first was read in step.
        const std::string record = Bytes(StorageOrigin, StorageOrigin, 1.5f) + test.fields + Bytes(U8(0));
        cCell& cell =
            LoadCell(*document, StorageOrigin, StorageOrigin, record + Bytes(U8(1)) + record + Bytes(U8(0)));
        const std::vector<cNode*> nodes = Chain(cell);
        ASSERT_EQ(nodes.size(), 2u) << test.name;
        for (const cNode* node : nodes)
        {
            // Both nodes have the same expected values, so a wrong field width in the first record
            // would spoil the second even if the first looked right.
            EXPECT_EQ(node->GetY(), StorageOrigin) << test.name;
            EXPECT_EQ(node->IsHeightLocked(), test.lock) << test.name;
            EXPECT_EQ(node->GetWireHeight(), test.wireHeight) << test.name;
            EXPECT_EQ(node->GetCant(), test.cant) << test.name;
            EXPECT_EQ(node->GetSelectedSlot(0), test.slot0) << test.name;
            EXPECT_EQ(node->GetSelectedSlot(1), test.slot1) << test.name;
            float linkedX = 0.0f;
            float linkedY = 0.0f;
            node->GetLinkedPoints(linkedX, linkedY);
            EXPECT_EQ(linkedX, test.linkedX) << test.name;
            EXPECT_EQ(node->IsSpring(), test.spring) << test.name;
        }
    }
}

// The expectations switch on the same version constants as the record builder: a value the version
// stores must arrive, and one it lacks must come out as the default.
TEST_F(NodeRecordTest, OldRecordsMakeTheirLinksOnceWithTheStoredSettings)
{
    // Neighbouring versions such as 7 and 8 or 28 and 29 are taken together, so that both sides of
    // a change in the format are read.
    for (const int versionNumber : {7, 8, 10, 11, 17, 18, 23, 24, 25, 26, 28, 29})
    {
        const auto v = static_cast<std::int16_t>(versionNumber);
        ScopedLayoutVersion version(v);
        // The stored ids 5 and 6 bear the names that the fixture's table gives to 2 and 3. The
        // link is therefore expected to report track type 2 and overhead line type 3, not the
        // numbers in the file.
        ScopedTypeTables tables({{5, "Timber"}, {6, "Slab"}});
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        const float farY = StorageOrigin + 50.0f;
        // Each node lists the link; the one read second finds the other.
        cCell& first = LoadCell(
            *document, StorageOrigin, StorageOrigin,
            OldNodeBytes(v, StorageOrigin, StorageOrigin, {{true, StorageOrigin, farY}}, {}) + Bytes(U8(0)));
        // The node at (1000, 1000) stands by now, so this entry can make the link. Its false flag
        // says that the link starts at the far node, which is why StartsAt is expected to hold for
        // the node read first.
        cCell& second = LoadCell(
            *document, StorageOrigin, farY,
            OldNodeBytes(v, StorageOrigin, farY, {}, {{false, StorageOrigin, StorageOrigin}}) + Bytes(U8(0)));
        cNode* start = first.GetFirstNode();
        cNode* end = second.GetFirstNode();
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        const std::vector<cLink*> links = HeldLinks(*start);
        // Zero would mean the far node was not found, two that each of the entries made a link of
        // its own.
        ASSERT_EQ(links.size(), 1u) << v;
        // The vectors hold pointers, so this demands the very same link at both nodes.
        EXPECT_EQ(HeldLinks(*end), links) << v;
        const cLink& link = *links[0];
        EXPECT_TRUE(link.StartsAt(start)) << v;
        EXPECT_EQ(start->GetZ(), v >= LayoutVersion::NodeHeight ? 1.25f : 0.0f) << v;
        EXPECT_EQ(start->GetWireHeight(), 4.75f) << v;
        EXPECT_EQ(start->GetSelectedSlot(0), v >= LayoutVersion::OldNodeSelectedSlots ? 1 : 0) << v;
        EXPECT_EQ(link.GetTrackTypeId(), 2) << v;
        EXPECT_TRUE(link.HasOhle()) << v;
        // Before OhleTypes the file has an overhead line but no type for it, hence the default of
        // freshly made settings.
        EXPECT_EQ(link.GetOhleTypeId(), v >= LayoutVersion::OhleTypes ? 3 : TrackLayingSettings{}.ohleTypeId)
            << v;
        EXPECT_EQ(link.GetPostSpacing(),
                  v >= LayoutVersion::OhleTypes ? 33.0f : TrackLayingSettings{}.postSpacing)
            << v;
        // Links from files without a width are expected to get 3.
        EXPECT_EQ(link.GetCutWidth(), v >= LayoutVersion::OldLinkWidth ? 4.0f : 3.0f) << v;
        EXPECT_EQ(link.GetCuttingFlags(),
                  v >= LayoutVersion::OldLinkAutomaticCutting ? 0 : cLink::AutomaticCutting)
            << v;
        EXPECT_EQ(link.GetFirstScenery() != nullptr, v >= LayoutVersion::OldLinkScenery) << v;
    }
}

// Here both ends lie in the same cell, so the link has to come about within a single Serialize
// call and not between two cells.
TEST_F(NodeRecordTest, OldRecordsLinkTheNodesOfOneCellRecord)
{
    ScopedLayoutVersion version(29);
    const float x1 = StorageOrigin + 1.0f;
    const float x2 = StorageOrigin + 6.0f;
    const std::string records =
        OldNodeBytes(29, x1, StorageOrigin + 1.0f, {{true, x2, StorageOrigin + 8.0f}}, {}) + Bytes(U8(1)) +
        OldNodeBytes(29, x2, StorageOrigin + 8.0f, {}, {{false, x1, StorageOrigin + 1.0f}}) + Bytes(U8(0));
    cCell& cell = LoadCell(StorageOrigin, StorageOrigin, records);
    const std::vector<cNode*> nodes = Chain(cell);
    ASSERT_EQ(nodes.size(), 2u);
    // The node read first is the head, so loading appends to the chain; the checks below rely on
    // it.
    EXPECT_EQ(nodes[0]->GetX(), x1);
    const std::vector<cLink*> links = HeldLinks(*nodes[0]);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(HeldLinks(*nodes[1]), links);
    EXPECT_TRUE(links[0]->StartsAt(nodes[0]));
}

// A node without links is loaded intact, and then a second record that links to it is cut at each
// possible length. Cuts near the end matter most: with only the final byte gone, the entry is
// complete and a link may already have been hooked to the standing node, from which it has to be
// removed again.
TEST_F(NodeRecordTest, ADamagedOldRecordLeavesNoLinkToTheNodesAlreadyRead)
{
    ScopedLayoutVersion version(29);
    const float farY = StorageOrigin + 50.0f;
    cCell& first = LoadCell(StorageOrigin, StorageOrigin,
                            OldNodeBytes(29, StorageOrigin, StorageOrigin, {}, {}) + Bytes(U8(0)));
    cNode* standing = first.GetFirstNode();
    const std::string records =
        OldNodeBytes(29, StorageOrigin, farY, {}, {{false, StorageOrigin, StorageOrigin}}) + Bytes(U8(0));
    cCell& second = *Document().GetCell(StorageOrigin, farY, true);
    // Stops one byte short of the full length, at which the record would load. The cell is used
    // again on each pass, which works only because every failed read leaves it empty.
    for (std::size_t length = 0; length < records.size(); ++length)
    {
        std::string bytes = Bytes(U8(cCell::NodesFollow)) + records.substr(0, length);
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        EXPECT_THROW(second.Serialize(archive, &Document()), platform::ArchiveError) << length;
        EXPECT_EQ(second.GetFirstNode(), nullptr) << length;
        EXPECT_TRUE(HeldLinks(*standing).empty()) << length;
    }

    // The count of end 0 is the last thing in these archives. Neither -1 nor 1 << 30, which is
    // 1,073,741,824 entries, may end in anything but an ArchiveError; a failed allocation, for
    // example, would throw another type and fail the test.
    for (const std::int32_t count : {-1, 1 << 30})
    {
        std::string bytes = Bytes(U8(cCell::NodesFollow), 0.0, 4.75f, StorageOrigin, farY, 1.25f, 0.0, 9.5f,
                                  9.5f, U8(0), U8(0), count);
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        EXPECT_THROW(second.Serialize(archive, &Document()), platform::ArchiveError) << count;
    }
}

TEST_F(NodeRecordTest, Version6AndOlderIsRefused)
{
    ScopedLayoutVersion version(6);
    // The zeros give the reader data to go on with, so the error has to come from the version and
    // not from the end of the archive.
    platform::Archive archive = platform::Archive::LoadFromMemory(
        Bytes(U8(cCell::NodesFollow), 0.0, 4.75f, StorageOrigin, StorageOrigin) + std::string(64, '\0'));
    cCell& cell = *Document().GetCell(StorageOrigin, StorageOrigin, true);
    // Written as try and catch because the message is checked too; EXPECT_THROW would test the
    // type alone and accept an ordinary read error.
    try
    {
        cell.Serialize(archive, &Document());
        ADD_FAILURE() << "version 6 was read";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_STREQ(error.what(), "Old File cannot load - please notify Tallowind");
    }
    EXPECT_EQ(cell.GetFirstNode(), nullptr);
}

TEST_F(NodeRecordTest, ATruncatedChainLeavesTheCellEmpty)
{
    const std::string record = Bytes(StorageOrigin, StorageOrigin, 1.5f, U8(1), 0.5, 0.0, 5.25f, 0.0f, U8(0),
                                     U8(0), -1.0f, -1.0f, U8(0)) +
                               FramedStopRecord("Local") + Bytes(U8(0));
    // The byte between the records is 1, so no cut leaves a chain that is complete. Cuts within
    // the second record show that the first node, already read in full, is dropped as well.
    const std::string records = record + Bytes(U8(1)) + record + Bytes(U8(0));
    cCell& cell = *Document().GetCell(StorageOrigin, StorageOrigin, true);
    for (std::size_t length = 0; length < records.size(); ++length)
    {
        platform::Archive archive =
            platform::Archive::LoadFromMemory(Bytes(U8(cCell::NodesFollow)) + records.substr(0, length));
        EXPECT_THROW(cell.Serialize(archive, &Document()), platform::ArchiveError) << length;
        // Also the precondition of the next pass, which reads into the same cell.
        EXPECT_EQ(cell.GetFirstNode(), nullptr) << length;
    }
}

// Two nodes share a cell and each starts one link, while a third link ends at one of them. Asking
// the head for its links must cover the whole chain yet leave out the link that starts in another
// cell, or it would be stored twice.
TEST_F(NodeRecordTest, EachLinkIsStoredOnceByItsStartNodeTheRestOfTheChainFirst)
{
    cNode* first = AddNode(StorageOrigin + 1.0f, StorageOrigin + 1.0f, 0.0);
    cNode* second = AddNode(StorageOrigin + 5.0f, StorageOrigin + 5.0f, 0.0); // now the head of the chain
    cNode* ahead = AddNode(StorageOrigin, StorageOrigin + 60.0f, 0.0);
    cNode* right = AddNode(StorageOrigin + 60.0f, StorageOrigin + 5.0f, std::numbers::pi / 2.0);
    cNode* behind = AddNode(StorageOrigin, StorageOrigin - 60.0f, 0.0);
    cLink* fromFirst = Lay(first, ahead);
    cLink* fromSecond = Lay(second, right);
    Lay(behind, first); // held by the first node, stored by `behind`

    auto linksOf = [](const cNode& node)
    {
        std::vector<cLink*> links;
        node.AppendLinksToStore(links);
        return links;
    };
    // The expected order depends on which node is the head, so this is settled first.
    ASSERT_EQ(Document().GetCell(StorageOrigin, StorageOrigin, false)->GetFirstNode(), second);
    // The second node is asked, but the link of the first comes out ahead of its own.
    EXPECT_EQ(linksOf(*second), (std::vector<cLink*>{fromFirst, fromSecond}));
    EXPECT_TRUE(linksOf(*ahead).empty()) << "a node whose links start elsewhere stores none";
}

// The position pass stores state only: the two slot bytes and then what the features add. The two
// stops are there so that something follows the slots and a reader that lost step would show.
TEST_F(NodeRecordTest, ThePositionPassKeepsSlotsAndFeatureStateInStep)
{
    const std::string record = Bytes(StorageOrigin, StorageOrigin, 0.0f, U8(0), 0.0, 0.0, 4.5f, 0.0f, U8(2),
                                     U8(1), -1.0f, -1.0f, U8(0)) +
                               FramedStopRecord("Express") + FramedStopRecord("Local") + Bytes(U8(0));
    cNode& node = *LoadCell(StorageOrigin, StorageOrigin, record + Bytes(U8(0))).GetFirstNode();

    platform::Archive store = platform::Archive::StoreToMemory();
    node.SerializePosition(store);
    std::string position = store.Bytes();
    // More than the two slot bytes, so the features did write something.
    ASSERT_GE(position.size(), 3u);
    EXPECT_EQ(position.substr(0, 2), Bytes(U8(2), U8(1)));

    position[0] = 7; // out of range: taken as 0
    position[1] = 3;
    platform::Archive load = platform::Archive::LoadFromMemory(position);
    // Loads into the same node, whose stops are still in place to take up their state.
    node.SerializePosition(load);
    // Nothing left over means the features read exactly as much as they wrote, even though one
    // slot byte was out of range.
    EXPECT_EQ(load.BytesLeft(), 0u);
    EXPECT_EQ(node.GetSelectedSlot(0), 0);
    EXPECT_EQ(node.GetSelectedSlot(1), 3);
}

// Builds a junction with most kinds of detail on it, stores it, loads it into a second document
// and compares the two, first node by node and finally as bytes.
TEST_F(NodeRecordTest, ALayoutReadBackEqualsTheOneWritten)
{
    cNode* toe = AddNode(StorageOrigin, StorageOrigin, 0.0, 1.0f);
    cNode* points = AddNode(StorageOrigin, StorageOrigin + 50.0f, 0.0, 1.5f);
    cNode* straight = AddNode(StorageOrigin, StorageOrigin + 100.0f, 0.0, 2.0f);
    cNode* diverging = AddNode(StorageOrigin + 20.0f, StorageOrigin + 100.0f, 0.0, 2.0f);
    TrackLayingSettings settings;
    settings.trackTypeId = 2;
    settings.ohle = 1;
    settings.ohleTypeId = 3;
    settings.speedLimit = 40.0f;
    settings.smoke = 1;
    settings.dark = 20;
    settings.lit = 80;
    Lay(toe, points, settings);
    // Laid with default settings, unlike its neighbours, so settings that strayed from one link to
    // another would be noticed.
    Lay(points, straight);
    cLink* branch = Lay(points, diverging, settings);
    branch->AttachScenery(new cSceneryItem(6));
    points->GetConnection(1, 0)->defaultSlot = 1;
    points->GetConnection(0, 1)->conditions[cNodeConnection::OtherRoute] = "Express";
    auto* stop = new cStop(nullptr, StorageOrigin, StorageOrigin + 50.0f);
    stop->SetRouteList("Local");
    points->AddFeature(stop);
    points->SetCant(0.25f);
    points->SetSpring(true);

    const std::string written = StoreNetwork(Document());
    std::unique_ptr<cTrackDoc> copy = cTrackDoc::MakeTemporary();
    LoadNetwork(*copy, written);
    // Before the comparisons below, which lower the features' type names.
    const std::string rewritten = StoreNetwork(*copy);

    EXPECT_EQ(copy->GetMap().CountNodes(), 4);
    for (const cNode* node : {toe, points, straight, diverging})
    {
        // Nodes are matched by position, as the copy holds objects of its own.
        const cNode* loaded = copy->FindNearestNode(node->GetX(), node->GetY(), 0.01f);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->IsSameAs(*node)) << node->GetX() << ", " << node->GetY();
        // Counted separately, so that a link lost in loading is reported for the node concerned.
        ASSERT_EQ(HeldLinks(*loaded).size(), HeldLinks(*node).size());
    }
    const cNode* loadedPoints = copy->FindNearestNode(points->GetX(), points->GetY(), 0.01f);
    // The branch was laid after the straight road and so sits in slot 1 of end 0; it must return
    // to that slot.
    const cLink* loadedBranch = loadedPoints->GetLink(0, 1);
    ASSERT_NE(loadedBranch, nullptr);
    EXPECT_TRUE(loadedBranch->SameSettingsAndEnds(*branch));
    EXPECT_EQ(loadedBranch->GetDarkness(), 20);
    EXPECT_EQ(loadedBranch->GetLit(), 80);
    ASSERT_NE(loadedBranch->GetFirstScenery(), nullptr);
    EXPECT_EQ(loadedBranch->GetFirstScenery()->GetTypeId(), 6);
    // Takes in what the checks above do not look at, such as the order in which nodes and links
    // are stored.
    EXPECT_EQ(rewritten, written);
}

TEST_F(NodeRecordTest, PointsWhoseSecondRoadIsStoredFirstGetTheirFrogOnceBothRoadsLoad)
{
    // The branch starts at a node of a cell stored before that of the
    // points, so its record, which fills slot 1, is read before the record
    // of slot 0.
    cNode* toe = AddNode(StorageOrigin, StorageOrigin, 0.0);
    cNode* points = AddNode(StorageOrigin, StorageOrigin + 50.0f, 0.0);
    cNode* straight = AddNode(StorageOrigin, StorageOrigin + 100.0f, 0.0);
    cNode* diverging = AddNode(StorageOrigin - 20.0f, StorageOrigin + 100.0f, 0.0);
    Lay(toe, points);
    cLink* main = Lay(points, straight);
    // Runs towards the points, so its start node, and with it the storing cell, is the diverging
    // one. It still takes slot 1, because the straight road was laid first.
    cLink* branch = Lay(diverging, points);
    ASSERT_EQ(points->GetLink(0, 0), main);
    ASSERT_EQ(points->GetLink(0, 1), branch);
    float frogX = 0.0f;
    float frogY = 0.0f;
    float frogZ = 0.0f;
    points->GetFrogPosition(frogX, frogY, frogZ);
    // A frog beyond the points themselves shows that one was worked out; without it the comparison
    // at the end would prove nothing.
    ASSERT_GT(frogY, StorageOrigin + 50.0f) << "the fixture has a frog";

    std::unique_ptr<cTrackDoc> copy = cTrackDoc::MakeTemporary();
    LoadNetwork(*copy, StoreNetwork(Document()));

    const cNode* loaded = copy->FindNearestNode(points->GetX(), points->GetY(), 0.01f);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLink(0, 0), nullptr);
    ASSERT_NE(loaded->GetLink(0, 1), nullptr);
    // The branch has to stay in slot 1 although it was the first to arrive; the neighbour's
    // position tells the two roads apart.
    EXPECT_EQ(loaded->GetLink(0, 1)->OtherNode(loaded)->GetX(), diverging->GetX());
    float loadedX = 0.0f;
    float loadedY = 0.0f;
    float loadedZ = 0.0f;
    loaded->GetFrogPosition(loadedX, loadedY, loadedZ);
    // The frog depends on both roads, so it agrees with the first document only if it is worked
    // out once the second of them has been hooked up.
    EXPECT_FLOAT_EQ(loadedX, frogX);
    EXPECT_FLOAT_EQ(loadedY, frogY);
}
