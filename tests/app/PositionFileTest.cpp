/*
 * Checks how running state is saved to a position file and loaded back onto the open layout. Some
 * tests make a round trip through SavePosition and LoadPosition, changing the state in between;
 * others build a file byte by byte with PositionBytes, to get old versions, foreign titles or
 * cut-off data. PositionOpening reads back the stored titles to show their encoding. A scripted
 * host answers the questions a load asks and keeps the messages for checking. The program build
 * and the layout file version are globals, so the fixture sets the build and puts both back.
 */
#include "app/PositionFile.h"

#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "script/Script.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/trains/VehicleRecordBytes.h"
#include "trains/Timetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace
{

// A position file as a program wrote it, field by field. Its node records
// hold plain points and no features.
struct PositionBytes
{
    std::string layoutTitle = "Untitled";
    std::string positionTitle = "Morning";
    std::int32_t build = 500;
    std::uint16_t version = 132;
    std::string bodyTitle = "Untitled";
    std::string readme = "<p>Shunting</p>";
    std::int32_t sunrise = 7;
    std::int32_t sunset = 19;
    std::vector<std::pair<float, float>> nodes;
    std::uint8_t hour = 16;
    std::uint8_t minute = 45;
    std::uint8_t second = 10;
    std::string timetableText = "Yard 16:50";
    // The train list as written, or none.
    std::string trainSection;

    // Writes the fields in the order LoadPosition reads them; the byte counts used by the
    // damaged-file test depend on this order too.
    std::string Bytes() const
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        out << layoutTitle << positionTitle << "" << build << version << bodyTitle << readme << sunrise
            << sunset;
        for (const auto& [x, y] : nodes)
            out << x << y << std::uint8_t{0} << std::uint8_t{0} << std::uint8_t{0};
        // The point (0, 0) ends the node records. The time follows with seconds first and hours
        // last.
        out << 0.0f << 0.0f << second << minute << hour;
        // A train section goes in as raw bytes because it brings its own count; without one, a
        // count of 0 stands in its place.
        if (trainSection.empty())
            out.WriteCount(0);
        else
            out.Write(trainSection.data(), trainSection.size());
        out << std::uint8_t{1} << timetableText << "" << std::uint8_t{0};
        return out.Bytes();
    }
};

// The opening fields of a position file, as they are stored.
struct PositionOpening
{
    std::string layoutTitle;
    std::string positionTitle;
    std::string reserved;
    std::int32_t build = 0;
    std::uint16_t version = 0;
    std::string bodyTitle;

    // Reads in the order the fields are stored and stops after the second title. The strings are
    // taken as they come, with no change of encoding.
    explicit PositionOpening(const std::string& path)
    {
        platform::Archive in = platform::Archive::LoadFromFile(path);
        in >> layoutTitle >> positionTitle >> reserved >> build >> version >> bodyTitle;
    }
};

class PositionFileTest : public TrackNetworkFixture
{
protected:
    // The tests' files carry build 500 by default, so they count as neither newer nor older than
    // the running program.
    PositionFileTest() { ProgramBuild = 500; }
    ~PositionFileTest() override
    {
        ProgramBuild = 0;
        // A successful load leaves the file's version in this global, so it is put back for the
        // tests that follow.
        LayoutFileVersion = CurrentLayoutFileVersion;
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        return folder_.Write(name, bytes).string();
    }

    std::string ClockText()
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        Document().GetClockHMS(hour, minute, second);
        // The numbers are not padded: five past eight reads "8:5:0" here, while the clock's status
        // pane shows two digits for the seconds.
        return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
    }

    TemporaryFolder folder_;
    // Built from folder_, so it has to be declared after it: members are initialised in the order
    // of declaration.
    ScopedEnvironment home_{"VIREON_HOME", (folder_.Path() / "program").string()};
    platform::ScriptedHost host_;
};

