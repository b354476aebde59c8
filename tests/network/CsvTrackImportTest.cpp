/*
 * Checks how a track described as comma-separated text is planned and then laid as nodes and
 * links. Plan reads the text into segments with end points and headings, or refuses all of it with
 * an error naming the line; Lay then puts the plan into the document and returns a count of links.
 * Some tests look at the plan alone, others at the nodes and links found in the document
 * afterwards. The last one runs the whole command, with a scripted host answering the file picker
 * and collecting the messages.
 */
#include "network/CsvTrackImport.h"

#include "library/TrackList.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace
{

constexpr double Pi = std::numbers::pi;

class CsvTrackImportTest : public NetworkFixture
{
protected:
    // The list of track types is shared by all tests, so a type added in one would still be there
    // in the next.
    void TearDown() override { TrackTypeList.Clear(); }

    // A refused text fails the test but does not stop it: the caller gets an empty plan, so check
    // the number of segments before indexing them.
    CsvTrackImport Plan(const std::string& text)
    {
        std::string error;
        std::optional<CsvTrackImport> plan = CsvTrackImport::Plan(text, error);
        EXPECT_TRUE(plan.has_value()) << error;
        return plan.value_or(CsvTrackImport());
    }

    int Import(const std::string& text) { return Plan(text).Lay(Document(), settings_); }

    cNode* NodeAt(float x, float y) { return Document().FindNearestNode(x, y, 0.5f); }

    TrackLayingSettings settings_;
    platform::ScriptedHost host_;
};

TEST_F(CsvTrackImportTest, StraightFromTheStartPoint)
{
    // The first line gives x, y, heading in degrees clockwise from north, and height; the second
    // is skipped as a header. Heading 90 is east, so 100 m ends at x = 1100.
    EXPECT_EQ(Import("Start,1000,1000,90,10\nkind,radius,length\ns,0,100,0\n"), 1);
    cNode* start = NodeAt(1000.0f, 1000.0f);
    cNode* end = NodeAt(1100.0f, 1000.0f);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_FLOAT_EQ(start->GetZ(), 10.0f);
    EXPECT_FLOAT_EQ(end->GetZ(), 10.0f);
    EXPECT_NE(start->LinkToward(1100.0f, 1000.0f), nullptr);
    EXPECT_NEAR(end->GetHeading(), Pi / 2, 1e-6);
}

TEST_F(CsvTrackImportTest, OnlyStartAndHeaderLayNothing)
{
    EXPECT_EQ(Import("Start,1000,1000,0,0\nheader\n"), 0);
    // The start point alone makes no node; one appears only with a segment.
    EXPECT_EQ(NodeAt(1000.0f, 1000.0f), nullptr);
}

TEST_F(CsvTrackImportTest, CurveCompletesItsMissingValue)
{
    // Radius 100 and a quarter turn give the length 100 * pi / 2, untruncated;
    // the end lies that far along the heading plus half the turn.
    const CsvTrackImport plan = Plan("s,1000,1000,0,0\nh\nR,100,0,90\nl,0,157,90\nr,100,157,0\n");
    ASSERT_EQ(plan.Segments().size(), 3u);
    const double length = 100.0 * Pi / 2.0;
    const auto& right = plan.Segments()[0];
    // The length is 157.08 and half the turn 45 degrees, so the end is about 111.07 east and as
    // much north of the start.
    EXPECT_NEAR(right.endX, 1000.0 + length * std::sin(Pi / 4), 1e-3);
    EXPECT_NEAR(right.endY, 1000.0 + length * std::cos(Pi / 4), 1e-3);
    EXPECT_NEAR(right.heading, Pi / 2, 1e-9);
    // Radius from length and angle, turning back left.
    EXPECT_NEAR(plan.Segments()[1].heading, 0.0, 1e-9);
    // Angle from length and radius: 1.57 rad to the right.
    EXPECT_NEAR(plan.Segments()[2].heading, 1.57, 1e-9);
}

TEST_F(CsvTrackImportTest, HeadingStaysWithinAHalfTurn)
{
    const CsvTrackImport plan = Plan("s,1000,1000,170,0\nh\nr,100,0,30\nl,100,0,60\n");
    // 170 + 30 = 200 degrees becomes -160. Turning 60 left from there gives -220, which becomes
    // 140.
    EXPECT_NEAR(plan.Segments()[0].heading, -160.0 * Pi / 180.0, 1e-9);
    EXPECT_NEAR(plan.Segments()[1].heading, 140.0 * Pi / 180.0, 1e-9);
}

TEST_F(CsvTrackImportTest, FieldsAsTheFileGivesThem)
{
    // Comments and blank lines anywhere after the header; fractions are
    // dropped; a label needs its closing comma; a track type sticks.
    const CsvTrackImport plan = Plan("s,1000,1000,0,0\n"
                                     "h\r\n"
                                     "// a comment\r\n"
                                     "   \r\n"
                                     "s,0,10.9,0,0,Concrete,x,Halt,\r\n"
                                     "s,0,10,0,0,,x,Unclosed\r\n"
                                     "s\r\n");
    ASSERT_EQ(plan.Segments().size(), 3u);
    // Lines are counted from the first of the file, with the header, comments and blank lines
    // included, so that errors point at the right place.
    EXPECT_EQ(plan.Segments()[0].line, 5);
    EXPECT_FLOAT_EQ(plan.Segments()[0].endY, 1010.0f);
    EXPECT_EQ(plan.Segments()[0].trackType, "Concrete");
    EXPECT_EQ(plan.Segments()[0].label, "Halt");
    // The plan keeps the field empty as written; carrying the earlier type forward is seen only
    // when the links are laid.
    EXPECT_EQ(plan.Segments()[1].trackType, "");
    EXPECT_EQ(plan.Segments()[1].label, "");
    // A bare kind is a straight of length 0.
    EXPECT_FLOAT_EQ(plan.Segments()[2].endY, 1020.0f);
}

TEST_F(CsvTrackImportTest, SegmentsThatCannotBeLaidRefuseTheWholeFile)
{
    // In the first case a good segment comes before the bad one, yet no plan is returned. In the
    // second, heading 180 from y = 1000 runs south to y = -1000.
    const std::pair<const char*, const char*> cases[] = {
        {"s,1000,1000,0,0\nh\ns,0,100,0\nl,0,0,0\n", "Line 4:"}, // a curve with nothing given
        {"s,1000,1000,180,0\nh\ns,0,2000,0\n", "Line 3:"},       // runs off the map
        {"s,1000,1000,0,0\nh\ns,0,2147483647,0\n", "Line 3:"},   // beyond the map
        {"s,-5,1000,0,0\nh\ns,0,10,0\n", "Line 1:"},             // start off the map
    };
    for (const auto& [text, where] : cases)
    {
        std::string error;
        EXPECT_FALSE(CsvTrackImport::Plan(text, error).has_value()) << text;
        EXPECT_TRUE(error.starts_with(where)) << error;
    }
}

TEST_F(CsvTrackImportTest, TrackTypeAppliesFromTheSecondLinkOn)
{
    const std::int32_t concrete = TrackTypeList.AddType("Concrete");
    settings_.trackTypeId = 0;
    // The type is written in lower case here and still finds "Concrete". It is named on the first
    // segment, whose own link keeps type 0 from the settings.
    ASSERT_EQ(Import("s,1000,1000,0,0\nh\ns,0,50,0,0,concrete\ns,0,50,0\ns,0,50,0\n"), 3);
    EXPECT_EQ(NodeAt(1000.0f, 1000.0f)->LinkToward(1000.0f, 1050.0f)->GetTrackTypeId(), 0);
    EXPECT_EQ(NodeAt(1000.0f, 1050.0f)->LinkToward(1000.0f, 1100.0f)->GetTrackTypeId(), concrete);
    EXPECT_EQ(NodeAt(1000.0f, 1100.0f)->LinkToward(1000.0f, 1150.0f)->GetTrackTypeId(), concrete);
}

TEST_F(CsvTrackImportTest, LabelGoesToTheCellAtTheSegmentStart)
{
    // A label is read up to a 0 byte: one that begins with it is none.
    using namespace std::string_literals;
    // The s suffix keeps the text beyond its 0 bytes, where a plain literal would end. The space
    // before the 2 also keeps that digit out of the escape.
    Import("s,1000,1000,0,0\nh\ns,0,50,0,0,,,\0Halt,\ns,0,50,0,0,,,Yard\0 2,\n"s);
    EXPECT_FALSE(Document().GetCell(1000.0f, 1000.0f, false)->HasLabel());
    EXPECT_EQ(Document().GetCell(1000.0f, 1050.0f, false)->GetLabel(), "Yard");
}

TEST_F(CsvTrackImportTest, ReimportMovesExistingNodesInsteadOfLayingBesideThem)
{
    const std::string first = "s,1000,1000,0,0\nh\ns,0,50,0\ns,0,50,0\ns,0,50,0\ns,0,50,0\n";
    ASSERT_EQ(Import(first), 4);
    // The same line bent: the third and later segments find their nodes.
    const int links = Import("s,1000,1000,0,0\nh\ns,0,50,0\ns,0,50,0\nr,100,50,0\ns,0,50,0\n");
    EXPECT_EQ(links, 2);
    // The curve of 50 m at radius 100 ends near (1012.4, 1148.5), about 12 m from the old node, so
    // the old place must be empty.
    EXPECT_EQ(NodeAt(1000.0f, 1150.0f), nullptr);
    int nodes = 0;
    Document().GetMap().ForEachCell(
        [&nodes](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                ++nodes;
            return true;
        });
    // Four segments need five nodes, so a sixth would mean that one was laid beside an old one.
    EXPECT_EQ(nodes, 5);
}

TEST_F(CsvTrackImportTest, CommandReportsTheCountOrWhyNothingWasLaid)
{
    TemporaryFolder folder;
    const std::string good = (folder.Path() / "line.csv").string();
    const std::string bad = (folder.Path() / "bad.csv").string();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Run opens it.
    std::ofstream(good) << "s,1000,1000,0,0\r\nh\r\ns,0,100,0\r\n";
    std::ofstream(bad) << "s,1000,1000,0,0\nh\ns,0,100,0\nl,0,0,0\n";

    host_.QueueOpenFile(good);
    CsvTrackImport::Run(Document(), settings_);
    EXPECT_EQ(host_.LastMessage().text, "1 links created");
    ASSERT_EQ(host_.Pickers().size(), 1u);
    EXPECT_EQ(host_.Pickers()[0].request.title, "Import Track Data");

    host_.QueueOpenFile(bad);
    CsvTrackImport::Run(Document(), settings_);
    EXPECT_NE(host_.LastMessage().text.find("Line 4:"), std::string::npos);
    EXPECT_EQ(NodeAt(1000.0f, 1200.0f), nullptr);

    // Clears the earlier reports, so that an empty list shows that cancelling the picker says
    // nothing.
    host_.Clear();
    host_.QueueOpenFile(std::nullopt);
    CsvTrackImport::Run(Document(), settings_);
    EXPECT_TRUE(host_.Messages().empty());

    host_.QueueOpenFile((folder.Path() / "missing.csv").string());
    CsvTrackImport::Run(Document(), settings_);
    EXPECT_NE(host_.LastMessage().text.find("could not be opened"), std::string::npos);
}

} // namespace
