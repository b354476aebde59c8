/*
 * Checks that a lever frame reads records of older layout versions and writes the current one back
 * byte for byte. FrameRecord builds the bytes by hand for a given version, Load reads them into a
 * new frame, and Store writes a frame to memory. The version is a global that SerializeBody
 * consults, so Load sets it first and puts it back afterwards. The last test covers the same
 * ground through a whole document saved to disk.
 */
#include "tests/signalling/LeverFrameFixture.h"

#include "app/LayoutGlobals.h"
#include "platform/core/Archive.h"
#include "signalling/Panel.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"

namespace
{

// A frame record as a layout of that version holds it: a signal lever at
// (signalX, signalY), a spare lever and one block section.
std::string FrameRecord(int v, float signalX, float signalY)
{
    // The record carries no field names, so order and width are the whole format. One field too
    // many or too few shifts everything read after it.
    platform::Archive out = platform::Archive::StoreToMemory();
    out << "Box" << "BX" << std::int32_t{2};
    if (v >= LayoutVersion::LeverFrameScriptFile)
        out << "box.txt";
    out << 1000.0f << 1000.0f;
    // Older records have an extra number here that the reader must step over to stay aligned.
    if (v < LayoutVersion::LeverFrameSpareDropped)
        out << 7.0f;
    if (v >= LayoutVersion::NotBlockPost)
        out << std::int32_t{1};
    // The lever's name, then its locking from normal to reverse and from reverse to normal.
    out << "Up home" << "2" << "";
    if (v >= LayoutVersion::LeverFlags)
        out << "jct";
    // The letter tells what the lever works, and the position is the only link to that signal, so
    // loading has to search the layout for it.
    out << std::uint8_t{'s'} << signalX << signalY;
    out << "" << "" << "";
    if (v >= LayoutVersion::LeverFlags)
        out << "";
    // A blank marks a lever that works nothing, and no position follows it.
    out << std::uint8_t{' '};
    if (v >= LayoutVersion::BlockInstruments)
    {
        out << std::int32_t{1} << "Up Main" << "1000,1000" << "1000,1100" << "";
        // The older form is a whole number and the later one a float. The values differ, 3 against
        // 2.5, so the test can tell which form was read.
        if (v >= LayoutVersion::BlockPosition && v < LayoutVersion::BlockPositionAsFloat)
            out << std::int32_t{3};
        else if (v >= LayoutVersion::BlockPositionAsFloat)
            out << 2.5f;
        if (v >= LayoutVersion::BlockUp)
            out << std::int32_t{1};
        if (v >= LayoutVersion::BlockInstrumentFlag)
            out << std::int32_t{1};
    }
    out << "Panel A";
    // Zero stores a frame that nobody is working, which agrees with what older records without
    // this byte must give.
    if (v >= LayoutVersion::ActiveLeverFrame)
        out << std::uint8_t{0};
    return out.Bytes();
}

class LeverFrameStorageTest : public LeverFrameFixture
{
protected:
    // Load does not reach its own reset when reading throws, so the global is restored here before
    // another test can see it.
    ~LeverFrameStorageTest() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    cLeverFrame& Load(const std::string& bytes, int version)
    {
        LayoutFileVersion = static_cast<std::int16_t>(version);
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        auto* frame = new cLeverFrame(&Document(), 0.0f, 0.0f);
        frame->SerializeBody(archive, &Document());
        // Anything left over means the reader skipped a field that this version holds.
        EXPECT_EQ(archive.BytesLeft(), 0u);
        LayoutFileVersion = CurrentLayoutFileVersion;
        return *frame;
    }

    static std::string Store(cLeverFrame& frame)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        // Writing uses whatever version is in force, which outside Load is the current one.
        frame.SerializeBody(archive, nullptr);
        return archive.Bytes();
    }
};

