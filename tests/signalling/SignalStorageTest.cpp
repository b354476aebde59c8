/*
 * Checks how signals are read and written as binary layout records, position records, list lines
 * and XML elements. Record builds by hand the bytes that a given file version holds; Load feeds
 * them to a signal and Store writes the signal out again, so that whole records can be compared.
 * The file version and the table of type names are shared by the whole program and must be set up
 * before each record is handled.
 */
#include "signalling/Signal.h"

#include "common/XmlNode.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"
#include "signalling/PointIndicator.h"
#include "signalling/SignalTypeNameTable.h"
#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Every field of a layout record, with values that differ from a new
// signal's.
struct RecordValues
{
    std::uint16_t routePoints = 1;
    std::int32_t approachControl = 1;
    std::int32_t approachShunt = 1;
    std::int32_t approachJunction = 1;
    std::int32_t holdCount = 3;
    std::int32_t permissive = 1;
    std::int32_t aws = 1;
    // True writes one mark with a place and one without; false writes two empty ones.
    bool marks = true;
    std::int32_t trafficLight = 1;
    std::string typeName = "Home";
    std::string script = "int a;";
    std::string id = "S12";
    float routeLimit = 40.0f;
    std::string routeLabel = "Main";
    std::string tagMapping = "a>b";
    std::int32_t blockIntermediate = 1;
    std::string routeName = "Up Fast";
    // The upper byte of the aspect: 0x10 stands for 0x1000, which leaves the On bit 0x8000 clear.
    std::uint8_t aspectHigh = 0x10;
};

// The record as a file of that version holds it: each field behind its
// version gate.
std::string Record(int version, const RecordValues& v)
{
    // The fields carry no tags, so their order and widths here are the format itself. Changing the
    // width of one literal shifts everything after it.
    platform::Archive a = platform::Archive::StoreToMemory();
    a << 100.0f << 200.0f << v.routePoints;
    for (std::uint16_t i = 0; i < v.routePoints; ++i)
        a << static_cast<float>(i) << 2.0f;
    if (version > 47)
    {
        if (v.marks)
            a << std::int32_t{1} << 3.0f << 4.0f << std::int32_t{0};
        else
            a << std::int32_t{0} << std::int32_t{0};
    }
    else
    {
        // Older files have four numbers in this place that are read and not kept. The nines would
        // show in the saved record if they were.
        a << std::int32_t{9} << std::int32_t{9} << std::int32_t{9} << std::int32_t{9};
    }
    // shunt, hidden, lock-through, stop, distant, repeater, semaphore, K3,
    // four aspect, control, hold
    for (std::int32_t option : {1, 0, 2, 1, 0, 0, 1, 0, 1, 1, 1})
        a << option;
    // A gate names the last version without the field: a file of version 125 lacks these two, and
    // one of 126 has them.
    if (version > 125)
        a << v.approachControl << v.approachShunt;
    if (version > 129)
        a << v.approachJunction;
    // Written without a gate, although its meaning on reading depends on the version; see the
    // cases at 52 and 51.
    a << v.holdCount;
    if (version > 45)
        a << v.permissive;
    if (version > 26)
        a << v.aws;
    a << v.aspectHigh << 5.0f << 6.0f << v.routeName << std::int32_t{7} << std::int32_t{1} << 8.0f << 9.0f
      << std::uint16_t{0xBEEF} << std::uint16_t{10} << std::uint16_t{11} << std::int32_t{0}
      << std::int32_t{1};
    // Default-type flag 0, then index 0, which says that the name itself follows. This is how the
    // first use of a type in a file looks, so the record fits only an empty name table.
    a << std::uint8_t{0} << std::uint16_t{0} << v.typeName;
    if (version > 41)
    {
        a << v.trafficLight;
        // The second number is the phase, which is present only when the option is on.
        if (v.trafficLight)
            a << std::int32_t{1} << std::uint8_t{2};
    }
    if (version > 61)
        a << v.script;
    if (version > 62)
        a << v.id;
    if (version > 97)
        a << v.routeLimit << v.routeLabel << v.tagMapping;
    if (version > 104)
        a << v.blockIntermediate;
    return a.Bytes();
}

// Gives the tests an empty name table, as at the start of a file, and a "Home" type whose model
// makes a signal controlled when it is given that type. The table outlives the test, so it is
// emptied again at the end.
class SignalStorageTest : public SignalFixture
{
protected:
    SignalStorageTest()
    {
        SignalTypeNameTable().clear();
        AddType("Home", "set controlled\n");
    }
    ~SignalStorageTest() override { SignalTypeNameTable().clear(); }

