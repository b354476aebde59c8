/*
 * Runs layout text through the view's paste and copy commands and checks what the document holds
 * afterwards. A paste puts its text on the host's clipboard and has a view over the fixture's
 * document read it from there. The outcome is judged by exporting the document as text and
 * counting lines, or by looking up nodes and cells by position. The helpers share one document, so
 * a test that needs an empty layout replaces it before pasting.
 */
#include "tests/trains/TrainTrackFixture.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

namespace
{

using namespace std::string_literals;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The patterns used below cannot overlap themselves.
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Layout text goes through the host's clipboard, as Edit > Copy and Paste
// move it.
class TrackViewClipboardTest : public TrainTrackFixture
{
public:
    using TrainTrackFixture::Document;

    // The view lives for this one call, so nothing it remembers reaches the next paste; whatever a
    // test finds later comes from the document or the host.
    void Paste(const std::string& text)
    {
        host_.SetClipboardText(text);
        CTrackView(document_.get(), &factory_).OnEditPaste();
    }
    std::string LayoutText()
    {
        std::string text;
        Document().ExportCellsAsText(text);
        return text;
    }
    // Counts in the exported text, not in the document's cells. The tab belongs to the pattern, so
    // the word in a label followed by a blank is not taken for a node line.
    int Nodes() { return Occurrences(LayoutText(), "Node\t"); }
    int Links() { return Occurrences(LayoutText(), "\tLink\t"); }
    // The reach of 0.01 makes this a test for a node at that very place: null also means that the
    // nearest one is merely close by.
    cNode* NodeAt(float x, float y) { return Document().FindNearestNode(x, y, 0.01f); }