TEST_F(PositionFileTest, RunningStateComesBackOntoItsLayout)
{
    const Junction junction = LayJunction();
    junction.points->SelectRoute(junction.toe->GetX(), junction.toe->GetY(), junction.diverging->GetX(),
                                 junction.diverging->GetY());
    const std::pair<int, int> diverging{junction.points->GetSelectedSlot(0),
                                        junction.points->GetSelectedSlot(1)};
    // If the diverging route were slots 0 and 0, the comparison after the load could pass on
    // points that were merely reset.
    ASSERT_NE(diverging, (std::pair<int, int>{0, 0}));
    Document().SetClock(14, 35, false);
    Document().GetTimetable()->SetText("Yard 14:40");
    const std::string path = (folder_.Path() / "afternoon.trkp").string();
    ASSERT_TRUE(Document().SavePosition(path, "Afternoon"));

    // Everything saved is now changed to something else, so the checks after the load can only
    // pass if the values come from the file.
    junction.points->SelectRoute(junction.toe->GetX(), junction.toe->GetY(), junction.straight->GetX(),
                                 junction.straight->GetY());
    Document().SetClock(8, 0, false);
    Document().GetTimetable()->SetText("Depot 08:10");
    // This train is put on after the save, so the file holds none and the load must take it off
    // the track, the list and the view.
    CTrain* train = PutTrainOn(junction.toeLink, true);
    RecordingView view;
    Document().AddView(&view);
    view.SetFollowedTrain(train);
    // Cleared so that the check at the end shows the load itself marking the document as modified.
    Document().SetModifiedFlag(false);

    EXPECT_TRUE(Document().LoadPosition(path));

    EXPECT_EQ(junction.points->GetSelectedSlot(0), diverging.first);
    EXPECT_EQ(junction.points->GetSelectedSlot(1), diverging.second);
    EXPECT_EQ(ClockText(), "14:35:0");
    // back() must not be called on an empty vector, so the test stops here if the clock's pane
    // never received a text.
    ASSERT_FALSE(host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId)).empty());
    EXPECT_EQ(host_.StatusTexts(StatusPane::IndexOf(StatusPane::ClockId)).back(), "14:35:00");
    EXPECT_EQ(Document().GetTimetable()->GetText(), "Yard 14:40");
    EXPECT_EQ(Document().GetTimetable()->GetNext(), nullptr);
    // The trains of the file replace the layout's, and nothing points at the
    // ones taken off.
    EXPECT_TRUE(Document().GetTrainList().empty());
    EXPECT_TRUE(junction.toeLink->GetOccupants().empty());
    EXPECT_EQ(view.GetFollowedTrain(), nullptr);
    // Only the presence of each request is checked; their order is left open.
    const std::vector<std::string>& requests = view.GetRequests();
    for (const char* request : {"StopWorker", "SetViewCentre", "OnMove", "SelectChaseCamera"})
        EXPECT_NE(std::find(requests.begin(), requests.end(), request), requests.end()) << request;
    EXPECT_FALSE(Document().IsSuspended());
    EXPECT_TRUE(Document().IsModified());
    // The view is a local and the document lives on in the fixture, so it has to be taken out
    // before it goes.
    Document().RemoveView(&view);
}

// An active feature that records how the load brings it up to date.
class ConnectRecordingFeature final : public cFeature
{
public:
    explicit ConnectRecordingFeature(cTrackDoc* document) : cFeature(document)
    {
        // Registering with the document is what brings the feature into the round of calls a load
        // makes.
        document->AddActiveFeature(this);
    }
    int Connect() override
    {
        calls.push_back("Connect");
        return 0;
    }
    void PeriodicUpdate(LayoutView* view) override
    {
        // Keeps a call with a view apart from one without, because the update made by a load is
        // expected to pass none.
        calls.push_back(view != nullptr ? "PeriodicUpdate with a view" : "PeriodicUpdate");
    }

    std::vector<std::string> calls;
};

// Once the file is read, every active feature connects to the track and
// takes its once-a-second update, and each view follows again the train it
// followed when the file was saved.
TEST_F(PositionFileTest, LoadedPositionConnectsTheFeaturesAndFollowsTheRunningTrainAgain)
{
    const Junction junction = LayJunction();
    PutTrainOn(junction.toeLink, false);
    // The second train carries the mark, so a load that simply followed the first one would be
    // caught.
    PutTrainOn(junction.straightLink, true)->MarkFollowedFlag(true);
    const std::string path = (folder_.Path() / "following.trkp").string();
    ASSERT_TRUE(Document().SavePosition(path, "Following"));
    // Made after the save, so that saving cannot add to its list of calls.
    ConnectRecordingFeature feature(&Document());
    RecordingView view;
    Document().AddView(&view);

    ASSERT_TRUE(Document().LoadPosition(path));

    EXPECT_EQ(feature.calls, (std::vector<std::string>{"Connect", "PeriodicUpdate"}));
    // Looked up only now, because the load replaces the train objects and pointers from before it
    // would be stale.
    const std::vector<std::unique_ptr<CTrain>>& trains = Document().GetTrainList();
    ASSERT_EQ(trains.size(), 2u);
    EXPECT_FALSE(trains[0]->IsFollowedByView());
    EXPECT_TRUE(trains[1]->IsFollowedByView());
    EXPECT_EQ(view.GetFollowedTrain(), trains[1].get());
    Document().RemoveView(&view);
}

