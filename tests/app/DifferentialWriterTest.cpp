/*
 * Builds pairs of small track layouts, changes one of each pair, and checks the XML that describes
 * the change. Most tests compare two documents in memory through Diff and look for exact fragments
 * of the returned text. The others store a reference layout on disk and call SaveDifferential,
 * which reads that file, compares the open document with it and writes a zip archive, or returns
 * false and leaves a message in the host. The display ranges, default types, script text and
 * readme viewer are shared outside the documents, so a test that touches them must expect their
 * values to outlive a call.
 */
#include "app/DifferentialWriter.h"

#include "app/DisplayRanges.h"
#include "app/LayoutFile.h"
#include "app/ScriptOutput.h"
#include "app/StatusPanes.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "network/NodeConnection.h"
#include "platform/zip/ZipReader.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/app/DifferentialFixture.h"
#include "tests/app/LayoutBytes.h"

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{

class DifferentialWriterTest : public DifferentialFixture
{
protected:
    // Three nodes along +y with two links, a label and a stop named after
    // it.
    void BuildLine(cTrackDoc& document)
    {
        cNode* a = AddNode(document, 1000.0f, 1000.0f);
        cNode* b = AddNode(document, 1000.0f, 1050.0f);
        cNode* c = AddNode(document, 1000.0f, 1100.0f);
        Lay(document, a, b);
        Lay(document, b, c);
        // The cell indices are a tenth of the coordinates of b, 1000 and 1050, and appear
        // unchanged as the x and y of the label element.
        document.GetCellByIndex(100, 105, true)->SetLabel("Northfield");
        b->AddFeature(new cStop(&document, b->GetX(), b->GetY()));
    }

    // The current layout comes first and the reference second; swapping them would turn additions
    // into deletions. The returned text has bare "\n" line ends, while the archive entry holds
    // "\r\n".
    std::string Diff(cTrackDoc& current, cTrackDoc& reference)
    {
        return WriteDifferentialXml(current, reference);
    }

    // Two equal layouts without labels give this text followed directly by the closing tag.
    static constexpr const char* Opening = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<VireonDiff>\n";
};

TEST_F(DifferentialWriterTest, LayoutComparedWithItselfHoldsOnlyItsLabels)
{
    auto document = NewDocument();
    BuildLine(*document);
    // The reference is the document's own stored copy, so a value that came back from the file
    // slightly altered would show up as a change.
    const std::string reference = StoreLayout(*document, "base.trk3");
    const std::string differential = (folder_.Path() / "a.trkd").string();

    ASSERT_TRUE(SaveDifferential(*document, reference, differential));

    platform::ZipReader zip(differential);
    ASSERT_EQ(zip.Entries().size(), 1u);
    EXPECT_EQ(zip.Entries()[0].name, "a.trkd.xml");
    // The label is written although the reference has the same one, whereas the equal nodes, links
    // and stop leave no trace.
    EXPECT_EQ(zip.Read(0), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                           "<VireonDiff>\r\n"
                           "<Label x=\"100\" y=\"105\" text=\"Northfield\"/>\r\n"
                           "</VireonDiff>\r\n");
    // The XML exists as an archive entry and must not be left as a loose file beside the archive.
    EXPECT_FALSE(std::filesystem::exists(differential + ".xml"));
    // The entry is named after the last path component with ".xml" appended, and backslashes count
    // as separators.
    EXPECT_EQ(DifferentialEntryName("C:\\Layouts\\b.trkd"), "b.trkd.xml");
}

TEST_F(DifferentialWriterTest, NodeMovedLessThanOneIsTheSameNodeChanged)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    AddNode(*reference, 1000.0f, 1000.0f);
    // The node is shifted by 0.5 and 0.25, about 0.56 in all, and raised to 2. The fourth argument
    // is the alpha value and the fifth the height.
    AddNode(*current, 1000.5f, 1000.25f, 0.0, 2.0f);

    // A matched node is written at its new position, without a deletion of the old one. It has no
    // child elements because its other values agree with the reference, unlike a new node, which
    // writes its ohle and alpha.
    EXPECT_EQ(Diff(*current, *reference), std::string(Opening) +
                                              "<Node x=\"1000.50\" y=\"1000.25\" z=\"2.00\">\n"
                                              "</Node>\n"
                                              "</VireonDiff>\n");
}

