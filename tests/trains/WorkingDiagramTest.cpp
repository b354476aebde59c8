/*
 * Checks how a train works through its diagram, a text whose lines each hold a time or an event
 * word followed by a command. Most tests set a diagram, move the clock of the document and call
 * RunTrainDiagram, then look at the route, which tells whether a line acted. The others cover the
 * tags in a command, diagrams kept in the notes of the document, the stored line position, the
 * sharing of a diagram within a unit and the editor, for which FakeEditor stands in.
 */
#include "trains/WorkingDiagram.h"

#include "app/TrackDoc.h"
#include "trains/DiagramEditor.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class WorkingDiagramTest : public ::testing::Test
{
protected:
    WorkingDiagramTest()
    {
        // Member initialisers run before this body, so document_ already exists here. The document
        // holds the train, and train_ only points to it.
        train_ = document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Loco", 0.0f, 0.0f, 0.0f));
        train_->SetRoute("Start");
    }

    void At(int hour, int minute) { document_->SetClock(hour, minute, false); }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    CTrain* train_ = nullptr;
};

TEST_F(WorkingDiagramTest, TimedLinesActOnceTheClockReachesThem)
{
    train_->SetDiagram("06:00 First\n07:00 Second");

    // One minute early must do nothing; the line acts when the clock shows exactly its time.
    At(5, 59);
    train_->RunTrainDiagram("");
    EXPECT_EQ(train_->GetRoute(), "Start");

    At(6, 0);
    train_->RunTrainDiagram("");
    EXPECT_EQ(train_->GetRoute(), "First");
    EXPECT_EQ(train_->GetDiagramLine(), "07:00 Second");
    EXPECT_FALSE(train_->IsDiagramWaiting());

    At(7, 0);
    train_->RunTrainDiagram("");
    EXPECT_EQ(train_->GetRoute(), "Second");
    // The first line's time has passed: it waits for the clock to go round.
    EXPECT_EQ(train_->GetDiagramLine(), "06:00 First");
    EXPECT_TRUE(train_->IsDiagramWaiting());

    // A route that no line sets, so any line acting by mistake would show. At 08:00 the time 06:00
    // has passed, but the line is waiting for the next day.
    train_->SetRoute("Held");
    At(8, 0);
    train_->RunTrainDiagram("");
    EXPECT_EQ(train_->GetRoute(), "Held");
    // Once the clock is earlier than 06:00 again, the run ends the waiting without acting. Only
    // the later run at 06:00 sets the route.
    At(0, 10);
    train_->RunTrainDiagram("");
    EXPECT_FALSE(train_->IsDiagramWaiting());
    EXPECT_EQ(train_->GetRoute(), "Held");
    At(6, 0);
    train_->RunTrainDiagram("");
    EXPECT_EQ(train_->GetRoute(), "First");
}

TEST_F(WorkingDiagramTest, RouteEventsMatchTheirWordOrQuotedPhraseInAnyCase)
{
    struct Case
    {
        std::string line;
        std::string event;
        std::string route;
    };
    const Case cases[] = {
        {"shed Down Empty", "SHED", "Down Empty"},
        {"shed\tDown", "shed", "Down"},
        {"shed Down", "sheds", "Start"},
        {"shed Down", "", "Start"},
        {"\"North Yard\" Up", "north yard", "Up"},
        {"\"North Yard\" Up", "north", "Start"},
        // Hours above 23 make no timed line; the whole time is then a word.
        {"24:00 Up", "24:00", "Up"},
    };
    for (const Case& c : cases)
    {
        // Setting the route back for each case makes "Start" mean that the line didn't act. A
        // longer word, an empty event and part of a quoted phrase must all leave it alone.
        train_->SetRoute("Start");
        train_->SetDiagram(c.line);
        At(23, 59);
        train_->RunTrainDiagram(c.event);
        EXPECT_EQ(train_->GetRoute(), c.route) << c.line << " / " << c.event;
    }
}

