/*
 * Reads the values of layout objects through script expressions and compares the text that comes
 * back. Each test sets up trains, links, nodes, signals or panels in C++, binds them to script
 * variables, then has Value compile an expression and put the objects' values into it. Objects are
 * held in variables as ids, while a terrain point is held as its index. The script output is
 * checked as well, since a getter that complained would leave a message there.
 */
#include "features/FeatureFactory.h"
#include "script/ExpressionCompiler.h"
#include "script/ScriptObjects.h"
#include "signalling/Panel.h"
#include "terrain/Terrain.h"
#include "tests/script/ScriptLayoutFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Kind = ScriptObjects::Kind;

// The line layout with a library of one stock model, a train of it, a signal
// and a terrain point, each bound to a variable of the script.
class ScriptObjectValuesTest : public ScriptLayoutFixture
{
protected:
    // The members are built before this body runs, so VIREON_HOME already names the temporary
    // folder when the stock index loads. The file has to be written before that load, or AddTrain
    // would have no Loco to use.
    ScriptObjectValuesTest()
    {
        folder_.Write("Stock/loco.stk",
                      "name Loco\nmax 50 mph\nte 200 kn\npower 1000 kw\nweight 80 tonnes\nmetric\nlength 2000\n");
        StockIndex.Load();
        Load("train tr;\ntrain other;\ntrain rear;\nlink lk;\nnode nd;\nsignal sg;\nTerrainPoint pt;\npanel pn;", "");
    }
    // This body runs before the base fixture is destroyed, so the document is still there to be
    // cleared.
    ~ScriptObjectValuesTest() override
    {
        // The trains point at the library's models.
        Document().ClearLayout();
        UnloadLibrary();
    }

    // Compiles the expression to tokens and replaces these with values, without working out the
    // sum. An expression of two getters therefore comes back as text such as 4+0, which lets one
    // check show both values.
    std::string Value(const std::string& expression)
    {
        return Script().SubstituteValues(CompileExpression(expression, Script()), -1);
    }
    // IdOf gives the same id for the same object each time, so the text made here matches what a
    // getter returns for that object.
    static std::string Id(Kind kind, void* object)
    {
        return std::to_string(TheScriptObjects().IdOf(kind, object));
    }

    // Must stay ahead of home_, because members are initialised in order and home_ takes its path
    // from this folder.
    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
};