    // A signal read from the record at the file version, as the loader
    // makes it; the record must be used up exactly.
    std::unique_ptr<cSignal> Load(const std::string& record, int version)
    {
        // The reader takes the version from this global, so it has to be set before SerializeBody
        // runs. It is put back below for whatever is stored or loaded next.
        LayoutFileVersion = static_cast<std::int16_t>(version);
        // One known byte follows the record. If the signal reads too little or too much, the next
        // read does not find it, even when the fields looked at by the test are right.
        platform::Archive archive = platform::Archive::LoadFromMemory(record + "\x5A");
        // The signal starts without a document and gets it through SerializeBody. It hangs on no
        // node, so the caller owns it.
        auto signal = std::make_unique<cSignal>(nullptr, 0.0f, 0.0f);
        signal->SerializeBody(archive, &Document());
        std::uint8_t sentinel = 0;
        archive >> sentinel;
        EXPECT_EQ(sentinel, 0x5A);
        LayoutFileVersion = CurrentLayoutFileVersion;
        return signal;
    }

    // The same method reads and writes; the kind of archive decides which. Writing needs no
    // document.
    static std::string Store(cSignal& signal)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        signal.SerializeBody(archive, nullptr);
        return archive.Bytes();
    }
};

TEST_F(SignalStorageTest, EveryVersionGateReadsItsFieldsAndTheNewestFormIsWritten)
{
    struct Case
    {
        int version;
        RecordValues written;
        // What a current file holds after the signal is saved again.
        RecordValues saved;
    };
    const RecordValues all;
    // Starts from the full set of values and applies only what the version loses, so a case lists
    // just its differences.
    auto without = [&all](auto change)
    {
        RecordValues v = all;
        change(v);
        return v;
    };
    const auto noApproach = [](RecordValues& v)
    { v.approachControl = v.approachShunt = v.approachJunction = 0; };
    const auto noRouteLabel = [](RecordValues& v)
    {
        v.routeLimit = 0.0f;
        v.routeLabel.clear();
        v.tagMapping.clear();
    };
    // The versions sit at the gates. Version 129 fails the test for more than 129 and loses only
    // the junction value, while 125 loses all three approach values.
    const Case cases[] = {
        {132, all, without([](RecordValues& v) { v.holdCount = 1; })},
        {130, all, without([](RecordValues& v) { v.holdCount = 1; })},
        {129, all, without([](RecordValues& v) { v.holdCount = 1, v.approachJunction = 0; })},
        {125, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 v.holdCount = 1;
             })},
        {104, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 v.holdCount = 1;
                 v.blockIntermediate = 0;
             })},
        {97, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.holdCount = 1;
                 v.blockIntermediate = 0;
             })},
        {62, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.holdCount = 1;
                 v.blockIntermediate = 0;
                 // Version 62 is past the gate of the script (61) but not that of the id (62), so
                 // the script survives and the id is empty.
                 v.id.clear();
             })},
        {52, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 // At 52 and in the newer cases a written count of 3 comes back as 1.
                 v.holdCount = 1;
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
             })},
        {51, all,
         without(
             [&](RecordValues& v)
             {
                 // From this case down the hold count is left alone: the 3 in the file is kept.
                 noApproach(v);
                 noRouteLabel(v);
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
             })},
        {47, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
                 v.marks = false;
             })},
        {45, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
                 v.marks = false;
                 v.permissive = 0;
             })},
        {41, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
                 v.marks = false;
                 v.permissive = 0;
                 // With the option at 0 the expected record also has no phase behind it.
                 v.trafficLight = 0;
             })},
        {26, all,
         without(
             [&](RecordValues& v)
             {
                 noApproach(v);
                 noRouteLabel(v);
                 v.blockIntermediate = 0;
                 v.id.clear();
                 v.script.clear();
                 v.marks = false;
                 v.permissive = 0;
                 v.trafficLight = 0;
                 v.aws = 0;
             })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        // Emptied before the load and again before the store. Otherwise "Home" would already be
        // known when the signal is saved, and a reference would be written where the expected
        // record has the name.
        SignalTypeNameTable().clear();
        std::unique_ptr<cSignal> signal = Load(Record(c.version, c.written), c.version);
        EXPECT_EQ(signal->GetSignalTypeName(), "Home");
        EXPECT_EQ(signal->GetHoldCount(), c.saved.holdCount);
        SignalTypeNameTable().clear();
        // Comparing whole records also covers the fields that have no getter in use here.
        EXPECT_EQ(Store(*signal), Record(CurrentLayoutFileVersion, c.saved));
    }
}

