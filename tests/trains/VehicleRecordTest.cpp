/*
 * Checks how trains are stored and loaded, both as bare vehicle records and inside whole layouts.
 * The record tests build a CTrain, store it and compare the result with bytes put together by
 * VehicleFields, or load such bytes and ask the train for its values. Load sets the format version
 * around each read, because the record itself doesn't carry it. The layout tests go through
 * cTrackDoc::SerializeLayout and cover the list of trains, the compiling of models and cut files.
 * Stock library, missing-stock list and model compiler outlive a single test, so the fixtures
 * reset what their tests change.
 */
#include "app/LayoutGlobals.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "platform/core/Archive.h"
#include "tests/app/CellMapSupport.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/library/LibraryFixture.h"
#include "tests/trains/VehicleRecordBytes.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A head vehicle loaded from the bytes with the given format version.
std::unique_ptr<CTrain> Load(const std::string& bytes, int version, std::uint64_t* left = nullptr)
{
    // Must be in place before Serialize runs, since the version decides which fields are expected
    // and how wide they are.
    ScopedLayoutVersion scoped(static_cast<std::int16_t>(version));
    platform::Archive in = platform::Archive::LoadFromMemory(bytes);
    auto train = std::make_unique<CTrain>();
    train->Serialize(in);
    // Zero bytes left shows that the reader took the record whole. Callers start their variable at
    // 1, so that a zero can only come from here.
    if (left)
        *left = in.BytesLeft();
    return train;
}

// Storing the head writes the vehicles coupled behind it as well. No version is set here, so the
// result is compared with records of CurrentLayoutFileVersion.
std::string Store(CTrain& train)
{
    platform::Archive out = platform::Archive::StoreToMemory();
    train.Serialize(out);
    return out.Bytes();
}

class VehicleRecordTest : public LibraryFixture
{
protected:
    VehicleRecordTest() { AnnounceProgramIdentity(); }
    // A stock name in this list isn't reported a second time. Without the clearing, a name
    // reported in one test would stay silent in the next.
    ~VehicleRecordTest() override { MissingStockReported.clear(); }

    platform::Archive out_ = platform::Archive::StoreToMemory();
};

TEST_F(VehicleRecordTest, SingleVehicleIsWrittenFieldByField)
{
    // The part before the '$' becomes the stock name and the part after it the vehicle number,
    // which the record keeps as two separate strings.
    CTrain train(nullptr, "Class 20$20042", 100.0f, 200.0f, 35.0f);
    train.SetRoute("Up Goods");
    train.SetNote("Runs Mondays");
    train.SetLocation("Yard");
    train.SetGradient(-125);
    train.SetStateCode(12);
    train.SetStartTime(6, 30, 15);
    train.SetParam(5, 1.5f);
    train.SetUnitId(4);
    train.SetDriveOnSight(0, 1);
    train.SetPendingLabel("Coupled");

    VehicleFields expected;
    expected.maxSpeed = 35.0f;
    expected.centreX = 100.0f;
    expected.centreY = 200.0f;
    expected.stock = "Class 20";
    expected.stateCode = 12;
    // A new train has its whole path at its own centre, so all thirty points are 100, 200.
    for (std::size_t i = 0; i < expected.pathHistory.size(); i += 2)
    {
        expected.pathHistory[i] = 100.0f;
        expected.pathHistory[i + 1] = 200.0f;
    }
    expected.route = "Up Goods";
    expected.note = "Runs Mondays";
    expected.startHour = 6;
    expected.startMinute = 30;
    expected.startWindow = 15;
    expected.location = "Yard";
    expected.gradient = -125;
    expected.nodeX = 100.0f;
    expected.nodeY = 200.0f;
    expected.number = "20042";
    expected.unitId = 4;
    // SetDriveOnSight(0, 1) above is stored as the single value 2.
    expected.driveOnSight = 2;
    expected.Write(out_, CurrentLayoutFileVersion, true);
    // No diagram: the module id runs straight into the chain marker.
    out_ << std::uint8_t{'.'} << std::string("Coupled");
    std::vector<float> parameters = NewParameters();
    parameters[5] = 1.5f;
    WriteParameters(out_, parameters);

    // The comparison covers writing; loading the same bytes and storing them again covers reading,
    // as a field lost or misplaced on the way in would change the second output.
    const std::string bytes = Store(train);
    EXPECT_EQ(bytes, out_.Bytes());

    std::uint64_t left = 1;
    const auto loaded = Load(bytes, CurrentLayoutFileVersion, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Store(*loaded), bytes);
    EXPECT_EQ(loaded->GetNumber(), "20042");
    EXPECT_EQ(loaded->GetNote(), "Runs Mondays");
    EXPECT_EQ(loaded->GetParam(5), 1.5f);
}