    // A member, because views keep being made with its address throughout a test.
    platform::gfx::RecordingDeviceFactory factory_;
};

struct PasteCase
{
    const char* what;
    // A string rather than a character pointer, because one case has a NUL in the middle. The s
    // suffix on that literal keeps the text behind the NUL, without which the case would prove
    // nothing.
    std::string text;
    int nodes;
    int links;
    // May be empty when the counts say enough. The fixture comes in by reference, which is why its
    // helpers are public: a test body may not reach protected members through a reference to its
    // base class.
    std::function<void(TrackViewClipboardTest&)> check;
};

TEST_F(TrackViewClipboardTest, PasteReadsTheLayoutTextGrammar)
{
    // Four numbers after a node keyword are x, y, height and heading; with three, the last is the
    // heading and the height is 0. In the overflow case 1e999 is too big for a double and 1e39
    // only for a float, and both lines are dropped. The link after them then has no node to start
    // from, which leaves the node at 300 alone.
    const PasteCase cases[] = {
        {"node with height and heading, then its link", "Node\t100\t200\t1.5\t0.7\n\tLink\t150\t200\n", 2, 1,
         [](TrackViewClipboardTest& t)
         {
             const cNode* node = t.NodeAt(100.0f, 200.0f);
             ASSERT_NE(node, nullptr);
             EXPECT_FLOAT_EQ(node->GetHeight(), 1.5f);
             EXPECT_DOUBLE_EQ(node->GetHeading(), 0.7);
             EXPECT_NE(t.NodeAt(150.0f, 200.0f), nullptr);
         }},
        {"three numbers: position and heading, on the ground", "node 100 200 0.7", 1, 0,
         [](TrackViewClipboardTest& t)
         {
             const cNode* node = t.NodeAt(100.0f, 200.0f);
             ASSERT_NE(node, nullptr);
             EXPECT_FLOAT_EQ(node->GetHeight(), 0.0f);
             EXPECT_DOUBLE_EQ(node->GetHeading(), 0.7);
         }},
        {"a terrain line moves the link's start", "Node 100 200 1 0.5\nTerrain 120 200 3\nLink 160 200\n", 3,
         1,
         [](TrackViewClipboardTest& t)
         {
             // The nodes are at x = 100, 120 and 160, and the one link runs from 120 to 160. The
             // new start takes its height from the terrain line, which adds a ground point as
             // well.
             const cNode* start = t.NodeAt(120.0f, 200.0f);
             ASSERT_NE(start, nullptr);
             EXPECT_DOUBLE_EQ(start->GetHeading(), 0.5) << "the node line's heading";
             EXPECT_FLOAT_EQ(start->GetHeight(), 3.0f);
             ASSERT_NE(t.Document().GetTerrain(), nullptr);
             EXPECT_EQ(t.Document().GetTerrain()->GetPointCount(), 1u);
         }},
        {"a label, trimmed, in upper case", "TEXT 15 25    Goods  Yard  \r\n", 0, 0,
         [](TrackViewClipboardTest& t)
         {
             // Only the blanks around the label and the carriage return go; the two blanks between
             // the words stay.
             const cCell* cell = t.Document().GetCell(15.0f, 25.0f, false);
             ASSERT_NE(cell, nullptr);
             EXPECT_EQ(cell->GetLabel(), "Goods  Yard");
         }},
        {"a label's words are no keywords", "Text 15 25 node 300 300 0 0\n", 0, 0,
         [](TrackViewClipboardTest& t)
         {
             const cCell* cell = t.Document().GetCell(15.0f, 25.0f, false);
             ASSERT_NE(cell, nullptr);
             EXPECT_EQ(cell->GetLabel(), "node 300 300 0 0");
         }},
        {"keywords amid other text", "copied: xnode 100 200 0 0.2; then link 130 200 and done", 2, 1,
         nullptr},
        {"a link before any node", "Link 150 200\nNode 100 200 0 0\n", 1, 0, nullptr},
        {"a missing number reads 0, never the next line's", "Node 100 200 0 0\nLink 150\n200\n", 2, 1,
         [](TrackViewClipboardTest& t) { EXPECT_EQ(t.NodeAt(150.0f, 200.0f), nullptr); }},
        {"a number beyond any float skips its line",
         "Node 1e999 200 0 0\nNode 100 200 1e39 0\nLink 150 200\nNode 300 200 0 0\n", 1, 0,
         [](TrackViewClipboardTest& t) { EXPECT_NE(t.NodeAt(300.0f, 200.0f), nullptr); }},
        {"a node and its link on the map's edge, y = 0: each end once",
         ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                       "paste-node-and-link-on-map-edge-stack-nodes.txt"),
         2, 1, [](TrackViewClipboardTest& t) { EXPECT_NE(t.NodeAt(20.0f, 0.0f), nullptr); }},
        {"a node outside the map ends the paste", "Node 100 200 0 0\nNode 700000 200 0 0\nNode 300 200 0 0\n",
         1, 0, nullptr},
        {"reading stops at a NUL", "Node 100 200 0 0\n\0Node 300 200 0 0\n"s, 1, 0, nullptr},
        {"scenery with its type name", "Scenery 300 300 2 1.25  Signal box  \n", 0, 0,
         [](TrackViewClipboardTest& t)
         {
             const cCell* cell = t.Document().GetCell(300.0f, 300.0f, false);
             ASSERT_NE(cell, nullptr);
             const cSceneryItem* item = cell->GetFirstScenery();
             ASSERT_NE(item, nullptr);
             std::string name;
             ASSERT_TRUE(t.Document().GetSceneryTypeTable()->GetName(name, item->GetTypeId()));
             EXPECT_EQ(name, "Signal box");
             EXPECT_FLOAT_EQ(item->GetZ(), 2.0f);
             EXPECT_FLOAT_EQ(item->GetAngle(), 1.25f);
         }},
    };
    for (const PasteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a fresh document the nodes and links of earlier cases would be counted again.
        document_ = cTrackDoc::MakeTemporary();
        Paste(c.text);
        EXPECT_EQ(Nodes(), c.nodes);
        EXPECT_EQ(Links(), c.links);
        // A failed ASSERT inside a check returns from that check alone, so the remaining cases
        // still run.
        if (c.check)
            c.check(*this);
    }
}

TEST_F(TrackViewClipboardTest, CopyThenPasteIntoTheSameLayoutAddsNothing)
{
    const auto line = StraightLine(4, 50.0f);
    // A branch makes a junction; a reversed node makes a link that starts at
    // the far end.
    cNode* branch = AddNode(Base + 30.0f, Base + 140.0f, 0.2);
    Lay(line[1], branch);
    cNode* turned = AddNode(Base, Base + 200.0f, std::numbers::pi);
    Lay(turned, line[3]);
    line[2]->SetZ(2.5f);
    Document().GetCell(Base + 5.0f, Base + 5.0f, true)->SetLabel("Junction");
    const std::string before = LayoutText();

    CTrackView view(document_.get(), &factory_);
    view.OnEditCopy();
    // This gives the paste below its meaning: pasting an empty clipboard would add nothing either.
    EXPECT_EQ(host_.GetClipboardText(), before);
    view.OnEditPaste();

    EXPECT_EQ(LayoutText(), before);
    // Four nodes of the line plus the branch and the turned one; three links of the line plus the
    // two laid here.
    EXPECT_EQ(Nodes(), 6);
    EXPECT_EQ(Links(), 5);
}

