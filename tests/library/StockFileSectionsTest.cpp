/*
 * Feeds short pieces of stock file text to the model parser and checks what ends up in the library
 * entry. Read turns a text into a loaded entry with no file behind it, and the tests then ask that
 * entry for numbered parameters, cab controls, model parts, headlamp, names and script. Units
 * matter throughout: plain lengths are tenths of a foot and come out in metres, while a leading
 * metric changes the scale. The last test goes through a real file and the stock index instead, to
 * show that control data comes back after an unload.
 */
#include "library/LibraryEntry.h"
#include "library/ModelParser.h"

#include "library/LibraryIndex.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The caller owns the entry. Marking it loaded comes after the parse and before any getter runs,
// so the getters answer from the parsed text.
std::unique_ptr<cLibraryEntry> Read(const std::string& text)
{
    auto entry = std::make_unique<cLibraryEntry>();
    cModelReader reader;
    const char* cursor = text.data();
    reader.ParseModel(*entry, cursor, text.data() + text.size(), true);
    // Read from text: there is no file to load it from.
    entry->SetLoaded(true);
    return entry;
}

// One lookup in one text. The key is an int so that a table can mix letters such as 'e' with plain
// numbers such as 182; both are narrowed to a byte at the lookup.
struct KeyCase
{
    std::string text;
    int key;
    float value;
};

TEST(StockFileSectionsTest, PhysicsKeys)
{
    // A tenth of a foot in metres, 0.3048 / 10. DriverDia 60 therefore reads as 60 * 0.03048 =
    // 1.8288.
    constexpr float tenthFoot = 0.03048f;
    // Units depend on the keyword as well as on metric. CylDia 46 after metric is centimetres and
    // gives 0.46, and a plain pressure of 225 is multiplied by 6894.75728 from pounds per square
    // inch to pascals, but stays 225 after metric. A # in front of a keyword does not hide it.
    // Gear ratios sit at consecutive keys from 180, so the third of three is at 182. For 'l', 67
    // mph is about 29.95 m/s, and 0.5 / (0.2 * 29.95 * 29.95) is about 0.00279.
    const std::vector<KeyCase> cases = {
        {"<physics>\nDriverDia 60\n</physics>", 'e', 60 * tenthFoot},
        {"<physics>\n# DriverDia 60\n</physics>", 'e', 60 * tenthFoot},
        {"<physics>\nDiameter 5\n</physics>", 'e', 5 * tenthFoot},
        {"metric <physics>\nCylDia 46\n</physics>", 'g', 0.46f},
        {"<physics>\nNumCylinder 3\n</physics>", 'C', 3},
        {"<physics>\nMinCoff 15\n</physics>", 'j', 15},
        {"<physics>\nTractiveWeight 40\n</physics>", 121, 40000},
        {"<physics>\npressure 225\n</physics>", 102, static_cast<float>(225 * 6894.75728)},
        {"metric <physics>\npressure 225\n</physics>", 102, 225},
        {"<physics>\ngratearea 10\n</physics>", 119, static_cast<float>(10 * 0.092903)},
        {"<physics>\nunfitted\n</physics>", 122, 0},
        {"<physics>\nDieselMechanical\n</physics>", 'A', 2},
        {"<physics>\npancontrol trailstart\n</physics>", 74, 4},
        {"<physics>\npancontrol trailing\n</physics>", 74, 3},
        {"<physics>\nchimney 1 2 3\n</physics>", 111, 2 * tenthFoot},
        {"<physics>\nchimney 1 2 3\n</physics>", 1, 1},
        {"<physics>\nsafetyvalve 4 5 6\n</physics>", 115, 6 * tenthFoot},
        {"<physics>\nNumGears 3 gearratios 1.5 2.5 3.5\n</physics>", 182, 3.5f},
        // As many gears as there are keys for.
        {"<physics>\nNumGears 3000000000 gearratios 1.5 2.5 3.5\n</physics>", 182, 3.5f},
        {"<steam>\n</steam>", 2, 1},
        {"<steam>\nDriverDia 100 Cylinder 2\n</steam>", 'm', 100 * tenthFoot * 3.141f / 4},
        {"max 67 mph\n<steam>\nMinCoff 15\n</steam>", 'l',
         0.5f / (0.2f * (67 * 0.44704f) * (67 * 0.44704f))},
        {"<loading>\nLoadHeight 10\n</Loading>", 176, 10 * tenthFoot},
        {"<signalbox>\nFrameAngle 30 View1L 10\n</signalbox>", 139, 30},
        {"<signalbox>\nFrameAngle 30 View1L 10\n</signalbox>", 147, 10 * tenthFoot},
        {"<quickbuilding>\nroof flat\nrepeath 3\nwidth 100\n</quickbuilding>", 'D', 1},
        {"<quickbuilding>\nroof flat\nrepeath 3\nwidth 100\n</quickbuilding>", 'E', 3},
        {"<quickbuilding>\nroofheight 20\n</quickbuilding>", 126, 20 * tenthFoot},
        {"<quickbuilding>\ntextureindex 4 5\n</quickbuilding>", 'I', 5},
        {"<control>\nmastercontroller\n</control>", 12, 1},
        {"<control>\ncombinedcontrol 0 100 Regulator\n</control>", 3, 1},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The tolerance is relative to the expected value, so it shrinks to nothing for the 0
        // expected from unfitted. That case passes only if a real 0 was stored, because a key that
        // was not set returns the fallback of -1.
        EXPECT_NEAR(Read(c.text)->GetParam(static_cast<std::uint8_t>(c.key), -1.0f), c.value,
                    std::abs(c.value) * 1e-5f);
    }

    // Left out: inside a "//" comment, gear ratios before the gear count,
    // the steam key 'l' without a maximum speed (it would be infinite), and
    // the exhaust beat 'm' of a cylinder count no engine has.
    const std::vector<KeyCase> absent = {
        {"<physics>\n// DriverDia 60\n</physics>", 'e', 0},
        {"<physics>\ngearratios 1.5 2.5 3.5 NumGears 3\n</physics>", 180, 0},
        {"<steam>\nMinCoff 15\n</steam>", 'l', 0},
        {ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                       "stock_sections-cylinder-count-past-int-range-converted-with-undefined-behaviour.stk"),
         'm', 0},
        {"<steam>\nDriverDia 60 Cylinder -2147483648\n</steam>", 'm', 0},
        {"<steam>\nDriverDia 60 Cylinder -2\n</steam>", 'm', 0},
    };
    for (const KeyCase& c : absent)
    {
        SCOPED_TRACE(c.text);
        // Only the fallback counts here, so the value column of this table is not used. An exact
        // comparison is right because -1 comes back unchanged when the key holds nothing.
        EXPECT_EQ(Read(c.text)->GetParam(static_cast<std::uint8_t>(c.key), -1.0f), -1.0f);
    }
}

