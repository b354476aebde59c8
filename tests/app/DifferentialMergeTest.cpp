/*
 * Checks what a merge makes of a differential, from three starting points. Some tests hand
 * elements straight to ApplyDifferential; others pack XML into an archive and go through
 * MergeDifferential, which also judges the file; others still save the difference of two layouts
 * and merge it into the reference. In these last the document loaded from the reference has to end
 * up like the changed layout, which Snapshot compares as sorted text. The merge works on doc_,
 * which tests with several cases often replace between them.
 */
#include "app/DifferentialMerge.h"

#include "app/DifferentialWriter.h"
#include "common/XmlNode.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "network/NodeConnection.h"
#include "platform/core/Strings.h"
#include "platform/zip/ZipWriter.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "tests/app/DifferentialFixture.h"
#include "tests/signalling/SignalTypeFromModel.h"
#include "tests/support/RecordingView.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace
{

// A test prepares doc_, merges into it and asks it for the outcome. Further documents are made
// inside a test and serve as the reference or as the changed layout.
class DifferentialMergeTest : public DifferentialFixture
{
protected:
    // The elements are parsed and applied directly, so a test using this sees how they act on doc_
    // and nothing of how an archive is opened or judged.
    void Apply(const std::string& elements)
    {
        const cXmlNode root("<VireonDiff>" + elements + "</VireonDiff>");
        ApplyDifferential(*doc_, root);
    }

    // The entry is named as the writer names it unless told otherwise.
    std::string WriteArchive(const std::string& name, const std::string& xml, const std::string& entry = "")
    {
        const std::string path = (folder_.Path() / name).string();
        platform::ZipWriter zip(path);
        // For "a.trkd" the entry becomes "a.trkd.xml". A test passes another name to get an
        // archive whose XML is whole but not where the merge looks for it.
        zip.AddBytes(entry.empty() ? name + ".xml" : entry, xml, 0);
        // A zip's directory is written at its end, so the archive has to be closed before its path
        // is given to anyone who reads it.
        zip.Close();
        return path;
    }

    int CountNodes(cTrackDoc& document) { return document.GetMap().CountNodes(); }

    // The reach of 0.01 makes this a test of position too: a node that the merge left half a unit
    // away is not found.
    cNode* NodeAt(float x, float y) { return doc_->FindNearestNode(x, y, 0.01f); }

    // Takes cell indices, not coordinates. A missing cell and a cell without a label both give
    // "(none)", which keeps them apart from a label whose text is empty.
    std::string LabelAt(std::uint16_t x, std::uint16_t y)
    {
        const cCell* cell = doc_->GetCellByIndex(x, y, false);
        return cell != nullptr && cell->HasLabel() ? cell->GetLabel() : "(none)";
    }

    // What a comparison of layouts looks at, one sorted line per node and
    // per link.
    static std::vector<std::string> Snapshot(cTrackDoc& document)
    {
        std::vector<std::string> lines;
        // Cells and the nodes in them come in an order that depends on how the layout was put
        // together. The lines are therefore sorted at the end, and a layout built by hand can
        // equal one that was merged.
        document.GetMap().ForEachCell(
            [&lines, &document](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                {
                    float linkedX = 0.0f;
                    float linkedY = 0.0f;
                    node->GetLinkedPoints(linkedX, linkedY);
                    // Numbers are compared as rounded text, so what a differential loses by
                    // writing 1000.001 as 1000.00 makes no difference here. A linked point at or
                    // below zero is written as 0.0, which makes all such values count as the same.
                    std::string line = platform::Format(
                        "node %.2f %.2f %.2f wire %.2f heading %.3f cant %.2f lock %d spring %d linked %.1f "
                        "%.1f",
                        node->GetX(), node->GetY(), node->GetZ(), node->GetWireHeight(), node->GetHeading(),
                        node->GetCant(), node->IsHeightLocked(), node->IsSpring() ? 1 : 0,
                        linkedX > 0.0f ? linkedX : 0.0f, linkedY > 0.0f ? linkedY : 0.0f);
                    // Features are collected apart from the node's line so that they can be sorted
                    // first: two nodes with the same features in another order give the same line.
                    std::vector<std::string> features;
                    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
                    {
                        features.push_back(platform::ToLower(feature->GetTypeName()) + " [" +
                                           feature->GetRouteList() + "] [" + feature->GetLabel() + "] " +
                                           std::to_string(feature->GetUpDn()) +
                                           std::to_string(feature->GetOnly()));
                        // A signal holds more than the fields every feature has. Without its type,
                        // flags and control in the text, two signals that differ only in these
                        // would pass as equal.
                        if (const auto* signal = dynamic_cast<const cSignal*>(feature))
                        {
                            // The braces widen the flags to the unsigned that %x reads from the
                            // variable arguments, and would not compile if the value could be cut
                            // short.
                            features.back() += platform::Format(
                                " %s flags %x control %d", signal->GetSignalTypeName().c_str(),
                                unsigned{signal->PackFlags()}, signal->IsControlled() ? 1 : 0);
                        }
                    }
                    std::sort(features.begin(), features.end());
                    for (const std::string& feature : features)
                        line += " | " + feature;
                    lines.push_back(line);
                    for (int end = 0; end < cNode::EndCount; ++end)
                    {
                        for (int slot = 0; slot < cNode::SlotCount; ++slot)
                        {
                            // A link hangs on both of its nodes and would be met twice. Taking it
                            // only at the node it starts from gives one line per link, and also
                            // makes its direction count: the same track laid the other way round
                            // reads differently.
                            const cLink* link = node->GetLink(end, slot);
                            if (link == nullptr || !link->StartsAt(node))
                                continue;
                            std::string scenery;
                            // Scenery keeps the order of the link's chain, unlike the features
                            // above, so a merge that attached the same items in another order
                            // would show.
                            for (const cSceneryItem* item = link->GetFirstScenery(); item;
                                 item = item->GetNext())
                                scenery += " " + item->GetTypeName(document);
                            // The route conditions are those on the start node's side of the link,
                            // entries 0 and 1.
                            const cNodeConnection* connection = node->GetConnection(end, slot);
                            // Smoke and wire are reduced to yes or no, so smoke of 1 and smoke of
                            // 5 compare as equal, while the wire's type is written as its number
                            // beside it.
                            lines.push_back(platform::Format(
                                "link %.2f %.2f > %.2f %.2f type %d width %.2f space %.2f speed %.1f cut %d "
                                "dark %d "
                                "lit %d ohle %d/%d smoke %d route [%s|%s]%s",
                                node->GetX(), node->GetY(), link->GetEndNode()->GetX(),
                                link->GetEndNode()->GetY(), link->GetTrackTypeId(), link->GetCutWidth(),
                                link->GetPostSpacing(), link->GetLimit(), link->GetCuttingFlags(),
                                link->GetDarkness(), link->GetLit(), link->HasOhle() ? 1 : 0,
                                link->GetOhleTypeId(), link->GetSmoke() != 0 ? 1 : 0,
                                connection->conditions[0].c_str(), connection->conditions[1].c_str(),
                                scenery.c_str()));
                        }
                    }
                }
                return true;
            });
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Being a member of the derived class, the document is made after the fixture's constructor
    // has filled the type lists and is destroyed before the fixture's destructor clears them.
    std::unique_ptr<cTrackDoc> doc_ = NewDocument();
};

// The text names the link first and deletes it afterwards, with its ends swapped. Applied in that
// order, the old link would get its limit of 60 and then vanish, leaving nothing. With deletions
// first, the old link goes and a new one is laid with the limit.
TEST_F(DifferentialMergeTest, DeletionsComeFirstWhateverTheOrder)
{
    cNode* a = AddNode(*doc_, 1000.0f, 1000.0f);
    cNode* b = AddNode(*doc_, 1000.0f, 1050.0f);
    const cLink* old = Lay(*doc_, a, b);

    Apply("<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"1000.00\" y2=\"1050.00\"><speed>60.0</speed></Link>"
          "<DeleteLink x1=\"1000.00\" y1=\"1050.00\" x2=\"1000.00\" y2=\"1000.00\"/>");

    const cLink* link = a->LinkToward(1000.0f, 1050.0f);
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link, old);
    EXPECT_EQ(link->GetLimit(), 60.0f);
    EXPECT_EQ(b->LinkToward(1000.0f, 1000.0f), link);
    // The old link has to be alive to answer this, so the merge unhooks it from its nodes without
    // freeing it at once. That also gives the comparison of pointers above its meaning, since the
    // address cannot have been used again for the new link.
    EXPECT_TRUE(old->IsUnhooked());
}

TEST_F(DifferentialMergeTest, ALinkANodeHasNoRoomForIsPassedOver)
{
    // Four links leave one end of the node already; a fifth at that end is
    // not made, where it would be joined at its far end only.
    cNode* full = AddNode(*doc_, 1000.0f, 1000.0f);
    // The far nodes stand at x = 970, 990, 1010 and 1030, all at y = 1100. They lie on the same
    // side of the full node, so the links fill the slots of one end and leave the other end empty.
    for (int i = 0; i < cNode::SlotCount; ++i)
        Lay(*doc_, full, AddNode(*doc_, 970.0f + 20.0f * i, 1100.0f));

    Apply("<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"950.00\" y2=\"1100.00\"><speed>60.0</speed></Link>");

    // No node was put here by hand, so the merge has made the far node although the link to it is
    // refused. Both nodes are asked for the link, because one joined at a single end would show at
    // only one of them.
    const cNode* far = NodeAt(950.0f, 1100.0f);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->LinkToward(1000.0f, 1000.0f), nullptr);
    EXPECT_EQ(full->LinkToward(950.0f, 1100.0f), nullptr);
}

