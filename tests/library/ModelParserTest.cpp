/*
 * Checks how cModelReader turns the text of a model into a cLibraryEntry: header values, units,
 * cab views, parts and sections. Parse uses a fresh reader for each text and also returns the text
 * behind the cursor; tests about state that passes from one model to the next drive a reader
 * themselves. Parts are linked in at the front of the list, so index 0 is the part that was read
 * last. Most lengths are expected in metres, as a written number times the unit in force. The two
 * dialects and the header-only mode are compared by reading the same text twice.
 */
#include "library/ModelParser.h"

#include "common/TextureRegistry.h"
#include "library/LibraryEntry.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct Parsed
{
    // Held by pointer, so that the entry keeps its address when Parsed is moved and part pointers
    // stay good as long as the result lives.
    std::unique_ptr<cLibraryEntry> entry = std::make_unique<cLibraryEntry>();
    // What the cursor was left on.
    std::string rest;
};

// The services are borrowed and may be null; the reader that holds them ends with this call.
Parsed Parse(const std::string& text, bool geometry = true, ModelDialect dialect = ModelDialect::Vireon,
             cModelReaderServices* services = nullptr)
{
    cModelReader reader(dialect);
    reader.SetServices(services);
    Parsed parsed;
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    reader.ParseModel(*parsed.entry, cursor, end, geometry);
    // The rest is copied, since the text may be a temporary of the caller.
    parsed.rest.assign(cursor, end);
    return parsed;
}

// The pointers belong to the entry, so a test keeps the Parsed result while it uses them.
std::vector<const cModelPart*> Parts(const cLibraryEntry& entry)
{
    std::vector<const cModelPart*> parts;
    for (const cModelPart* part = entry.GetFirstPart(); part != nullptr; part = part->next)
        parts.push_back(part);
    return parts;
}

// Four corners of a flat square of ten units. The leading blank lets a keyword be put straight in
// front.
const char* const Quad = " 0 0 0 10 0 0 10 10 0 0 10 0\r\n";

TEST(ModelParserTest, HeaderKeywords)
{
    const Parsed parsed = Parse("credit By us\r\n"
                                "name  Class 47 \r\n"
                                "description A diesel \xE9"
                                "lectric\r\n"
                                "unit  A+B&C \r\n"
                                "loco tenders\r\n"
                                "isometric\r\n"
                                "wheelbase 100 gauge 47\r\n"
                                "brakerate 5\r\n"
                                "hide\r\n"
                                "fitslope tree flatshading interiorlighting cable unfitted\r\n"
                                "road\r\n"
                                "visibility 300\r\n"
                                "pulloff 50 pulloffspace 60 supportwire 70 threephase 80 offset 90\r\n");
    const cLibraryEntry& entry = *parsed.entry;
    EXPECT_TRUE(entry.IsLoaded());
    // The blanks around the name are dropped.
    EXPECT_EQ(entry.GetName(), "Class 47");
    EXPECT_EQ(entry.GetCredit(), "By us");
    // The description ends at the first byte above the ASCII range, and the blank before that byte
    // is kept.
    EXPECT_EQ(entry.GetDescription(), "A diesel ");
    EXPECT_EQ(entry.GetComposition(), "A+B&C");
    // "loco tenders" sets both marks, so these words also count inside a longer word.
    EXPECT_EQ(entry.isLoco, 1);
    EXPECT_EQ(entry.isTender, 1);
    // "isometric" holds "metric": one unit is now a centimetre.
    EXPECT_FLOAT_EQ(entry.Wheelbase(), 1.0f);
    // The gauge is scaled like a length: 47 centimetres.
    EXPECT_FLOAT_EQ(entry.GetGauge(), 0.47f);
    EXPECT_EQ(entry.brakeRate, 5);
    EXPECT_EQ(entry.hidden, 1);
    EXPECT_EQ(entry.fitsGround, 1);
    EXPECT_EQ(entry.isTree, 1);
    EXPECT_EQ(entry.isRoad, 1);
    EXPECT_EQ(entry.flatShading, 1);
    EXPECT_EQ(entry.interiorLighting, 1);
    EXPECT_EQ(entry.rackOrCable, 1);
    EXPECT_FLOAT_EQ(entry.GetParam(5, 0), 1.0f);
    EXPECT_FLOAT_EQ(entry.GetParam(7, 0), 1.0f);
    EXPECT_FLOAT_EQ(entry.GetParam(122, 0), -1.0f);
    // The visibility is kept as written, while the distances below are scaled: pulloff 50 gives
    // 0.5.
    EXPECT_FLOAT_EQ(entry.GetParam(127, 0), 300.0f);
    EXPECT_FLOAT_EQ(entry.GetParam(174, 0), 0.5f);
    EXPECT_FLOAT_EQ(entry.GetParam(175, 0), 0.6f);
    EXPECT_FLOAT_EQ(entry.GetParam(170, 0), 0.7f);
    EXPECT_FLOAT_EQ(entry.GetParam(171, 0), 0.8f);
    EXPECT_FLOAT_EQ(entry.GetParam(173, 0), 0.9f);
    EXPECT_EQ(entry.GetParamInt(99), 0);
}

