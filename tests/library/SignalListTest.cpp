/*
 * Checks how signal files become signal types with lamps, arms and scripts. The SignalLampTest
 * cases feed section text straight to CompileSignalDefinition and look at the script, states and
 * polygons it gives. The SignalListTest cases write files into the fixture's folder, load
 * SignalTypeList and then query the types by name or path, so files have to be written before the
 * load. The list and the model dialect are shared state, not owned by a single test.
 */
#include "library/SignalList.h"

#include "library/LibraryEntry.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Reads a lamp section (the text after "lamp") the way a signal file hands it
// over, and answers the lamp script it gave.
std::string CompileLamp(const std::string& section, cSignalLamp& lamp)
{
    std::string script;
    const char* cursor = section.data();
    lamp.CompileSignalDefinition(cursor, section.data() + section.size(), 0.03048f, &script);
    return script;
}

TEST(SignalLampTest, ScriptBlocksBecomeSignalCalls)
{
    struct Case
    {
        std::string section;
        std::string script;
    };
    // Text between the outer braces is copied with its "#" words replaced. Calls get the ID read
    // so far as first argument: under ID 3, "#Angle(45)" gives "Signal.SetArm(3,45)". "#C2", "#C"
    // and "#Colour" share a start, so the longer word has to win. Inner braces are kept, and
    // "[end]" closes the section before the block behind it is read.
    const std::vector<Case> cases = {
        {" ID 3\n{#Colour(255,0,0); if (#S) #Angle(45);}",
         "Signal.SetLamp(3,255,0,0); if (Signal.IsOn()) Signal.SetArm(3,45);"},
        {" ID 1 {if (#C2 && #J2 || #C && #J) #Arm(10);}",
         "if (Signal.IsCau2() && Signal.IsJct2() || Signal.IsCau() && Signal.IsJct()) Signal.SetArm(1,10);"},
        // No ID yet: the blocks address 0.
        {" {#Colour(0,0,0);}", "Signal.SetLamp(0,0,0,0);"},
        {" {if (#H || #L) {#Colour(1,2,3);}}",
         "if (Signal.IsShunt() || Signal.IsClr()) {Signal.SetLamp(0,1,2,3);}"},
        // The byte after the opening brace is taken unseen.
        {" {}x} ID 2", "}x"},
        // Two definitions: each block takes the ID of its own.
        {" ID 4 {#Colour(1,1,1);}\nlamp ID 5 {#Colour(2,2,2);}",
         "Signal.SetLamp(4,1,1,1);Signal.SetLamp(5,2,2,2);"},
        // Text ending inside a block keeps what was read.
        {" {#S", "Signal.IsOn()"},
        {" [end] {#S}", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        cSignalLamp lamp(cSignalLamp::Lamp);
        EXPECT_EQ(CompileLamp(c.section, lamp), c.script);
    }
}

TEST(SignalLampTest, StateLinesGiveMasksColoursAndFlashOrderedByMask)
{
    struct Case
    {
        std::string line;
        std::uint16_t mask;
        std::int16_t value;
        std::uint8_t green;
        std::uint8_t blue;
        std::uint8_t flash;
        bool hasP;
    };
    // Letters before the dot set bits in the high byte, letters after it the same bits eight
    // places lower: "C" is 0x1000, ".C" is 0x0010. P counts for HasPStates before the dot but not
    // after it, as "S.P" shows. In "state 1 2 3" the 1 is used up as the letter group, leaving 2
    // as value and 3 as green.
    const std::vector<Case> cases = {
        {"state SJ 255 200 0 flash", 0xC000, 255, 200, 0, 1, false},
        {"state .C 255 255 0", 0x0010, 255, 255, 0, 0, false},
        {"state S.P 0 0 0", 0x8001, 0, 0, 0, 0, false},
        {"state P 0 255 0 !flash", 0x0100, 0, 255, 0, 2, true},
        {"state J2C2H.N -45 0 0", 0x2C02, -45, 0, 0, 0, false},
        // Letters stop at the first blank: an empty group needs its ".".
        {"state . 1 2 3", 0x0000, 1, 2, 3, 0, false},
        {"state 1 2 3", 0x0000, 2, 3, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        cSignalLamp lamp(cSignalLamp::Lamp);
        CompileLamp(" " + c.line + "\n", lamp);
        ASSERT_EQ(lamp.GetStates().size(), 1u);
        const cSignalLampState& state = lamp.GetStates().front();
        EXPECT_EQ(state.mask, c.mask);
        EXPECT_EQ(state.value, c.value);
        EXPECT_EQ(state.green, c.green);
        EXPECT_EQ(state.blue, c.blue);
        EXPECT_EQ(state.flash, c.flash);
        EXPECT_EQ(lamp.HasPStates(), c.hasP);
    }

    cSignalLamp lamp(cSignalLamp::Lamp);
    CompileLamp(" state C 1 0 0\nstate . 2 0 0\nstate S 3 0 0\nstate C 4 0 0\n", lamp);
    std::vector<std::pair<int, int>> order;
    for (const cSignalLampState& state : lamp.GetStates())
        order.emplace_back(state.mask, state.value);
    // Highest mask first, with equal masks in file order (1 before 4). LitLamps in
    // StarterLibraryTest.cpp relies on this: it stops at the first mask not above the aspect, so a
    // mask of 0 placed earlier would hide the states behind it.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0x8000, 3}, {0x1000, 1}, {0x1000, 4}, {0, 2}}));
}

TEST(SignalLampTest, LampPolygonsFaceOutwardAndNeverLoseTheirNormal)
{
    struct Case
    {
        std::string fill;
        std::array<float, 3> normal;
        int flipped;
        std::array<float, 3> corner1;
    };
    // In the first square P1 - P0 is (0, 0, 10) and P2 - P0 is (0, 10, 10), so their cross product
    // points to -x while the centre is (10, 5, 5). Turning it puts the old corner 3, (10, 10, 0),
    // at corner 1. Twelve zeros give a zero cross product, which cannot be scaled to length 1,
    // hence the fixed upward normal.
    const std::vector<Case> cases = {
        // Centre at +x, drawn facing -x: turned round.
        {"fill 10 0 0 10 0 10 10 10 10 10 10 0", {1.0f, 0.0f, 0.0f}, 1, {10.0f, 10.0f, 0.0f}},
        {"fill 10 0 0 10 10 0 10 10 10 10 0 10", {1.0f, 0.0f, 0.0f}, 0, {10.0f, 10.0f, 0.0f}},
        // Corners that give no direction face up.
        {"fill 0 0 0 0 0 0 0 0 0 0 0 0", {0.0f, 0.0f, 1.0f}, 0, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fill);
        cSignalLamp lamp(cSignalLamp::Lamp);
        std::string script;
        const std::string section = " " + c.fill + "\n";
        const char* cursor = section.data();
        lamp.CompileSignalDefinition(cursor, section.data() + section.size(), 1.0f, &script);
        ASSERT_EQ(lamp.GetFills().Count(), 1u);
        const cModelPart& part = *lamp.GetFills().First();
        for (std::size_t axis = 0; axis < 3; ++axis)
        {
            EXPECT_FLOAT_EQ(part.normal[axis], c.normal[axis]);
            EXPECT_FLOAT_EQ(part.Corner(1)[axis], c.corner1[axis]);
        }
        EXPECT_EQ(part.flipped, c.flipped);
    }
}

class SignalListTest : public LibraryFixture
{
protected:
    // Picks the type by its stored path, since its name may be empty or changed by a later "name"
    // line. The reference is to an entry of SignalTypeList, so fetch it again after another load.
    cSignalType& LoadType(const std::string& file, const std::string& text)
    {
        folder_.Write("signals/" + file, text);
        SignalTypeList.Load();
        cSignalType* type = nullptr;
        for (cSignalType* entry = SignalTypeList.GetFirst(); entry != nullptr; entry = entry->GetListNext())
        {
            if (entry->GetFilePath() == Stored("signals/" + file))
                type = entry;
        }
        EXPECT_NE(type, nullptr);
        return *type;
    }
};

TEST_F(SignalListTest, SignalFileGivesTypeKindsScriptAndLampProgram)
{
    folder_.Write("signals/own.txt", "x = 1;\r\n");
    // Kinds are joined as short codes in file order: junction2, stop and four give "J2STFR", while
    // "cab" sets a flag and adds no code. Script text loses its indent, blank lines and carriage
    // returns. "[end]" leaves the lamp section, so the "name" and "set" after it belong to the
    // type again, and the last name wins.
    const cSignalType& type = LoadType("Home.sig", "name Home signal \n"
                                                   "credit  Starter\n"
                                                   "set junction2\nset stop\nset cab\nclear approachshunt\n"
                                                   "clear distant\n"
                                                   "<script>\n  a = 1;\n\n</script>\n"
                                                   "includescript \"own.txt\"\n"
                                                   "lamp\nID 3\n{#Colour(255,0,0); if (#S) #Angle(45);}\n"
                                                   "[end]\n"
                                                   "name Renamed\nset four\n");
    EXPECT_EQ(type.GetName(), "Renamed");
    EXPECT_EQ(type.GetCredit(), "Starter");
    EXPECT_EQ(type.GetSetKinds(), "J2STFR");
    EXPECT_EQ(type.GetClearKinds(), "ASDS");
    EXPECT_TRUE(type.HasCabType());
    EXPECT_EQ(type.GetScriptText(), "a = 1;\nx = 1;\n");
    EXPECT_EQ(type.GetLampProgramText(), "OnSetLamps()\n{\n"
                                         "Signal.SetLamp(3,255,0,0); if (Signal.IsOn()) Signal.SetArm(3,45);"
                                         "\n}");
    ASSERT_NE(type.GetLamps(), nullptr);
    EXPECT_EQ(type.GetLamps()->GetFolder(), Stored("signals"));
    EXPECT_EQ(SignalTypeList.FindByName("RENAMED"), &type);
    EXPECT_NE(SignalTypeList.FindByName("\\signals"), nullptr);
}

TEST_F(SignalListTest, TheModelEditorKnowsMillimetricAndNoApproachKinds)
{
    const std::string text = "name Post\nset approach\nset stop\nclear approachshunt\nmillimetric\n"
                             "fill 0 0 0 0 0 1000 100 0 1000 100 0 0\n";
    struct Case
    {
        ModelDialect dialect;
        const char* setKinds;
        const char* clearKinds;
    } const cases[] = {{ModelDialect::Vireon, "APST", "AS"}, {ModelDialect::Modelsmithy, "ST", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.dialect));
        SetLibraryModelDialect(c.dialect);
        const cSignalType& type = LoadType("Post.sig", text);
        // Put back at once, so that later loads are not read in this dialect. The checks below run
        // after this, so their results must stem from the dialect in force during the load.
        SetLibraryModelDialect(ModelDialect::Vireon);
        EXPECT_EQ(type.GetSetKinds(), c.setKinds);
        EXPECT_EQ(type.GetClearKinds(), c.clearKinds);
        if (c.dialect == ModelDialect::Modelsmithy)
        {
            const cModelPart* panel = type.GetParts().First();
            ASSERT_NE(panel, nullptr);
            // The largest z of the four corners does not depend on their order: 1000 * 0.001 = 1.
            float top = 0.0f;
            for (int corner = 0; corner < 4; ++corner)
                top = std::max(top, panel->Corner(corner)[2]);
            EXPECT_FLOAT_EQ(top, 1.0f) << "a metre in millimetres";
        }
    }
}

TEST_F(SignalListTest, ArmSectionsChainDefinitionsWithPivotAndAxis)
{
    // Under "metric" the pivot is scaled by 0.01, so 10 gives 0.1. The axis letter becomes an
    // index, z giving 2 and Y giving 1. The definitions are chained through GetNext in file order.
    const cSignalType& type = LoadType("Arm.sig", "name Arm\nmetric\n"
                                                  "arm 10 20 30 z\nID 1\nstate S -45 0 0\nstate . 0 0 0\n"
                                                  "alarm 0 0 0 Y\nlamp ID 7\n");
    const cSignalLamp* arm = type.GetLamps();
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetKind(), cSignalLamp::Arm);
    EXPECT_FLOAT_EQ(arm->GetPivot()[0], 0.1f);
    EXPECT_FLOAT_EQ(arm->GetPivot()[1], 0.2f);
    EXPECT_FLOAT_EQ(arm->GetPivot()[2], 0.3f);
    EXPECT_EQ(arm->GetAxis(), 2);
    EXPECT_EQ(arm->GetArmDirection(), -1);
    // "alarm" holds "arm": a second arm about y, then a lamp.
    const cSignalLamp* second = arm->GetNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetKind(), cSignalLamp::Arm);
    EXPECT_EQ(second->GetAxis(), 1);
    EXPECT_EQ(second->GetFolder(), Stored("signals"));
    ASSERT_NE(second->GetNext(), nullptr);
    EXPECT_EQ(second->GetNext()->GetId(), 7);
    // This type places no component and gets -1; the next test expects 1 for a type with a placed
    // head and 0 for types that place each other.
    EXPECT_EQ(type.ResolveComponents(), -1);
    // Without a braced block there is no lamp script, and no empty OnSetLamps body is made for it.
    EXPECT_EQ(type.GetLampProgramText(), "");
}