TEST(StockFileSectionsTest, CabControls)
{
    // The order of the two lines is the point: the name is given first and the count after it. The
    // count of 20 is also cut to 16, the number of controls an entry can have.
    const auto entry = Read("<control>\ncontrol 2 100 Blower\nnumcontrols 20\n</control>");
    EXPECT_EQ(entry->GetControlCount(), 16);
    // A later count clears the names of controls 2 and up.
    EXPECT_EQ(entry->GetControlName(2), "");
    EXPECT_EQ(entry->GetControlName(0), "Power");

    // With the count first, the name survives, and its trailing blank is kept. Controls 16 and -1
    // lie just outside the valid range 0 to 15 and must be ignored.
    const auto named = Read("<control>\nnumcontrols 3\ncontrol 2 100 Blower \ncontrol 16 1 Bad\n"
                            "control -1 1 Bad\n</control>");
    EXPECT_EQ(named->GetControlCount(), 3);
    EXPECT_EQ(named->GetControlName(2), "Blower ");
    // Shows that control 16 was dropped and not moved to the last valid slot.
    EXPECT_EQ(named->GetControlName(15), "");

    // Each control line gives its control's notches; 0 or no whole number
    // gives the full 100, a negative count stays as it is written.
    const auto ranged = Read("<control>\nnumcontrols 6\ncontrol 1 5 Brake\ncontrol 3 -4 Cut-off\n"
                             "control 2 0 Blower\ncontrol 4 abc Sander\ncontrol 5 2.5 Lever\n"
                             "control 16 7 Bad\n</control>");
    // Control 0 has no line of its own and so shows the default. Control 5 is written as 2.5,
    // which is not a whole number, so it gets 100 and not 2.
    const std::vector<std::pair<int, int>> ranges = {{0, 100}, {1, 5}, {2, 100}, {3, -4}, {4, 100}, {5, 100}};
    for (const auto& [control, range] : ranges)
        EXPECT_EQ(ranged->GetControlRange(control), range) << control;
    EXPECT_EQ(ranged->GetControlName(3), "Cut-off");
    // An index past the last control gives 0, not the default of 100, although the text had a line
    // for it.
    EXPECT_EQ(ranged->GetControlRange(16), 0);

    // One fixed gauge and two moving controls. The entry is named Cab so that the controly line,
    // which also names Cab, refers to the model it stands in.
    const auto gauge = Read("name Cab\n<control>\ngaugez 0 10 20 speed 0 120 Needle\n"
                            "controlx 1 2 3 brake 0 90 Lever\ncontroly 1 2 3 power 0 90 Cab\n</control>");
    const cModelPart* part = gauge->GetFirstPart();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->kind, 53);
    EXPECT_EQ(part->name, "Needle");
    EXPECT_EQ(part->stripVertexCount, 0);
    // For a gauge the link section fields hold the ends of its scale, here the 0 and 120 written
    // after speed.
    EXPECT_EQ(part->linkSectionFrom, 0);
    EXPECT_EQ(part->linkSectionTo, 120);
    EXPECT_FLOAT_EQ(part->vertices[2], 20 * 0.03048f);
    // Moving controls go to their own list; one that names its own model
    // is dropped.
    const cModelPart* lever = gauge->GetControlParts().First();
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->kind, cModelPart::ControlX);
    EXPECT_EQ(lever->stripVertexCount, 1);
    // The end of the list right after the lever proves that the control naming Cab was not added.
    EXPECT_EQ(lever->next, nullptr);
}