// A vehicle stored at a stop with the doors of one side wanted open opens
// that side only once loaded.
TEST_F(VehicleRecordTest, DoorsWantedOpenComeBackOnTheirSide)
{
    CTrain train(nullptr, "Class 20$20042", 100.0f, 200.0f, 35.0f);
    train.SetDoors(1, 0, 0.0f);
    const auto loaded = Load(Store(train), CurrentLayoutFileVersion);
    // Checking both sides also catches a load that swaps them or opens both.
    EXPECT_EQ(loaded->GetModelState().doorSide1, 1);
    EXPECT_EQ(loaded->GetModelState().doorSide2, 0);
}

TEST_F(VehicleRecordTest, RouteTargetsBeyondSixteenBitsComeBackNearTheTrain)
{
    struct Case
    {
        float centre;
        std::int32_t target;
        std::int16_t stored;
    };
    // The stored field keeps the low 16 bits, as files always had them.
    for (const Case c : {Case{150.0f, 100, 100}, Case{39990.0f, 40000, -25536}, Case{65500.0f, 65536, 0},
                         Case{131100.0f, 131000, -72}})
    {
        SCOPED_TRACE(c.target);
        CTrain train(nullptr, "Class 20$20042", c.centre, c.centre, 35.0f);
        train.SetRouteTarget(c.target, c.target, 10, "", nullptr);
        const std::string bytes = Store(train);
        // Reads the start of the record by hand up to the route target. The types must have the
        // widths that VehicleFields::Write uses for the current version, or the two targets are
        // taken from the wrong place.
        platform::Archive in = platform::Archive::LoadFromMemory(bytes);
        std::uint16_t flags = 0;
        bool shown = false;
        float maxSpeed = 0.0f, centreX = 0.0f, centreY = 0.0f, speed = 0.0f;
        std::string stock;
        std::int32_t attached[2] = {};
        std::int16_t storedX = 0, storedY = 0;
        in >> flags >> shown >> maxSpeed >> centreX >> centreY >> stock >> attached[0] >> attached[1] >>
            speed >> storedX >> storedY;
        EXPECT_EQ(storedX, c.stored);
        EXPECT_EQ(storedY, c.stored);

        const auto loaded = Load(bytes, CurrentLayoutFileVersion);
        // A target of 65536 is stored as 0, which must still count as a target. Storing again then
        // shows that the low 16 bits have survived the load.
        EXPECT_TRUE(loaded->HasRouteTarget()) << "Run still resumes the train";
        EXPECT_EQ(Store(*loaded), bytes);
    }
}

