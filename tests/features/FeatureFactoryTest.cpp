/*
 * Tests how stored tags become features, and how whole records and position records are read back
 * onto a node's chain. Most tests write records to a memory archive, directly or through
 * StoreRecords, and load them onto a fresh node, then inspect the chain from its head. Failing
 * loads must throw platform::ArchiveError and leave nothing attached. The base fixture sets the
 * layout version and program build that storing and loading depend on, so both sides of a round
 * trip agree.
 */
#include "features/FeatureFactory.h"

#include "signalling/CrossingGate.h"
#include "features/Location.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "features/Tunnel.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{

class FeatureFactoryTest : public CurrentLayoutFeatureFixture
{
protected:
    // One record with that tag and a location's body behind it.
    static std::string RecordWithTag(const std::string& tag)
    {
        // The first byte, 1, announces a record and the last, 0, ends the list, the frame that
        // LoadRecords walks.
        platform::Archive archive = platform::Archive::StoreToMemory();
        archive << std::uint8_t{1} << tag << std::string("Northfield") << std::int32_t{1} << std::uint8_t{0};
        return archive.Bytes();
    }
};

TEST_F(FeatureFactoryTest, TagsMakeTheirKindsWithoutRegardToCase)
{
    // "Tag" and "Location" both make a cLocation, so the class alone does not tell them apart and
    // the type name is checked too.
    FeatureCreation tag = CreateFeatureForTag("Tag", &Document());
    auto* location = dynamic_cast<cLocation*>(tag.feature.get());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetTypeName(), "Tag");
    EXPECT_FALSE(tag.dropAfterReading);

    FeatureCreation stop = CreateFeatureForTag("STOP", &Document());
    EXPECT_NE(dynamic_cast<cStop*>(stop.feature.get()), nullptr);
    // The temporary creation lives until the end of the full expression, so the feature still
    // exists while its cast is compared.
    EXPECT_NE(dynamic_cast<cReverse*>(CreateFeatureForTag("reverse", &Document()).feature.get()), nullptr);
    EXPECT_NE(dynamic_cast<cTunnel*>(CreateFeatureForTag("Tunnel", &Document()).feature.get()), nullptr);

    FeatureCreation marker = CreateFeatureForTag("LOCATION", &Document());
    // The name is the kind's own spelling, not the one the tag was asked for with.
    EXPECT_EQ(marker.feature->GetTypeName(), "Location");

    FeatureCreation gate = CreateFeatureForTag("gate", &Document());
    EXPECT_NE(dynamic_cast<cCrossingGate*>(gate.feature.get()), nullptr);
    // A gate is read only to move past its bytes; the caller learns from this flag not to keep it.
    EXPECT_TRUE(gate.dropAfterReading);
}