TEST_F(SignalStorageTest, LoadedSignalJoinsTheDocumentAndDropsOrChecksItsRoute)
{
    // Controlled and off: the route is checked again at the next update.
    std::unique_ptr<cSignal> off = Load(Record(CurrentLayoutFileVersion, {}), CurrentLayoutFileVersion);
    EXPECT_EQ(off->GetDocument(), &Document());
    EXPECT_FALSE(off->IsOn());
    EXPECT_TRUE(off->NeedsRecheckAfterLoad());
    EXPECT_EQ(off->GetRouteName(), "Up Fast");
    const auto& active = Document().GetActiveFeatureList();
    EXPECT_NE(std::find(active.begin(), active.end(), off.get()), active.end());

    // Controlled and on: the route is dropped.
    RecordValues onValues;
    // 0x80 becomes the aspect 0x8000, which is the On bit, where the first record's 0x10 left the
    // signal off.
    onValues.aspectHigh = 0x80;
    SignalTypeNameTable().clear();
    std::unique_ptr<cSignal> on = Load(Record(CurrentLayoutFileVersion, onValues), CurrentLayoutFileVersion);
    EXPECT_TRUE(on->IsOn());
    EXPECT_FALSE(on->NeedsRecheckAfterLoad());
    EXPECT_EQ(on->GetRouteName(), "");
}

TEST_F(SignalStorageTest, TypeNamesAreWrittenOncePerFile)
{
    cSignal* first = AddSignal(100.0f, 100.0f);
    cSignal* second = AddSignal(200.0f, 100.0f);
    cSignal* third = AddSignal(300.0f, 100.0f);
    first->SetTypeByName("Home");
    second->SetTypeByName("Home");
    third->SetTypeByName("Missing");

    std::vector<std::string> records;
    // The three records share one table, as signals in one file do, so what each of them holds
    // depends on those stored before it.
    for (cSignal* signal : {first, second, third})
        records.push_back(Store(*signal));
    EXPECT_EQ(SignalTypeNameTable(), (std::vector<std::string>{"Home", "Missing"}));

    // Default-type flag 0, then index 0 and the name, or the name's place
    // + 1; the traffic light option follows.
    const std::string trafficOff(4, '\0');
    // The lengths are given because the text contains zero bytes, which would otherwise end it.
    // Here 8 is one byte of flag, two of index, one of name length and the four letters.
    EXPECT_NE(records[0].find(std::string("\0\0\0\x04Home", 8) + trafficOff), std::string::npos);
    // "Home" has place 0 in the table, so the reference is 1, low byte first, and no name follows.
    EXPECT_NE(records[1].find(std::string("\0\x01\0", 3) + trafficOff), std::string::npos);
    EXPECT_EQ(records[1].find("Home"), std::string::npos);
    EXPECT_NE(records[2].find(std::string("\0\0\0\x07Missing", 11) + trafficOff), std::string::npos);

    // Read back in the same order, each finds its name; the type the
    // library lacks keeps its name.
    SignalTypeNameTable().clear();
    // The order matters: the second record holds only a reference, which can be resolved only
    // after the first has brought the name.
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<cSignal> signal = Load(records[i], CurrentLayoutFileVersion);
        EXPECT_EQ(signal->GetSignalTypeName(), i < 2 ? "Home" : "Missing");
        EXPECT_EQ(signal->GetType() != nullptr, i < 2);
        EXPECT_FALSE(signal->UsesDefaultType());
    }
}

TEST_F(SignalStorageTest, ARecordReferringToAnUnnamedTypeEndsTheLoad)
{
    RecordValues values;
    std::string record = Record(CurrentLayoutFileVersion, values);
    const std::string named = std::string("\0\0\0\x04Home", 8);
    const std::size_t at = record.find(named);
    ASSERT_NE(at, std::string::npos);
    // Exchanges the eight bytes of the spelled-out name for a bare reference to the fifth name.
    // The table is empty at this point, so nothing answers to it and reading must stop with an
    // exception instead of picking a wrong type.
    record.replace(at, named.size(), std::string("\0\x05\0", 3));
    LayoutFileVersion = CurrentLayoutFileVersion;
    platform::Archive archive = platform::Archive::LoadFromMemory(record);
    cSignal signal(nullptr, 0.0f, 0.0f);
    EXPECT_THROW(signal.SerializeBody(archive, &Document()), platform::ArchiveError);
}