TEST_F(VehicleRecordTest, ConsistIsNestedWithTailsInReverseOrder)
{
    CTrain head(nullptr, "Loco", 0.0f, 0.0f, 0.0f);
    auto* second = new CTrain(nullptr, "Coach", 0.0f, 0.0f, 0.0f);
    auto* third = new CTrain(nullptr, "Van", 0.0f, 0.0f, 0.0f);
    head.SetNextVehicle(second);
    second->SetPrevVehicle(&head);
    second->SetNextVehicle(third);
    third->SetPrevVehicle(second);
    head.SetPendingLabel("Joined");
    second->SetDiagram("06:00 Up", 0);
    const std::array<CTrain*, 3> vehicles{&head, second, third};
    // Parameter 0 holds 1, 2 and 3 from head to tail, so the bytes show whose parameters come
    // where.
    for (int i = 0; i < 3; ++i)
        vehicles[i]->SetParam(0, static_cast<float>(i + 1));

    const int v = CurrentLayoutFileVersion;
    VehicleFields fields;
    // A new vehicle starts with its stock name as its route, hence the same text in both fields.
    fields.stock = fields.route = "Loco";
    fields.Write(out_, v, true);
    out_ << std::uint8_t{'C'};
    fields.stock = fields.route = "Coach";
    fields.diagramLine = 0;
    fields.diagramText = "06:00 Up";
    fields.Write(out_, v, false);
    out_ << std::uint8_t{'C'};
    fields.stock = fields.route = "Van";
    // The text of the coach's diagram is still in `fields`, but a negative line keeps the block
    // out of the record of the van.
    fields.diagramLine = -1;
    fields.Write(out_, v, false);
    out_ << std::uint8_t{'.'};
    // Each vehicle writes its parameters only after everything coupled behind it, so the van comes
    // first and the locomotive last. Only the head has a label, and it stands before the head's
    // parameters.
    for (int i : {3, 2, 1})
    {
        if (i == 1)
            out_ << std::string("Joined");
        std::vector<float> parameters = NewParameters();
        parameters[0] = static_cast<float>(i);
        WriteParameters(out_, parameters);
    }

    const std::string bytes = Store(head);
    ASSERT_EQ(bytes, out_.Bytes());

    std::uint64_t left = 1;
    const auto loaded = Load(bytes, v, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(loaded->GetComposition(), "Loco+Coach+Van");
    EXPECT_EQ(loaded->GetPendingLabel(), "Joined");
    // The record holds no pointers, so the links in both directions have to be built again while
    // loading.
    const CTrain* loadedThird = loaded->GetNextVehicle()->GetNextVehicle();
    EXPECT_EQ(loadedThird->GetPrevVehicle(), loaded->GetNextVehicle());
    EXPECT_EQ(loadedThird->GetParam(0), 3.0f);
    EXPECT_EQ(loaded->GetNextVehicle()->GetDiagramLineNumber(), 0);
    EXPECT_EQ(Store(*loaded), bytes);
}

TEST_F(VehicleRecordTest, OlderVersionsReadTheirOwnForms)
{
    struct Case
    {
        int version;
        std::int16_t stateCode;
        int parameterCount; // -1: no parameters; 10 without a count byte before version 100
        float speed;
        float speedLimit;
        float targetSpeed;
        std::int16_t expectedState;
        float expectedSpeed;
        float expectedLimit;
    };
    // The versions sit at the edges of format changes: 19 is the last without a path, 59 the last
    // with whole-number speeds, 67 the last without parameters, 99 the last without a count byte
    // and 131 the last without stop and door fields. In the old forms 6000 and 60 both become
    // 26.8224, while target speeds come back as stored. State code -10 is kept, but -11 and -20
    // are read as 0.
    const Case cases[] = {
        {19, 5, -1, 6000.0f, 60.0f, 25.0f, 5, 26.8224f, 26.8224f},
        {59, -20, 10, 6000.0f, 60.0f, 25.0f, 0, 26.8224f, 26.8224f},
        {60, -10, 10, 12.5f, 20.0f, 7.5f, -10, 12.5f, 20.0f},
        {67, -11, -1, 12.5f, 20.0f, 7.5f, 0, 12.5f, 20.0f},
        {99, 3, 10, 1.0f, 2.0f, 3.0f, 3, 1.0f, 2.0f},
        {100, 3, 12, 1.0f, 2.0f, 3.0f, 3, 1.0f, 2.0f},
        {131, 3, 30, 1.0f, 2.0f, 3.0f, 3, 1.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        VehicleFields fields;
        fields.stock = "Loco";
        fields.stateCode = c.stateCode;
        fields.speed = c.speed;
        fields.speedLimit = c.speedLimit;
        fields.targetSpeeds[2] = c.targetSpeed;
        // Stored in four bytes at version 19 and in one byte at the others, and must read as 3
        // from both.
        fields.driveOnSight = 3;
        fields.Write(out, c.version, true);
        out << std::uint8_t{'.'};
        if (c.version > 49)
            out << std::string("Via");
        if (c.version > 99)
            out << static_cast<std::uint8_t>(c.parameterCount);
        // Value n + 1 at index n makes a shift by one visible: index 9 must give 10 and index 11
        // must give 12.
        for (int n = 0; c.version > 67 && n < c.parameterCount; ++n)
            out << static_cast<float>(n + 1);

        std::uint64_t left = 1;
        const auto train = Load(out.Bytes(), c.version, &left);
        EXPECT_EQ(left, 0u) << c.version;
        EXPECT_EQ(train->GetStateCode(), c.expectedState) << c.version;
        EXPECT_FLOAT_EQ(train->GetHead()->GetSpeed(), c.expectedSpeed) << c.version;
        EXPECT_FLOAT_EQ(train->GetSpeedLimit(), c.expectedLimit) << c.version;
        EXPECT_FLOAT_EQ(train->GetTargetSpeed(2), c.targetSpeed) << c.version;
        EXPECT_EQ(train->GetDriveOnSight(), 3) << c.version;
        EXPECT_EQ(train->GetPendingLabel(), c.version > 49 ? "Via" : "") << c.version;
        // Version 67 has a parameter count of -1 in the table and none in its bytes. Indexes 9 and
        // 11 are 0 in a new train, so a value that wasn't stored reads as 0; with ten stored
        // values index 9 is filled and index 11 isn't.
        const int read = c.version > 67 ? c.parameterCount : 0;
        EXPECT_EQ(train->GetParam(9), read >= 10 ? 10.0f : 0.0f) << c.version;
        EXPECT_EQ(train->GetParam(11), read >= 12 ? 12.0f : 0.0f) << c.version;
    }
}

TEST_F(VehicleRecordTest, DiagramPositionsOfOlderFilesAreCharacterOffsets)
{
    // The two versions on either side of the change in meaning, given the same text and the same
    // stored number.
    for (int version : {105, 106})
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        VehicleFields fields;
        // The first line and its line break take offsets 0 to 8, so the second line starts at 9
        // and offset 12 is the last letter of "shed".
        fields.diagramLine = 12;
        fields.diagramText = "06:00 Up\nshed Down\n07:00 Up";
        fields.Write(out, version, true);
        out << std::uint8_t{'.'} << std::string();
        WriteParameters(out, NewParameters());

        const auto train = Load(out.Bytes(), version);
        // Offset 12 lies in the second line; line 12 is past the end.
        EXPECT_EQ(train->GetDiagramLine(), version == 105 ? "shed Down" : "") << version;
    }
}

TEST_F(VehicleRecordTest, ParameterCountsBeyondTheArrayAreDroppedAndNegativeOnesRefused)
{
    // A count of -1 goes into the file as the byte 255, and the loop then adds no values.
    const auto bytes = [](std::int8_t count)
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        VehicleFields fields;
        fields.Write(out, CurrentLayoutFileVersion, true);
        out << std::uint8_t{'.'} << std::string() << static_cast<std::uint8_t>(count);
        for (int n = 0; n < count; ++n)
            out << static_cast<float>(n);
        return out.Bytes();
    };

    // All 40 values are read although the array is shorter, so nothing is left over and a
    // following record would start in the right place. The value at index 29 is still kept.
    std::uint64_t left = 1;
    const auto train = Load(bytes(40), CurrentLayoutFileVersion, &left);
    EXPECT_EQ(host_.LastMessage().text, "Error num params");
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(train->GetParam(29), 29.0f);

    EXPECT_THROW(Load(bytes(-1), CurrentLayoutFileVersion), platform::ArchiveError);
}