TEST_F(WorkingDiagramTest, CommandTagsSetDestinationNoteAndStartTime)
{
    struct Case
    {
        std::string command;
        std::string route;
        std::string destination;
        std::string note;
        int hour;
        int minute;
    };
    // A tag is cut out and its value trimmed, as in " London " to "London". The spaces around a
    // tag in the middle both stay, which gives "Up  fast" with two.
    const Case cases[] = {
        {"Up Express<D London > ", "Up Express", "London", "", -1, -1},
        {"Up <DLondon> fast", "Up  fast", "London", "", -1, -1},
        {"Up <NVia coast><T7:30>", "Up", "Destination", "Via coast", 7, 30},
        // A tag that opens the command, or lacks its ">", stays in the route.
        {"<DLondon>Up", "<DLondon>Up", "Destination", "", -1, -1},
        {"Up <DLondon", "Up <DLondon", "Destination", "", -1, -1},
    };
    for (const Case& c : cases)
    {
        CTrain train(nullptr, "Loco", 0.0f, 0.0f, 0.0f);
        auto* coach = new CTrain(nullptr, "Coach", 0.0f, 0.0f, 0.0f);
        train.SetNextVehicle(coach);
        coach->SetPrevVehicle(&train);

        // The command is given to the coach, which takes the route and the destination itself,
        // while the note is looked for on the head of the train.
        ApplyDiagramLine(*coach, c.command);

        EXPECT_EQ(coach->GetRoute(), c.route) << c.command;
        EXPECT_EQ(coach->GetDestinationIndicator(), c.destination) << c.command;
        EXPECT_EQ(train.GetNote(), c.note) << c.command;
        // Both start at 0, so the -1 of a vehicle without a start time must come from
        // GetStartTime.
        int hour = 0;
        int minute = 0;
        coach->GetStartTime(hour, minute);
        EXPECT_EQ(hour, c.hour) << c.command;
        EXPECT_EQ(minute, c.minute) << c.command;
    }
}

TEST_F(WorkingDiagramTest, DocumentDiagramsAreSectionsOfTheLayoutNotes)
{
    document_->SetDutyDiagrams("Duty notes\n[Duty 1]\nshed Up\n>Duty 2]\n[Duty 2]\n06:00 Up\nyard Down\n");
    // The section name may stand with or without brackets and a leading space. A section runs from
    // the line after its heading, a missing one gives back its own heading, and plain text is only
    // trimmed.
    EXPECT_EQ(DiagramText(document_.get(), "DOCUMENT: [Duty 2]"), "06:00 Up\nyard Down");
    EXPECT_EQ(DiagramText(document_.get(), "DOCUMENT:Duty 3"), "[Duty 3]");
    EXPECT_EQ(DiagramText(document_.get(), " plain\n"), "plain");

    // The section switch takes effect at the first line of the new section.
    train_->SetDiagram("DOCUMENT:Duty 1");
    train_->RunTrainDiagram("shed");
    EXPECT_EQ(train_->GetRoute(), "Up");
    EXPECT_EQ(train_->GetDiagram(), "DOCUMENT:Duty 2");
    EXPECT_EQ(train_->GetDiagramLine(), "06:00 Up");
}

TEST_F(WorkingDiagramTest, StoredCharacterOffsetsBecomeLineNumbers)
{
    const std::string text = "0123456789\nsecond\nthird";
    struct Case
    {
        int stored;
        int line;
    };
    for (const Case& c : {Case{1012, 1}, Case{1009, 0}, Case{1010, 1}, Case{1000 + 500, 2}, Case{2, 2}})
    {
        train_->SetDiagram(text, c.stored);
        // The result isn't used; the line is looked up first so that the number is checked after
        // the lookup.
        train_->GetDiagramLine();
        EXPECT_EQ(train_->GetDiagramLineNumber(), c.line) << c.stored;
    }
    train_->SetDiagram(text, 2);
    // Stepping on from the last line goes back to the first.
    train_->AdvanceDiagramLine();
    EXPECT_EQ(train_->GetDiagramLineNumber(), 0);
}