// The first element makes a node at 2000.00, the second finds it half a unit away, moves it to
// 2000.50 and sets its height, leaving the heading the first one gave. The third does the same to
// the node at 1000.00, which is 0.75 away. The deletion reaches the node at 1100.00 from 1100.50,
// so two nodes remain.
TEST_F(DifferentialMergeTest, NodesAreFoundWithinOneOrCreated)
{
    cNode* kept = AddNode(*doc_, 1000.0f, 1000.0f);
    AddNode(*doc_, 1100.0f, 1000.0f);

    Apply("<Node x=\"2000.00\" y=\"2000.00\" z=\"1.00\"><alpha>1.250</alpha></Node>"
          "<Node x=\"2000.50\" y=\"2000.00\" z=\"3.00\"><lock>1</lock></Node>"
          "<Node x=\"1000.75\" y=\"1000.00\" z=\"2.00\"><ohle>5.25</ohle><cant>0.5</cant><spring>2</spring>"
          "<pointlink x=\"0.0\" y=\"1000.0\"/></Node>"
          "<DeleteNode x=\"1100.50\" y=\"1000.00\" />");

    EXPECT_EQ(CountNodes(*doc_), 2);
    cNode* created = NodeAt(2000.5f, 2000.0f);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetZ(), 3.0f);
    EXPECT_EQ(created->GetHeading(), 1.25);
    EXPECT_EQ(created->IsHeightLocked(), 1);
    // The same pointer shows that the node was moved and not replaced by a new one, which matters
    // to anything joined to it.
    EXPECT_EQ(NodeAt(1000.75f, 1000.0f), kept);
    EXPECT_EQ(kept->GetZ(), 2.0f);
    EXPECT_EQ(kept->GetWireHeight(), 5.25f);
    EXPECT_EQ(kept->GetCant(), 0.5f);
    // A spring value of 2 does not make the node a spring, and a linked point whose x is zero does
    // not count as one.
    EXPECT_FALSE(kept->IsSpring());
    EXPECT_FALSE(kept->HasLinkedPoints());
}

// Each value tests one rule of reading. A darkness of 2.7 loses its fraction and becomes 2, a
// light of 300 stops at 255, and the label at 12.7, 3.2 lands in cell 12, 3. A track type the list
// does not know gives 0 and not the former 2, whereas the cutting and the smoke read as they did
// before the merge.
TEST_F(DifferentialMergeTest, ValuesAreTakenOnlyInTheirOwnForms)
{
    cNode* a = AddNode(*doc_, 1000.0f, 1000.0f);
    cNode* b = AddNode(*doc_, 1000.0f, 1050.0f);
    TrackLayingSettings settings;
    settings.trackTypeId = 2;
    settings.smoke = 1;
    cLink* link = Lay(*doc_, a, b, settings);
    link->SetAutoCut(cLink::RockCutting);

    Apply("<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"1000.00\" y2=\"1050.00\"><cutting>2</cutting>"
          "<dark>2.7</dark><light>300</light><smoke>yes</smoke><ohle>1</ohle><type>Nowhere</type></Link>"
          "<Label x=\"12.7\" y=\"3.2\" text=\"Cut\"/>"
          "<Node x=\"1000.00\" y=\"1050.00\" z=\"0.00\">"
          "<Feature type=\"stop\"><route>Local</route></Feature><Feature type=\"speed\"></Feature></Node>");

    EXPECT_EQ(link->GetCuttingFlags(), cLink::RockCutting);
    EXPECT_EQ(link->GetDarkness(), 2);
    EXPECT_EQ(link->GetLit(), 255);
    EXPECT_EQ(link->GetSmoke(), 1);
    EXPECT_TRUE(link->HasOhle());
    EXPECT_EQ(link->GetTrackTypeId(), 0);
    EXPECT_EQ(LabelAt(12, 3), "Cut");
    const cFeature* stop = b->GetFirstFeature();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(platform::ToLower(stop->GetTypeName()), "stop");
    EXPECT_EQ(stop->GetRouteList(), "Local");
    // The empty speed element leaves no feature behind, so the stop is the only one on the node.
    EXPECT_EQ(stop->GetNext(), nullptr);
}

// Two links share the middle node, and only one is named in the differential. The view has to be
// told of that one alone: its neighbour looks the same as before and needs no drawing.
TEST_F(DifferentialMergeTest, AMergedLinkIsDrawnAgainWithWhatItNowIs)
{
    cNode* a = AddNode(*doc_, 1000.0f, 1000.0f);
    cNode* b = AddNode(*doc_, 1000.0f, 1050.0f);
    cNode* c = AddNode(*doc_, 1000.0f, 1100.0f);
    TrackLayingSettings wood;
    wood.trackTypeId = 2;
    cLink* changed = Lay(*doc_, a, b, wood);
    Lay(*doc_, b, c, wood);
    RecordingView view;
    doc_->AddView(&view);

    Apply("<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"1000.00\" y2=\"1050.00\"><type>Concrete</type></Link>");

    EXPECT_EQ(changed->GetTrackTypeId(), TrackTypeList.GetIdByName("Concrete"));
    EXPECT_EQ(view.TakeRebuiltLinks(), std::vector<cLink*>{changed});
    // The view lives on this function's stack and doc_ outlives it, so the document must let go of
    // it before the test returns.
    doc_->RemoveView(&view);
}