TEST_F(TrackViewClipboardTest, AFifthLinkAtOneEndOfANodeIsNotLaidAndTheLayoutSavesAsItIs)
{
    // Four links leave (20000, 20000) northwards; the fifth is refused, and
    // the node it would have reached is made by the line after it.
    Paste(ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                        "paste-fifth-link-on-one-side-of-a-node-kept-half-joined.txt"));

    EXPECT_EQ(host_.LastMessage().text, "Error - too many links on node");
    EXPECT_EQ(Nodes(), 7);
    EXPECT_EQ(Links(), 5);
    const cNode* lone = NodeAt(19960.0f, 20100.0f);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->LinkToward(20000.0f, 20000.0f), nullptr);
    EXPECT_NE(lone->LinkToward(19960.0f, 20200.0f), nullptr);

    // The program's own build writes the file and reads it back.
    struct RunningBuild
    {
        // ProgramBuild is global, so the destructor sets it back to 0 even when an ASSERT leaves
        // the test early.
        RunningBuild() { ProgramBuild = HighestProgramBuild; }
        ~RunningBuild() { ProgramBuild = 0; }
    } build;
    TemporaryFolder folder;
    const std::filesystem::path saved = folder.Path() / "saved.trk3";
    ASSERT_TRUE(Document().SaveLayout(saved.string()));
    const std::string first = ReadWholeFile(saved);
    ASSERT_TRUE(Document().OpenLayout(saved.string()));
    ASSERT_TRUE(Document().SaveLayout(saved.string()));
    const std::string second = ReadWholeFile(saved);
    // Compares with == so that a failure reports an offset instead of printing both files. If one
    // file is merely the start of the other, the offset is the shorter one's length.
    EXPECT_TRUE(second == first) << "they differ from byte "
                                 << std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
                                        first.begin();
}

TEST_F(TrackViewClipboardTest, CopyWithAFollowedTrainGivesItsMakeUp)
{
    const auto line = StraightLine(3, 100.0f);
    CTrain* head = Train({"Loco", "Wagon", "Loco"}, line[0], line[1], 50.0f);
    head->GetNextVehicle()->SetVehicleReversed(true);
    CTrackView view(document_.get(), &factory_);
    view.SetFollowedTrain(head);

    view.OnEditCopy();

    // With a followed train the clipboard gets its vehicles instead of the layout: "+" joins them
    // and "!" stands before a reversed one.
    EXPECT_EQ(host_.GetClipboardText(), "Loco+!Wagon+Loco");
}

TEST_F(TrackViewClipboardTest, SceneryOfANewNameIsLeftOutOnceTheTypeTableIsFull)
{
    cSceneryTypeTable& table = *Document().GetSceneryTypeTable();
    // Added before the table fills up, so that the second pasted line finds its name there.
    const int known = table.FindOrAdd("Known");
    // Stops one short of Capacity: with 2 names and a Capacity of 5 it would add two and leave 4,
    // which the test takes as full.
    for (int i = table.GetCount(); i + 1 < cSceneryTypeTable::Capacity; ++i)
        table.FindOrAdd("Type " + std::to_string(i));

    Paste("Scenery 300 300 0 0 Another\nScenery 400 300 0 0 Known\n");

    const cCell* refused = Document().GetCell(300.0f, 300.0f, false);
    // Either outcome will do, no cell at all or a cell without scenery. The refused line must not
    // end the paste, as the next one is still placed.
    EXPECT_TRUE(refused == nullptr || refused->GetFirstScenery() == nullptr);
    const cCell* placed = Document().GetCell(400.0f, 300.0f, false);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->GetFirstScenery(), nullptr);
    EXPECT_EQ(placed->GetFirstScenery()->GetTypeId(), known);
}

} // namespace