TEST(ModelParserTest, WholeWordKeywordsLookAtTheirNeighbours)
{
    struct Case
    {
        std::string text;
        std::string name;
        std::string composition;
        float length;
    };
    // The word "name" is not found inside "rename" or "named", nor "length" inside "wavelength".
    // At the very start of the text "unit" is not taken as a keyword, though "length" is; with "x
    // " in front of it "unit A" is read.
    const std::vector<Case> cases = {
        {"name A\nrename B\n", "A", "", 0}, {"named C\n", "", "", 0},        {"length 100", "", "", 3.048f},
        {"x length 100\n", "", "", 3.048f}, {"wavelength 100\n", "", "", 0}, {"unit A\n", "", "", 0},
        {"x unit A\n", "", "A", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.entry->GetName(), c.name);
        EXPECT_EQ(parsed.entry->GetComposition(), c.composition);
        EXPECT_FLOAT_EQ(parsed.entry->GetLength(), c.length);
    }
}

TEST(ModelParserTest, UnitsAndNumberModes)
{
    struct Case
    {
        std::string text;
        float length;
    };
    // 200 tenths of a foot are 6.096 m, 200 centimetres 2 m and 200 millimetres 0.2 m. The unit
    // imperialfloat counts whole feet, so 2 gives 0.6096. The unit named last before the length
    // counts.
    const std::vector<Case> cases = {
        {"length 200", 6.096f},
        {"metric\nlength 200", 2.0f},
        {"millimetric\nlength 200", 0.2f},
        {"imperialfloat\nlength 2", 0.6096f},
        {"metric\nimperial\nlength 200", 6.096f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(Parse(c.text).entry->GetLength(), c.length);
    }

    // In integer mode 12.5 is two values; after "float" one.
    const Parsed integer = Parse("include 12.5 1 2 Wagon\n");
    ASSERT_EQ(Parts(*integer.entry).size(), 1u);
    EXPECT_FLOAT_EQ(Parts(*integer.entry)[0]->vertices[0], 12 * 0.03048f);
    EXPECT_FLOAT_EQ(Parts(*integer.entry)[0]->vertices[1], 5 * 0.03048f);
    // The three coordinates are already filled by 12, 5 and 1, so the 2 is left over and starts
    // the name.
    EXPECT_EQ(Parts(*integer.entry)[0]->name, "2 Wagon");
    const Parsed decimal = Parse("float\ninclude 12.5 1 2 Wagon\n");
    EXPECT_FLOAT_EQ(Parts(*decimal.entry)[0]->vertices[0], 12.5f * 0.03048f);
    EXPECT_EQ(Parts(*decimal.entry)[0]->name, "Wagon");
}

TEST(ModelParserTest, PerformanceFiguresAndTheirUnits)
{
    struct Case
    {
        std::string text;
        float maxSpeed;
        int powerKw;
        int massKg;
        int tractiveEffort;
    };
    // A unit word wins over the model's unit system, which decides when there is none: "max 75" is
    // miles per hour, or kilometres per hour after "metric". Speeds in kilometres per hour are cut
    // to whole metres per second, so 75 gives 20 and not 20.83. One ton counts as 1016 kg, so 40
    // give 40640. A pull of 300 lbf is about 1.3 kN and is stored as 1. The mass of 40.5 is read
    // with its fraction although the text is in integer mode.
    const std::vector<Case> cases = {
        {"max 75\n", 33.528f, 0, 0, 0},
        {"metric\nmax 75\n", 20.0f, 0, 0, 0},
        {"max 100 kmh\n", 27.0f, 0, 0, 0},
        {"metric\nmax 75 mph\n", 33.528f, 0, 0, 0},
        {"maximum 75\n", 0, 0, 0, 0},
        {"power 1000 hp\n", 0, 747, 0, 0},
        {"metric\npower 1000\n", 0, 1000, 0, 0},
        {"power 1000\n", 0, 747, 0, 0},
        {"weight 40 tons\n", 0, 0, 40640, 0},
        {"metric\nweight 40\n", 0, 0, 40000, 0},
        {"weight 40.5 tonnes\n", 0, 0, 40500, 0},
        {"te 300 lbf\n", 0, 0, 0, 1},
        {"te 300 kN\n", 0, 0, 0, 300},
        {"te 30000 N\n", 0, 0, 0, 30},
        {"metric\nte 300\n", 0, 0, 0, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        EXPECT_FLOAT_EQ(parsed.entry->GetMaxSpeed(), c.maxSpeed);
        EXPECT_EQ(parsed.entry->GetPowerKW(), c.powerKw);
        EXPECT_EQ(parsed.entry->GetMassKG(), c.massKg);
        EXPECT_EQ(parsed.entry->GetTractiveEffort(), c.tractiveEffort);
    }
}

TEST(ModelParserTest, CabSlots)
{
    // Puts the point and the view angle of a slot into one array, so that a test compares the
    // whole slot at once.
    const auto slot = [](const cLibraryEntry& entry, int n)
    {
        float x = 0, y = 0, z = 0;
        entry.GetCabPoint(n, x, y, z);
        return std::array<float, 4>{x, y, z, entry.cabViewAngles[static_cast<std::size_t>(n)]};
    };
    const float unit = 0.03048f;

    const Parsed byLength = Parse("length 200\n");
    // With a length but no cab line there are two views, one at each end of the vehicle and both 3
    // m up.
    EXPECT_EQ(slot(*byLength.entry, 0), (std::array<float, 4>{0, 0, 3.0f, 0}));
    EXPECT_EQ(slot(*byLength.entry, 1), (std::array<float, 4>{0, 200 * unit, 3.0f, 0}));

    // The first cab fills slot 0, and the second goes to slot 2 because slot 0 is taken. Its
    // opposite view in slot 3 has x negated and y counted from the other end, 200 - 2. The cab2
    // line sets the point of slot 1, whose angle is 5 although that line gives none.
    const Parsed two = Parse("name A\nlength 200\ncab 10 20 30 5\ncab 1 2 3\ncab2 7 8 9\n");
    const cLibraryEntry& entry = *two.entry;
    EXPECT_EQ(entry.hasCab, 1);
    EXPECT_EQ(entry.hasSecondCabPair, 1);
    EXPECT_EQ(slot(entry, 0), (std::array<float, 4>{10 * unit, 20 * unit, 30 * unit, 5}));
    EXPECT_EQ(slot(entry, 1), (std::array<float, 4>{7 * unit, 8 * unit, 9 * unit, 5}));
    EXPECT_EQ(slot(entry, 2), (std::array<float, 4>{1 * unit, 2 * unit, 3 * unit, 0}));
    EXPECT_EQ(slot(entry, 3), (std::array<float, 4>{-1 * unit, 200 * unit - 2 * unit, 3 * unit, 0}));

    // A cab at the origin is overwritten by the next one.
    const Parsed origin = Parse("name A\ncab 0 0 30\ncab 1 2 3 suspended\n");
    // The height of 30 does not count: a slot with x and y at zero is taken as free.
    EXPECT_EQ(origin.entry->hasSecondCabPair, 0);
    EXPECT_FLOAT_EQ(slot(*origin.entry, 0)[0], unit);
    // The word "suspended" after the cab sets this value, and it must not be read as a suspend
    // line, which would add a part.
    EXPECT_FLOAT_EQ(origin.entry->GetParam(11, 0), 1.0f);
    EXPECT_TRUE(Parts(*origin.entry).empty());

    // On the model's first line a cab only marks the model.
    const Parsed first = Parse("cab 1 2 3\n");
    EXPECT_EQ(first.entry->hasCab, 1);
    // The model has no length either, so no default view is filled in.
    EXPECT_EQ(slot(*first.entry, 0), (std::array<float, 4>{}));
}

TEST(ModelParserTest, ComponentLikeParts)
{
    // Thirteen lines give eight parts. The name, number, unitnumber and tilt lines only set values
    // of the entry in this dialect, and the include of "coach" names the model itself.
    const Parsed parsed = Parse("name Coach\n"
                                "include cw10 0 cw5 <90 Bogie One # note\n"
                                "include 1 2 3 coach\n"
                                "tailobject 1 2 3 >45 Lamp [x]\n"
                                "subunit 100 >10 !Rear\n"
                                "door 1 2 3 4 5 left Door L\n"
                                "motion2b 1 2 3 4 5 6 Rod # c\n"
                                "suspend 1 2 3 Spring\n"
                                "hotspot aws 1 2 3 4 5 6 7 8 9 11\n"
                                "pipe 1 2 3 4 5 6 7 255 128 0\n"
                                "number 1001-1050 %d \n"
                                "unitnumber 5 x\n"
                                "tilt 1 2 3 Tilter\n");
    const std::vector<const cModelPart*> parts = Parts(*parsed.entry);
    ASSERT_EQ(parts.size(), 8u);
    // The list holds the parts in the reverse order of the text.
    const cModelPart& pipe = *parts[0];
    EXPECT_EQ(pipe.kind, cModelPart::Pipe);
    EXPECT_FLOAT_EQ(pipe.vertices[6], 7 * 0.03048f);
    // The three colour values follow the seven lengths and are not scaled.
    EXPECT_EQ(pipe.colour, (std::array<std::uint8_t, 4>{255, 128, 0, 0}));
    const cModelPart& hotspot = *parts[1];
    EXPECT_EQ(hotspot.kind, cModelPart::Hotspot);
    EXPECT_FLOAT_EQ(hotspot.vertices[8], 9 * 0.03048f);
    // The word "aws" is turned into the code 7 and stored behind the nine lengths; the last number
    // follows it unscaled.
    EXPECT_FLOAT_EQ(hotspot.vertices[9], 7.0f);
    EXPECT_FLOAT_EQ(hotspot.vertices[10], 11.0f);
    EXPECT_EQ(parts[2]->kind, cModelPart::Suspend);
    EXPECT_EQ(parts[2]->name, "Spring");
    EXPECT_EQ(parts[3]->kind, cModelPart::Motion2b);
    EXPECT_EQ(parts[3]->name, "Rod");
    const cModelPart& door = *parts[4];
    EXPECT_EQ(door.kind, cModelPart::Door);
    EXPECT_FLOAT_EQ(door.vertices[4], 5 * 0.03048f);
    // The side of the door is kept as a number behind the five lengths, with 1 for left here.
    EXPECT_FLOAT_EQ(door.vertices[5], 1.0f);
    EXPECT_EQ(door.name, "Door L");
    EXPECT_EQ(parts[5]->kind, cModelPart::SubUnit);
    // A subunit has a single distance, which is stored as y.
    EXPECT_FLOAT_EQ(parts[5]->vertices[1], 100 * 0.03048f);
    // An angle after ">" is stored as negative, one after "<" as positive.
    EXPECT_FLOAT_EQ(parts[5]->angle, -10.0f);
    // The "!" stays in the name here, so whoever uses the part must still look for it.
    EXPECT_EQ(parts[5]->name, "!Rear");
    // The name ends before the bracket.
    EXPECT_EQ(parts[6]->name, "Lamp");
    EXPECT_FLOAT_EQ(parts[6]->angle, -45.0f);
    // The model naming itself (in any case) is not included.
    const cModelPart& bogie = *parts[7];
    EXPECT_EQ(bogie.name, "Bogie One");
    // The marks on the first and third coordinate give 3.
    EXPECT_EQ(bogie.cwMarks, 3);
    EXPECT_FLOAT_EQ(bogie.angle, 90.0f);
    EXPECT_EQ(bogie.kind, cModelPart::Component);

    EXPECT_EQ(parsed.entry->numberText, "%d");
    EXPECT_EQ(parsed.entry->numberRange, (std::array<int, 2>{1001, 1050}));
    // Only the first number line counts.
    EXPECT_FLOAT_EQ(parsed.entry->GetParam(10, 0), 0.0f);
    EXPECT_FLOAT_EQ(parsed.entry->GetParam(9, 0), 1.0f);
}

TEST(ModelParserTest, GeometryKeywordsNeedTheGeometryFlagOrLinear)
{
    const std::string fill = std::string("fill") + Quad;
    EXPECT_TRUE(Parts(*Parse(fill, false).entry).empty());
    // The header-only mode passes over fills, and "linear" brings them back even without the flag.
    EXPECT_EQ(Parts(*Parse(fill, true).entry).size(), 1u);
    EXPECT_EQ(Parts(*Parse("linear\n" + fill, false).entry).size(), 1u);
    // Pantographs and strips are geometry too, and the vertex lines of a skipped strip must not be
    // taken for anything else.
    EXPECT_TRUE(
        Parts(*Parse("pantograph 1 2 3 Pan\nstrip 1 2 3\n0 0 0 0 0 1\nendstrip\n", false).entry).empty());
    // A comment line is skipped whole; a generator line is read.
    EXPECT_TRUE(Parts(*Parse("#" + fill).entry).empty());
    // The "<" decides nothing by itself: followed by a point the line is read, followed by "!" it
    // is not.
    EXPECT_EQ(Parts(*Parse("<." + fill).entry).size(), 1u);
    EXPECT_TRUE(Parts(*Parse("<!" + fill).entry).empty());
    // "set" is a comment when the byte after the next is a blank.
    EXPECT_TRUE(Parts(*Parse("setx " + fill).entry).empty());
    EXPECT_FLOAT_EQ(Parse("settle length 100").entry->GetLength(), 100 * 0.03048f);
}

TEST(ModelParserTest, PipeColourKeepsTheLowByteOfAnyWholeNumber)
{
    struct Case
    {
        std::string text;
        std::array<std::uint8_t, 3> colour;
    };
    // 16777217 is 65536 * 256 + 1 and leaves 1, 263 leaves 263 - 256 = 7, and -255 leaves 1. In
    // float mode the fraction is cut first, so -3.5 becomes -3 and then 253.
    const std::vector<Case> cases = {
        {"pipe 0 0 0 0 0 0 0 2147483647 0 0\n", {255, 0, 0}},
        {"pipe 0 0 0 0 0 0 0 -2147483648 99999999999 -1\n", {0, 255, 255}},
        {"pipe 0 0 0 0 0 0 0 16777217 263 -255\n", {1, 7, 1}},
        {"float\npipe 0 0 0 0 0 0 0 12.9 -3.5 7.0\n", {12, 253, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        ASSERT_EQ(Parts(*parsed.entry).size(), 1u);
        const cModelPart& pipe = *Parts(*parsed.entry)[0];
        // The colour has a fourth byte that the cases do not state, so the three are compared
        // singly.
        EXPECT_EQ(pipe.colour[0], c.colour[0]);
        EXPECT_EQ(pipe.colour[1], c.colour[1]);
        EXPECT_EQ(pipe.colour[2], c.colour[2]);
    }
}

TEST(ModelParserTest, PantographFourthValue)
{
    struct Case
    {
        std::string text;
        float fourth;
    };
    // A written fourth value is kept unscaled, and 0.5 is read as one number even in integer mode.
    // Without it the value is worked out from the length and the wheelbase: the last case gives
    // 0.2, which is 10 units over the wheelbase of 50.
    const std::vector<Case> cases = {
        {"pantograph 10 20 30 0.5 Pan\n", 0.5f},
        // No wheelbase: nothing to divide by.
        {"length 100\npantograph 10 20 30 Pan\n", 0.0f},
        {"length 100\nwheelbase 50\npantograph 10 60 30 Pan\n", 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        ASSERT_EQ(Parts(*parsed.entry).size(), 1u);
        const cModelPart& pan = *Parts(*parsed.entry)[0];
        EXPECT_EQ(pan.kind, cModelPart::Pantograph);
        EXPECT_FLOAT_EQ(pan.vertices[3], c.fourth);
        // A division by a zero wheelbase would show up here as infinity or as no number.
        EXPECT_TRUE(std::isfinite(pan.vertices[3]));
        EXPECT_EQ(pan.name, "Pan");
    }
}

TEST(ModelParserTest, ModelsEndAtEndMarkOrTheEndOfTheText)
{
    // One reader goes through all three models, as the credit it holds is part of what is tested.
    cModelReader reader;
    const std::string text = "credit Anna\nname A\nlength 10\n[end]\nname B\ncredit Bo\n[END]\nname C\n";
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    cLibraryEntry a;
    reader.ParseModel(a, cursor, end, true);
    // ParseModel stops on the end mark and not behind it, in any case of its letters. The caller
    // has to step over the five characters, or the next parse would start on the mark again.
    EXPECT_EQ(std::string(cursor, 5), "[end]");
    cursor += 5;
    cLibraryEntry b;
    reader.ParseModel(b, cursor, end, true);
    EXPECT_EQ(std::string(cursor, 5), "[END]");
    cursor += 5;
    cLibraryEntry c;
    reader.ParseModel(c, cursor, end, true);
    // The last model has no end mark and runs to the end of the text.
    EXPECT_EQ(cursor, end);
    EXPECT_EQ(a.GetCredit(), "Anna");
    EXPECT_EQ(b.GetName(), "B");
    EXPECT_EQ(b.GetCredit(), "Bo");
    // The last model takes the credit the reader holds.
    EXPECT_EQ(c.GetCredit(), "Bo");
    EXPECT_FLOAT_EQ(a.GetLength(), 10 * 0.03048f);

    // The third text needs its length stated, because it starts with a zero byte that would end a
    // plain literal. Parsing must stop at that byte, so the name behind it is not read.
    for (const std::string& blank : {std::string(), std::string(" \r\n\t \xA0"), std::string("\0name X", 7)})
    {
        const Parsed empty = Parse(blank);
        EXPECT_TRUE(empty.entry->IsLoaded());
        EXPECT_EQ(empty.entry->GetName(), "");
    }
}

TEST(ModelParserTest, SkinsAndColoursAndSections)
{
    // The physics section has a name and a power of its own, which must not replace those of the
    // model. The fill comes after the section and finds the colour Brown as ".brown".
    const Parsed parsed = Parse("name Van\n"
                                "skin \"vanskin\"\n"
                                "colour Brown 128,64,0\n"
                                "<physics>\nname Inside\npower 99 kW\n</physics>\n"
                                "fill" +
                                std::string(" 0 0 0 10 0 0 10 10 0 0 10 0 .brown\n"));
    EXPECT_EQ(parsed.entry->GetName(), "Van");
    EXPECT_EQ(parsed.entry->GetPowerKW(), 0);
    // A skin line stores the texture number negated, and so it is negated again for the registry.
    // The defaultskin line below stores it as a positive number.
    EXPECT_EQ(TheTextureRegistry().GetName(static_cast<std::uint16_t>(-parsed.entry->skinTexture)),
              "vanskin");
    ASSERT_EQ(Parts(*parsed.entry).size(), 1u);
    EXPECT_EQ(Parts(*parsed.entry)[0]->colour, (std::array<std::uint8_t, 4>{128, 64, 0, 0}));

    // Without a quoted name the texture is called after the model.
    const Parsed byName = Parse("name Van2\ndefaultskin\n");
    EXPECT_EQ(TheTextureRegistry().GetName(static_cast<std::uint16_t>(byName.entry->skinTexture)), "Van2");
}

// Stands in for the library: it knows the wheelbase of one model and notes every name it is asked
// for.
class RecordingServices : public cModelReaderServices
{
public:
    std::optional<float> FindBogieWheelbase(const std::string& name) override
    {
        asked.push_back(name);
        // An empty answer means that the model is unknown, which is not the same as a wheelbase of
        // zero.
        return name == "Known" ? std::optional<float>(2.5f) : std::nullopt;
    }
    std::vector<std::string> asked;
};

TEST(ModelParserTest, BogiesTakeTheirWheelbaseFromTheLibrary)
{
    RecordingServices services;
    // The text is read without geometry, so bogies are found in the header-only mode as well.
    const Parsed parsed =
        Parse("bogie 1 2 3 <90 Known\nbogie 1 2 3 Unknown\n", false, ModelDialect::Vireon, &services);
    EXPECT_EQ(services.asked, (std::vector<std::string>{"Known", "Unknown"}));
    // The second bogie has no answer, and its failed lookup must leave the value of the first in
    // place.
    EXPECT_FLOAT_EQ(parsed.entry->bogieWheelbase, 2.5f);
    ASSERT_EQ(Parts(*parsed.entry).size(), 2u);
    EXPECT_EQ(Parts(*parsed.entry)[1]->kind, cModelPart::Bogie);
    // Index 1 is the first bogie of the text. Its "<90" is kept out of the name, which was asked
    // for as "Known", but is not stored as an angle.
    EXPECT_FLOAT_EQ(Parts(*parsed.entry)[1]->angle, 0.0f);

    // Without a signal-definition reader a lamp section runs to its model's
    // end and is kept as it stands.
    const Parsed lamp = Parse("lamp\nfill 0 0 0 1 0 0 1 1 0 0 1 0\n[end]");
    EXPECT_TRUE(Parts(*lamp.entry).empty());
    // The end mark is left for the caller even when a lamp section took everything before it.
    EXPECT_EQ(lamp.rest, "[end]");
    ASSERT_TRUE(lamp.entry->HasSignalLamp());
    EXPECT_EQ(lamp.entry->GetLamp()->text, "fill 0 0 0 1 0 0 1 1 0 0 1 0\n");
}

TEST(ModelParserTest, TheEditorsReaderDiffers)
{
    // Every line here is either read by just one of the dialects or stored differently by them,
    // apart from the name. The buffer and the list at the end make parts for the editor alone.
    const std::string text = "name M\n"
                             "tilt 1 2 3 Tilter\n"
                             "driver 1 2 3 Man\n"
                             "headlight 1 2 3 4 5 6 7 8 9 10 11 12 Lamp\n"
                             "unit A+B\n"
                             "hotspot aws 1 2 3 4 5 6 7 8 9 1\n"
                             "controlx 1 2 3 brake 10 20 <5 Lever\n"
                             "doorh 1 2 3 4 left Door\n"
                             "<VertexBuffer> coloured\n1 2 3 0 0 2 255 0 0 128\n# no\n</VertexBuffer>\n"
                             "<IndexedTriangleList>\n0 1 2\n2 1 0\n</IndexedTriangleList>\n";

    const Parsed vireon = Parse(text);
    // A tilt line sets this value in one dialect and becomes a part of its own in the other, where
    // the value stays zero.
    EXPECT_FLOAT_EQ(vireon.entry->GetParam(9, 0), 1.0f);
    EXPECT_EQ(vireon.entry->GetComposition(), "A+B");
    std::vector<int> vireonKinds;
    for (const cModelPart* part : Parts(*vireon.entry))
        vireonKinds.push_back(part->kind);
    // "doorh" is a door, "headlight" a signal head and "driver" a component.
    EXPECT_EQ(vireonKinds, (std::vector<int>{cModelPart::Door, cModelPart::Hotspot, cModelPart::Head,
                                             cModelPart::Component}));
    // The program's reader stores the code for "aws"; the editor's reader leaves it at zero.
    EXPECT_FLOAT_EQ(Parts(*vireon.entry)[1]->vertices[9], 7.0f);

    const Parsed editor = Parse(text, true, ModelDialect::Modelsmithy);
    EXPECT_FLOAT_EQ(editor.entry->GetParam(9, 0), 0.0f);
    EXPECT_EQ(editor.entry->GetComposition(), "");
    std::vector<int> editorKinds;
    for (const cModelPart* part : Parts(*editor.entry))
        editorKinds.push_back(part->kind);
    // The order is again the reverse of the text. The control is missing here because it goes to a
    // list of its own.
    EXPECT_EQ(editorKinds,
              (std::vector<int>{cModelPart::TriangleList, cModelPart::VertexBuffer, cModelPart::DoorSet,
                                cModelPart::Hotspot, cModelPart::Component, cModelPart::Tilt}));
    const std::vector<const cModelPart*> parts = Parts(*editor.entry);
    // The lines of the list are joined into one row of indices, three for each triangle, with
    // their winding unchanged.
    EXPECT_EQ(parts[0]->triangleIndices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 0}));
    // The "# no" line inside the buffer is not a vertex.
    ASSERT_EQ(parts[1]->bufferVertices.size(), 1u);
    EXPECT_FLOAT_EQ(parts[1]->bufferVertices[0].normal[2], 1.0f);
    // Red, green, blue and alpha are written in that order but packed with alpha on top: 128
    // becomes the leading 80.
    EXPECT_EQ(parts[1]->bufferVertices[0].colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(parts[2]->vertices[3], 4 * 0.03048f);
    EXPECT_EQ(parts[2]->name, "Door");
    EXPECT_FLOAT_EQ(parts[3]->vertices[9], 0.0f);
    // The line has more numbers than the component takes, so the name is tested by its end alone.
    EXPECT_TRUE(parts[4]->name.ends_with("Lamp"));
    EXPECT_EQ(parts[5]->name, "Tilter");

    ASSERT_EQ(editor.entry->GetControlParts().Count(), 1u);
    const cModelPart& control = *editor.entry->GetControlParts().First();
    EXPECT_EQ(control.kind, cModelPart::ControlX);
    // The control reuses fields of other parts: the code for "brake" is in the vertex count, and
    // the range of 10 to 20 in the two link sections.
    EXPECT_EQ(control.stripVertexCount, 1);
    EXPECT_EQ(control.linkSectionFrom, 10);
    EXPECT_EQ(control.linkSectionTo, 20);
    EXPECT_FLOAT_EQ(control.angle, 5.0f);
    EXPECT_EQ(control.name, "Lever");
}

// A plate's label tag <number ...> names what the plate shows, the
// vehicle's number; the word in it is no "number" line, whether the model is
// read whole or only its header is, when its fills are passed over byte by
// byte. The model reads its number as it does without the tags.
TEST(ModelParserTest, WordsInsideAFillsLabelTagAreNoKeywords)
{
    // Opened as binary so that line ends and bytes above ASCII reach the parser as they are
    // stored.
    std::ifstream file(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                           "stock_header-number-word-inside-a-plate-tag-taken-as-the-vehicle-number.stk",
                       std::ios::binary);
    const std::string plated{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file that could not be opened gives an empty text, with which the comparisons below would
    // prove nothing.
    ASSERT_NE(plated.find("= <number x"), std::string::npos);
    // Works on a copy and cuts each tag from the blank before "<" to its ">". The search starts
    // again from the front, since an erase moves the text behind it. Every tag must be closed.
    const auto withoutTags = [](std::string text)
    {
        for (std::size_t at = text.find(" <"); at != std::string::npos; at = text.find(" <"))
            text.erase(at, text.find('>', at) + 1 - at);
        return text;
    };
    // The tags stand before the real number line here. As the first number line wins, a word taken
    // from a tag would push out "ABC %d".
    const std::string numberLast =
        "name Plates First\nfill 0 0 0 1 0 0 1 0 1 0 0 1 0 0 0 = <number x 9 0.5>\n"
        "fill 0 0 0 1 0 0 1 0 1 0 0 1 0 0 0 <custom unitnumber 5>\n"
        "number 12-20 ABC %d\n[end]\n";
    for (const std::string& text : {plated, numberLast})
    {
        for (const bool geometry : {false, true})
        {
            SCOPED_TRACE(text.substr(0, text.find('\n')) + (geometry ? ", whole" : ", header"));
            const Parsed withTags = Parse(text, geometry);
            const Parsed plain = Parse(withoutTags(text), geometry);
            // Both texts go through the same mode, so any difference comes from the tags.
            EXPECT_EQ(withTags.entry->numberText, plain.entry->numberText);
            EXPECT_EQ(withTags.entry->numberRange, plain.entry->numberRange);
            EXPECT_EQ(withTags.entry->GetParam(10, 0.0f), 0.0f) << "no unit number either";
        }
    }
    // Fixed values are needed too, since two readings that both miss the number would agree. A
    // single number leaves the end of the range at 0.
    EXPECT_EQ(Parse(plated, false).entry->numberRange, (std::array<int, 2>{4711, 0}));
    const Parsed last = Parse(numberLast, false);
    EXPECT_EQ(last.entry->numberText, "ABC %d");
    EXPECT_EQ(last.entry->numberRange, (std::array<int, 2>{12, 20}));
}

TEST(ModelParserTest, TheEntrysOwnParseUsesTheProgramsReader)
{
    const std::string text = "float\nname X\n[end]";
    const char* cursor = text.data();
    cLibraryEntry entry;
    // This reader is shared by the whole program, so the test looks at the state that one parse
    // leaves for the next.
    entry.ParseModel(cursor, text.data() + text.size(), false);
    EXPECT_EQ(entry.GetName(), "X");
    // The mode outlasts the call that set it.
    EXPECT_TRUE(TheModelReader().IsFloatMode());
    const std::string next = "name Y\n";
    cursor = next.data();
    // Starting the next model is what clears the mode, as the text itself names no unit.
    entry.ParseModel(cursor, next.data() + next.size(), false);
    // Float mode ends with its model.
    EXPECT_FALSE(TheModelReader().IsFloatMode());
}

} // namespace