// A scenery element carries no height. The barn one unit from the node takes the node's 7.5, and
// the one with nothing near it gets 0.
TEST_F(DifferentialMergeTest, SceneryIsPlacedAndRemoved)
{
    AddNode(*doc_, 1000.0f, 1000.0f, 0.0, 7.5f);
    const int shed = doc_->GetSceneryTypeTable()->FindOrAdd("Shed");
    // An item stores its type as a 16-bit number in its document's table, so the name has to be
    // entered in that table first.
    auto old = std::make_unique<cSceneryItem>(static_cast<std::uint16_t>(shed));
    old->SetPosition(1205.0f, 1005.0f, 0.0f);
    old->SetAngle(1.0f);
    doc_->GetCell(1205.0f, 1005.0f, true)->AddScenery(std::move(old));

    // The deletion names position, type and angle, and all three agree with the shed placed above.
    Apply("<Scenery x=\"1001.00\" y=\"1000.00\" type=\"Barn\" a=\"0.50\"/>"
          "<Scenery x=\"1100.00\" y=\"1100.00\" type=\"Barn\" a=\"0.50\"/>"
          "<DeleteScenery x=\"1205.00\" y=\"1005.00\" type=\"Shed\" a=\"1.00\"/>");

    const cSceneryItem* onNode = doc_->FindMatchingScenery(1001.0f, 1000.0f, 0.5f, "Barn");
    ASSERT_NE(onNode, nullptr);
    EXPECT_EQ(onNode->GetZ(), 7.5f);
    const cSceneryItem* onNothing = doc_->FindMatchingScenery(1100.0f, 1100.0f, 0.5f, "Barn");
    ASSERT_NE(onNothing, nullptr);
    EXPECT_EQ(onNothing->GetZ(), 0.0f);
    EXPECT_EQ(doc_->GetCell(1205.0f, 1005.0f, false)->GetFirstScenery(), nullptr);
}

// Named entities are decoded as well as numbered ones, decimal and hexadecimal: &#65; gives A and
// &#x42; gives B. An ampersand that begins no known entity stays as it is, so "AT&T &bogus;" comes
// through unchanged although strict XML would not allow it.
TEST_F(DifferentialMergeTest, EscapedTextsAreDecodedAndPlainOnesAccepted)
{
    cNode* toe = AddNode(*doc_, 1000.0f, 1000.0f);
    cNode* points = AddNode(*doc_, 1000.0f, 1050.0f);
    Lay(*doc_, toe, points);
    // The order of laying decides the slots: the road to 1000, 1100 takes slot 0 and the one to
    // 1020, 1100 takes slot 1. The checks on the conditions and on the default road below depend
    // on it.
    Lay(*doc_, points, AddNode(*doc_, 1000.0f, 1100.0f));
    Lay(*doc_, points, AddNode(*doc_, 1020.0f, 1100.0f));

    Apply("<Label x=\"1\" y=\"1\" text=\"A &amp; B &lt;1&gt; &quot;x&quot; &#65;&#x42;\"/>"
          "<Label x=\"2\" y=\"2\" text=\"Smith & Sons; AT&T &bogus;\"/>"
          "<Route x=\"1000.0\" y=\"1050.0\"><from x=\"1000.0\" y=\"1000.0\"/>"
          "<default x=\"1020.0\" y=\"1100.0\" /><other>Up &amp; Down</other><alt>Q&A</alt></Route>"
          "<Node x=\"1000.00\" y=\"1000.00\" z=\"0.00\"><Feature type=\"Reverse\">"
          "<route>R &lt;1&gt;</route><label>O&apos;Neil</label></Feature></Node>"
          "<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"1000.00\" y2=\"1050.00\">"
          "<scenery>Fence &amp; Gate</scenery></Link>");

    EXPECT_EQ(LabelAt(1, 1), "A & B <1> \"x\" AB");
    EXPECT_EQ(LabelAt(2, 2), "Smith & Sons; AT&T &bogus;");
    const cNodeConnection* road = points->GetConnection(1, 0);
    EXPECT_EQ(road->conditions[cNodeConnection::OtherRoute], "Up & Down");
    EXPECT_EQ(road->conditions[cNodeConnection::Alternate], "Q&A");
    // A condition that the route element does not mention ends up empty.
    EXPECT_EQ(road->conditions[cNodeConnection::ToStock], "");
    EXPECT_EQ(road->defaultSlot, 1);
    ASSERT_NE(toe->GetFirstFeature(), nullptr);
    EXPECT_EQ(toe->GetFirstFeature()->GetRouteList(), "R <1>");
    EXPECT_EQ(toe->GetFirstFeature()->GetLabel(), "O'Neil");
    EXPECT_EQ(toe->GetLink(0, 0)->GetFirstScenery()->GetTypeName(*doc_), "Fence & Gate");
}