TEST_F(SignalListTest, ComponentsMergeLampScriptsUnlessPlacedWithBang)
{
    // The block in Head gives "Signal.IsOn()". Post takes it over with the head, while the "!"
    // before the name in Bang keeps the script out though the component is still resolved.
    folder_.Write("signals/a.sig", "name Head\narm 0 0 0 z\nstate S 30 0 0\n{#S}\n");
    folder_.Write("signals/b.sig", "name Post\ninclude 0 0 10 Head\n");
    folder_.Write("signals/c.sig", "name Bang\ninclude 0 0 10 !Head\n");
    // Two types that place each other.
    folder_.Write("signals/d.sig", "name Loop1\ninclude 0 0 0 Loop2\n");
    folder_.Write("signals/e.sig", "name Loop2\ninclude 0 0 0 Loop1\n");
    SignalTypeList.Load();
    const cSignalType* post = SignalTypeList.FindByName("Post");
    const cSignalType* bang = SignalTypeList.FindByName("Bang");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(post->GetLampScript(), "Signal.IsOn()");
    EXPECT_EQ(bang->GetLampScript(), "");
    EXPECT_EQ(bang->ResolveComponents(), 1);
    ASSERT_NE(post->GetParts().First(), nullptr);
    // Without a unit line, lengths are scaled by 0.03048, so the placing height 10 becomes 0.3048.
    EXPECT_FLOAT_EQ(post->GetParts().First()->vertices[2], 10.0f * 0.03048f);
    EXPECT_EQ(SignalTypeList.FindByName("Loop1")->ResolveComponents(), 0);
}