// A train read from a position file has its stock's script from the first
// step on.
TEST_F(PositionFileTest, LoadedTrainsRunTheirStocksScript)
{
    // The trains point at the library's models: they go first.
    const struct Unload
    {
        cTrackDoc& document;
        ~Unload()
        {
            document.ClearLayout();
            UnloadLibrary();
        }
    } unload{Document()};
    // The file goes under the folder that VIREON_HOME names, and it must be there before the index
    // is loaded.
    folder_.Write("program/Stock/loco.stk",
                  "name Loco\n<script>\nInit()\n{\nint seconds;\n}\nOnTimer()\n{\nseconds = seconds + 1;\n}\n"
                  "</script>\n");
    StockIndex.Load();
    PutTrainOn(LayJunction().toeLink, false);
    const std::string path = (folder_.Path() / "morning.trkp").string();
    ASSERT_TRUE(Document().SavePosition(path, "Morning"));

    ASSERT_TRUE(Document().LoadPosition(path));

    ASSERT_EQ(Document().GetTrainList().size(), 1u);
    auto* script = dynamic_cast<cScript*>(Document().GetTrainList().front()->GetScript());
    ASSERT_NE(script, nullptr);
    RecordingView view;
    Document().AddView(&view);
    // In 2.5 seconds the script's once-a-second timer fires twice and half a second is left over,
    // so the counter reads 2.
    Document().AdvanceSimulation(&view, 2.5f, false);
    Document().RemoveView(&view);
    EXPECT_EQ(script->Values()[script->FindVariable("seconds")].integer, 2);
}