TEST_F(DifferentialWriterTest, FeaturesInAnotherOrderWriteNothing)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    cNode* before = AddNode(*reference, 1000.0f, 1000.0f);
    before->AddFeature(new cStop(reference.get(), 1000.0f, 1000.0f));
    before->AddFeature(new cReverse(reference.get(), 1000.0f, 1000.0f));
    // Same two features, added in reverse order. A comparison by place in the list would report
    // both as changed.
    cNode* after = AddNode(*current, 1000.0f, 1000.0f);
    after->AddFeature(new cReverse(current.get(), 1000.0f, 1000.0f));
    after->AddFeature(new cStop(current.get(), 1000.0f, 1000.0f));

    EXPECT_EQ(Diff(*current, *reference), std::string(Opening) + "</VireonDiff>\n");
}

TEST_F(DifferentialWriterTest, NewNodeWritesWhatItNeeds)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    cNode* plain = AddNode(*current, 1000.0f, 1000.0f, 1.5);
    // An alpha of zero is still written for a new node, as 0.000, so the value is explicit even
    // when it is the plain one.
    cNode* full = AddNode(*current, 1000.0f, 1200.0f, 0.0);
    full->SetCant(0.5f);
    full->SetLock(1);
    full->SetSpring(true);
    // The link is written by the node it was set on; the block expected for plain has no
    // pointlink.
    full->LinkPoints(plain);
    // Linked points at x = 0 are none.
    AddNode(*current, 1000.0f, 1400.0f)->LinkPoints(AddNode(*current, 0.0f, 1400.0f));

    // The reference is empty, so each node counts as new. Searching for whole blocks leaves the
    // order of the nodes open.
    const std::string xml = Diff(*current, *reference);

    EXPECT_NE(xml.find("<Node x=\"1000.00\" y=\"1000.00\" z=\"0.00\">\n"
                       "\t<ohle>4.50</ohle>\n"
                       "\t<alpha>1.500</alpha>\n"
                       "</Node>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<Node x=\"1000.00\" y=\"1200.00\" z=\"0.00\">\n"
                       "\t<lock>1</lock>\n"
                       "\t<ohle>4.50</ohle>\n"
                       "\t<alpha>0.000</alpha>\n"
                       "\t<cant>0.50</cant>\n"
                       "\t<pointlink x=\"1000.0\" y=\"1000.0\"/>\n"
                       "\t<spring>1</spring>\n"
                       "</Node>\n"),
              std::string::npos);
    // The partner lies at x = 0, so no pointlink element may appear between alpha and the closing
    // tag.
    EXPECT_NE(xml.find("<Node x=\"1000.00\" y=\"1400.00\" z=\"0.00\">\n"
                       "\t<ohle>4.50</ohle>\n"
                       "\t<alpha>0.000</alpha>\n"
                       "</Node>\n"),
              std::string::npos);
}