TEST_F(SignalListTest, ScriptNamesReachingOutsideTheLibraryAreRefused)
{
    // This file does exist one level above "signals" and "scripts", so "../outside.txt" is refused
    // for its form and not for want of a file. Had it been read, "secret" would show in the script
    // text.
    folder_.Write("outside.txt", "secret\n");
    folder_.Write("scripts/shared.txt", "shared\n");
    folder_.Write("signals/beside.txt", "beside\n");
    const std::vector<std::string> unsafe = {"../outside.txt", "..\\outside.txt", "/etc/passwd", "C:\\x.txt",
                                             "c:x.txt"};
    std::string text = "name Scripts\n";
    for (const std::string& name : unsafe)
        text += "includescript \"" + name + "\"\n";
    // The first name is found in "scripts" despite its letter case, the second beside the signal
    // file. Both follow the refused names, so a refusal must not stop the reading.
    text += "includescript \"SHARED.txt\"\nincludescript \"beside.txt\"\n";
    const cSignalType& type = LoadType("s.sig", text);

    EXPECT_EQ(type.GetScriptText(), "shared\nbeside\n");
    std::vector<std::string> refused;
    for (const std::string& name : unsafe)
        refused.push_back("Can't find  included script " + name);
    // Comparing the whole list shows that a refused name is reported once, in file order, and that
    // the two found names add no message.
    EXPECT_EQ(host_.Messages(), refused);

    std::string list;
    type.ListIncludedScripts(list);
    EXPECT_EQ(list, "\r\n" + Stored("scripts/shared.txt") + "\r\n" + Stored("signals/beside.txt"));
}