TEST(StockFileSectionsTest, ADoubleSidedIndicatorsBackFaceKeepsItsTexturePairs)
{
    const auto cab =
        Read("name Cab\nlength 20\n<control>\n"
             "indicator slip -1 0 1 1 0 1 1 0 2 -1 0 2 255 255 255 @ 0 0 1 0 1 1 0 1 =\n</control>");
    // The single indicator line yields two parts, and the back face comes first in the list with
    // the front face behind it.
    const cModelPart* back = cab->GetFirstPart();
    ASSERT_NE(back, nullptr);
    const cModelPart* front = back->next;
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->kind, 55);
    EXPECT_EQ(front->stripVertexCount, 6);
    ASSERT_TRUE(front->textureCoordinates && back->textureCoordinates);
    // The back face runs through its corners the other way round, yet its texture pairs stay in
    // the same order as on the front.
    EXPECT_EQ(*back->textureCoordinates, *front->textureCoordinates);
    EXPECT_EQ(back->Corner(1)[0], front->Corner(3)[0]) << "turned round";
    EXPECT_EQ(back->normal[1], -front->normal[1]);
}

TEST(StockFileSectionsTest, FootplateHeadlampNamesAndScript)
{
    // The keywords are written in mixed case on purpose, as in Wmin and wMax. The names section
    // holds an indented line with a tab inside and an empty line after it.
    const auto entry = Read("<footplate>\nlpos 10 Wmin 20 wMax 30 Hnom 40\n</footplate>\n"
                            "<headlamp>\nposition 1 2 3\nintensity 60\nbeamwidth 90\nrange 80\n"
                            "HeadlightAlwaysOn\n</headlamp>\n"
                            "<names>\n  Class\t47\n\n</names>\n"
                            "<script>\nline one\n  line two\n</script>");
    EXPECT_EQ(entry->hasFootplate, 1);
    // Values are numbered in the order lpos, Wmin, wMax, Hnom, so index 3 is the 40.
    EXPECT_FLOAT_EQ(entry->GetFootplateValue(3), 40 * 0.03048f);
    ASSERT_NE(entry->GetHeadlamp(), nullptr);
    EXPECT_FLOAT_EQ(entry->GetHeadlamp()->z, 3 * 0.03048f);
    EXPECT_EQ(entry->GetHeadlamp()->intensity, 60);
    // The width is written in degrees and kept in radians, so 90 becomes half of pi.
    EXPECT_NEAR(entry->GetHeadlamp()->beamWidth, 3.14159265f / 2, 1e-6f);
    EXPECT_EQ(entry->GetHeadlamp()->alwaysOn, 1);
    ASSERT_NE(entry->GetNames(), nullptr);
    // Leading blanks and empty lines go, but the tab between the two columns stays, since it is
    // part of the name line.
    EXPECT_EQ(*entry->GetNames(), (std::vector<std::string>{"Class\t47"}));
    // Indentation is removed here too, and each line gets a newline, even the last one, which is
    // followed directly by the closing tag.
    EXPECT_EQ(entry->GetScript(), "line one\nline two\n");
}

// There is nothing to compare: the test passes when every parse returns.
TEST(StockFileSectionsTest, UnclosedSectionsEndAtTheTextEnd)
{
    for (const std::string tag : {"<names>", "<script>", "<steam>", "<physics>", "<control>", "<loading>",
                                  "<quickbuilding>", "<footplate>", "<signalbox>", "<headlamp>"})
    {
        SCOPED_TRACE(tag);
        // No closing tag follows, and several keywords have fewer numbers than they take, as
        // chimney with two of three. The text stops right after the last digit without a newline,
        // so the reader must watch the end of the text while it looks for more values.
        const std::string text = "name X\n" + tag +
                                 "\nnumcontrols 4 chimney 1 2 position 1 textureindex 2 "
                                 "gaugex 1 2";
        Read(text);
    }
}

// Adds nothing to the fixture. GoogleTest does not allow TEST and TEST_F in one suite, so the test
// that needs a folder and an index gets a suite of its own.
class StockControlsLoadTest : public LibraryFixture
{
};

TEST_F(StockControlsLoadTest, TheCabControlsAreReadFromTheModelFileWhenAsked)
{
    folder_.Write("Stock/railcar.stk", "name Railcar\nlength 2000\n<control>\nnumcontrols 4\n"
                                       "control 1 7 Air brake\n</control>\n");
    StockIndex.Load();
    cLibraryEntry* entry = StockIndex.FindModel("Railcar");
    ASSERT_NE(entry, nullptr);
    // Unloading before every question makes each of the three getters fetch the data by itself;
    // without it the first getter would load the file for the other two. The entry itself stays
    // valid, so the pointer can be used again.
    entry->Unload();
    EXPECT_EQ(entry->GetControlRange(1), 7);
    entry->Unload();
    EXPECT_EQ(entry->GetControlCount(), 4);
    entry->Unload();
    EXPECT_EQ(entry->GetControlName(1), "Air brake");
}

} // namespace