// Tries each length from 0 up to one byte short of the whole record. The diagram on the coach
// makes some of the cuts fall inside the diagram block too.
TEST_F(VehicleRecordTest, EveryCutOfAStoredConsistIsRefused)
{
    CTrain head(nullptr, "Loco", 5.0f, 5.0f, 10.0f);
    auto* coach = new CTrain(nullptr, "Coach", 0.0f, 0.0f, 0.0f);
    head.SetNextVehicle(coach);
    coach->SetPrevVehicle(&head);
    coach->SetDiagram("shed Up", 0);
    const std::string bytes = Store(head);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_THROW(Load(bytes.substr(0, size), CurrentLayoutFileVersion), platform::ArchiveError) << size;
}

TEST_F(VehicleRecordTest, UnknownStockIsReportedOnceWithoutADefaultModel)
{
    folder_.Write("Stock/loco.stk", "name Loco\nlength 20\n");
    StockIndex.Load();
    const auto consistOf = [](const std::string& stock, int count)
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        VehicleFields fields;
        fields.stock = stock;
        // Only the first vehicle is written as head, because only the head carries a path. The
        // marker after each one tells the reader whether to expect another.
        for (int i = 0; i < count; ++i)
        {
            fields.Write(out, CurrentLayoutFileVersion, i == 0);
            out << static_cast<std::uint8_t>(i + 1 < count ? 'C' : '.');
        }
        for (int i = count - 1; i >= 0; --i)
        {
            if (i == 0)
                out << std::string();
            WriteParameters(out, NewParameters());
        }
        return out.Bytes();
    };

    // Ten vehicles share the unknown name, yet one message is expected. The vehicles keep the name
    // as their type even though they have no library entry.
    const auto unknown = Load(consistOf("Mystery", 10), CurrentLayoutFileVersion);
    ASSERT_EQ(host_.RecordedMessages().size(), 1u);
    EXPECT_EQ(host_.LastMessage().text, "Stock \"Mystery\" not recognised.");
    EXPECT_EQ(host_.LastMessage().caption, "Vireon");
    EXPECT_EQ(unknown->GetLibraryEntry(), nullptr);
    EXPECT_EQ(unknown->GetType(), "Mystery");

    // "LOCO" finds the entry named "Loco", so case doesn't matter. The message count stays at the
    // 1 left by the first load.
    const auto known = Load(consistOf("LOCO", 2), CurrentLayoutFileVersion);
    EXPECT_EQ(host_.RecordedMessages().size(), 1u);
    EXPECT_EQ(known->GetLibraryEntry(), StockIndex.FindModel("Loco"));
    const float length = StockIndex.FindModel("Loco")->GetLength();
    // Without this check a length of 0 would let the next comparison pass with 0 on both sides.
    EXPECT_GT(length, 0.0f);
    EXPECT_FLOAT_EQ(known->GetTrainLength(), 2.0f * length);
}

