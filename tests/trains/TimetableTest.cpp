/*
 * Checks the timetable from single items up to trains that leave by it. NextDeparture turns one
 * item and a clock into a wait in minutes, while cTimetable is a linked list of routes, each with
 * a name and a text, whose head is itself an entry. The tests that choose departures set the clock
 * before asking, since the choice hangs on it, then read back the start time left on the train.
 * Export and import are checked both as text in memory and as files on disk.
 */
#include "trains/Timetable.h"

#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

TEST(TimetableDepartureTest, NextDepartureFromTheClock)
{
    struct Case
    {
        const char* item;
        int hour, minute;
        int wait;
        int departureHour;
        int allowance;
        int window = 5; // the layout's default window
    };
    // A late departure is still due only while its lateness is less than the allowance: 10:50 at
    // 10:55 is five against five, so it moves to tomorrow, 1440 - 5 = 1435. An hour range repeats
    // the minute in each of its hours: at 9:30 the 9:15 is gone, and 7:15 tomorrow is 870 + 435 =
    // 1305 away.
    const Case cases[] = {
        {"10:52", 10, 55, -3, 10, 5},     // three minutes late, still due
        {"10:50", 10, 55, 1435, 10, 5},   // gone: tomorrow
        {"10:50[10", 10, 55, -5, 10, 10}, // its own allowance keeps it due
        {"10:50", 10, 55, -5, 10, 10, 10},   // so does a wider layout window
        {"10:52[2", 10, 55, 1437, 10, 2, 10}, // its own allowance overrides the window
        {"[7~9:15", 8, 20, 55, 9, 5},
        {"[7~9:15", 9, 30, 1305, 7, 5},
        {"*:40", 23, 50, 50, 0, 5},
        {"xx:40", 23, 50, 50, 0, 5},
        {"7", 7, 0, 7, 7, 5}, // no colon: 07:07
        {"{10:30}", 10, 0, 9999, 0, 5},
    };
    for (const Case& c : cases)
    {
        const NextDepartureTime next = NextDeparture(c.item, c.hour * 60 + c.minute, c.window);
        EXPECT_EQ(next.minutes, c.wait) << c.item;
        // 9999 means the item holds no departure, as with a time in braces, so its hour and
        // allowance are not compared.
        if (next.minutes == 9999)
            continue;
        EXPECT_EQ(next.hour, c.departureHour) << c.item;
        EXPECT_EQ(next.allowance, c.allowance) << c.item;
    }
}

TEST(TimetableListTest, RenameCopyAndEntryForKeepTheListInOrder)
{
    cTimetable first("Up");
    first.SetText("A 10:00");
    EXPECT_TRUE(first.Copy("UP", "Up Fast"));
    EXPECT_TRUE(first.Rename("up fast", "Express"));
    EXPECT_FALSE(first.Rename("Nowhere", "X"));
    // Route names match without regard to case, so this finds the renamed copy instead of adding
    // an entry.
    EXPECT_EQ(&first.EntryFor("express"), first.GetNext());
    // For a name the list lacks, EntryFor appends an entry with an empty text and returns the
    // list's own node, which is why addresses can be compared.
    cTimetable& made = first.EntryFor("Down");
    EXPECT_EQ(first.GetNext()->GetNext(), &made);
    EXPECT_EQ(first.GetText("EXPRESS"), "A 10:00");
    EXPECT_EQ(first.GetText("Down"), "");
}

TEST(TimetableListTest, TextFileKeepsNamesAndTextsOverExportAndImport)
{
    cTimetable first("Up");
    first.SetText("Alpha 10:00, 11:00\r\nBeta\t[up] 10:30");
    // The 400 characters stand on a single line, and this text ends in a line end where Up's does
    // not; both forms must survive the trip.
    first.EntryFor("Down").SetText(std::string(400, 'x') + "\r\n");

    std::ostringstream written;
    first.WriteText(written);
    // An entry is its name, its text, a line of 35 hashes and a blank line. Up's text was set
    // without a last line end, yet one must come before the hashes.
    EXPECT_TRUE(written.str().starts_with("Up\r\nAlpha 10:00, 11:00\r\nBeta\t[up] 10:30\r\n" +
                                          std::string(35, '#') + "\r\n\r\nDown\r\n"));

    std::istringstream read(written.str());
    cTimetable imported("");
    imported.ReadText(read);
    // Stops the test here if no second entry was read, as the lines below dereference it.
    ASSERT_NE(imported.GetNext(), nullptr);
    EXPECT_EQ(imported.GetRouteName(), "Up");
    EXPECT_EQ(imported.GetText("Up"), first.GetText("Up"));
    EXPECT_EQ(imported.GetNext()->GetRouteName(), "Down");
    EXPECT_EQ(imported.GetText("Down"), first.GetText("Down")) << "long lines are read whole";
    EXPECT_EQ(imported.GetNext()->GetNext(), nullptr);
}