TEST_F(SignalListTest, UnreadableFileIsSaidOnceAndLeavesAnEmptyType)
{
    // An empty file is reported as one that can't be found, yet its type stays in the list, where
    // LoadType finds it by path as it has no name.
    const cSignalType& type = LoadType("empty.sig", "");
    EXPECT_EQ(type.GetName(), "");
    EXPECT_EQ(type.GetLamps(), nullptr);
    EXPECT_EQ(type.GetLampProgramText(), "");
    EXPECT_EQ(host_.Messages().back(), "Can't find file " + Stored("signals/empty.sig") + ".");
}

} // namespace

TEST_F(SignalListTest, ComponentTypesAndTexturesAreListedOnceEachForAPackage)
{
    // The gantry places the head twice, once reversed; the head places the
    // gantry back, which must end.
    folder_.Write("signals/gantry.sig", "name Gantry\ninclude 0 0 0 Head\ninclude 0 5 0 !Head\n");
    folder_.Write("signals/head.sig", "name Head\nskin \"Lens\"\ninclude 0 0 0 Gantry\n");
    folder_.Write("signals/lens.bmp", "L");
    SignalTypeList.Load();
    const cSignalType* gantry = SignalTypeList.FindByName("Gantry");
    ASSERT_NE(gantry, nullptr);

    std::string types;
    std::string textures;
    gantry->ListComponentTypes(types, textures);
    // Head appears once although placed twice, and Gantry is listed because Head places it back. A
    // type path follows its line break, whereas a texture path comes before it.
    EXPECT_EQ(types, "\r\n" + Stored("signals/head.sig") + "\r\n" + Stored("signals/gantry.sig"));
    EXPECT_EQ(textures, (folder_.Path() / "signals/lens.bmp").string() + "\n");

    // The string handed in already holds Head's texture, so the call must leave it unchanged
    // instead of adding the path again.
    std::string again = textures;
    SignalTypeList.FindByName("Head")->ListTextureFiles(again);
    EXPECT_EQ(again, textures);
}