// With an entry called "default" in the library, the same unknown name that is reported in the
// test above gets that entry and no message.
TEST_F(VehicleRecordTest, UnknownStockTakesTheDefaultModelSilently)
{
    folder_.Write("Stock/default.stk", "name default\n");
    StockIndex.Load();
    platform::Archive out = platform::Archive::StoreToMemory();
    VehicleFields fields;
    fields.stock = "Mystery";
    fields.Write(out, CurrentLayoutFileVersion, true);
    out << std::uint8_t{'.'} << std::string();
    WriteParameters(out, NewParameters());

    const auto train = Load(out.Bytes(), CurrentLayoutFileVersion);
    EXPECT_TRUE(host_.RecordedMessages().empty());
    EXPECT_EQ(train->GetLibraryEntry(), StockIndex.FindModel("default"));
}

class TrainLayoutTest : public ProgramSandbox
{
protected:
    ~TrainLayoutTest() override
    {
        // The compiler set by a test refers to local variables of its body, which are gone by now,
        // so it has to be dropped. The documents of the test are gone as well, so none of their
        // vehicles still points into the stock index when it is emptied.
        SetModelCacheCompiler(nullptr);
        StockIndex.Clear();
        StockIndex.ReleaseRetired();
    }
};

TEST_F(TrainLayoutTest, LoadingCompilesTheModelOfEveryVehicleOfEveryTrain)
{
    folder_.Write("program/Stock/engine.stk", "name Engine\nlength 2000\n");
    folder_.Write("program/Stock/coach.stk", "name Coach\nlength 2000\n");
    StockIndex.Load();
    const auto document = cTrackDoc::MakeTemporary();
    CTrain* engine = document->AddTrain(std::make_unique<CTrain>(document.get(), "Engine", 0.0f, 0.0f, 0.0f));
    auto* coach = new CTrain(document.get(), "Coach", 0.0f, 0.0f, 0.0f);
    engine->SetNextVehicle(coach);
    coach->SetPrevVehicle(engine);
    // A second train, a single coach, so that the load has to go past the first train as well as
    // down its chain.
    document->AddTrain(std::make_unique<CTrain>(document.get(), "Coach", 0.0f, 0.0f, 0.0f));
    platform::Archive out = platform::Archive::StoreToMemory();
    ASSERT_TRUE(document->SerializeLayout(out, false));

    std::vector<std::string> compiled;
    // Set only now, so that the recorded names come from the load below and not from building the
    // first document.
    SetModelCacheCompiler([&](const std::string&, const std::string& name) { compiled.push_back(name); });
    const auto loaded = cTrackDoc::MakeTemporary();
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    ASSERT_TRUE(loaded->SerializeLayout(in, false));
    // The compiler stand-in writes no cache, so each vehicle asks anew.
    EXPECT_EQ(compiled, (std::vector<std::string>{"Engine", "Coach", "Coach"}));
    const std::vector<std::string> lines = host_.ProgressLines();
    // One progress line covers both trains and all three vehicles.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Compiling models"), 1);

    // A layout without trains compiles nothing and says nothing of it.
    compiled.clear();
    const auto empty = cTrackDoc::MakeTemporary();
    platform::Archive none = platform::Archive::StoreToMemory();
    ASSERT_TRUE(empty->SerializeLayout(none, false));
    platform::Archive again = platform::Archive::LoadFromMemory(none.Bytes());
    ASSERT_TRUE(cTrackDoc::MakeTemporary()->SerializeLayout(again, false));
    EXPECT_TRUE(compiled.empty());
    const std::vector<std::string> after = host_.ProgressLines();
    // The lines of the first load are still in the list, so a count that stays at 1 means that the
    // empty layout added none.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Compiling models"), 1);
}