// (0, 0) ends the node records in the file, yet points standing there keep
// their lie, and the records behind theirs load too.
TEST_F(PositionFileTest, PointsAtTheOriginKeepTheirLie)
{
    cNode* origin = AddNode(0.0f, 0.0f, AlongY);
    cNode* straight = AddNode(0.0f, 50.0f, AlongY);
    cNode* diverging = AddNode(20.0f, 100.0f, AlongY);
    // Both links leave the origin northward, which makes it a set of points with no track on the
    // other side.
    Lay(origin, straight);
    Lay(origin, diverging);
    const Junction junction = LayJunction();
    const auto layBoth = [&](const cNode* originTarget, const cNode* junctionTarget)
    {
        // No neighbour stands on the near side of the origin, so there is no node whose
        // coordinates could be given as the start of the route.
        origin->SelectRoute(-1.0f, -1.0f, originTarget->GetX(), originTarget->GetY());
        junction.points->SelectRoute(junction.toe->GetX(), junction.toe->GetY(), junctionTarget->GetX(),
                                     junctionTarget->GetY());
    };
    const auto lie = [&]
    {
        return std::vector<int>{origin->GetSelectedSlot(0), origin->GetSelectedSlot(1),
                                junction.points->GetSelectedSlot(0), junction.points->GetSelectedSlot(1)};
    };
    layBoth(diverging, junction.diverging);
    const std::vector<int> saved = lie();
    const std::string path = (folder_.Path() / "origin.trkp").string();
    ASSERT_TRUE(Document().SavePosition(path, "Origin"));
    layBoth(straight, junction.straight);
    // Proves that the points at the origin really were thrown the other way; without this the
    // comparison after the load might hold by chance.
    ASSERT_NE(lie()[0], saved[0]);

    EXPECT_TRUE(Document().LoadPosition(path));

    EXPECT_EQ(lie(), saved);
    // A record that matched no node would have left a message here.
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(PositionFileTest, FileOpensWithTheTitlesOfLayoutAndPosition)
{
    LayJunction();
    const std::string path = (folder_.Path() / "untitled.trkp").string();
    ASSERT_TRUE(Document().SavePosition(path, ""));

    const PositionOpening opening(path);
    EXPECT_EQ(opening.layoutTitle, "Untitled");
    // An empty position title is stored as it is and does not become "Untitled", unlike the title
    // of a layout that has no file.
    EXPECT_EQ(opening.positionTitle, "");
    EXPECT_EQ(opening.reserved, "");
    EXPECT_EQ(opening.build, 500);
    EXPECT_EQ(opening.version, 132);
    EXPECT_EQ(opening.bodyTitle, "Untitled");
}

TEST_F(PositionFileTest, RefusedFileChangesNothing)
{
    struct Case
    {
        const char* name;
        const char* title;
        std::int32_t build;
        const char* shown;
    };
    // The title is compared with its case on loading, so UNTITLED already counts as another layout
    // and raises the question. A build above the program's is refused outright, with no choice
    // offered.
    const Case cases[] = {
        {"another layout's, declined", "Yard.trk3", 500,
         "This position file is intended for Yard.trk3. Continue?"},
        {"title in another case, declined", "UNTITLED", 500,
         "This position file is intended for UNTITLED. Continue?"},
        {"newer build", "Untitled", 501, "This layout requires program build 501 or later."},
    };
    const Junction junction = LayJunction();
    CTrain* train = PutTrainOn(junction.toeLink, false);
    Document().GetTimetable()->SetText("Depot 08:10");
    Document().SetClock(8, 0, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PositionBytes file;
        // Only the second title is changed and the opening one still says "Untitled", so the
        // question must come from the second.
        file.bodyTitle = c.title;
        file.build = c.build;
        // Differs from the current version, so the check below would notice a refused file leaving
        // its version behind.
        file.version = 19;
        // An answer is lined up only for the cases that ask; the newer build merely gets a notice.
        if (c.build <= ProgramBuild)
            host_.ExpectMessage(c.shown, platform::MessageAnswer::No);
        Document().SetModifiedFlag(false);

        EXPECT_FALSE(Document().LoadPosition(Write("refused.trkp", file.Bytes())));

        EXPECT_EQ(host_.LastMessage().text, c.shown);
        ASSERT_EQ(Document().GetTrainList().size(), 1u);
        // The same object and not an equal copy: the refused load has not touched the list.
        EXPECT_EQ(Document().GetTrainList().front().get(), train);
        EXPECT_EQ(junction.toeLink->GetOccupants().size(), 1u);
        EXPECT_EQ(Document().GetTimetable()->GetText(), "Depot 08:10");
        EXPECT_EQ(ClockText(), "8:0:0");
        EXPECT_EQ(Document().GetReadme(), "");
        EXPECT_EQ(LayoutFileVersion, CurrentLayoutFileVersion);
        EXPECT_FALSE(Document().IsSuspended());
        EXPECT_FALSE(Document().IsModified());
    }
}

TEST_F(PositionFileTest, AnotherLayoutsFileLoadsWhenThePersonAgrees)
{
    LayJunction();
    PositionBytes file;
    file.bodyTitle = "Yard.trk3";
    // Neither record finds a node; one message says so, and the fields
    // behind them are read from their own place.
    file.nodes = {{5000.0f, 5000.0f}, {6000.0f, 6000.0f}};
    host_.ExpectMessage("intended for Yard.trk3", platform::MessageAnswer::Yes);
    const std::filesystem::path program = folder_.Path() / "program";
    // The load writes readme.htm into this folder, so it is made beforehand.
    std::filesystem::create_directories(program);

    EXPECT_TRUE(Document().LoadPosition(Write("yard.trkp", file.Bytes())));

    const std::vector<std::string> messages = host_.Messages();
    // There are two unmatched records but one message, so the error is reported once for the file
    // and not once for each record.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Error loading position: cannot find node"), 1);
    EXPECT_EQ(ClockText(), "16:45:10");
    EXPECT_EQ(Document().GetReadme(), file.readme);
    // The readme viewer shows it from the program folder.
    EXPECT_EQ(ReadWholeFile(program / "readme.htm"), file.readme);
    int sunrise = 0;
    int sunset = 0;
    Document().GetDaylightHours(sunrise, sunset);
    EXPECT_EQ(std::make_pair(sunrise, sunset), std::make_pair(7, 19));
    EXPECT_EQ(Document().GetTimetable()->GetText(), file.timetableText);
    // An accepted load leaves the file's version in force.
    EXPECT_EQ(LayoutFileVersion, 132);
}

TEST_F(PositionFileTest, DamagedFileIsReportedAndTheSimulationRunsOn)
{
    const Junction junction = LayJunction();
    PositionBytes file;
    file.nodes = {{junction.points->GetX(), junction.points->GetY()}};
    const std::string bytes = file.Bytes();
    // The opening strings, build, version, layout title and readme: all is
    // read and checked before anything changes.
    const std::size_t checked = 9 + 8 + 1 + 4 + 2 + 9 + 16;
    // Tries every length short of the whole file, from an empty one up to one missing a single
    // byte, so that a cut in any field is met.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        SCOPED_TRACE(size);
        // A cut beyond the checked part may fail after the old trains are gone, so the next round
        // gets a new one to watch.
        if (Document().GetTrainList().empty())
            PutTrainOn(junction.toeLink, false);
        host_.Clear();

        EXPECT_FALSE(Document().LoadPosition(Write("cut.trkp", bytes.substr(0, size))));

        EXPECT_EQ(host_.LastMessage().icon, platform::MessageIcon::Error);
        EXPECT_FALSE(Document().IsSuspended());
        if (size < checked)
        {
            EXPECT_EQ(Document().GetTrainList().size(), 1u);
        }
    }
    // The uncut bytes must load, which shows that the failures above came from the cuts and not
    // from the file itself.
    EXPECT_TRUE(Document().LoadPosition(Write("whole.trkp", bytes)));
}