// The point at 1000 is raised from 4 to 4.5, the one at 1100 is the same in both layouts, and the
// one at 1200 is added with 1 as its fourth argument where the others have 0. Only the raised
// point has to show up at the end of the XML.
TEST_F(DifferentialMergeTest, TerrainPointsAskedForByHandTravel)
{
    auto reference = NewDocument();
    reference->GetTerrain()->AddPoint(1000.0f, 1000.0f, 4.0f, 0, "", 0);
    reference->GetTerrain()->AddPoint(1100.0f, 1000.0f, 2.0f, 0, "", 0);
    auto current = NewDocument();
    current->GetTerrain()->AddPoint(1000.0f, 1000.0f, 4.5f, 0, "", 0);
    current->GetTerrain()->AddPoint(1100.0f, 1000.0f, 2.0f, 0, "", 0);
    // Points a tunnel mouth asks for are the surface's own.
    current->GetTerrain()->AddPoint(1200.0f, 1000.0f, 1.0f, 1, "", 0);

    const std::string xml = WriteDifferentialXml(*current, *reference);

    // A changed height is written as a new point followed by the deletion of the old one. The
    // closing tag belongs to the text searched for, so nothing else may come after the pair.
    EXPECT_NE(xml.find("<Terrain x=\"1000.00\" y=\"1000.00\" z=\"4.50\" />\n"
                       "<DeleteTerrain x=\"1000.00\" y=\"1000.00\" z=\"4.00\" />\n"
                       "</VireonDiff>\n"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("1200.00"), std::string::npos);

    // The added point is merged into an empty document and has to arrive as a user point, since
    // only such points were seen to travel.
    Apply("<Terrain x=\"1000.00\" y=\"1000.00\" z=\"4.50\" />");
    const cTerrain& terrain = *doc_->GetTerrain();
    ASSERT_EQ(terrain.GetPointCount(), 1u);
    EXPECT_EQ(terrain.GetPointX(0), 1000.0f);
    EXPECT_EQ(terrain.GetPointHeight(0), 4.5f);
    EXPECT_TRUE(terrain.IsUserPoint(0));
}

TEST_F(DifferentialMergeTest, RaisedAndMovedTerrainPointsArriveInTheirNewForm)
{
    // The merge applies the erasures first, whatever their place in the file.
    struct Case
    {
        const char* name;
        float x, z;
    };
    const Case cases[] = {{"raised", 1000.0f, 4.5f}, {"moved 3 m", 1003.0f, 4.0f}, {"moved 0.3 m", 1000.3f, 4.0f}};
    for (const Case& c : cases)
    {
        // A new document for each case keeps the points of the case before out of the count.
        doc_ = NewDocument();
        doc_->GetTerrain()->AddPoint(1000.0f, 1000.0f, 4.0f, 0, "", 0);
        doc_->GetTerrain()->AddPoint(1100.0f, 1000.0f, 2.0f, 0, "", 0);
        // The new point comes before the deletion in the text. In the last case the two are only
        // 0.3 apart, so a deletion that ran second and searched by nearness could take the point
        // just added.
        Apply(platform::Format("<Terrain x=\"%.2f\" y=\"1000.00\" z=\"%.2f\" />"
                               "<DeleteTerrain x=\"1000.00\" y=\"1000.00\" z=\"4.00\" />",
                               c.x, c.z));
        const cTerrain& terrain = *doc_->GetTerrain();
        int users = 0;
        for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
        {
            // The point at 1100 is there in every case and is passed over by its position. What
            // remains is the point that was raised or moved, and a count other than 1 means that
            // the old one stayed or the new one was lost.
            if (!terrain.IsUserPoint(n) || terrain.GetPointX(n) > 1050.0f)
                continue;
            ++users;
            EXPECT_FLOAT_EQ(terrain.GetPointX(n), c.x) << c.name;
            EXPECT_FLOAT_EQ(terrain.GetPointHeight(n), c.z) << c.name;
        }
        EXPECT_EQ(users, 1) << c.name;
    }
}

// Points added, then each raised by a metre, as Save Differential writes
// them and as
// differential_merge-raising-16000-terrain-points-merges-in-quadratic-time-generator.py
// does: raising 32 000 points took over half a minute when every erasure
// looked at every point and every raised point listed them all again.
TEST_F(DifferentialMergeTest, ManyRaisedTerrainPointsArriveRaised)
{
    // 179 times 179 is 32041, just over the count, so the points fill a nearly square grid with a
    // spacing of 5. Point 178 ends the first row at x = 19890, point 179 starts the next at y =
    // 19005, and the last one, 31999, stands at x = 19685, y = 19890.
    constexpr int Count = 32000;
    constexpr int Side = 179;
    std::string added;
    std::string raised;
    std::string erased;
    for (int i = 0; i < Count; ++i)
    {
        const double x = 19000.0 + 5.0 * (i % Side);
        const double y = 19000.0 + 5.0 * (i / Side);
        added += platform::Format("<Terrain x=\"%.2f\" y=\"%.2f\" z=\"1.00\" />\n", x, y);
        raised += platform::Format("<Terrain x=\"%.2f\" y=\"%.2f\" z=\"2.00\" />\n", x, y);
        erased += platform::Format("<DeleteTerrain x=\"%.2f\" y=\"%.2f\" z=\"1.00\" />\n", x, y);
    }
    ASSERT_TRUE(
        MergeDifferential(*doc_, WriteArchive("add.trkd", "<VireonDiff>\n" + added + "</VireonDiff>\n")));
    // The second file lists every new height before any erasure, and each erasure names the old
    // height of 1.00. If the raised points did not outlast the erasures, or the old ones survived,
    // the count below would not be 32000 again.
    ASSERT_TRUE(MergeDifferential(
        *doc_, WriteArchive("raise.trkd", "<VireonDiff>\n" + raised + erased + "</VireonDiff>\n")));

    const cTerrain& terrain = *doc_->GetTerrain();
    ASSERT_EQ(terrain.GetPointCount(), std::uint32_t{Count});
    for (std::size_t n = 0; n < terrain.GetPointCount(); ++n)
    {
        ASSERT_TRUE(terrain.IsUserPoint(n)) << n;
        ASSERT_EQ(terrain.GetPointHeight(n), 2.0f) << n;
    }
}

// 400 links 39 km long side by side, 50 m apart, between nodes that face
// north: arches whose legs cross those of their neighbours. Each new link
// walked its whole length asking every link merged before whether it lay
// near (84 s); it asks only along the stretches where one may, and finds
// the same crossings.
TEST_F(DifferentialMergeTest, LongLinksSideBySideAreSearchedForCrossingsOnlyWhereTheyComeNear)
{
    ASSERT_TRUE(MergeDifferential(
        *doc_, (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                "differential_merge-2KB-file-of-400-long-parallel-links-merges-for-80s.trkd")
                   .string()));

    // Every link has two nodes of its own, so 400 links make 800 nodes.
    EXPECT_EQ(CountNodes(*doc_), 800);
    int links = 0;
    std::size_t crossings = 0;
    doc_->GetMap().ForEachCell(
        [&](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                // A node here carries a single link, which may leave it at either end, so both
                // ends are tried.
                const cLink* link =
                    node->GetLink(0, 0) != nullptr ? node->GetLink(0, 0) : node->GetLink(1, 0);
                if (link == nullptr || !link->StartsAt(node))
                    continue;
                ++links;
                // Each crossing is listed by both of its links and so counted twice: the total of
                // 21384 stands for 10692 pairs.
                crossings += link->GetCrossingLinks().size();
                for (const cLink* other : link->GetCrossingLinks())
                {
                    // The list has to be mutual and free of repeats: a link that names another
                    // must be named by it exactly once.
                    const std::vector<cLink*>& back = other->GetCrossingLinks();
                    EXPECT_EQ(std::count(back.begin(), back.end(), link), 1);
                }
            }
            return true;
        });
    EXPECT_EQ(links, 400);
    // As many as the walk along every link found.
    EXPECT_EQ(crossings, 21384u);
}

TEST_F(DifferentialMergeTest, MergeOfAFileMarksTheLayoutModified)
{
    AddNode(*doc_, 1000.0f, 1000.0f);
    // The flag is cleared after the node is added, so that only the merge can set it again.
    doc_->SetModifiedFlag(false);
    const std::string path =
        WriteArchive("a.trkd", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<VireonDiff>\r\n"
                               "<Label x=\"100\" y=\"100\" text=\"Here\"/>\r\n</VireonDiff>\r\n");

    EXPECT_TRUE(MergeDifferential(*doc_, path));

    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(LabelAt(100, 100), "Here");
}

