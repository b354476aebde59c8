/*
 * Runs script statements on signals, nodes and terrain points and checks what they change in the
 * layout. The helpers load a one-variable script around the given body, bind the object to that
 * variable and run it, in that order, because the variable exists only once the script is loaded.
 * Signal tests keep one signal for the whole test, so changes add up from run to run. The lamp and
 * arm tests also follow an override through to the appearance that is drawn.
 */
#include "library/SignalLamp.h"
#include "signalling/SignalLampAppearance.h"
#include "terrain/Terrain.h"
#include "tests/script/ScriptLayoutFixture.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

using Kind = ScriptObjects::Kind;
using Overrides = std::vector<std::pair<int, std::uint32_t>>;

class SignalMethodsTest : public ScriptLayoutFixture
{
protected:
    // Adds the signal on the first call and uses it again later, while the script is loaded afresh
    // each time. The reference returned stays the same object throughout a test.
    cSignal& RunOnSignal(const std::string& body)
    {
        if (!signal_)
            signal_ = AddSignal(Line(1));
        Load("signal sg;", body);
        Bind("sg", Kind::Signal, signal_);
        RunF();
        return *signal_;
    }
    void RunOnNode(cNode* node, const std::string& body)
    {
        Load("node nd;", body);
        Bind("nd", Kind::Node, node);
        RunF();
    }

private:
    cSignal* signal_ = nullptr;
};