TEST_F(FeatureFactoryTest, ARecordWithATagNoKindAnswersToEndsTheLoad)
{
    struct Case
    {
        std::string tag;
        std::string message;
    };
    // The message quotes the tag in printable form: the control character becomes a question mark,
    // and of 300 letters only 40 are shown, followed by dots. An empty tag gets empty quotes.
    const Case cases[] = {
        {"Bogus", "Unknown feature type \"Bogus\""},
        {"", "Unknown feature type \"\""},
        {"stop\x01", "Unknown feature type \"stop?\""},
        {std::string(300, 'x'), "Unknown feature type \"" + std::string(40, 'x') + "...\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        cNode* node = AddNode(100.0f, 100.0f);
        try
        {
            LoadRecords(RecordWithTag(c.tag), node);
            // Reached only if nothing was thrown; without it a load that accepts the tag would
            // pass unnoticed.
            ADD_FAILURE() << "the load went on";
        }
        catch (const platform::ArchiveError& error)
        {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(node->GetFirstFeature(), nullptr);
    }
}

TEST_F(FeatureFactoryTest, AnUnknownTagInALayoutEndsItsLoadWithNothingLeft)
{
    cNode* node = AddNode(20000.0f, 20000.0f);
    node->AddFeature(new cStop(&Document(), 20000.0f, 20000.0f));
    platform::Archive store = platform::Archive::StoreToMemory();
    Document().SerializeLayout(store, true);
    std::string bytes = store.Bytes();
    // A stored string starts with its length, so the search is for the byte 4 and the four
    // letters, five bytes in all. Including the length keeps a longer text that contains "Stop"
    // from matching.
    const std::size_t tag = bytes.find(std::string("\x04Stop", 5));
    ASSERT_NE(tag, std::string::npos);
    // The replacement has the same length, so the rest of the file stays where it was and the tag
    // is the only thing wrong with it.
    bytes.replace(tag, 5, std::string("\x04Stoq", 5));

    std::unique_ptr<cTrackDoc> loaded = cTrackDoc::MakeTemporary();
    platform::Archive load = platform::Archive::LoadFromMemory(bytes);
    try
    {
        loaded->SerializeLayout(load, false);
        ADD_FAILURE() << "the load went on";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_NE(std::string(error.what()).find("\"Stoq\""), std::string::npos) << error.what();
    }
    // The record belongs to a node already being read, so the failed load has to discard that node
    // as well.
    EXPECT_EQ(loaded->GetMap().CountNodes(), 0);
}

TEST_F(FeatureFactoryTest, AShortBodyLeavesNothingBehind)
{
    cNode* node = AddNode(100.0f, 100.0f);
    platform::Archive archive = platform::Archive::StoreToMemory();
    // The body stops after the label, so the read runs out of bytes once the feature has been made
    // but before it is complete.
    archive << std::uint8_t{1} << std::string("Location") << std::string("Northfield");
    EXPECT_THROW(LoadRecords(archive.Bytes(), node), platform::ArchiveError);
    EXPECT_EQ(node->GetFirstFeature(), nullptr);
}

TEST_F(FeatureFactoryTest, AGateRecordIsReadAndDropped)
{
    cNode* node = AddNode(100.0f, 100.0f);
    // A gate joins the node it stands on, which then owns it.
    cNode* road = AddNode(200.0f, 200.0f);
    auto* gate = new cCrossingGate(&Document(), 200.0f, 200.0f, 1);
    ASSERT_EQ(road->GetFirstFeature(), gate);
    cLocation location(&Document(), 100.0f, 100.0f, false);
    location.SetLabel("Northfield");

    // A gate before and after the location shows that each dropped record is consumed to its exact
    // end: one byte too many or too few would spoil the location or the closing 0.
    LoadRecords(StoreRecords({gate, &location, gate}, node), node);
    ASSERT_EQ(ChainTypes(node), (std::vector<std::string>{"location"}));
    EXPECT_EQ(node->GetFirstFeature()->GetLabel(), "Northfield");
}

TEST_F(FeatureFactoryTest, AChainReloadsInItsStoredOrder)
{
    cNode* stored = AddNode(100.0f, 100.0f);
    auto* tag = new cLocation(&Document(), 100.0f, 100.0f, true);
    auto* reverse = new cReverse(&Document(), 100.0f, 100.0f);
    auto* stop = new cStop(&Document(), 100.0f, 100.0f);
    tag->SetUpDn(0);
    stop->SetLabel("Northfield");
    stored->AddFeature(tag);
    stored->AddFeature(reverse);
    stored->AddFeature(stop);
    // The order is spelled out here rather than taken from the chain, so the expected order below
    // does not depend on how AddFeature links.
    const std::string bytes = StoreRecords({stop, reverse, tag}, stored);
    // Status texts name the record being handled; the tag is the last one both stored and read.
    EXPECT_EQ(Host().StatusTexts(0).back(), "Storing Tag");

    cNode* loaded = AddNode(200.0f, 200.0f);
    LoadRecords(bytes, loaded);
    EXPECT_EQ(ChainTypes(loaded), (std::vector<std::string>{"stop", "reverse", "tag"}));
    EXPECT_EQ(loaded->GetFirstFeature()->GetNext()->GetNext()->GetUpDn(), 0);
    EXPECT_EQ(loaded->GetFirstFeature()->GetLabel(), "Northfield");
    EXPECT_EQ(Host().StatusTexts(0).back(), "Reading Tag");
}

TEST_F(FeatureFactoryTest, EveryKindsRecordRoundTrips)
{
    // These features stand on the stack and are never chained to a node, since a node would delete
    // them. The loaded copies do belong to their node.
    cNode* stored = AddNode(100.0f, 100.0f);
    cStop stop(&Document(), 100.0f, 100.0f);
    stop.SetOnly(1);
    stop.SetRouteList("Express");
    stop.SetLabel("Hillside");
    stop.SetDwell(-7);
    stop.SetStopPosition(cStop::StopRear);
    stop.SetLinkedPosition(300, 400);
    cReverse reverse(&Document(), 100.0f, 100.0f);
    reverse.SetExcept(1);
    reverse.SetUpDn(0);
    reverse.SetLabel("Terminus");
    reverse.SetDwell(45);
    reverse.SetDoors(0, 1);
    cTunnel tunnel(&Document(), 100.0f, 100.0f);
    tunnel.SetUpDn(0);
    tunnel.SetPortalWidth(7.5f);
    tunnel.SetPortalHeight(6.0f);
    cLocation location(&Document(), 100.0f, 100.0f, false);
    location.SetLabel("Northfield");
    location.SetUpDn(0);
    cLocation tag(&Document(), 100.0f, 100.0f, true);
    tag.SetLabel("Junction");
    const std::vector<cFeature*> kinds = {&stop, &reverse, &tunnel, &location, &tag};
    const std::string bytes = StoreRecords(kinds, stored);

    cNode* loaded = AddNode(200.0f, 200.0f);
    LoadRecords(bytes, loaded);
    // Walks the originals alongside the chain. The ASSERT inside the loop stops a chain that is
    // too long from running past the end, and the check after it catches one that is too short.
    auto original = kinds.begin();
    for (cFeature* feature = loaded->GetFirstFeature(); feature; feature = feature->GetNext(), ++original)
    {
        ASSERT_NE(original, kinds.end());
        SCOPED_TRACE((*original)->GetTypeName());
        EXPECT_EQ(feature->GetTypeName(), (*original)->GetTypeName());
        // typeid gives the class actually made, which the type name alone would not prove.
        EXPECT_EQ(typeid(*feature), typeid(**original));
        EXPECT_TRUE(feature->IsEqual(**original));
    }
    EXPECT_EQ(original, kinds.end());
    float x = 0.0f;
    float y = 0.0f;
    // The third feature is the tunnel. Its node is at 200, yet it answers with the 100 it was
    // stored with.
    loaded->GetFirstFeature()->GetNext()->GetNext()->GetPosition(x, y);
    EXPECT_EQ(x, 100.0f) << "a tunnel keeps its position";
}

// A kind with running state of its own in position files.
class StatefulFeature : public NamedFeature
{
public:
    // Takes the type name "Location", so the records of two such features can be told apart only
    // by their order.
    StatefulFeature() : NamedFeature("Location") {}
    // One method serves both directions, and both handle exactly one std::int32_t. If they
    // differed in size, the records behind would be read out of step.
    void SerializeLinks(platform::Archive& archive, cTrackDoc*) override
    {
        if (archive.IsStoring())
            archive << state;
        else
            archive >> state;
    }
    std::int32_t state = 0;
};

TEST_F(FeatureFactoryTest, PositionRecordsGoToTheFeaturesOfTheirTypeInTurn)
{
    cNode* node = AddNode(100.0f, 100.0f);
    // Added after second, first must still receive the earlier of the two Location records.
    auto* second = new StatefulFeature;
    auto* first = new StatefulFeature;
    node->AddFeature(second);
    node->AddFeature(first);

    // A record whose feature the chain lacks must not put the rest out of
    // step.
    cLocation missing(&Document(), 0.0f, 0.0f, true);
    platform::Archive store = platform::Archive::StoreToMemory();
    first->state = 7;
    second->state = 9;
    for (cFeature* feature : std::vector<cFeature*>{first, &missing, second})
        feature->ReadWriteFeatureLinks(store, node, &Document());
    // Cleared after storing, so the 7 and 9 expected below can only have come from the archive.
    first->state = 0;
    second->state = 0;

    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes());
    cFeature reader;
    // The records are Location with 7, Tag, and Location with 9. The chain has no Tag, so that
    // record is passed over, and the last one must go to second instead of overwriting first.
    for (int record = 0; record < 3; ++record)
        reader.ReadWriteFeatureLinks(load, node, &Document());
    EXPECT_EQ(first->state, 7);
    EXPECT_EQ(second->state, 9);
    EXPECT_EQ(load.BytesLeft(), 0u);

    platform::Archive unknown = platform::Archive::StoreToMemory();
    // A type name that no kind answers to cannot be skipped like the missing Tag; it has to end
    // the read.
    unknown << std::string("Bogus");
    platform::Archive loadUnknown = platform::Archive::LoadFromMemory(unknown.Bytes());
    cFeature otherReader;
    EXPECT_THROW(otherReader.ReadWriteFeatureLinks(loadUnknown, node, &Document()), platform::ArchiveError);
}

} // namespace