TEST_F(PositionFileTest, FailedSaveIsReportedAndLeavesNoFile)
{
    const Junction junction = LayJunction();
    PutTrainOn(junction.toeLink, false);
    // The folder is never created, so the file cannot be opened for writing.
    const std::string path = (folder_.Path() / "missing" / "trains.trkp").string();

    EXPECT_FALSE(Document().SavePosition(path, "Trains"));

    EXPECT_EQ(host_.LastMessage().icon, platform::MessageIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Document().IsSuspended());
}

TEST_F(PositionFileTest, ListsThePositionsOfTheOpenLayoutWhateverTheCase)
{
    const auto header = [](const std::string& layoutTitle, const std::string& positionTitle)
    {
        PositionBytes file;
        // Only the opening title is set and the second stays "Untitled", so the listing is shown
        // to go by the opening one.
        file.layoutTitle = layoutTitle;
        file.positionTitle = positionTitle;
        return file.Bytes();
    };
    const std::string folder = (folder_.Path() / "positions").string();
    const std::string morning = folder_.Write("positions/a.trkp", header("Yard.trk3", "Morning")).string();
    const std::string untitled = folder_.Write("positions/B.TRKP", header("YARD.TRK3", "")).string();
    folder_.Write("positions/c.trkp", header("Other.trk3", "Evening"));
    // The first byte announces a string of 0xC8 = 200 characters and only 4 follow. Such a file is
    // left out of the list and does not spoil the rest.
    folder_.Write("positions/d.trkp", std::string("\xC8Yard", 5));
    // The title matches but the extension does not, so this file must not appear.
    folder_.Write("positions/e.txt", header("Yard.trk3", "Not a position file"));

    const std::vector<PositionFileEntry> entries = ListPositionFiles(folder, "yard.trk3");

    // Two remain: a.trkp and B.TRKP, whose extension and title differ from the wanted ones only in
    // case. The first comes ahead of the second, although plain byte order would put the capital B
    // first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Morning");
    EXPECT_EQ(entries[0].path, morning);
    EXPECT_EQ(entries[1].title, "");
    EXPECT_EQ(entries[1].path, untitled);
    // A folder that does not exist gives an empty list and not an error.
    EXPECT_TRUE(ListPositionFiles((folder_.Path() / "missing").string(), "Yard.trk3").empty());
}