TEST_F(SignalStorageTest, MoreRoutePointsThanASignalHoldsAreReadPast)
{
    RecordValues values;
    // Two more than the 128 a signal keeps. The x of a point is its number, so 127 in the last
    // place shows that the first 128 were kept. The right name afterwards shows that the other two
    // were read and dropped.
    values.routePoints = 130;
    std::unique_ptr<cSignal> signal =
        Load(Record(CurrentLayoutFileVersion, values), CurrentLayoutFileVersion);
    EXPECT_EQ(Host().Messages(), std::vector<std::string>{"ERROR"});
    ASSERT_EQ(signal->GetRoutePoints().size(), 128u);
    EXPECT_EQ(signal->GetRoutePoints()[127][0], 127.0f);
    EXPECT_EQ(signal->GetName(), "S12");
}

TEST_F(SignalStorageTest, SavingFixedObjectsLeavesTheRouteOut)
{
    std::unique_ptr<cSignal> signal = Load(Record(CurrentLayoutFileVersion, {}), CurrentLayoutFileVersion);
    // Another program-wide switch, so it is turned off again right after the store.
    SaveFixedOnly = true;
    SignalTypeNameTable().clear();
    const std::string fixed = Store(*signal);
    SaveFixedOnly = false;
    RecordValues expected;
    expected.routePoints = 0;
    expected.routeName.clear();
    // This 1 comes from loading, as in the version cases above, and not from the switch.
    expected.holdCount = 1;
    EXPECT_EQ(fixed, Record(CurrentLayoutFileVersion, expected));
}

TEST_F(SignalStorageTest, PositionFileRecordRoundTrips)
{
    std::unique_ptr<cSignal> signal = Load(Record(CurrentLayoutFileVersion, {}), CurrentLayoutFileVersion);
    platform::Archive out = platform::Archive::StoreToMemory();
    signal->SerializeLinks(out, nullptr);

    platform::Archive expected = platform::Archive::StoreToMemory();
    // The position record holds the route, the aspect and, as its last byte, the phase of the
    // traffic light. Type, id and script are not in it.
    expected << std::uint16_t{1} << 0.0f << 2.0f << std::int32_t{1} << std::uint8_t{0x10} << 5.0f << 6.0f
             << std::string("Up Fast") << std::int32_t{7} << std::int32_t{1} << 8.0f << 9.0f
             << std::uint16_t{0xBEEF} << std::uint16_t{10} << std::uint16_t{11} << std::int32_t{1}
             << std::int32_t{1} << std::uint8_t{2};
    EXPECT_EQ(out.Bytes(), expected.Bytes());

    cSignal reader(nullptr, 0.0f, 0.0f);
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    reader.SerializeLinks(in, &Document());
    EXPECT_EQ(reader.GetRouteName(), "Up Fast");
    EXPECT_EQ(reader.GetTrafficLightPhase(), 2);
    // The byte 0x10 is restored as the upper half of the aspect.
    EXPECT_EQ(reader.GetAspect(), 0x1000);
}

TEST_F(SignalStorageTest, FactoryTagsMakeSignalsAndPointIndicators)
{
    cNode* node = AddNode(100.0f, 100.0f);
    cSignal* signal = new cSignal(&Document(), 100.0f, 100.0f);
    auto* indicator = new cPointIndicator(&Document(), 100.0f, 100.0f);
    // The indicator is stored first, and the loaded chain has to keep that order. The casts below
    // check the class that was made, not only its type name.
    const std::string records = StoreRecords({indicator, signal}, node);

    cNode* copy = AddNode(500.0f, 100.0f);
    LoadRecords(records, copy);
    EXPECT_EQ(ChainTypes(copy), (std::vector<std::string>{"pointind", "signal"}));
    EXPECT_NE(dynamic_cast<cPointIndicator*>(copy->GetFirstFeature()), nullptr);
    EXPECT_EQ(dynamic_cast<cSignal*>(copy->GetFirstFeature()->GetNext())->GetDocument(), &Document());
}

