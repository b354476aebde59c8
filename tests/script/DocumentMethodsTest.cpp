/*
 * Runs short scripts against a small layout and checks what the link methods and the Document
 * object's methods do to the layout, the view and the script output. A test either hands the
 * script text to Run, or calls Load, puts C++ objects into the script's variables with Bind and
 * then calls RunF. Results are read back from the C++ objects, from script variables and from the
 * collected output, where an empty text means that no call complained. Node counts taken before
 * and after a script show whether it added or removed nodes.
 */
#include "app/AreaOperation.h"
#include "library/TrackList.h"
#include "script/ObjectMethods.h"
#include "tests/script/ScriptLayoutFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>

namespace
{

using Kind = ScriptObjects::Kind;

class DocumentMethodsTest : public ScriptLayoutFixture
{
protected:
    // Two of the tests add track types to this list. Emptying it here keeps those types from
    // reaching the tests that follow.
    ~DocumentMethodsTest() override { TrackTypeList.Clear(); }

    // Walks the grid of cells in the used extent, both ends included, and follows the chain of
    // nodes in each cell.
    int NodeCount()
    {
        const cTrackDoc::CellExtent extent = Document().GetUsedExtent();
        int count = 0;
        for (std::uint16_t x = extent.minX; x <= extent.maxX; ++x)
        {
            for (std::uint16_t y = extent.minY; y <= extent.maxY; ++y)
            {
                // The extent is a rectangle, so it may span places without a cell. A null cell
                // counts as empty.
                const cCell* cell = Document().GetCellByIndex(x, y, false);
                for (const cNode* node = cell ? cell->GetFirstNode() : nullptr; node; node = node->GetNextInCell())
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(DocumentMethodsTest, LinkSetters)
{
    TrackTypeList.AddType("Concrete");
    const std::int32_t concrete = TrackTypeList.GetIdByName("Concrete");
    cLink* link = LineLink(1);
    Load("link lk;\nint dark;\nfloat spacing;",
         "lk.SetDarkness(40);\ndark = lk.GetDarkness();\nlk.SetPostSpacing(12.7);\nspacing = lk.GetPostSpacing();\n"
         "lk.SetLit(7);\nlk.SetSmoke(1);\nlk.SetAutoCut(2);\nlk.SetLimit(55.5);\nlk.SetCutWidth(4.5);\n"
         "lk.SetOHLE(1);\nlk.SetType(\"Concrete\");\nlk.GetLength();");
    // Bind has to stand between Load, which declares lk, and RunF, which uses it.
    Bind("lk", Kind::Link, link);
    RunF();
    EXPECT_EQ(link->GetDarkness(), 40);
    EXPECT_EQ(IntOf("dark"), 40);
    // The spacing is read as a whole number.
    EXPECT_FLOAT_EQ(link->GetPostSpacing(), 12.0f);
    // 12.7 was set and 12 comes back, so the fraction is lost on the way in and not merely hidden
    // by the getter.
    EXPECT_DOUBLE_EQ(FloatOf("spacing"), 12.0);
    EXPECT_EQ(link->GetLit(), 7);
    EXPECT_EQ(link->GetSmoke(), 1);
    EXPECT_EQ(link->GetCuttingFlags(), 2);
    EXPECT_FLOAT_EQ(link->GetLimit(), 55.5f);
    EXPECT_FLOAT_EQ(link->GetCutWidth(), 4.5f);
    EXPECT_TRUE(link->HasOhle());
    EXPECT_EQ(link->GetTrackTypeId(), concrete);
    EXPECT_EQ(Output(), "");

    // Neither variable is given an object here. The two calls write three lines between them, and
    // their order is part of the check.
    Run("link lk;\npanel pn;", "lk.SetSmoke(0);\npn.GetName();");
    EXPECT_EQ(Output(), "Invalid use of Link.\r\nInvalid variable type\r\nInvalid use of Link.\r\n");
}

TEST_F(DocumentMethodsTest, LayingTrack)
{
    const int before = NodeCount();
    // Forced, two points a metre apart make a link; joined between nodes
    // they make none.
    Run("", "Document.BuildLink(2000, 2000, 0, 2001, 2000, 0);\nDocument.LinkNodes(3000, 3000, 3001, 3000);");
    EXPECT_EQ(NodeCount(), before + 2);
    cNode* built = Document().FindNearestNode(2000.0f, 2000.0f, 0.1f);
    ASSERT_NE(built, nullptr);
    // The link may hang on either side of the new node, so the second side is tried where the
    // first is empty.
    EXPECT_NE(built->GetLink(0, 0) ? built->GetLink(0, 0) : built->GetLink(1, 0), nullptr);

    // Points up to 2.0 off existing nodes join exactly those nodes.
    cNode* west = AddNode(4000.0f, 4000.0f);
    cNode* east = AddNode(4050.0f, 4000.0f);
    // Both points are about 1.41 from their nodes: one off in x and one off in y, which is within
    // the 2.0 allowed.
    Run("", "Document.LinkNodes(4001, 4001, 4049, 3999);");
    EXPECT_NE(west->LinkToward(east->GetX(), east->GetY()), nullptr);
    // BuildLink made two of the four new nodes and AddNode the other two, so LinkNodes added none.
    EXPECT_EQ(NodeCount(), before + 4);
}

TEST_F(DocumentMethodsTest, MethodsThatNeedAViewSaySoWithoutOne)
{
    // With the view gone, each of the four calls writes its own message and the script carries on
    // with the next one. The points are 10 apart, and the node count shows that nothing was built.
    Document().RemoveView(&View());
    const int before = NodeCount();
    Run("", "Document.BuildLink(2000, 2000, 0, 2010, 2000, 0);\nDocument.LinkNodes(3000, 3000, 3010, 3000);\n"
            "Document.SetTrackType(\"Concrete\");\nDocument.RunGlobalScripts();");
    EXPECT_EQ(NodeCount(), before);
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "No view of the layout to work in.\r\n";
    EXPECT_EQ(Output(), expected);
    // Joins the document and the view again before the fixture is torn down.
    Document().AddView(&View());
}

TEST_F(DocumentMethodsTest, DeletingFeaturesAndNodes)
{
    cSignal* first = AddSignal(Line(1));
    AddSignal(Line(1));
    // The signal made last heads the node's chain.
    Run("", "Document.DeleteFeature(\"Signal\", 1100, 1001);");
    ASSERT_NE(Line(1)->GetFirstFeature(), nullptr);
    EXPECT_EQ(FirstSignalAt(Line(1)), first);
    EXPECT_EQ(Line(1)->GetFirstFeature()->GetNext(), nullptr);

    const int before = NodeCount();
    // 1303 is too far from the last node of the line, near 1300, so nothing is deleted. In the
    // next script 1001.5 is close enough to the first node, at 1000.
    Run("node nd;", "Document.DeleteNode(1303, 1000);");
    EXPECT_EQ(NodeCount(), before);
    // One node is deleted through its variable and one by position, which makes the two missing
    // below. Once its node is deleted, nd counts as empty, so SetZ reports a wrong use and does
    // not reach for the old object.
    Load("node nd;", "Document.DeleteNode(nd);\nDocument.DeleteNode(1001.5, 1000);\nnd.SetZ(1);");
    Bind("nd", Kind::Node, Line(3));
    RunF();
    EXPECT_EQ(NodeCount(), before - 2);
    EXPECT_EQ(Output(), "Invalid use of Node.\r\n");
}

TEST_F(DocumentMethodsTest, ClockTrackTypesAndTerrain)
{
    TrackTypeList.AddType("Wood");
    const std::int32_t wood = TrackTypeList.GetIdByName("Wood");
    Run("", "Document.SetTime(7, 65);\nDocument.SetTrackType(\"Wood\");\nDocument.SetDefaultTrackType(\"Wood\");\n"
            "Document.SetSaveTriangles();");
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    Document().GetClock(hour, minute);
    // Bytes, without a range check.
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(minute, 65);
    // SetTrackType changes the settings of the view, SetDefaultTrackType those of the document.
    // Both store the id that the name has in the list.
    EXPECT_EQ(View().GetTrackLayingSettings().trackTypeId, wood);
    EXPECT_EQ(Document().GetTrackLayingDefaults().trackTypeId, wood);
    EXPECT_EQ(Document().GetStoreTerrain(), 1);
}

TEST_F(DocumentMethodsTest, LayoutCommandsWaitForTheStepAndNeedAFile)
{
    TemporaryFolder folder;
    const std::string layout = (folder.Path() / "other.trk3").string();
    // The file has to exist, but its content is not looked at when the command is queued. The
    // temporary stream closes at the end of this statement, so the text is on disk before the
    // script runs.
    std::ofstream(layout) << "not a layout";
    Run("", "Document.Load(\"" + layout + "\");\nDocument.Merge(\"" + layout +
                "\");\nDocument.Load(\"/no/such/file.trk3\");\nDocument.Merge(\"\");\nDocument.ClearAll();");
    EXPECT_EQ(Output(), "Layout file not found: /no/such/file.trk3\r\nLayout file not found: \r\n");
    // Three of the five calls are queued, in script order. The missing file and the empty path are
    // refused with a message at once, and ClearAll needs no file.
    const std::vector<LayoutCommandQueue::Command> queued = Document().GetLayoutCommands().Take();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].kind, LayoutCommandQueue::Kind::Load);
    EXPECT_EQ(queued[0].path, layout);
    EXPECT_EQ(queued[1].kind, LayoutCommandQueue::Kind::Merge);
    EXPECT_EQ(queued[2].kind, LayoutCommandQueue::Kind::Clear);
    // Nothing changed yet.
    EXPECT_NE(Document().FindNearestNode(Base, Base, 1.0f), nullptr);
}

TEST_F(DocumentMethodsTest, WithoutADocument)
{
    // This script is loaded on its own and not through the fixture's Run or Load, so it has no
    // document to work on. The call ends with a message.
    auto script = LoadedScript("F()\n{\nDocument.ClearAll();\n}");
    script->CallFunction("F()", nullptr, {});
    EXPECT_EQ(Output(), "Invalid use of Document.\r\n");
}

TEST_F(DocumentMethodsTest, RunGlobalScriptsReachesTheWholeLayoutAndChangesNothing)
{
    AddTrain({"Loco"});
    AddTrain({"Loco", "Coach"});
    AddSignal(Line(1));
    // Far outside the selection, in cells of their own.
    cNode* far = AddNode(9000.0f, 9000.0f);
    Join(far, AddNode(9100.0f, 9000.0f));
    const int before = NodeCount();
    const float farHeight = far->GetHeight();
    // The selection covers just a part of the line. The counts below take in everything, so the
    // events do not depend on it.
    View().SetSelectionCorners({1250.0f, 1050.0f, 1010.0f, 990.0f});
    Run("int trains;\nint nodes;\nint links;\nint signals;", "Document.RunGlobalScripts();",
        "OnGlobalTrain()\n{\ntrains++;\n}\nOnGlobalNode()\n{\nnodes++;\n}\n"
        "OnGlobalLink()\n{\nlinks++;\n}\nOnGlobalSignal()\n{\nsignals++;\n}");
    // Trains are counted, not vehicles: three vehicles in two trains give 2. The line's four nodes
    // and the two far ones give 6, and its three links with the far one give 4.
    EXPECT_EQ(IntOf("trains"), 2);
    EXPECT_EQ(IntOf("nodes"), 6);
    EXPECT_EQ(IntOf("links"), 4);
    EXPECT_EQ(IntOf("signals"), 1);
    EXPECT_EQ(NodeCount(), before);
    EXPECT_EQ(far->GetHeight(), farHeight);
    EXPECT_EQ(Output(), "");
}

TEST_F(DocumentMethodsTest, GlobalHandlersMayDeleteWhatTheyAreGiven)
{
    AddSignal(Line(1));
    AddSignal(Line(1));
    // Each signal event deletes the first signal of the node: the one it was
    // given, then the one after it.
    Run("int signals;", "Document.RunGlobalScripts();",
        "OnGlobalSignal()\n{\nsignals++;\nDocument.DeleteFeature(\"signal\", 1100, 1000);\n}");
    // Deleting a signal during its own event does not cost the next one its turn. The feature name
    // is written in lower case here and with a capital in an earlier test, and both are
    // understood.
    EXPECT_EQ(IntOf("signals"), 2);
    EXPECT_EQ(FirstSignalAt(Line(1)), nullptr);

    AddSignal(Line(2));
    Run("int nodes;\nint links;\nint signals;", "Document.RunGlobalScripts();",
        "OnGlobalLink()\n{\nlinks++;\n}\nOnGlobalSignal()\n{\nsignals++;\n}\n"
        "OnGlobalNode()\n{\nnodes++;\nDocument.DeleteNode(Node);\n}");
    // Each of the line's four nodes gets its event although the handler deletes the node it was
    // given.
    EXPECT_EQ(IntOf("nodes"), 4);
    EXPECT_EQ(NodeCount(), 0);
    // A node's links leave with it, and its signals are off the layout
    // before their events.
    EXPECT_LE(IntOf("links"), 3);
    EXPECT_EQ(IntOf("signals"), 0);
}

} // namespace