// All files but the first two contain a deletion of the one node in the layout. If any part of a
// refused file were applied, that node would be gone, which is why its pointer is compared after
// each case.
TEST_F(DifferentialMergeTest, UnreadableFileLeavesTheLayout)
{
    cNode* a = AddNode(*doc_, 1000.0f, 1000.0f);
    doc_->SetModifiedFlag(false);
    // A file that is no archive, one that does not exist and one whose XML has another entry name
    // are reported as unreadable. An archive that opens but holds text that is not whole XML is
    // reported as damaged, as with the closing tag in capitals, since XML tells case apart.
    const struct
    {
        std::string path;
        const char* shown;
    } cases[] = {
        {folder_.Write("plain.trkd", "<VireonDiff></VireonDiff>").string(), "cannot be read"},
        {(folder_.Path() / "missing.trkd").string(), "cannot be read"},
        {WriteArchive("damaged.trkd", "PK garbage <DeleteNode x=\"1000\" y=\"1000\"/>"), "is damaged"},
        // What comes before the break, or before the file was cut short, is
        // not applied either.
        {WriteArchive("broken.trkd", "<VireonDiff><DeleteNode x=\"1000\" y=\"1000\"/></VIREONDIFF>"),
         "is damaged"},
        {WriteArchive("cut.trkd", "<VireonDiff>\r\n<DeleteNode x=\"1000\" y=\"1000\"/>\r\n<Label x=\"1\""),
         "is damaged"},
        {WriteArchive("other.trkd", "<VireonDiff><DeleteNode x=\"1000\" y=\"1000\"/></VireonDiff>",
                      "notes.xml"),
         "cannot be read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Without this, the message of the case before could be taken for the one expected now.
        host_.Clear();
        EXPECT_FALSE(MergeDifferential(*doc_, c.path));
        EXPECT_NE(host_.LastMessage().text.find(c.shown), std::string::npos) << host_.LastMessage().text;
        EXPECT_EQ(NodeAt(1000.0f, 1000.0f), a);
        EXPECT_FALSE(doc_->IsModified());
    }
}

// A million labels, every fortieth at a cell and with a text of its own and
// the rest alike, as the reproducers'
// differential_merge-480KB-file-of-1-million-labels-at-98-to-1-merges-in-4s-and-420MB-generator.py
// writes them: 47 MB of XML in some 480 KB, which took seconds and 400 MB to
// merge.
std::string MillionLabels()
{
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 random(1);
    const auto below = [&random](unsigned bound)
    { return std::uniform_int_distribution<unsigned>(0, bound - 1)(random); };
    const std::string unit = "<Label x=\"2000\" y=\"2000\"><text>N</text></Label>";
    std::string xml = "<VireonDiff>";
    xml.reserve(unit.size() * 1'000'000 + 32);
    for (int i = 0; i < 1'000'000; ++i)
    {
        // One label in forty makes 25,000 with a drawn cell and text, and 975,000 copies of the
        // unit between them. The drawn labels keep the text from being one endless repetition.
        if (i % 40 == 0)
        {
            // The cell's numbers are drawn one statement at a time, and the letters inside braces,
            // which are evaluated from left to right. As arguments of one call they could be drawn
            // in another order by another compiler.
            const unsigned x = below(4000);
            const unsigned y = below(4000);
            const std::string text{char('A' + below(26)), char('A' + below(26)), char('A' + below(26))};
            xml += platform::Format("<Label x=\"%u\" y=\"%u\"><text>%s</text></Label>", x, y, text.c_str());
        }
        else
            xml += unit;
    }
    return xml + "</VireonDiff>";
}

// One element over and over, as
// differential_merge-1MB-file-of-10-million-labels-takes-75s-and-4GB-generator.py
// writes it: ten million labels of one cell took a minute and 4 GB.
std::string Repeated(const std::string& element, std::size_t count)
{
    std::string xml = "<VireonDiff>";
    // The root's opening and closing tags take 25 bytes, so the extra 32 hold them and the string
    // does not have to grow while it is filled.
    xml.reserve(element.size() * count + 32);
    for (std::size_t i = 0; i < count; ++i)
        xml += element;
    return xml + "</VireonDiff>";
}

// Empty elements of no kind a differential knows, one in twenty of another
// name at random, as
// differential_merge-970KB-file-of-15-million-empty-elements-at-64-to-1-takes-7s-and-670MB-generator.py
// writes them: millions took seconds and 670 MB to merge, merging nothing.
std::string EmptyElements(std::size_t count)
{
    std::mt19937 random(1);
    // A chance of 0.05 gives the one element in twenty of another name. Both names are one letter
    // long, so each element takes the four bytes reserved for it below.
    std::bernoulli_distribution other(0.05);
    std::string xml = "<VireonDiff>";
    xml.reserve(4 * count + 32);
    for (std::size_t i = 0; i < count; ++i)
        xml += other(random) ? "<b/>" : "<a/>";
    return xml + "</VireonDiff>";
}

// What no differential the program writes holds is refused as the file is
// read: a cell labelled over and over, elements the merge does not use, or
// more elements than the archive's size allows. A file declaring more than
// any differential holds is refused before it is unpacked.
TEST_F(DifferentialMergeTest, AFileHoldingWhatNoDifferentialHoldsIsRefusedAsItIsRead)
{
    // Makes a small, whole archive and then overwrites the unpacked size it declares, so the claim
    // can be 300 million bytes without any such text being made.
    const auto declaring = [this](const std::string& name, std::uint32_t declared)
    {
        const std::string path = WriteArchive(name, "<VireonDiff></VireonDiff>");
        std::string zip = ReadWholeFile(path);
        // A zip states an entry's size twice, in the header before its data and again in the
        // directory at the end. Both are changed, so the two places agree whichever one the reader
        // asks.
        for (const char* header : {"PK\x03\x04", "PK\x01\x02"})
        {
            // The length is given so that exactly the four bytes of the mark are searched for.
            const std::size_t at = zip.find(header, 0, 4);
            // The unpacked size lies 22 bytes into the local header and 24 into the directory's
            // entry. Zip numbers have their lowest byte first, and copying the integer as it lies
            // in memory relies on the machine doing the same.
            std::memcpy(&zip[at + (header[2] == '\x03' ? 22 : 24)], &declared, 4);
        }
        return folder_.Write(name, zip).string();
    };
    doc_->SetModifiedFlag(false);
    // Each file is made to break one rule, and the message tells which one stopped it. In the
    // million labels the drawn one comes first and two units follow, so the cell at 2000, 2000 is
    // repeated by the third label. The nodes are of a kind that the merge knows, so it is their
    // number that has to be refused.
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {WriteArchive("labels.trkd", Repeated("<Label x=\"2000\" y=\"2000\"><text>N</text></Label>", 200000)),
         "labels the cell (2000, 2000) more than once"},
        {WriteArchive("million-labels.trkd", MillionLabels()), "labels the cell (2000, 2000) more than once"},
        {WriteArchive("empty.trkd", EmptyElements(2'000'000)), "elements that are no part of a differential"},
        {WriteArchive("nodes.trkd", Repeated("<Node x=\"2000.00\" y=\"2000.00\" z=\"0.00\"/>", 300000)),
         "more than a differential file of"},
        {declaring("declared.trkd", 300'000'000), "unpacks to 300000000 bytes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        host_.Clear();
        EXPECT_FALSE(MergeDifferential(*doc_, c.path));
        EXPECT_NE(host_.LastMessage().text.find(c.reason), std::string::npos) << host_.LastMessage().text;
        // The first label in the file would be valid by itself. That the cell has none shows that
        // nothing is applied before the whole file has been judged.
        EXPECT_EQ(LabelAt(2000, 2000), "(none)");
        EXPECT_EQ(CountNodes(*doc_), 0);
        EXPECT_FALSE(doc_->IsModified());
    }
}

// Labels repeated over many cells pack far tighter than a differential's
// other elements: every differential the program writes merges, however
// well it packs.
TEST_F(DifferentialMergeTest, LabelsRepeatedOverManyCellsMergeHoweverWellTheyPack)
{
    auto changed = NewDocument();
    const std::string text(1000, 'A');
    // The labels fill cells 1000 to 1049 across and 1000 to 1039 down: number 1999 gives 49 and
    // 39. Each cell is labelled once, so the rule against repeated labels is kept although all the
    // texts are alike.
    for (std::uint16_t i = 0; i < 2000; ++i)
        changed
            ->GetCellByIndex(static_cast<std::uint16_t>(1000 + i % 50),
                             static_cast<std::uint16_t>(1000 + i / 50), true)
            ->SetLabel(text);
    // Against an empty reference everything in the changed layout counts as new, so the
    // differential contains all of its labels.
    const std::string reference = StoreLayout(*NewDocument(), "a.trk3");
    const std::string differential = (folder_.Path() / "b.trkd").string();
    ASSERT_TRUE(SaveDifferential(*changed, reference, differential));
    // Confirms that the file really packs more than a hundred to one. If the writer's text changed
    // and packed less, the merge below would prove nothing about tight packing.
    ASSERT_GT(WriteDifferentialXml(*changed, *NewDocument()).size(),
              100 * std::filesystem::file_size(differential));

    ASSERT_TRUE(doc_->LoadFromFile(reference));
    EXPECT_TRUE(MergeDifferential(*doc_, differential)) << host_.LastMessage().text;
    EXPECT_EQ(LabelAt(1000, 1000), text);
    EXPECT_EQ(LabelAt(1049, 1039), text);
    std::vector<std::string> labels;
    doc_->GetMap().FillLabelBox(labels);
    // All 2000 have to be listed, although they share one text.
    EXPECT_EQ(labels.size(), 2000u);
}

// The densest differential the program was seen to write, rows of track
// laid node by node a unit apart with a stop on every node, packs some fifty
// to one: it merges whole.
TEST_F(DifferentialMergeTest, ADifferentialAsDenseAsTheProgramWritesMerges)
{
    auto changed = NewDocument();
    cNode* last = nullptr;
    // Two rows of 2000 nodes, one unit apart along the row and ten between the rows. Node 2000
    // starts the second row at x = 10000, y = 10010 and is not joined to the last node of the
    // first, which leaves 1999 links in each.
    for (int i = 0; i < 4000; ++i)
    {
        cNode* node = AddNode(*changed, 10000.0f + float(i % 2000), 10000.0f + 10.0f * float(i / 2000));
        if (i % 2000 != 0)
            Lay(*changed, last, node);
        auto* stop = new cStop(changed.get(), node->GetX(), node->GetY());
        stop->SetRouteList("Express");
        node->AddFeature(stop);
        last = node;
    }
    const std::string reference = StoreLayout(*NewDocument(), "a.trk3");
    const std::string differential = (folder_.Path() / "b.trkd").string();
    ASSERT_TRUE(SaveDifferential(*changed, reference, differential));
    // Over the size every file may unpack to, so that its packing counts.
    const std::size_t unpacked = WriteDifferentialXml(*changed, *NewDocument()).size();
    // One mebibyte, the size the comment above speaks of. Below it the ratio checked next would
    // play no part in whether the file is accepted.
    ASSERT_GT(unpacked, std::size_t{1} << 20);
    ASSERT_GT(unpacked, 45 * std::filesystem::file_size(differential));

    ASSERT_TRUE(doc_->LoadFromFile(reference));
    EXPECT_TRUE(MergeDifferential(*doc_, differential));
    EXPECT_EQ(Snapshot(*doc_), Snapshot(*changed));
}

// The layout is stored and opened first, so that the document has a path of its own to keep.
TEST_F(DifferentialMergeTest, OpeningADifferentialFileMergesItWhenAsked)
{
    AddNode(*doc_, 1000.0f, 1000.0f);
    const std::string layout = StoreLayout(*doc_, "layout.trk3");
    ASSERT_TRUE(doc_->OpenLayout(layout));
    const std::string path =
        WriteArchive("b.trkd", "<VireonDiff><Node x=\"2000.00\" y=\"1000.00\" z=\"0.00\">"
                               "</Node></VireonDiff>");
    // The answer has to be prepared before the file is opened, since the question is asked during
    // that call.
    host_.ExpectMessage("Do you want to merge the file with the current layout?",
                        platform::MessageAnswer::Yes);

    // A differential is merged into the layout that is open and does not take its place, so the
    // call returns false and the path stays that of the layout, while the node count and the
    // modified flag show that the merge took place.
    EXPECT_FALSE(doc_->OpenLayout(path));

    EXPECT_EQ(doc_->GetPathName(), layout);
    EXPECT_EQ(CountNodes(*doc_), 2);
    EXPECT_TRUE(doc_->IsModified());
}

TEST_F(DifferentialMergeTest, MergedDifferentialTurnsTheReferenceIntoTheChangedLayout)
{
    // A: a line of three nodes with a stop; B: the middle node moved a
    // little and its stop changed, the last node gone, a new branch with
    // other settings and scenery, a reverse added, a label changed.
    auto a = NewDocument();
    {
        cNode* n0 = AddNode(*a, 1000.0f, 1000.0f);
        cNode* n1 = AddNode(*a, 1000.0f, 1050.0f);
        cNode* n2 = AddNode(*a, 1000.0f, 1100.0f);
        Lay(*a, n0, n1);
        Lay(*a, n1, n2);
        n1->AddFeature(new cStop(a.get(), n1->GetX(), n1->GetY()));
        a->GetCellByIndex(100, 100, true)->SetLabel("Old");
    }
    auto b = NewDocument();
    {
        cNode* n0 = AddNode(*b, 1000.0f, 1000.0f, 0.5);
        // Moved by 0.25 and 0.5, the node is about 0.56 from its old place. That is within one
        // unit, so it is the same node changed, and its links and stop are matched against the old
        // ones.
        cNode* n1 = AddNode(*b, 1000.25f, 1050.5f, 0.0, 1.5f);
        cNode* n3 = AddNode(*b, 1030.0f, 1100.0f, 0.25);
        cNode* n4 = AddNode(*b, 970.0f, 1100.75f);
        TrackLayingSettings settings;
        settings.speedLimit = 45.0f;
        settings.dark = 20;
        settings.trackTypeId = 2;
        settings.ohle = 1;
        settings.ohleTypeId = 2;
        Lay(*b, n0, n1, settings);
        Lay(*b, n1, n3, settings);
        cLink* branch = Lay(*b, n1, n4);
        // The names and texts here contain ampersands, angle brackets and quotes, so they arrive
        // intact only if the writer escapes them and the merge decodes them again.
        branch->AttachScenery(new cSceneryItem(
            static_cast<std::uint16_t>(b->GetSceneryTypeTable()->FindOrAdd("Hedge & Wall"))));
        auto* stop = new cStop(b.get(), n1->GetX(), n1->GetY());
        stop->SetRouteList("Express & <Local>");
        n1->AddFeature(stop);
        auto* reverse = new cReverse(b.get(), n0->GetX(), n0->GetY());
        reverse->SetLabel("Terminus \"North\"");
        n0->AddFeature(reverse);
        // End 1, slot 0 is the road to n3, as that link was laid before the branch.
        n1->GetConnection(1, 0)->conditions[cNodeConnection::OtherRoute] = "Freight";
        n3->SetCant(0.25f);
        b->GetCellByIndex(100, 100, true)->SetLabel("New & shiny");
    }
    const std::string reference = StoreLayout(*a, "a.trk3");
    const std::string differential = (folder_.Path() / "b.trkd").string();
    ASSERT_TRUE(SaveDifferential(*b, reference, differential));

    ASSERT_TRUE(doc_->LoadFromFile(reference));
    ASSERT_TRUE(MergeDifferential(*doc_, differential));

    EXPECT_EQ(Snapshot(*doc_), Snapshot(*b));
    // The snapshot covers nodes and links with what is attached to them, but not the cells'
    // labels, so the label is asked for separately.
    EXPECT_EQ(LabelAt(100, 100), "New & shiny");
}

TEST_F(DifferentialMergeTest, AMergedSignalTravelsOnAsItStands)
{
    // Each file puts a signal on a new node: one of a type the library
    // lacks, and one with neither the default type nor a type's name. A
    // differential saved after the merge gives whoever merges it the same
    // signal.
    const struct
    {
        const char* file;
        const char* typeName;
    } cases[] = {
        {"differential_merge-signal-type-the-library-lacks-dropped-by-save-differential.trkd", "Colleague Home"},
        {"differential_merge-signal-with-neither-type-nor-default-arrives-as-default-signal.trkd", ""},
    };
    // Both files put their signal on the node at 20200, 20000. A missing node, a node without
    // features and a first feature that is no signal all give null.
    const auto signalAt = [](cTrackDoc& document) -> const cSignal*
    {
        const cNode* node = document.FindNearestNode(20200.0f, 20000.0f, 0.01f);
        return node != nullptr ? dynamic_cast<const cSignal*>(node->GetFirstFeature()) : nullptr;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string reference = StoreLayout(*NewDocument(), "a.trk3");
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(
            *doc_, (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / c.file).string()));
        const std::string differential = (folder_.Path() / "b.trkd").string();
        ASSERT_TRUE(SaveDifferential(*doc_, reference, differential));

        // The second document never sees the original file, only the differential saved from the
        // first. What it holds has therefore passed through both a merge and a save.
        auto merged = NewDocument();
        ASSERT_TRUE(merged->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*merged, differential));

        const cSignal* signal = signalAt(*merged);
        ASSERT_NE(signal, nullptr);
        // The two are checked separately because an empty type name does not mean the default
        // type: in the second case the name is empty and the signal must still not claim the
        // default.
        EXPECT_FALSE(signal->UsesDefaultType());
        EXPECT_EQ(signal->GetSignalTypeName(), c.typeName);
    }
}