TEST_F(PositionFileTest, TitleAndFolderComeFromTheLayoutsPath)
{
    const std::string layouts = (folder_.Path() / "program" / "Layouts").string();
    EXPECT_EQ(DocumentTitle(""), "Untitled");
    EXPECT_EQ(DocumentTitle("/home/rail/Layouts/Yard.trk3"), "Yard.trk3");
    // The file system's UTF-8 is kept.
    EXPECT_EQ(DocumentTitle("/home/rail/My Layout \xC3\x84\xC3\x96\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.trk3"),
              "My Layout \xC3\x84\xC3\x96\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.trk3");
    // With no layout path, positions go to Layouts below the program folder that VIREON_HOME
    // names.
    EXPECT_EQ(PositionFolderOf(""), layouts);
    EXPECT_EQ(PositionFolderOf("/home/rail/Layouts/Yard.trk3"), "/home/rail/Layouts");

    struct Case
    {
        const char* typed;
        const char* layout;
        std::string file;
    };
    // A name typed without an extension gets .trkp and one that has an extension keeps it.
    // Relative names start from the layout's folder, absolute ones stand as they are, and an
    // unsaved layout falls back on the program's own folder.
    const Case cases[] = {
        {"evening", "/home/rail/Yard.trk3", "/home/rail/evening.trkp"},
        {"evening.pos", "/home/rail/Yard.trk3", "/home/rail/evening.pos"},
        {"old/evening", "/home/rail/Yard.trk3", "/home/rail/old/evening.trkp"},
        {"/tmp/evening", "/home/rail/Yard.trk3", "/tmp/evening.trkp"},
        {"evening", "", layouts + "/evening.trkp"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PositionFilePath(c.typed, c.layout), c.file) << c.typed;
    }
}