TEST_F(TrainLayoutTest, LayoutsCarryTheirTrainsAndRefuseEveryCutOfThem)
{
    const auto document = cTrackDoc::MakeTemporary();
    CTrain* engine =
        document->AddTrain(std::make_unique<CTrain>(document.get(), "Engine$D1", 0.0f, 0.0f, 30.0f));
    auto* coach = new CTrain(document.get(), "Coach", 0.0f, 0.0f, 0.0f);
    engine->SetNextVehicle(coach);
    coach->SetPrevVehicle(engine);
    coach->SetDiagram("shed Down", 0);
    document->AddTrain(std::make_unique<CTrain>(document.get(), "Railbus", 0.0f, 0.0f, 20.0f));
    platform::Archive out = platform::Archive::StoreToMemory();
    ASSERT_TRUE(document->SerializeLayout(out, false));
    const std::string bytes = out.Bytes();

    const auto loaded = cTrackDoc::MakeTemporary();
    platform::Archive in = platform::Archive::LoadFromMemory(bytes);
    ASSERT_TRUE(loaded->SerializeLayout(in, false));
    ASSERT_EQ(loaded->GetTrainList().size(), 2u);
    EXPECT_EQ(loaded->GetTrainList()[0]->GetComposition(), "Engine+Coach");
    EXPECT_EQ(loaded->GetTrainList()[0]->GetNumber(), "D1");
    EXPECT_EQ(loaded->GetTrainList()[0]->GetNextVehicle()->GetDiagram(), "shed Down");
    EXPECT_EQ(loaded->GetTrainList()[1]->GetMaxSpeed(), 20.0f);

    // The bytes are those of a whole layout, so the cuts fall before, between and inside the train
    // records. Each cut gets a new document, so that nothing left by one failed load can affect
    // the next.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        const auto cut = cTrackDoc::MakeTemporary();
        platform::Archive part = platform::Archive::LoadFromMemory(bytes.substr(0, size));
        EXPECT_THROW(cut->SerializeLayout(part, false), platform::ArchiveError) << size;
    }
}

TEST_F(TrainLayoutTest, OlderLayoutsReadTheirTrainRecords)
{
    // Version 38 has no label and no parameters, 59 has a label and whole-number speeds, 99 has
    // ten parameters without a count, and 105 has counted parameters but still a character offset
    // for the diagram.
    for (int version : {38, 59, 99, 105, int{CurrentLayoutFileVersion}})
    {
        LayoutBytes file;
        // The version in the file and the one given to TrainSectionBytes must agree, since the
        // reader chooses the fields of the trains by the version of the layout.
        file.version = version;
        file.trainSection = TrainSectionBytes(version);
        const auto document = cTrackDoc::MakeTemporary();
        platform::Archive in = platform::Archive::LoadFromMemory(file.Bytes());
        ASSERT_TRUE(document->SerializeLayout(in, false)) << version;
        ASSERT_EQ(document->GetTrainList().size(), 1u) << version;
        const CTrain& engine = *document->GetTrainList().front();
        EXPECT_EQ(engine.GetComposition(), "Engine+Coach") << version;
        EXPECT_EQ(engine.GetPendingLabel(), version > 49 ? "Joined" : "") << version;
        // The stored line 1 is a character offset, in the first line, before
        // version 106.
        EXPECT_EQ(engine.GetNextVehicle()->GetDiagramLine(), version < 106 ? "06:00 Up" : "shed Down")
            << version;
    }
}

} // namespace