TEST_F(WorkingDiagramTest, AVehicleOfAUnitWorksTheDiagramOfItsUnit)
{
    auto* second = new CTrain(document_.get(), "Coach", 0.0f, 0.0f, 0.0f);
    auto* third = new CTrain(document_.get(), "Coach", 0.0f, 0.0f, 0.0f);
    train_->SetNextVehicle(second);
    second->SetPrevVehicle(train_);
    second->SetNextVehicle(third);
    third->SetPrevVehicle(second);
    for (CTrain* vehicle : {train_, second, third})
        vehicle->SetUnitId(3);
    // Only the last of the three vehicles has a diagram, so the others have to find it through
    // their shared unit. The command then sets the route of the train on which the diagram was
    // run.
    third->SetDiagram("shed Down");

    EXPECT_EQ(train_->FindDiagramHolder(), third);
    EXPECT_EQ(second->FindDiagramHolder(), third);
    train_->RunTrainDiagram("shed");
    EXPECT_EQ(train_->GetRoute(), "Down");

    CTrain lone;
    EXPECT_EQ(lone.FindDiagramHolder(), nullptr);
}

// The editor's fields, as a window would hold them.
class FakeEditor : public DiagramEditor
{
public:
    // The count goes up here and down in the destructor, so a test can see when an editor is
    // destroyed without touching it. The counter must outlive the editor.
    explicit FakeEditor(int& open) : open_(open) { ++open_; }
    ~FakeEditor() override { --open_; }

    bool IsDocumentDiagram() const override { return document; }
    void SetDocumentDiagram(bool value) override { document = value; }
    std::string GetSection() const override { return section; }
    void SetSection(const std::string& name) override { section = name; }
    std::string GetText() const override { return text; }
    void SetText(const std::string& value) override { text = value; }
    void SetCurrentLine(const std::string& value) override { line = value; }
    void SetRoute(const std::string& value) override { route = value; }

    bool document = false;
    std::string section;
    std::string text;
    std::string line;
    std::string route;

private:
    int& open_;
};

TEST_F(WorkingDiagramTest, TheEditorOpensOnTheUnitsDiagramAndClosesOnTheSecondCall)
{
    int open = 0;
    SetDiagramEditorMaker([&open](CTrain&) { return std::make_unique<FakeEditor>(open); });
    auto* coach = new CTrain(document_.get(), "Coach", 0.0f, 0.0f, 0.0f);
    train_->SetNextVehicle(coach);
    coach->SetPrevVehicle(train_);
    train_->SetUnitId(8);
    coach->SetUnitId(8);
    document_->SetDutyDiagrams("[Duty 4]\nyard Up\n07:00 Down");
    coach->SetDiagram("DOCUMENT:Duty 4", 1);

    // Called on the engine, but the editor belongs to the coach, because the coach holds the
    // diagram of the unit.
    train_->EditDiagram();
    ASSERT_NE(coach->GetDiagramEditor(), nullptr);
    EXPECT_EQ(train_->GetDiagramEditor(), nullptr);
    // The cast holds because the maker above creates only FakeEditor objects. The pointer is good
    // only until the second EditDiagram call closes the editor.
    auto* editor = static_cast<FakeEditor*>(coach->GetDiagramEditor());
    EXPECT_TRUE(editor->document);
    EXPECT_EQ(editor->section, "Duty 4");
    EXPECT_EQ(editor->text, "yard Up\n07:00 Down");
    EXPECT_EQ(editor->line, "07:00 Down");
    // This is the route of the engine, set in the fixture, although the editor sits on the coach.
    EXPECT_EQ(editor->route, "Start");

    // Typed into the train and stepped with "Next".
    editor->document = false;
    editor->text = "a One\nb Two";
    coach->StepDiagram();
    EXPECT_EQ(coach->GetDiagram(), "a One\nb Two");
    EXPECT_EQ(editor->line, "a One");

    train_->EditDiagram();
    EXPECT_EQ(open, 0);
    // The maker refers to the local counter, so it must not stay set after this test.
    SetDiagramEditorMaker({});
}

} // namespace