// A point indicator travels as an indicator: added where a signal stands or
// alone, or changed beside a signal, it merges as the layout saved has it,
// and the signal of its node stays as it was.
TEST_F(DifferentialMergeTest, APointIndicatorTravelsAsAnIndicatorAndLeavesTheSignalBesideIt)
{
    // The types are put into the global list before any layout is built, as the signals and
    // indicators below are given theirs by name.
    AddSignalTypeFromModel("Home", "set controlled\n");
    AddSignalTypeFromModel("PILL", "");
    AddSignalTypeFromModel("Ground disc", "");
    struct Layout
    {
        bool signal;
        const char* indicator;
    };
    const struct
    {
        const char* name;
        Layout reference;
        Layout changed;
    } cases[] = {
        {"added beside a signal", {true, nullptr}, {true, "PILL"}},
        {"added alone", {false, nullptr}, {false, "PILL"}},
        {"changed beside a signal", {true, "PILL"}, {true, "Ground disc"}},
    };
    // Builds both sides of a case from the same track, a node with one road in and two out. The
    // saved differential can then contain nothing but what the signal and the indicator make
    // different.
    const auto build = [this](const Layout& layout)
    {
        auto document = NewDocument();
        cNode* points = AddNode(*document, 1000.0f, 1050.0f);
        Lay(*document, AddNode(*document, 1000.0f, 1000.0f), points);
        Lay(*document, points, AddNode(*document, 1000.0f, 1100.0f));
        Lay(*document, points, AddNode(*document, 1020.0f, 1100.0f));
        if (layout.signal)
        {
            // Neither the signal nor the indicator is passed to AddFeature, as the stops in other
            // tests are. They are given the document and the position of the node.
            auto* signal = new cSignal(document.get(), points->GetX(), points->GetY());
            signal->SetTypeByName("Home");
            signal->SetName("S1");
        }
        if (layout.indicator != nullptr)
        {
            (new cPointIndicator(document.get(), points->GetX(), points->GetY()))
                ->ClosePage(layout.indicator, true);
        }
        return document;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto changed = build(c.changed);
        const std::string reference = StoreLayout(*build(c.reference), "a.trk3");
        const std::string differential = (folder_.Path() / "b.trkd").string();
        ASSERT_TRUE(SaveDifferential(*changed, reference, differential));

        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*doc_, differential));

        EXPECT_EQ(Snapshot(*doc_), Snapshot(*changed));
        // Counting by class shows that the feature arrived as an indicator and not as an ordinary
        // signal of that type. In the case where it is changed, it also shows that the new one
        // replaced the old and did not join it.
        int indicators = 0;
        for (const cFeature* feature = NodeAt(1000.0f, 1050.0f)->GetFirstFeature(); feature;
             feature = feature->GetNext())
            indicators += dynamic_cast<const cPointIndicator*>(feature) != nullptr ? 1 : 0;
        EXPECT_EQ(indicators, 1);
    }
    // This list is not among those that the fixture's destructor clears.
    SignalTypeList.Clear();
}