TEST_F(SignalStorageTest, CopyLine)
{
    struct Case
    {
        int updn;
        const char* type;
        std::string line;
    };
    // Direction 1 is written as A and 0 as B, and a signal on the default type gets the marker in
    // place of a name.
    const Case cases[] = {
        {1, nullptr, "Signal\t100.000000\t200.000000\tA\t<default>\n"},
        {0, "Home", "Signal\t100.000000\t200.000000\tB\tHome\n"},
    };
    for (const Case& c : cases)
    {
        cSignal* signal = AddSignal(100.0f, 200.0f);
        signal->SetUpDn(c.updn);
        if (c.type)
            signal->SetTypeByName(c.type);
        // The text already there must stay, since lines are collected in one string.
        std::string text = "before\n";
        signal->AppendListLine(text);
        EXPECT_EQ(text, "before\n" + c.line);
    }
}

class SignalXmlTest : public SignalStorageTest
{
protected:
    static cXmlNode Element(const std::string& lines)
    {
        return cXmlNode("<Signal>\n" + lines + "</Signal>\n");
    }
};

TEST_F(SignalXmlTest, WholeElementAndChangesAgainstTheBase)
{
    cSignal* signal = AddSignal(100.0f, 100.0f);
    signal->SetName("S<1>");
    std::string whole;
    signal->WriteFeatureXmlEnd(whole);
    // A signal on the default type has no type element, and the angle brackets in the id are
    // escaped.
    EXPECT_EQ(whole, "\t<Signal>\n"
                     "\t\t<updn>0</updn>\n"
                     "\t\t<deftype>1</deftype>\n"
                     "\t\t<control>0</control>\n"
                     "\t\t<section>1</section>\n"
                     "\t\t<id>S&lt;1&gt;</id>\n"
                     "\t\t<flags>192</flags>\n"
                     "\t</Signal>\n");

    // The base stands elsewhere, yet the two count as equal: the position is not compared.
    cSignal* base = AddSignal(200.0f, 100.0f);
    base->SetName("S<1>");
    std::string same;
    signal->WriteSignalXml(same, base);
    EXPECT_EQ(same, "\t<Signal>\n\t</Signal>\n");
    EXPECT_TRUE(signal->IsEqual(*base));

    // Choosing "Home" also makes the signal controlled through its model, which is why control
    // turns up among the changes without being set here. The flags do not include it and stay out.
    signal->SetTypeByName("Home");
    signal->SetUpDn(1);
    std::string changed;
    signal->WriteSignalXml(changed, base);
    EXPECT_EQ(changed, "\t<Signal>\n"
                       "\t\t<updn>1</updn>\n"
                       "\t\t<deftype>0</deftype>\n"
                       "\t\t<type>Home</type>\n"
                       "\t\t<control>1</control>\n"
                       "\t</Signal>\n");
    EXPECT_FALSE(signal->IsEqual(*base));
}

TEST_F(SignalXmlTest, ReadingTakesOnlyTheElementsThere)
{
    cSignal* signal = AddSignal(100.0f, 100.0f);
    signal->SetName("S11");
    const std::uint32_t flags = signal->PackFlags();
    signal->ReadXml(Element("\t\t<id>S12</id>\n"));
    EXPECT_EQ(signal->GetName(), "S12");
    EXPECT_EQ(signal->PackFlags(), flags);
    EXPECT_TRUE(signal->UsesDefaultType());
    EXPECT_EQ(signal->GetUpDn(), 0);

    struct Case
    {
        const char* flags;
        std::uint32_t packed;
    };
    // A fraction is cut off, so 32769.9 gives 0x8001. 4294967297 is 2 to the power of 32 plus 1
    // and wraps to 1. Both -1 and a number far too large give 0xFFFF.
    const Case cases[] = {
        {"32769", 0x8001}, {"32769.9", 0x8001}, {"4294967297", 0x0001}, {"-1", 0xFFFF}, {"1e300", 0xFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        signal->ReadXml(Element(std::string("\t\t<flags>") + c.flags + "</flags>\n"));
        EXPECT_EQ(signal->PackFlags(), c.packed);
    }

    signal->ReadXml(Element("\t\t<updn>1</updn>\n\t\t<type>Home</type>\n\t\t<control>0</control>\n"));
    EXPECT_EQ(signal->GetUpDn(), 1);
    EXPECT_EQ(signal->GetSignalTypeName(), "Home");
    EXPECT_FALSE(signal->UsesDefaultType());
    // The element's own control 0 holds, although "Home" makes a signal controlled when it is set
    // by name.
    EXPECT_FALSE(signal->IsControlled());
}

} // namespace