class TimetableDocumentTest : public TrackNetworkFixture
{
protected:
    CTrain* AddTrain(const std::string& route)
    {
        // The document takes ownership; the pointer returned is only for use while the train stays
        // in the document.
        CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Loco", Base, Base, 20.0f));
        train->SetRoute(route);
        return train;
    }

    // Receives the document's messages without being passed to it; the import test reads the last
    // one.
    platform::ScriptedHost host;
    TemporaryFolder folder;
};

TEST_F(TimetableDocumentTest, TrainTakesTheNextDepartureOfItsLocation)
{
    cTimetable& timetable = *Document().GetTimetable();
    // Bay2 comes first and begins like Bay, so a match on the start of the name alone would take
    // the wrong line.
    timetable.EntryFor("Up").SetText("Bay2 09:00\r\nBay [dn] 10:20, 10:40 {10:45}\r\nBay [up] 11:00\n");
    Document().SetClock(10, 30, false);
    CTrain* train = AddTrain("up");
    train->SetDirectionFlag(0);
    timetable.Apply(Document(), *train, "Bay");
    int hour = -1;
    int minute = -1;
    train->GetStartTime(hour, minute);
    EXPECT_EQ(hour, 10);
    EXPECT_EQ(minute, 40) << "10:20 has gone, the braced 10:45 is no departure";

    // Flag 0 read the [dn] line; flag 1 reads the [up] line, and its 11:00 replaces the 10:40
    // already set.
    train->SetDirectionFlag(1);
    timetable.Apply(Document(), *train, "Bay");
    train->GetStartTime(hour, minute);
    EXPECT_EQ(minute, 0) << "the up line";

    CTrain* other = AddTrain("Down");
    timetable.Apply(Document(), *other, "Bay");
    // The variable still holds 11 from the call above, so the -1 is written by GetStartTime: it
    // stands for no start time.
    other->GetStartTime(hour, minute);
    EXPECT_EQ(hour, -1) << "a route without a timetable leaves the start time";
}

TEST_F(TimetableDocumentTest, ATrainGivenItsRouteAtAStopLeavesAtItsDeparture)
{
    Document().GetTimetable()->EntryFor("Up").SetText("Bay 10:05, 10:35\r\n");
    const auto startMinute = [](const CTrain& train)
    {
        int hour = -1;
        int minute = -1;
        train.GetStartTime(hour, minute);
        // With no start time the hour is -1 and the result is below zero, for example -60 - 1 =
        // -61, which the checks for a departed train rely on.
        return hour * 60 + minute;
    };
    // Each call adds a further train and leaves it in the document, so times held by earlier
    // trains affect what later ones get.
    const auto stopAtBay = [&](const std::string& route)
    {
        CTrain* train = AddTrain(route);
        train->SetLocation("Bay");
        train->SetStateCode(10);
        Document().SetTrainRoute(*train, "Bay");
        return train;
    };

    Document().SetClock(10, 0, false);
    CTrain* first = stopAtBay("Up");
    EXPECT_EQ(startMinute(*first), 10 * 60 + 5);
    Document().SetTrainRoute(*first, "Bay");
    EXPECT_EQ(startMinute(*first), 10 * 60 + 5) << "the train itself does not take its own departure";
    CTrain* second = stopAtBay("Up");
    EXPECT_EQ(startMinute(*second), 10 * 60 + 35) << "the first train has 10:05";

    Document().SetClock(10, 4, false);
    first->SecondTick(false);
    EXPECT_EQ(startMinute(*first), 10 * 60 + 5) << "not before its time";
    Document().SetClock(10, 5, false);
    first->SecondTick(false);
    EXPECT_LT(startMinute(*first), 0) << "off at 10:05";

    // Given its route after the time, within the allowance, it leaves at once.
    Document().SetClock(10, 7, false);
    // The first train has left and no longer holds 10:05, so this one can take it, two minutes
    // late.
    CTrain* late = stopAtBay("Up");
    late->SecondTick(false);
    EXPECT_LT(startMinute(*late), 0);
    // Past the layout's window it waits for the next time; a wider window
    // from Layout Properties lets it go.
    Document().GetTimetable()->EntryFor("Slow").SetText("Bay 10:05, 10:35\r\n");
    Document().GetTimetable()->EntryFor("Stopping").SetText("Bay 10:05, 10:35\r\n");
    Document().SetClock(10, 12, false);
    // 10:05 is seven minutes gone, beyond the window of five. The second train still holds 10:35,
    // but on route Up, which does not keep it from a train on Slow.
    EXPECT_EQ(startMinute(*stopAtBay("Slow")), 10 * 60 + 35);
    Document().SetDefaultTimetableWindow(10);
    EXPECT_EQ(startMinute(*stopAtBay("Stopping")), 10 * 60 + 5);
    // A diagram's own time is left to stand.
    CTrain* diagrammed = AddTrain("Up");
    diagrammed->SetLocation("Bay");
    diagrammed->SetDiagram("Bay Up<T11:00>");
    Document().SetTrainRoute(*diagrammed, "Bay");
    // Route Up could offer 10:05 here, seven minutes late in a window of ten, so 11:00 shows that
    // the diagram's time was kept.
    EXPECT_EQ(startMinute(*diagrammed), 11 * 60);
}