TEST_F(DifferentialMergeTest, AMergedLabelEndsAtItsFirstZeroByteAndTravelsOnSo)
{
    // A text of one 0 byte makes no label: a differential saved after the
    // merge could not carry it.
    using namespace std::string_literals;
    // The literal's s suffix matters: it makes a string that keeps the 0 byte between A and B,
    // where a plain literal turned into a string would end at the A.
    const struct
    {
        std::string file;
        const char* label;
    } cases[] = {
        {(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
          "differential_merge-label-text-of-a-nul-byte-kept-but-dropped-by-save-differential.trkd")
             .string(),
         "(none)"},
        {WriteArchive("a-nul-b.trkd", "<VireonDiff><Label x=\"2000\" y=\"2000\"><text>A\0B</text></Label>"
                                      "</VireonDiff>"s),
         "A"},
        // The same label in the XML as the differential_merge_fuzzer is given it.
        {WriteArchive("fuzzer-input.trkd",
                      ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                    "differential_merge-label-text-of-a-nul-byte-kept-but-dropped-by-save-"
                                    "differential.xml")),
         "(none)"},
    };
    const std::string reference = StoreLayout(*NewDocument(), "a.trk3");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*doc_, c.file));
        // The label is checked here and again after the second merge. A label that the document
        // showed but the differential dropped would pass the first check and fail the other.
        EXPECT_EQ(LabelAt(2000, 2000), c.label);
        const std::string differential = (folder_.Path() / "b.trkd").string();
        ASSERT_TRUE(SaveDifferential(*doc_, reference, differential));

        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*doc_, differential));
        EXPECT_EQ(LabelAt(2000, 2000), c.label);
    }
}