TEST_F(ScriptObjectValuesTest, GettersReadTheObjectsValuesNotTheirHandles)
{
    // Two vehicles, so that values of the whole train can be told from values of one vehicle.
    // GetLength counts from the vehicle asked, giving 2 for the head and 1 for the rear, while
    // GetMetres gives the full 40 even from the rear.
    CTrain* train = AddTrain({"Loco", "Loco"});
    train->SetControl(2, 42);
    train->MarkFollowedFlag(true);
    train->AddTarget(7.5f, Base + 50.0f, Base, "");
    train->SetParam(4, 2.5f);
    train->SetDestination("Leeds");
    train->SetShuntMode(true, true);
    train->SetShuntDestination("Yard");
    train->SetEndPoint(1, 1234.5f, 987.25f);
    train->SetNote("Fast");
    train->SetStoppedCount(130);
    train->SetNumber("4472");
    train->SetRoute("Down Fast");
    train->SetLocation("Hope");
    train->SetDriveOnSight(1, 1);
    train->SetSpeed(12.5f);
    train->SetSpeedLimit(20.0f);
    train->SetMaxSpeed(30.0f);
    Bind("tr", Kind::Train, train);
    // What belongs to the train is read from its head whichever vehicle is
    // asked.
    Bind("rear", Kind::Train, train->GetNextVehicle());
    // The other train stands 3 east and 4 north of the signal.
    CTrain* other = AddTrain({"Loco"});
    // The signal is at 1200, 1000 and both ends of this train are put at 1203, 1004. The distance
    // is then the root of 9 + 16, which is 5, whichever end is measured.
    other->SetEndPoint(0, Base + 2.0f * Spacing + 3.0f, Base + 4.0f);
    other->SetEndPoint(1, Base + 2.0f * Spacing + 3.0f, Base + 4.0f);
    Bind("other", Kind::Train, other);

    cLink* link = LineLink(0);
    link->SetType(TrackTypeList.AddType("Wood"));
    link->SetOHLE(true);
    link->SetSmoke(3);
    link->SetAutoCut(2);
    link->Reserve(Base, Base, 1);
    // The occupant is entered by hand, as no train has run onto the link. GetOccupied should then
    // give this train's id.
    link->GetOccupantList().push_back(train);
    OhleTypeList.AddType("Catenary");
    link->SetOhleType("Catenary");
    link->SetCutWidth(4.5f);
    link->SetLit(2);
    link->SetLimit(15.0f);
    Bind("lk", Kind::Link, link);

    cNode* node = Line(1);
    node->SetWireHeight(5.5f);
    node->SetZ(2.25f);
    Bind("nd", Kind::Node, node);
    // The end and slot that hold the link depend on how the line was joined, so they are looked up
    // rather than assumed. The search covers slots 0 to 2 and leaves 3 if the link is not found.
    const int end = node->EndOfLink(link);
    int slot = 0;
    while (slot < 3 && node->GetLink(end, slot) != link)
        ++slot;
    const std::string connection = std::to_string(end) + "," + std::to_string(slot);

    cSignal* signal = AddSignal(Line(2));
    signal->SetOn(false);
    signal->SetCaution(true);
    signal->SetJunction2Bit(true);
    signal->SetLockThrough(3);
    signal->SetHold(5);
    signal->SetHidden(true);
    signal->SetRouteLimitMph(50.0f);
    signal->SetTypeByName("Home");
    signal->SetName("S7");
    Bind("sg", Kind::Signal, signal);

    Document().NewTerrain();
    Document().AddTerrainPoint(1500.0f, 1600.0f, 7.5f);
    // A terrain point variable holds the index of the point, not an id, so it is set directly
    // instead of through Bind. Index 0 is the point just added.
    Values()[Script().FindVariable("pt")].integer = 0;

    // The expected text also fixes the form of each result. Flags come back as their bit, such as
    // 512 for IsFollowed or 16 for IsCau, not as 1. Train texts such as the type and route are
    // quoted, while a signal's type and ID are bare. Stock figures are converted: 50 mph reads as
    // 22.352 metres per second and 80 tonnes as 80000 kg.
    const struct
    {
        std::string expression;
        std::string expected;
    } cases[] = {
        {"tr.GetType()", "\"Loco\""},
        {"tr.GetNumber()", "4472"},
        {"rear.GetSpeed()", "12.500000"},
        {"rear.GetRoute()", "\"Down Fast\""},
        {"rear.GetLimit()", "20.000000"},
        {"tr.GetLength()", "2"},
        {"rear.GetLength()", "1"},
        {"rear.GetMax()", "30.000000"},
        {"tr.GetDOS()", "3"},
        {"rear.GetLocation()", "\"Hope\""},
        {"rear.GetMetres()", "40.000000"},
        {"tr.GetControl(2)", "42"},
        {"tr.IsFollowed()", "512"},
        {"tr.GetTargetDistance(1)", "0.000000"},
        {"tr.GetTargetSpeed(1)", "7.500000"},
        {"tr.GetTargetSpeed(9)", "0.000000"},
        // Nothing has been seen ahead of a train that has not looked yet.
        {"tr.GetDOSDistance()", "300.000000"},
        {"tr.GetParam(4)", "2.500000"},
        {"tr.GetDestinationIndicator()", "\"Leeds\""},
        {"tr.GetPropelStock()", "8192"},
        {"tr.GetShuntDest()", "\"Yard\""},
        {"tr.GetStockMax()", std::to_string(50 * 0.44704f)},
        {"tr.GetStockTE()", "200"},
        {"tr.GetStockKW()", "1000"},
        {"tr.GetStockKG()", "80000"},
        {"tr.GetX()", "1234.500000"},
        {"tr.GetY()", "987.250000"},
        {"tr.GetNote()", "\"Fast\""},
        {"tr.GetStoppedCount()", "130"},
        {"tr.IsStuck()", "1"},
        {"lk.GetType()", "\"Wood\""},
        {"lk.GetOHLE()", "1"},
        {"lk.GetSmoke()", "3"},
        {"lk.GetAutoCut()", "2"},
        {"lk.GetLocked()", "1"},
        {"lk.GetOccupied()", Id(Kind::Train, train)},
        {"lk.GetOHLEType()", "Catenary"},
        {"lk.GetCutWidth()", "4.500000"},
        {"lk.GetPrimeNode()", Id(Kind::Node, Line(0))},
        {"lk.GetOtherNode(nd)", Id(Kind::Node, Line(0))},
        {"lk.GetLit()", "2"},
        {"lk.GetLimit()", "15.000000"},
        {"lk.GetLength()", "100.000000"},
        {"nd.GetX()", "1100.000000"},
        {"nd.GetY()", "1000.000000"},
        {"nd.GetZ()", "2.250000"},
        {"nd.GetAlpha()", "1.570796"},
        {"nd.GetConnectedNode(" + connection + ")", Id(Kind::Node, Line(0))},
        {"nd.GetWireHeight()", "5.500000"},
        {"nd.GetLink(" + connection + ")", Id(Kind::Link, link)},
        {"sg.GetType()", "Home"},
        {"sg.GetID()", "S7"},
        {"sg.GetX()", "1200.000000"},
        {"sg.GetY()", "1000.000000"},
        {"sg.IsCau()", "16"},
        {"sg.IsCau2()", "0"},
        {"sg.IsJct()", "0"},
        {"sg.IsJct2()", "32"},
        {"sg.IsShunt()", "0"},
        {"sg.IsClear()", "0"},
        {"sg.IsLockThrough()", "3"},
        {"sg.IsHold()", "5"},
        {"sg.GetDistance(other)", "5.000000"},
        {"sg.GetRouteLimit()", std::to_string(signal->GetRouteLimit())},
        {"sg.IsHidden()", "1"},
        {"pt.GetX()", "1500.000000"},
        {"pt.GetY()", "1600.000000"},
        {"pt.GetZ()", "7.500000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.expression), c.expected) << c.expression;
    EXPECT_EQ(Output(), "");
}

TEST_F(ScriptObjectValuesTest, DocumentPanelAndRouteGetters)
{
    TrackLayingSettings settings = View().GetTrackLayingSettings();
    settings.doubleLineSpacing = 4.25f;
    View().SetTrackLayingSettings(settings);
    Document().SetClock(14, 5, false);
    // The clock starts at 14:05 with no seconds, so moving it on by 37 makes GetSec read 37 and
    // leaves the minute alone.
    Document().AdvanceClock(37);
    Document().NewTerrain();
    // Four corners of a square, all at height 8. Any point inside reads 8 however the square is
    // split into triangles, so the check does not depend on the triangulation.
    for (const float x : {1400.0f, 1600.0f})
        for (const float y : {1400.0f, 1600.0f})
            Document().AddTerrainPoint(x, y, 8.0f);
    Document().GetTerrain()->Triangulate(false);

    auto owned = std::make_unique<cPanel>(&Document(), "Box");
    cPanel* panel = owned.get();
    Document().AddPanel(std::move(owned));
    // The panel's own script supplies the function for pn.Call. Its integer 7 comes back in the
    // float form 7.000000.
    panel->LoadScript("Answer()\n{\nreturn 7;\n}\n");
    Bind("pn", Kind::Panel, panel);

    // A route over a tag takes the tag's text as its label.
    // Up/down 0 sets routes eastwards.
    cSignal* signal = AddSignal(Line(0), 0);
    signal->SetControlled(true);
    AddSignal(Line(3), 0)->SetControlled(true);
    std::unique_ptr<cFeature> tag = CreateFeatureForTag("tag", &Document()).feature;
    tag->SetLabel("P1");
    // The tag goes on node 1, between the signals at nodes 0 and 3, so the route passes over it.
    // The release gives up the test's ownership of the tag.
    Line(1)->AddFeature(tag.release());
    // Stops the test here if the route is refused, since there would be no label to read, and
    // shows the reason.
    ASSERT_EQ(signal->SetRoute("Down", nullptr, 0), 1) << RouteResultText();
    Bind("sg", Kind::Signal, signal);

    // The panel has no signal S1, and GetSig then leaves no text at all rather than a 0. The +1
    // behind the call makes that visible.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Document.GetLineSpacing()", "4.250000"},
        {"Document.GetHour()", "14"},
        {"Document.GetMin()", "5"},
        {"Document.GetSec()", "37"},
        {"Document.GetTerrainHeight(1500, 1450)", "8.000000"},
        // Outside the ground's triangles.
        {"Document.GetTerrainHeight(900, 900)", "0.000000"},
        {"pn.GetName()", "\"Box\""},
        {"pn.GetSig(\"S1\")+1", "+1"},
        {"pn.Call(\"Answer()\")", "7.000000"},
        {"sg.GetRouteLabel()", "P1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.expression), c.expected) << c.expression;

    // Without a view there is no spacing to read.
    Document().RemoveView(&View());
    EXPECT_EQ(Value("Document.GetLineSpacing()+1"), "+1");
    Document().AddView(&View());
    EXPECT_EQ(Output(), "");
}

TEST_F(ScriptObjectValuesTest, ClearAndShuntAreBitsOfTheAspectsHighByte)
{
    cSignal* signal = AddSignal(Line(2));
    Bind("sg", Kind::Signal, signal);
    signal->SetOn(false);
    EXPECT_EQ(Value("sg.IsClear()"), "1");
    // With the shunt bit set the clear bit reads 0, although the signal is still off.
    signal->SetShuntBit(true);
    EXPECT_EQ(Value("sg.IsShunt()+sg.IsClear()"), "4+0");
    // Taken away again so that the next check sees the effect of the on bit alone.
    signal->SetShuntBit(false);
    signal->SetOn(true);
    EXPECT_EQ(Value("sg.IsOn()+sg.IsClear()"), "128+0");
}

// Numbers a script makes up read as nothing rather than reaching past what
// the objects hold.
TEST_F(ScriptObjectValuesTest, ArgumentsNamingNothingReadAsNothing)
{
    Bind("sg", Kind::Signal, AddSignal(Line(2)));
    Bind("nd", Kind::Node, Line(0));
    // No terrain point is added in this test, so index 3 names nothing and its coordinate reads as
    // 0.
    Values()[Script().FindVariable("pt")].integer = 3;
    // No train has this id. The answer is -1 because 0 would be a real distance, that of a train
    // standing at the signal.
    EXPECT_EQ(Value("sg.GetDistance(12345)"), "-1.000000");
    // 0 is the id that stands for no object, the same one IdOf gives for a null pointer.
    EXPECT_EQ(Value("nd.GetLink(1,3)"), "0");
    // An end far beyond any number is no end either, and reads as the first.
    EXPECT_EQ(Value("nd.GetLink(99999999999999,0)"), Value("nd.GetLink(0,0)"));
    EXPECT_EQ(Value("pt.GetX()"), "0.000000");
    EXPECT_EQ(Output(), "");
}

} // namespace