TEST_F(PositionFileTest, PositionsOfALayoutWithANonAsciiNameFindTheirLayout)
{
    const std::filesystem::path folder = folder_.Path() / "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC";
    std::filesystem::create_directories(folder);
    const std::string layout =
        (folder / "My Layout \xC3\x84\xC3\x96\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.trk3").string();
    // Saving first gives the document its path, and so the title that the position file will
    // carry.
    ASSERT_TRUE(Document().SaveLayout(layout));
    const std::string position = PositionFilePath("Fr\xC3\xBChschicht", layout);
    ASSERT_TRUE(Document().SavePosition(position, "Morning"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Fr\xC3\xBChschicht.trkp"));

    // Follows the way a person would take: from the layout's path to its folder and title, then to
    // the list, and from there to loading.
    const std::vector<PositionFileEntry> entries =
        ListPositionFiles(PositionFolderOf(layout), DocumentTitle(layout));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, position);
    // Drops any message from the saves, so that the check below concerns the load alone.
    host_.Clear();
    EXPECT_TRUE(Document().LoadPosition(position));
    // Its own layout: no question whether it is meant for another.
    EXPECT_TRUE(host_.Messages().empty());
}

// Files before version 20 held no path history: each train's is rebuilt from
// the track around it.
TEST_F(PositionFileTest, TrainsOfAFileBeforePathHistoriesHaveThemRebuilt)
{
    const Junction junction = LayJunction();
    VehicleFields fields;
    fields.stock = "Loco";
    fields.centreX = junction.points->GetX();
    // The centre lies 10 m south of the points while the points are the train's current node.
    fields.centreY = junction.points->GetY() - 10.0f;
    fields.nodeX = junction.points->GetX();
    fields.nodeY = junction.points->GetY();
    platform::Archive trains = platform::Archive::StoreToMemory();
    trains.WriteCount(1);
    const std::string className = CTrain::Class.name;
    // The first object is led by 0xFFFF, the class's schema, the length of its name in 16 bits and
    // the name itself without a terminator.
    trains << std::uint16_t{0xFFFF} << static_cast<std::uint16_t>(CTrain::Class.schema)
           << static_cast<std::uint16_t>(className.size());
    trains.Write(className.data(), className.size());
    fields.Write(trains, 19, true);
    trains << std::uint8_t{'.'};
    PositionBytes file;
    // Must agree with the 19 handed to fields.Write above, because the version decides how the
    // train's record is read.
    file.version = 19;
    file.trainSection = trains.Bytes();

    ASSERT_TRUE(Document().LoadPosition(Write("old.trkp", file.Bytes())));

    ASSERT_EQ(Document().GetTrainList().size(), 1u);
    const CTrain& train = *Document().GetTrainList().front();
    const auto at = [](const cNode* node) { return std::pair(node->GetX(), node->GetY()); };
    const auto entry = [&train](int i)
    { return std::pair(train.GetPathHistory(i).x, train.GetPathHistory(i).y); };
    // The points named in the record take the current place. The places after it lead back along
    // the track, and the toe may stand in any of them.
    EXPECT_EQ(entry(CTrain::CurrentNode), at(junction.points));
    std::vector<std::pair<float, float>> behind;
    for (int i = CTrain::CurrentNode + 1; i < CTrain::PathHistoryLength; ++i)
        behind.push_back(entry(i));
    EXPECT_NE(std::find(behind.begin(), behind.end(), at(junction.toe)), behind.end());
}

TEST_F(PositionFileTest, LayoutsWhoseNamesWindows1252LacksKeepTheirPositionsApart)
{
    const std::filesystem::path folder = folder_.Path() / "layouts";
    std::filesystem::create_directories(folder);
    const std::string tokyo = (folder / "\xE6\x9D\xB1\xE4\xBA\xAC.trk3").string();
    const std::string osaka = (folder / "\xE5\xA4\xA7\xE9\x98\xAA.trk3").string();
    ASSERT_TRUE(Document().SaveLayout(tokyo));
    const std::string position = PositionFilePath("tokyo", tokyo);
    ASSERT_TRUE(Document().SavePosition(position, "Morning"));

    // Saving under another name makes the document the second layout, so the first one's position
    // is now foreign to it.
    ASSERT_TRUE(Document().SaveLayout(osaka));
    EXPECT_TRUE(ListPositionFiles(folder.string(), DocumentTitle(osaka)).empty());
    host_.ExpectMessage("This position file is intended for", platform::MessageAnswer::No);
    EXPECT_FALSE(Document().LoadPosition(position));
    // Exactly one message: the question itself, with no error after it is declined.
    EXPECT_EQ(host_.Messages().size(), 1u);

    // A file of an older build holds the title in Windows-1252: it still
    // finds its layout.
    const std::string strasse = (folder / "Stra\u00DFe.trk3").string();
    ASSERT_TRUE(Document().SaveLayout(strasse));
    PositionBytes old;
    // The literal is split because "e" is a hexadecimal digit and would be taken into the escape.
    // Both titles are set, since the listing goes by the first and the load by the second.
    old.layoutTitle = old.bodyTitle = std::string("Stra\xDF") + "e.trk3";
    const std::string oldPosition = Write("layouts/old.trkp", old.Bytes());
    const std::vector<PositionFileEntry> entries = ListPositionFiles(folder.string(), DocumentTitle(strasse));
    // The position saved for the first layout lies in the same folder and must stay out of this
    // list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, oldPosition);
    host_.Clear();
    EXPECT_TRUE(Document().LoadPosition(oldPosition));
    EXPECT_TRUE(host_.Messages().empty());
}

// Every build reads the title in Windows-1252; UTF-8 is kept for the titles
// it cannot spell, and for those whose Windows-1252 would read back as other
// letters.
TEST_F(PositionFileTest, TheLayoutTitleIsWrittenInWindows1252WhereverItCanBeSpelled)
{
    // In the first case the two UTF-8 bytes C3 A9 shrink to the single byte E9. The last name
    // consists of two letters whose Windows-1252 bytes are C3 and A9, which is also the UTF-8 of
    // one accented e. Stored that way it would read back as that letter, so it stays in UTF-8.
    const struct
    {
        const char* name;
        std::string stored;
    } cases[] = {
        {"Caf\u00E9.trk3", "Caf\xE9.trk3"},
        {"Plain.trk3", "Plain.trk3"},
        {"\u6771\u4EAC.trk3", "\u6771\u4EAC.trk3"},
        {"\u00C3\u00A9.trk3", "\u00C3\u00A9.trk3"},
    };
    const std::filesystem::path folder = folder_.Path() / "layouts";
    std::filesystem::create_directories(folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string layout = (folder / c.name).string();
        ASSERT_TRUE(Document().SaveLayout(layout));
        // The layouts share a folder, so each round overwrites the same morning.trkp.
        const std::string position = PositionFilePath("morning", layout);
        ASSERT_TRUE(Document().SavePosition(position, "Morning"));

        const PositionOpening opening(position);
        EXPECT_EQ(opening.layoutTitle, c.stored);
        EXPECT_EQ(opening.bodyTitle, c.stored);
        host_.Clear();
        // The stored form must also lead back to the open layout's title, otherwise the load would
        // ask whether the file is meant for another.
        EXPECT_TRUE(Document().LoadPosition(position));
        EXPECT_TRUE(host_.Messages().empty());
    }
}

} // namespace
