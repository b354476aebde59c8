/*
 * Checks what a script variable of an object type holds after an assignment. The right side may be
 * a search in the document, a method of another object, another variable or something that does
 * not fit. Scripts are run through the fixture, and Held then gives the object behind a variable,
 * or null where it is empty. The kinds differ in what they allow: train and node variables can be
 * copied, link and panel variables cannot.
 */
#include "network/PlanGeometry.h"
#include "signalling/Panel.h"
#include "signalling/PanelElement.h"
#include "tests/script/ScriptLayoutFixture.h"

namespace
{

using Kind = ScriptObjects::Kind;

class ObjectAssignmentTest : public ScriptLayoutFixture
{
};

TEST_F(ObjectAssignmentTest, TrainsFromVariablesSearchesAndSplits)
{
    CTrain* express = AddTrain({"Loco", "Coach", "Coach"});
    express->SetRoute("Express");
    // The count may be a variable as well as a number.
    Run("train a;\ntrain b;\ntrain c;\ntrain d;\nint n;",
        "n = 1;\na = Document.FindTrain(\"Express\");\nb = a;\nc = a.Uncouple(n);\nd = 5;");
    EXPECT_EQ(Held<CTrain>("a", Kind::Train), express);
    EXPECT_EQ(Held<CTrain>("b", Kind::Train), express);
    // Uncoupling through an assignment divides the train; the variable
    // takes the detached part.
    CTrain* detached = Held<CTrain>("c", Kind::Train);
    ASSERT_NE(detached, nullptr);
    // With n = 1 the first vehicle stays with the express and the two coaches go to the detached
    // train.
    EXPECT_EQ(express->GetNextVehicle(), nullptr);
    EXPECT_EQ(detached->CountVehicles(), 2);
    EXPECT_EQ(Held<CTrain>("d", Kind::Train), nullptr);
    // The message comes from d = 5. The other assignments are silent.
    EXPECT_EQ(Output(), "Invalid train assignment.\r\n");
}

TEST_F(ObjectAssignmentTest, NodesByPositionToolAndReference)
{
    View().SetCurrentNode(Line(2));
    // The first marker is about 1.41 from the line's last node. The second lies midway between two
    // nodes, 50 from each.
    View().SetMarker(1, Base + 301.0f, Base + 1.0f);
    View().SetMarker(2, Base + 150.0f, Base);
    // Arithmetic in the position is worked out.
    Run("node a;\nnode b;\nnode c;\nnode d;\nnode e;\nnode f;\nnode g;\nint x;",
        "a = Document.GetNode(1101, 1000.5);\nb = Document.GetCurrentNode();\nc = Document.GetMarker1();\n"
        "d = Document.GetMarker2();\ne = a;\nf = 5;\nx = 1000;\ng = Document.GetNode(x + 200, 999 + 1);");
    EXPECT_EQ(Held<cNode>("a", Kind::Node), Line(1));
    EXPECT_EQ(Held<cNode>("b", Kind::Node), Line(2));
    EXPECT_EQ(Held<cNode>("c", Kind::Node), Line(3));
    // No node within 2.0 of the second marker.
    EXPECT_EQ(Held<cNode>("d", Kind::Node), nullptr);
    EXPECT_EQ(Held<cNode>("e", Kind::Node), Line(1));
    // x + 200 gives 1200 and 999 + 1 gives 1000, the place of the third node.
    EXPECT_EQ(Held<cNode>("g", Kind::Node), Line(2));
    // The single message is for f = 5. The marker without a node near it empties d without a word.
    EXPECT_EQ(Output(), "Invalid use of Node.\r\n");
}

TEST_F(ObjectAssignmentTest, NodeLookupsWithoutAViewSayNothingIsThere)
{
    // The current node is kept by the view, so without one the lookup has nothing to ask and
    // leaves the variable empty.
    Document().RemoveView(&View());
    Run("node a;", "a = Document.GetCurrentNode();");
    EXPECT_EQ(Held<cNode>("a", Kind::Node), nullptr);
    EXPECT_EQ(Output(), "No view of the layout to work in.\r\n");
    Document().AddView(&View());
}

TEST_F(ObjectAssignmentTest, Links)
{
    cSignal* signal = AddSignal(Line(1));
    // The position of a link looked up by place is worked out too.
    Load("link a;\nlink b;\nlink c;\nlink d;\nlink e;\nnode n;\nsignal s;\nint x;",
         "a = n.GetLink(0, 0);\nb = s.GetRearLink();\nc = s.GetAdvanceLink();\nd = a;\nx = 1000;\n"
         "e = Document.FindLink(x + 250, 1000, 1 - 1);\n");
    Bind("n", Kind::Node, Line(0));
    Bind("s", Kind::Signal, signal);
    // Filled beforehand with a link other than the one in a, so that d = a would show if it took
    // effect.
    Bind("d", Kind::Link, LineLink(2));
    RunF();
    EXPECT_EQ(Held<cLink>("a", Kind::Link), LineLink(0));
    // For this signal, side 1 of its node lies behind and side 0 ahead.
    EXPECT_EQ(Held<cLink>("b", Kind::Link), Line(1)->GetLink(1, 0));
    EXPECT_EQ(Held<cLink>("c", Kind::Link), Line(1)->GetLink(0, 0));
    // If both sides were empty, the two checks above would pass with null on either hand. This one
    // rules that out.
    EXPECT_NE(Held<cLink>("b", Kind::Link), Held<cLink>("c", Kind::Link));
    // A link variable is not copied from another and keeps its link.
    EXPECT_EQ(Held<cLink>("d", Kind::Link), LineLink(2));
    // x + 250 gives 1250, halfway along the third link, and 1 - 1 gives the height 0.
    EXPECT_EQ(Held<cLink>("e", Kind::Link), LineLink(2));
    EXPECT_EQ(Output(), "Invalid link assignment.\r\n");
}

TEST_F(ObjectAssignmentTest, SignalsByPositionIdAndAlongTheLine)
{
    cSignal* first = AddSignal(Line(0));
    first->SetName("S1");
    // Facing west, it has the line behind it to the west.
    cSignal* third = AddSignal(Line(2), 0);
    // NextSignal goes by this stored position and returns the signal that stands there.
    first->SetNextSignalPosition(Line(2)->GetX(), Line(2)->GetY());
    // A position may be given by variables as well as numbers.
    Run("signal a;\nsignal b;\nsignal c;\nsignal d;\nsignal e;\nint x;",
        "x = 1000;\na = Document.GetSig(x, 1000);\nb = Document.GetSigByID(\"S1\");\nc = a.NextSignal();\n"
        "d = c.PrevSignal();\ne = c.IsOn();");
    EXPECT_EQ(Held<cSignal>("a", Kind::Signal), first);
    EXPECT_EQ(Held<cSignal>("b", Kind::Signal), first);
    EXPECT_EQ(Held<cSignal>("c", Kind::Signal), third);
    // The search backwards passes the second node, which has no signal, and ends at S1.
    EXPECT_EQ(Held<cSignal>("d", Kind::Signal), first);
    // IsOn does not return a signal, so the assignment is refused with the one message expected
    // below.
    EXPECT_EQ(Held<cSignal>("e", Kind::Signal), nullptr);
    EXPECT_EQ(Output(), "Invalid use of Signal.\r\n");
}

TEST_F(ObjectAssignmentTest, PrevSignalKeepsTheOldValueWhereNoSignalStandsBehind)
{
    cSignal* lone = AddSignal(Line(1), 0);
    // Put into p beforehand, so that an assignment that was not made can be told from one that
    // emptied the variable. It stands ahead of the other signal, not behind it.
    cSignal* kept = AddSignal(Line(3));
    Load("signal s;\nsignal p;", "p = s.PrevSignal();");
    Bind("s", Kind::Signal, lone);
    Bind("p", Kind::Signal, kept);
    RunF();
    EXPECT_EQ(Held<cSignal>("p", Kind::Signal), kept);
}

TEST_F(ObjectAssignmentTest, PrevSignalEndsOnALoopWithoutSignals)
{
    // A square circuit whose nodes each face the next one round.
    const float corners[4][2] = {{3000, 3000}, {3100, 3000}, {3100, 3100}, {3000, 3100}};
    cNode* ring[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // The heading runs from the previous corner to the next one. For the first node that is
        // from (3000, 3100) to (3100, 3000), so entering and leaving the node both count as going
        // along the track.
        const float* before = corners[(i + 3) % 4];
        const float* after = corners[(i + 1) % 4];
        ring[i] = new cNode(&Document(), corners[i][0], corners[i][1]);
        ring[i]->SetHeading(Bearing(before[0], before[1], after[0], after[1]));
        Document().GetCell(corners[i][0], corners[i][1], true)->AddNode(ring[i]);
    }
    // The remainder joins the last node to the first and closes the circuit.
    for (int i = 0; i < 4; ++i)
        Join(ring[i], ring[(i + 1) % 4]);
    // The signal stands at a corner but no longer on it, so no node of the
    // circuit holds a signal.
    std::unique_ptr<cSignal> signal(AddSignal(ring[0]));
    // With false the signal is taken off the node but not deleted. It is used further on, and the
    // unique_ptr frees it at the end.
    ring[0]->RemoveFeature(signal.get(), false);
    cSignal* kept = AddSignal(Line(0));
    // Both directions are tried, so the search has to end whichever way it goes round. Nothing on
    // the circuit would stop it but coming back to where it has been.
    for (int upDown = 0; upDown < 2; ++upDown)
    {
        signal->SetUpDn(upDown);
        Load("signal s;\nsignal p;", "p = s.PrevSignal();");
        Bind("s", Kind::Signal, signal.get());
        Bind("p", Kind::Signal, kept);
        RunF();
        EXPECT_EQ(Held<cSignal>("p", Kind::Signal), kept) << upDown;
    }
}

TEST_F(ObjectAssignmentTest, Panels)
{
    Document().AddPanel(std::make_unique<cPanel>(&Document(), "Box"));
    Run("panel a;\npanel b;\npanel c;\nsignal s;",
        "a = Document.GetPanel(\"Box\");\nb = Document.GetPanel(\"Other\");\nc = a;\ns = a.GetSig(\"S1\");");
    EXPECT_EQ(Held<cPanel>("a", Kind::Panel), Document().GetFirstPanel());
    EXPECT_EQ(Held<cPanel>("b", Kind::Panel), nullptr);
    // Panel variables are not copied.
    EXPECT_EQ(Held<cPanel>("c", Kind::Panel), nullptr);
    // The panel has no elements, so the search in it finds no signal.
    EXPECT_EQ(Held<cSignal>("s", Kind::Signal), nullptr);
    // Neither the unknown panel nor the refused copy writes a message, unlike the refused link
    // copy in the test above.
    EXPECT_EQ(Output(), "");
}

TEST_F(ObjectAssignmentTest, AnObjectTakenOffTheLayoutReadsAsNone)
{
    Load("node a;\nnode b;", "b = a;");
    Bind("a", Kind::Node, Line(3));
    // The node goes after it was bound and before the script runs. The variable has to notice this
    // and must not hand the old pointer on to b.
    Document().GetCell(Line(3)->GetX(), Line(3)->GetY(), false)->DeleteNode(Document(), Line(3));
    RunF();
    EXPECT_EQ(Held<cNode>("a", Kind::Node), nullptr);
    EXPECT_EQ(Held<cNode>("b", Kind::Node), nullptr);
}

TEST_F(ObjectAssignmentTest, PanelSignalsByLiteralIdentifier)
{
    auto panel = std::make_unique<cPanel>(&Document(), "Box");
    std::vector<cSignal*> signals;
    for (const char* id : {"", "UP12", "DN3"})
    {
        // The number of signals made so far picks the node, so each signal stands on one of its
        // own.
        cSignal* signal = AddSignal(Line(static_cast<int>(signals.size())));
        signal->SetName(id);
        panel->AddElement(std::make_unique<cPanelElement>(panel.get(), cPanelElement::SignalElement))
            .SetSignal(signal);
        signals.push_back(signal);
    }
    // The panel now belongs to the document. The pointers in signals stay good, as the signals
    // themselves do not move.
    Document().AddPanel(std::move(panel));

    struct Case
    {
        const char* call;
        cSignal* expected;
    };
    // "UP*" finds UP12 and "DN?" finds DN3. The first signal has an empty name so that a call
    // whose identifier is read as empty has something to find, which sets it apart from a call
    // that finds nothing.
    const Case cases[] = {
        {"pn.GetSig(\"DN3\")", signals[2]},
        {"pn.GetSig(\"UP*\")", signals[1]},
        {"pn.GetSig(\"DN?\")", signals[2]},
        {"pn.GetSig(\"XX\")", nullptr},
        // Without a double quote the identifier is empty.
        {"pn.GetSig(DN3)", signals[0]},
        // A variable in the argument stays a name.
        {"pn.GetSig(id)", signals[0]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Run("panel pn;\nsignal sg;\nstring id;",
            std::string("id = \"DN3\";\npn = Document.GetPanel(\"Box\");\nsg = ") + c.call + ";");
        EXPECT_EQ(Held<cSignal>("sg", Kind::Signal), c.expected);
    }
    // An empty panel variable leaves the target as it was.
    Run("panel pn;\nsignal sg;", "sg = Document.GetSigByID(\"UP12\");\nsg = pn.GetSig(\"DN3\");");
    // pn is declared but not given a panel, so sg keeps the signal UP12 from the statement before.
    EXPECT_EQ(Held<cSignal>("sg", Kind::Signal), signals[1]);
}

} // namespace