TEST_F(DifferentialWriterTest, ChangesAreWrittenAgainstTheReference)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    TrackLayingSettings settings;
    settings.trackTypeId = 2;
    settings.speedLimit = 40.0f;
    // Both layouts start identical, so whatever is written later stems from the edits made to the
    // current one below.
    for (cTrackDoc* document : {reference.get(), current.get()})
    {
        cNode* a = AddNode(*document, 1000.0f, 1000.0f);
        cNode* b = AddNode(*document, 1000.0f, 1050.0f);
        cNode* c = AddNode(*document, 1000.0f, 1100.0f);
        Lay(*document, a, b, settings);
        Lay(*document, b, c, settings);
        b->AddFeature(new cStop(document, b->GetX(), b->GetY()));
        c->AddFeature(new cReverse(document, c->GetX(), c->GetY()));
    }
    // Only scenery on the first link, a stop with another route, the
    // reverse gone, and a new link of other settings to a new node.
    cNode* a = current->FindNearestNode(1000.0f, 1000.0f, 1.0f);
    cNode* b = current->FindNearestNode(1000.0f, 1050.0f, 1.0f);
    cNode* c = current->FindNearestNode(1000.0f, 1100.0f, 1.0f);
    // The id belongs to this document's own table, so the differential has to carry the name
    // instead. The ampersand makes the name need escaping.
    const int fence = current->GetSceneryTypeTable()->FindOrAdd("Fence & Gate");
    a->GetLink(0, 0)->AttachScenery(new cSceneryItem(static_cast<std::uint16_t>(fence)));
    // The quotes check that text inside an element is escaped as well.
    b->GetFirstFeature()->SetRouteList("Up \"fast\"");
    // The reverse is the sole feature of c, so the first feature is the one to remove.
    c->RemoveFeature(c->GetFirstFeature(), true);
    TrackLayingSettings other = settings;
    other.speedLimit = 25.0f;
    other.dark = 30;
    Lay(*current, c, AddNode(*current, 1000.0f, 1150.0f), other);

    const std::string xml = Diff(*current, *reference);

    // A link present in both layouts writes just what differs: its speed and type equal the
    // reference and are left out.
    EXPECT_NE(xml.find("<Link x1=\"1000.00\" y1=\"1000.00\" x2=\"1000.00\" y2=\"1050.00\">\n"
                       "\t<scenery>Fence &amp; Gate</scenery>\n"
                       "</Link>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("\t\t<route>Up &quot;fast&quot;</route>\n"), std::string::npos);
    EXPECT_NE(xml.find("\t<deletefeature>Reverse</deletefeature>\n"), std::string::npos);
    // A link to a new node has no counterpart, so its settings are written in full, zeros
    // included. Track type id 2 appears as the name Wood, not as a number.
    EXPECT_NE(xml.find("<Link x1=\"1000.00\" y1=\"1100.00\" x2=\"1000.00\" y2=\"1150.00\">\n"
                       "\t<width>3.00</width>\n"
                       "\t<space>40.00</space>\n"
                       "\t<speed>25.0</speed>\n"
                       "\t<cutting>1</cutting>\n"
                       "\t<dark>30</dark>\n"
                       "\t<light>0</light>\n"
                       "\t<ohle>0</ohle>\n"
                       "\t<smoke>0</smoke>\n"
                       "\t<type>Wood</type>\n"
                       "</Link>\n"),
              std::string::npos);
    // The unchanged link between b and c is not written.
    EXPECT_EQ(xml.find("x2=\"1000.00\" y2=\"1100.00\">"), std::string::npos);
    // The capital D matters: it catches DeleteNode and DeleteLink but not the lower-case
    // deletefeature that is expected above.
    EXPECT_EQ(xml.find("Delete"), std::string::npos);
}

TEST_F(DifferentialWriterTest, RemovedElementsAndLabelsAreDeleted)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    for (cTrackDoc* document : {reference.get(), current.get()})
    {
        Lay(*document, AddNode(*document, 1000.0f, 1000.0f), AddNode(*document, 1000.0f, 1050.0f));
    }
    cNode* gone = AddNode(*reference, 1000.0f, 1100.0f);
    // Laid from the kept node to the one that is gone, yet the deletion below names the removed
    // node's end first, with y1 at 1100 and y2 at 1050.
    Lay(*reference, reference->FindNearestNode(1000.0f, 1050.0f, 1.0f), gone);
    reference->GetCellByIndex(100, 110, true)->SetLabel("Old <name>");
    current->GetCellByIndex(100, 110, true)->SetLabel("New & better");
    // This cell has a label in the reference alone, which must come out as a label with empty
    // text, as there is no separate element for deleting one.
    reference->GetCellByIndex(7, 8, true)->SetLabel("Gone");

    const std::string xml = Diff(*current, *reference);

    // The text is matched exactly, so the blank before the slash counts here, while DeleteLink has
    // none.
    EXPECT_NE(xml.find("<DeleteNode x=\"1000.00\" y=\"1100.00\" />\n"), std::string::npos);
    EXPECT_NE(xml.find("<DeleteLink x1=\"1000.00\" y1=\"1100.00\" x2=\"1000.00\" y2=\"1050.00\"/>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<Label x=\"7\" y=\"8\" text=\"\"/>\n"), std::string::npos);
    EXPECT_NE(xml.find("<Label x=\"100\" y=\"110\" text=\"New &amp; better\"/>\n"), std::string::npos);
    EXPECT_EQ(xml.find("Old"), std::string::npos);
}