TEST_F(TimetableDocumentTest, TheNextDepartureOfAnyRouteFromTheLocationIsChosen)
{
    cTimetable& timetable = *Document().GetTimetable();
    timetable.EntryFor("Local").SetText("Bay [dn] 10:50\r\nBay [up] 10:35\r\n");
    // Bay's line has no direction mark and so serves both. 10:29 is one minute gone, which the
    // usual allowance would forgive, but SelectNextDeparture takes only times still to come.
    timetable.EntryFor("Fast").SetText("Yard 10:31\r\nBay 10:29, 10:45\r\n");
    Document().SetClock(10, 30, false);
    CTrain* train = AddTrain("Old");
    train->SetDirectionFlag(0);
    train->SetLocation("Bay");
    timetable.SelectNextDeparture(Document(), *train);
    int hour = -1;
    int minute = -1;
    train->GetStartTime(hour, minute);
    EXPECT_EQ(train->GetRoute(), "Fast");
    EXPECT_EQ(minute, 45) << "10:29 has passed; the up line is not this train's";

    // For the up line Local's 10:35 now comes before Fast's 10:45, so the route changes along with
    // the time.
    train->SetDirectionFlag(1);
    timetable.SelectNextDeparture(Document(), *train);
    train->GetStartTime(hour, minute);
    EXPECT_EQ(train->GetRoute(), "Local");
    EXPECT_EQ(minute, 35);

    train->SetLocation("Nowhere");
    timetable.SelectNextDeparture(Document(), *train);
    EXPECT_EQ(train->GetRoute(), "Local") << "nothing leaves from there";
}

TEST_F(TimetableDocumentTest, ImportReplacesTheTimetableOnlyAfterAGoodRead)
{
    Document().GetTimetable()->EntryFor("Kept").SetText("A 10:00");
    EXPECT_FALSE(Document().ImportTimetable((folder.Path() / "missing.txt").string()));
    EXPECT_EQ(host.Messages().back(), "Can't open file " + (folder.Path() / "missing.txt").string());
    // The failed read must leave the old entries as they were.
    EXPECT_EQ(Document().GetTimetable()->GetText("Kept"), "A 10:00");

    const std::string file = (folder.Path() / "timetable.txt").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import; binary mode keeps the line ends as written.
    std::ofstream(file, std::ios::binary) << "Fresh\r\nB 11:00\r\n" << std::string(35, '#') << "\r\n\r\n";
    EXPECT_TRUE(Document().ImportTimetable(file));
    EXPECT_EQ(Document().GetTimetable()->GetText("Kept"), "");
    EXPECT_EQ(Document().GetTimetable()->GetText("Fresh"), "B 11:00");

    EXPECT_TRUE(Document().ExportTimetable((folder.Path() / "out.txt").string()));
    // Export does not create missing folders; it reports failure.
    EXPECT_FALSE(Document().ExportTimetable((folder.Path() / "no/such/folder.txt").string()));
}

TEST_F(TimetableDocumentTest, AnExportedTimetableImportsAndExportsAgainByteForByte)
{
    // A line wholly in braces and, below, a route with an empty text must both come through the
    // import.
    Document().GetTimetable()->EntryFor("Up").SetText("Bay 10:00\r\n{Yard 10:45}\r\nEnd 11:20");
    Document().GetTimetable()->EntryFor("Down").SetText("");
    Document().GetTimetable()->EntryFor("Shunt").SetText("Yard 06:00");
    const std::string first = (folder.Path() / "first.txt").string();
    const std::string second = (folder.Path() / "second.txt").string();
    ASSERT_TRUE(Document().ExportTimetable(first));
    ASSERT_TRUE(Document().ImportTimetable(first));
    ASSERT_TRUE(Document().ExportTimetable(second));
    // Comparing bytes also shows a blank line or line end gained or lost on the second pass.
    EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first));
}

} // namespace