TEST_F(LeverFrameStorageTest, OlderLayoutsLackTheFieldsAddedSince)
{
    struct Case
    {
        int version;
        const char* scriptFile;
        bool notBlockPost;
        const char* flags;
        int blocks;
        float position;
        int up;
        int instrument;
    };
    // Each row states what a reader should find, with blank or zero for a field its version lacks.
    // Version 79, for example, has a position of 3 but no direction or instrument flag, so both of
    // those read as 0.
    const Case cases[] = {
        {75, "", false, "", 0, 0.0f, 0, 0},
        {76, "", false, "jct", 0, 0.0f, 0, 0},
        {78, "", false, "jct", 1, 0.0f, 0, 0},
        {79, "", false, "jct", 1, 3.0f, 0, 0},
        {80, "", false, "jct", 1, 3.0f, 1, 0},
        {81, "", false, "jct", 1, 2.5f, 1, 0},
        {82, "", true, "jct", 1, 2.5f, 1, 0},
        {84, "", true, "jct", 1, 2.5f, 1, 1},
        {85, "box.txt", true, "jct", 1, 2.5f, 1, 1},
        {88, "box.txt", true, "jct", 1, 2.5f, 1, 1},
        {CurrentLayoutFileVersion, "box.txt", true, "jct", 1, 2.5f, 1, 1},
    };
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* signal = ControlledSignalAt(line[1]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // One signal serves all the cases, so the mark left by the previous frame is removed
        // before the next load sets it.
        signal->SetFrameWorked(false);
        cLeverFrame& frame = Load(FrameRecord(c.version, line[1]->GetX(), line[1]->GetY()), c.version);

        EXPECT_EQ(frame.GetName(), "Box");
        EXPECT_EQ(frame.GetSignalPrefix(), "BX");
        EXPECT_EQ(frame.GetScriptFile(), c.scriptFile);
        EXPECT_EQ(frame.IsNotBlockPost(), c.notBlockPost);
        EXPECT_EQ(signal->IsFrameWorked(), c.notBlockPost);
        // The lever checks below index two entries, so a wrong count must end the test first.
        ASSERT_EQ(frame.GetLeverCount(), 2);
        EXPECT_EQ(frame.GetLevers()[0].signal, signal);
        EXPECT_EQ(frame.GetLevers()[0].lockingNormalToReverse, "2");
        EXPECT_EQ(frame.GetLevers()[0].flags, c.flags);
        EXPECT_FALSE(frame.GetLevers()[1].WorksSomething());
        ASSERT_EQ(frame.GetBlockCount(), c.blocks);
        if (c.blocks > 0)
        {
            const cBlockInstrument& block = frame.GetBlocks()[0];
            EXPECT_EQ(block.name, "Up Main");
            EXPECT_EQ(block.to, "1000,1100");
            EXPECT_EQ(block.position, c.position);
            EXPECT_EQ(block.up, c.up);
            EXPECT_EQ(block.instrument, c.instrument);
        }
        EXPECT_EQ(frame.GetPanelName(), "Panel A");
        EXPECT_FALSE(frame.IsWorking());
    }
}

TEST_F(LeverFrameStorageTest, AFrameIsStoredAsItWasRead)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    ControlledSignalAt(line[1]);
    // The panel is added before loading, since the record holds only its name and the frame looks
    // it up.
    Document().AddPanel(std::make_unique<cPanel>(&Document(), "Panel A"));
    const std::string stored = FrameRecord(CurrentLayoutFileVersion, line[1]->GetX(), line[1]->GetY());
    cLeverFrame& bound = Load(stored, CurrentLayoutFileVersion);
    EXPECT_EQ(bound.GetPanel(), Document().GetFirstPanel());
    // Comparing whole records also catches changes in fields that have no check of their own.
    EXPECT_EQ(Store(bound), stored);

    // Neither the signal nor the panel is there: the record keeps them.
    const std::string elsewhere = FrameRecord(CurrentLayoutFileVersion, 5000.0f, 5000.0f);
    // No signal stands at 5000, 5000, so the lever works nothing, but its stored position must
    // survive to be written again.
    cLeverFrame& unbound = Load(elsewhere, CurrentLayoutFileVersion);
    EXPECT_FALSE(unbound.GetLevers()[0].WorksSomething());
    EXPECT_EQ(Store(unbound), elsewhere);
}

TEST_F(LeverFrameStorageTest, ALeverWorkingSignalAndPointsKeepsTheSignalOnly)
{
    Junction junction = LayJunction();
    cSignal* signal = ControlledSignalAt(junction.points);
    cLeverFrame& frame = AddFrame(2);
    // A lever's record has room for one letter and one position, so it cannot hold both; the
    // signal wins and the points are lost on saving.
    frame.AssignLever(0, "Both", signal, junction.points);
    frame.AssignLever(1, "Points", nullptr, junction.straight);

    cLeverFrame& read = Load(Store(frame), CurrentLayoutFileVersion);

    EXPECT_EQ(read.GetLevers()[0].signal, signal);
    EXPECT_EQ(read.GetLevers()[0].points, nullptr);
    EXPECT_EQ(read.GetLevers()[1].points, junction.straight);
    EXPECT_EQ(read.GetLevers()[1].signal, nullptr);
}

TEST_F(LeverFrameStorageTest, DamagedCountsAreRefused)
{
    // One count is negative and the other is far larger than the few bytes that follow. Both must
    // be refused with an archive error.
    for (std::int32_t count : {-1, 1000000})
    {
        SCOPED_TRACE(count);
        platform::Archive out = platform::Archive::StoreToMemory();
        out << "Box" << "BX" << count << "" << 0.0f << 0.0f << std::int32_t{0};
        EXPECT_THROW(Load(out.Bytes(), CurrentLayoutFileVersion), platform::ArchiveError);
    }
}

class LeverFrameLayoutTest : public ProgramSandbox
{
protected:
    // The document is destroyed first, while the sandbox it runs in still stands.
    ~LeverFrameLayoutTest() override { doc_.reset(); }
    std::unique_ptr<cTrackDoc> doc_ = std::make_unique<cTrackDoc>();
};

TEST_F(LeverFrameLayoutTest, ALayoutWithLeversIsSavedWithoutAQuestionAndLosesNothing)
{
    LayoutBytes layout;
    layout.levers = 3;
    const std::string source = folder_.Write("source.trk3", layout.Bytes()).string();
    ASSERT_TRUE(doc_->OpenLayout(source));

    // Saving goes over the file just opened, so the comparison below sets the new bytes against
    // those it was made from.
    ASSERT_TRUE(doc_->SaveLayout(source));

    // An empty list shows that neither opening nor saving asked or reported anything.
    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_EQ(ReadWholeFile(source), layout.Bytes());
}

} // namespace