// A layout file's label whose text is nothing, or ends at once at a 0
// byte, loads as no label, as it merges: the layout holds nothing its
// differential cannot carry.
TEST_F(DifferentialMergeTest, ALayoutLabelOfNothingLoadsAsNoLabelAndTravelsSo)
{
    // The reproducer names the highest build a layout may come from.
    ProgramBuild = HighestProgramBuild;
    const std::string reference = StoreLayout(*NewDocument(), "a.trk3");
    // A label's text is stored after its length: "Ashcombe" as 8 and its
    // letters, nothing as 0 alone.
    auto labelled = NewDocument();
    labelled->GetCellByIndex(2000, 2000, true)->SetLabel("Ashcombe");
    platform::Archive archive = platform::Archive::StoreToMemory();
    labelled->SerializeLayout(archive, true);
    std::string bytes = archive.Bytes();
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit after it,
    // and the A of the name is one.
    const std::string stored = "\x08"
                               "Ashcombe";
    ASSERT_NE(bytes.find(stored), std::string::npos);
    // The length byte and its eight letters, nine bytes in all, give way to a single 0. The rest
    // of the file moves up and is still read from the right place, as a text of length 0 has no
    // bytes after it.
    bytes.replace(bytes.find(stored), stored.size(), std::string(1, '\0'));

    const std::string layouts[] = {
        (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
         "differential_merge-layout-label-of-a-nul-byte-loads-as-empty-label-that-save-differential-drops.trk3")
            .string(),
        folder_.Write("label-of-nothing.trk3", bytes).string(),
    };
    for (const std::string& layout : layouts)
    {
        SCOPED_TRACE(layout);
        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(layout));
        EXPECT_EQ(LabelAt(2000, 2000), "(none)");
        const std::string differential = (folder_.Path() / "b.trkd").string();
        // The reference has no labels, so an empty one that had survived the loading would make
        // this layout differ from it.
        ASSERT_TRUE(SaveDifferential(*doc_, reference, differential));

        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*doc_, differential));
        EXPECT_EQ(LabelAt(2000, 2000), "(none)");
    }
}

// A label that begins or ends with blanks, as Edit Text and the layout file
// keep it, travels whole through Save Differential and Merge.
TEST_F(DifferentialMergeTest, ALabelWithBlanksAtItsEndsTravelsWhole)
{
    // The reproducer names the highest build a layout may come from.
    ProgramBuild = HighestProgramBuild;
    const std::string fixture =
        ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                      "differential_merge-layout-label-of-blanks-lost-by-save-differential.trk3");
    // The label's text follows its length.
    const std::string stored = "\x02  ";
    // Every case below searches for the same bytes and replaces them, so they must be there.
    ASSERT_NE(fixture.find(stored), std::string::npos);
    doc_ = NewDocument();
    ASSERT_TRUE(doc_->LoadFromFile(folder_.Write("labelled.trk3", fixture).string()));
    // The reference is the same layout without its label. A label found after the merge can then
    // have come only from the differential.
    doc_->GetCellByIndex(2000, 2000, false)->RemoveLabel();
    const std::string reference = StoreLayout(*doc_, "a.trk3");

    // Blanks alone, blanks around a letter, and tabs mixed with a blank: trimming at either end
    // would change each of them, and the first would be lost altogether.
    for (const std::string label : {"  ", " A ", "\tPlatform 2 \t"})
    {
        SCOPED_TRACE("[" + label + "]");
        std::string bytes = fixture;
        // The length goes in front of the new text, 3 for the second label and 13 for the third.
        // With the old length of 2 left in place, loading would take the rest of the text for
        // whatever follows the label in the file.
        bytes.replace(bytes.find(stored), stored.size(), static_cast<char>(label.size()) + label);
        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(folder_.Write("labelled.trk3", bytes).string()));
        // Makes sure that loading kept the blanks, so that a failure further down points to the
        // differential.
        ASSERT_EQ(LabelAt(2000, 2000), label);
        const std::string differential = (folder_.Path() / "b.trkd").string();
        ASSERT_TRUE(SaveDifferential(*doc_, reference, differential));

        doc_ = NewDocument();
        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_EQ(LabelAt(2000, 2000), "(none)");
        ASSERT_TRUE(MergeDifferential(*doc_, differential));
        EXPECT_EQ(LabelAt(2000, 2000), label);
    }
}

TEST_F(DifferentialMergeTest, ALinkWhoseNodeMovedArrivesWithItsSettings)
{
    // Moved half a unit, the node is the same node changed, but the far
    // node no longer finds the link there: the merge deletes it and makes it
    // again from what the file says of it. Moved just short of a unit, the
    // node stands a unit away where the file puts it: a new node.
    TrackLayingSettings settings;
    settings.speedLimit = 45.0f;
    settings.smoke = 1;
    // The node ends up at 999.5 in the first case and at 999.002 in the second. With two decimals
    // the latter is written as 999.00, exactly one unit from 1000.00 and so no longer near enough
    // to be taken for the old node.
    for (const float moved : {0.5f, 0.998f})
    {
        SCOPED_TRACE(moved);
        auto a = NewDocument();
        Lay(*a, AddNode(*a, 1000.0f, 1000.0f), AddNode(*a, 1100.0f, 1000.0f), settings);
        auto b = NewDocument();
        Lay(*b, AddNode(*b, 1000.0f - moved, 1000.0f), AddNode(*b, 1100.0f, 1000.0f), settings);
        const std::string reference = StoreLayout(*a, "a.trk3");
        const std::string differential = (folder_.Path() / "b.trkd").string();
        ASSERT_TRUE(SaveDifferential(*b, reference, differential));

        ASSERT_TRUE(doc_->LoadFromFile(reference));
        ASSERT_TRUE(MergeDifferential(*doc_, differential));

        // The rounding in the snapshot lets 999.002 in the changed layout equal the 999.00 that
        // went through the file.
        EXPECT_EQ(Snapshot(*doc_), Snapshot(*b));
    }
}

TEST_F(DifferentialMergeTest, SceneryMergedFromAFileArrivesUnderItsOwnNames)
{
    // The open layout and the merged file hold "Barn" and "Shed" in the
    // other order; "Mill" only the file.
    const auto place = [](cTrackDoc& document, const std::string& name, float x)
    {
        // The table gives numbers by order of entry, so the same name can have different numbers
        // in two documents. An item that kept its number while changing documents would turn from
        // a shed into a barn.
        auto item = std::make_unique<cSceneryItem>(
            static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd(name)));
        item->SetPosition(x, 1000.0f, 0.0f);
        document.GetCell(x, 1000.0f, true)->AddScenery(std::move(item));
    };
    auto open = NewDocument();
    place(*open, "Barn", 1001.0f);
    place(*open, "Shed", 1021.0f);
    const std::string reference = StoreLayout(*open, "a.trk3");
    auto other = NewDocument();
    place(*other, "Shed", 1201.0f);
    place(*other, "Barn", 1221.0f);
    place(*other, "Mill", 1241.0f);
    const std::string merged = StoreLayout(*other, "other.trk3");
    // This merges a whole layout file, not a differential, and happens before the differential is
    // saved, which then has to carry the three items that were added.
    ASSERT_TRUE(open->MergeFile(merged));
    const std::string differential = (folder_.Path() / "b.trkd").string();

    ASSERT_TRUE(SaveDifferential(*open, reference, differential));
    ASSERT_TRUE(doc_->LoadFromFile(reference));
    ASSERT_TRUE(MergeDifferential(*doc_, differential));

    // The lookup goes by name in the table of doc_, at the place where each item was put. The
    // angle asked for is 0, as none of the items was turned.
    for (const auto& [x, name] : {std::pair{1201.0f, "Shed"}, {1221.0f, "Barn"}, {1241.0f, "Mill"}})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(doc_->FindMatchingScenery(x, 1000.0f, 0.0f, name), nullptr);
    }
}

} // namespace