TEST_F(DifferentialWriterTest, ChangedRouteOfAJunctionRoad)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    for (cTrackDoc* document : {reference.get(), current.get()})
    {
        cNode* toe = AddNode(*document, 1000.0f, 1000.0f);
        cNode* points = AddNode(*document, 1000.0f, 1050.0f);
        Lay(*document, toe, points);
        Lay(*document, points, AddNode(*document, 1000.0f, 1100.0f));
        // The second track leaving the same node gives a train from the toe two ways on, and so a
        // route to choose.
        Lay(*document, points, AddNode(*document, 1020.0f, 1100.0f));
    }
    EXPECT_EQ(Diff(*current, *reference).find("<Route"), std::string::npos);

    cNode* points = current->FindNearestNode(1000.0f, 1050.0f, 1.0f);
    // This is the road arriving from the toe, as the from element below shows.
    cNodeConnection* road = points->GetConnection(1, 0);
    road->conditions[cNodeConnection::Alternate] = "Freight & <slow>";
    // Slot 1 is the exit laid second. It is written as the position of the node it leads to, 1020
    // and 1100, rather than as a slot number.
    road->defaultSlot = 1;

    // One changed condition writes the whole route, with empty elements for the conditions that
    // are not set. Positions here have one decimal, not the two used for nodes.
    EXPECT_NE(Diff(*current, *reference)
                  .find("<Route x=\"1000.0\" y=\"1050.0\">\n"
                        "\t<from x=\"1000.0\" y=\"1000.0\"/>\n"
                        "\t<default x=\"1020.0\" y=\"1100.0\" />\n"
                        "\t<other></other>\n"
                        "\t<alt>Freight &amp; &lt;slow&gt;</alt>\n"
                        "\t<free></free>\n"
                        "\t<stock></stock>\n"
                        "</Route>\n"),
              std::string::npos);

    // The normal lie alone is a change too.
    road->conditions[cNodeConnection::Alternate].clear();
    EXPECT_NE(Diff(*current, *reference).find("<default x=\"1020.0\" y=\"1100.0\" />"), std::string::npos);
}

TEST_F(DifferentialWriterTest, UnusableReferenceStopsWithAMessage)
{
    auto document = NewDocument();
    BuildLine(*document);
    LayoutBytes newer;
    newer.build = 501;
    const std::string differential = (folder_.Path() / "a.trkd").string();
    // The cases are a layout with build number 501, one cut off after 40 bytes, a path with no
    // file, and a differential given as the reference. The first is told apart from unreadable
    // files by its message.
    const struct
    {
        std::string reference;
        const char* shown;
    } cases[] = {
        {folder_.Write("newer.trk3", newer.Bytes()).string(), "The reference layout was not loaded"},
        {folder_.Write("short.trk3", LayoutBytes().Bytes().substr(0, 40)).string(), "cannot be read"},
        {(folder_.Path() / "missing.trk3").string(), "cannot be read"},
        {folder_.Write("other.trkd", "changes").string(), "not a differential file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reference);
        // Without clearing, the message of the previous case could satisfy the checks of this one.
        host_.Clear();
        EXPECT_FALSE(SaveDifferential(*document, c.reference, differential));
        EXPECT_NE(host_.LastMessage().text.find(c.shown), std::string::npos) << host_.LastMessage().text;
        EXPECT_NE(host_.LastMessage().text.find("No differential file was written."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(differential));
    }
}

// The reference is read beside the open layout: the clock pane, the drawing
// ranges, the default track and wire types, the script's display and the
// readme stay the open layout's, whether the reference loads or is refused.
TEST_F(DifferentialWriterTest, ReadingTheReferenceLeavesTheProgramAsTheOpenLayoutHasIt)
{
    const auto setDefaults = [](const char* track, const char* wire)
    {
        TrackTypeList.SetDefaultId(TrackTypeList.GetIdByName(track));
        OhleTypeList.SetDefaultId(OhleTypeList.GetIdByName(wire));
    };
    auto reference = NewDocument();
    BuildLine(*reference);
    reference->SetClock(8, 15, false);
    reference->SetReadme("<p>Reference</p>");
    // These ranges, and the clock and default types around them, differ from what the open layout
    // sets later, so any value leaking from the reference would be noticed.
    DisplayRangesInForce.metres = {4000, 4000, 4000, 4000, 4000, 4000, 4000};
    setDefaults("Wood", "Catenary");
    const std::string stored = StoreLayout(*reference, "reference.trk3");
    LayoutBytes newer;
    newer.build = 501;

    // The open layout, paused at its own time.
    auto document = NewDocument();
    BuildLine(*document);
    document->SetClock(17, 45, false);
    const DisplayRanges ranges{{1500, 900, 2500, 1200, 3000, 800, 700}};
    DisplayRangesInForce = ranges;
    setDefaults("Concrete", "--none--");
    SetScriptDisplayText("Platform 2");
    std::vector<std::string> readmes;
    // The viewer records calls into a local vector held by reference, so it has to be replaced
    // before the test returns.
    SetReadmeViewer([&readmes](const std::string& text, const std::filesystem::path&)
                    { readmes.push_back(text); });

    // One reference loads fully, one breaks off after 200 bytes and one is refused for its build
    // number, so state must survive both success and an abandoned read.
    const struct
    {
        std::string reference;
        bool written;
    } cases[] = {
        {stored, true},
        {folder_.Write("short.trk3", ReadWholeFile(stored).substr(0, 200)).string(), false},
        {folder_.Write("newer.trk3", newer.Bytes()).string(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reference);
        host_.Clear();
        EXPECT_EQ(SaveDifferential(*document, c.reference, (folder_.Path() / "a.trkd").string()), c.written);

        // The host was cleared just before saving, so an empty list means that the save sent no
        // text to the clock pane, not even the same time again.
        EXPECT_EQ(host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId)), std::vector<std::string>{});
        EXPECT_EQ(document->GetClockText(), "17:45");
        EXPECT_EQ(DisplayRangesInForce.metres, ranges.metres);
        EXPECT_EQ(TrackTypeList.GetDefaultId(), TrackTypeList.GetIdByName("Concrete"));
        EXPECT_EQ(OhleTypeList.GetDefaultId(), OhleTypeList.GetIdByName("--none--"));
        EXPECT_EQ(ScriptDisplayText(), "Platform 2");
    }
    EXPECT_EQ(readmes, std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "readme.htm"));
    // Both settings live outside the fixture's documents, and the viewer would otherwise keep a
    // reference to the destroyed vector.
    SetReadmeViewer({});
    SetScriptDisplayText({});
}