TEST_F(SignalMethodsTest, LampAndArmOverrides)
{
    // The cases build on each other, so their order matters. A lamp value packs the flash in the
    // top byte and then red, green and blue: 255, 0, 0 with flash 1 gives 0x01FF0000. An arm keeps
    // its angle as degrees from 0 up, so -90 is held as 270. Unsetting part 9, which was never
    // set, changes nothing.
    const struct
    {
        const char* body;
        Overrides expected;
    } cases[] = {
        {"sg.SetLamp(4, 255, 0, 0, 1);", {{4, 0x01FF0000u}}},
        // One pair per part, holding the last value.
        {"sg.SetLamp(4, 1, 2, 3, 0);", {{4, 0x00010203u}}},
        {"sg.SetArm(7, -90);", {{4, 0x00010203u}, {7, 270u}}},
        {"sg.UnsetLamp(4);\nsg.UnsetArm(9);", {{7, 270u}}},
        // Lamp part 0 is never kept.
        {"sg.SetLamp(0, 9, 9, 9, 9);", {{7, 270u}}},
        {"sg.UnsetArm(7);\nsg.SetLamp(5, 0, 255, 0, 0);", {{5, 0x0000FF00u}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunOnSignal(c.body).GetLampOverrides(), c.expected) << c.body;
}

TEST_F(SignalMethodsTest, OverridesReachTheDrawnLampsAndArms)
{
    cSignal& signal = RunOnSignal("sg.SetLamp(4, 10, 20, 30, 2);\nsg.SetArm(6, -90);");
    cSignalLamp lamp(cSignalLamp::Lamp);
    // Neither state's colour is 10, 20, 30, so seeing those values proves that the override won
    // over the definition.
    const std::string lampText = "ID 4\nstate S 255 0 0\nstate . 0 255 0\n";
    const char* cursor = lampText.data();
    lamp.CompileSignalDefinition(cursor, cursor + lampText.size(), 0.01f, nullptr);
    const LampAppearance shown = SelectLampAppearance(lamp, 0x8000, signal.GetLampOverrides());
    EXPECT_EQ(shown.red, 10);
    EXPECT_EQ(shown.green, 20);
    EXPECT_EQ(shown.blue, 30);
    EXPECT_EQ(shown.flash, 2);

    cSignalLamp arm(cSignalLamp::Arm);
    const std::string armText = " 0 0 0 x\nID 6\nstate S 0 0 0\nstate . 45 0 0\n";
    cursor = armText.data();
    arm.CompileSignalDefinition(cursor, cursor + armText.size(), 0.01f, nullptr);
    // The override is held as 270 degrees but has to come out as -90, a quarter turn in radians,
    // and not as three quarters of a turn the other way.
    EXPECT_NEAR(SelectLampAppearance(arm, 0x8000, signal.GetLampOverrides()).angle, -std::numbers::pi / 2.0, 1e-9);
}

TEST_F(SignalMethodsTest, Setters)
{
    // The text for SetID is joined before the call, giving A12. IsOn stands as a statement with
    // its result unused, and the empty output below shows that this is accepted.
    cSignal& signal = RunOnSignal("sg.SetID(\"A\" + \"12\");\nsg.SetHold(7);\nsg.SetLockThrough(3);\n"
                                  "sg.ResetHoldCount();\nsg.IsOn();");
    EXPECT_EQ(signal.GetName(), "A12");
    // The hold keeps the value the script gave it.
    EXPECT_EQ(signal.GetHoldValue(), 7);
    EXPECT_EQ(signal.GetLockThrough(), 3);
    EXPECT_EQ(signal.GetHoldCount(), 0);
    EXPECT_EQ(Output(), "");
}

TEST_F(SignalMethodsTest, NodeSettersWriteOnlyTheNode)
{
    cNode* node = Line(1);
    // Taken before the node moves. SetX shifts it from 1100 to 1105.5, and the link must still
    // report this old length.
    const float length = LineLink(0)->GetLength();
    RunOnNode(node, "nd.SetX(1105.5);\nnd.SetZ(2);\nnd.SetWireHeight(5.5);\nnd.SetAlpha(0.25);");
    EXPECT_FLOAT_EQ(node->GetX(), 1105.5f);
    EXPECT_FLOAT_EQ(node->GetY(), Base);
    EXPECT_FLOAT_EQ(node->GetZ(), 2.0f);
    EXPECT_FLOAT_EQ(node->GetWireHeight(), 5.5f);
    EXPECT_DOUBLE_EQ(node->GetHeading(), 0.25);
    // The links keep their curves until something rebuilds them.
    EXPECT_FLOAT_EQ(LineLink(0)->GetLength(), length);

    // SetY comes second and replaces only the 1003, so the node ends at 1110, 1004.
    RunOnNode(node, "nd.SetXY(1110, 1003);\nnd.SetY(1004);");
    EXPECT_FLOAT_EQ(node->GetX(), 1110.0f);
    EXPECT_FLOAT_EQ(node->GetY(), 1004.0f);
}

TEST_F(SignalMethodsTest, SwitchRouteTwiceRestoresTheDefaultSlots)
{
    cNode* points = Line(1);
    // A second link on the same side of the node gives SwitchRoute something to choose between.
    // With a single link the default slot would have no other to change to.
    Join(points, AddNode(Base + 200.0f, Base + 10.0f));
    const std::uint8_t before = points->GetDefaultSlot(0, 0);
    RunOnNode(points, "nd.SwitchRoute();");
    EXPECT_NE(points->GetDefaultSlot(0, 0), before);
    RunOnNode(points, "nd.SwitchRoute();");
    EXPECT_EQ(points->GetDefaultSlot(0, 0), before);
}

TEST_F(SignalMethodsTest, DeletingATerrainPointErasesTheUserPointsAroundIt)
{
    if (!Document().GetTerrain())
        Document().NewTerrain();
    cTerrain& terrain = *Document().GetTerrain();
    terrain.AddPoint(2000.0f, 2000.0f, 1.0f, 0, "", 0);
    terrain.AddPoint(2003.0f, 2000.0f, 1.0f, 0, "", 0);
    terrain.AddPoint(2010.0f, 2000.0f, 1.0f, 0, "", 0);
    // Deleting sets a point's flag from 0 to 1 and leaves it in the list, so there are still three
    // entries afterwards and the indexes of the others hold.
    const auto kinds = [&terrain]
    {
        std::vector<int> found;
        for (std::size_t i = 0; i < terrain.GetPointCount(); ++i)
            found.push_back(terrain.GetPointFlag(i));
        return found;
    };
    // Cleared after the points are in place, so that a set flag later can only come from the
    // script.
    Document().SetModifiedFlag(false);
    // The bad indexes come first: 3 is one past the last point, and the others are far too high
    // and negative. Index 1 must be last, as it changes the flags that the earlier rounds expect
    // untouched. It is the point at 2003, so 2000 lies 3 away and goes too, while 2010 lies 7 away
    // and stays.
    for (const int index : {3, 1000000, -1, 1})
    {
        ClearOutput();
        Load("TerrainPoint pt;", "pt.Delete();");
        // Set after each load, because loading makes a new script with its own cells.
        Values()[Script().FindVariable("pt")].integer = index;
        RunF();
        if (index == 1)
        {
            // Every user point within 5 m goes, not only this one.
            EXPECT_EQ(kinds(), (std::vector<int>{1, 1, 0}));
            EXPECT_EQ(Output(), "");
            EXPECT_TRUE(Document().IsModified());
        }
        else
        {
            EXPECT_EQ(kinds(), (std::vector<int>{0, 0, 0})) << index;
            EXPECT_EQ(Output(), "Invalid terrain point.\r\n") << index;
            EXPECT_FALSE(Document().IsModified()) << index;
        }
    }
}

} // namespace