TEST_F(DifferentialWriterTest, MissingNamesAndALayoutNameAsTheDifferentialWriteNothing)
{
    auto document = NewDocument();
    BuildLine(*document);
    const std::string reference = StoreLayout(*document, "base.trk3");
    const std::string referenceBytes = ReadWholeFile(reference);
    // Each case has one unusable name. Passing the reference as its own output is the critical
    // one, since it must be refused before anything is opened for writing.
    const struct
    {
        std::string reference;
        std::string differential;
        const char* shown;
    } cases[] = {
        {"", (folder_.Path() / "a.trkd").string(), "Give the reference layout"},
        {reference, "", "named with \".trkd\""},
        {reference, reference, "named with \".trkd\""}, // the reference itself is kept
        {reference, (folder_.Path() / "other.trk3").string(), "other.trk3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.differential);
        host_.Clear();
        EXPECT_FALSE(SaveDifferential(*document, c.reference, c.differential));
        EXPECT_NE(host_.LastMessage().text.find(c.shown), std::string::npos) << host_.LastMessage().text;
        EXPECT_NE(host_.LastMessage().text.find("No differential file was written."), std::string::npos);
    }
    // Checked after all the cases, byte for byte, so that a refusal that had already truncated or
    // rewritten the reference would fail here.
    EXPECT_EQ(ReadWholeFile(reference), referenceBytes);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "a.trkd"));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "other.trk3"));
}

TEST_F(DifferentialWriterTest, FailedArchiveWriteIsReported)
{
    auto document = NewDocument();
    BuildLine(*document);
    const std::string reference = StoreLayout(*document, "base.trk3");
    // The reference and the extension are both acceptable, so the save gets as far as creating the
    // archive and fails there because the folder does not exist. It is not created on demand.
    const std::string differential = (folder_.Path() / "no such folder" / "a.trkd").string();

    EXPECT_FALSE(SaveDifferential(*document, reference, differential));

    EXPECT_NE(host_.LastMessage().text.find("The differential file cannot be written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(differential));
}

} // namespace
