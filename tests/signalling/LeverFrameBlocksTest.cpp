/*
 * Drives the block-working side of a lever frame and reads the results from the train register,
 * the bell record and the train itself. A test lays a line of nodes, defines sections whose ends
 * are held as coordinate text, moves the document clock and then clicks, offers or passes a train.
 * The register exists only between OpenOperating and CloseOperating, so a frame must be opened
 * before rows are read. Rows(0) receives the entries for direction 1 and Rows(1) those for
 * direction 0. The second fixture adds real signals, so that a passing train makes the entries
 * through them.
 */
#include "tests/signalling/LeverFrameFixture.h"

#include "platform/core/Strings.h"
#include "signalling/TrainRegister.h"

namespace
{

class LeverFrameBlocksTest : public LeverFrameFixture
{
protected:
    // A section between two nodes, "x,y" at each end.
    static void DefineSection(cLeverFrame& frame, int index, const cNode* from, const cNode* to, int up,
                              bool instrument, const std::string& name)
    {
        // The block must already exist, so SetBlockCount comes before this call.
        cBlockInstrument& block = *frame.GetBlock(index);
        // The section is tied to the track by this text alone, in whole units: a node at 1000 and
        // 1100 becomes "1000,1100". Nodes used as section ends therefore need whole coordinates if
        // the text is to match them.
        block.from = platform::Format("%.0f,%.0f", from->GetX(), from->GetY());
        block.to = platform::Format("%.0f,%.0f", to->GetX(), to->GetY());
        block.up = up;
        block.instrument = instrument ? 1 : 0;
        block.name = name;
    }

    CTrain* TrainOf(const std::string& route, int direction)
    {
        // The document takes ownership of the train, and the pointer handed back is only borrowed
        // by the test.
        CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Loco", Base, Base, 20.0f));
        train->SetRoute(route);
        // The flag picks the register grid when no section decides it: 1 leads to Rows(0), 0 to
        // Rows(1).
        train->SetDirectionFlag(direction);
        return train;
    }

    // Requires an opened frame, because GetRegister returns null before opening and after closing.
    const cTrainRegister& Register(const cLeverFrame& frame) { return *frame.GetRegister(); }

    // An operating frame with one instrument, drawn at (400, 40), for the
    // section from the line's first node to its last or back.
    cLeverFrame& FrameWithInstrument(const std::vector<cNode*>& line, int up, const std::string& name)
    {
        cLeverFrame& frame = AddFrame(0);
        frame.SetBlockCount(1);
        // The ends are swapped for a down section, so From is the end where a train enters. With
        // three nodes, up runs from node 0 to node 2 and down from node 2 to node 0.
        DefineSection(frame, 0, up != 0 ? line.front() : line.back(), up != 0 ? line.back() : line.front(),
                      up, true, name);
        // OnClick finds an instrument by its drawn place, so without a position there would be
        // nothing for the tests to click.
        frame.GetBlock(0)->screenX = 400;
        frame.GetBlock(0)->screenY = 40;
        // Opening comes last because it looks through the defined sections for trains already
        // standing in them.
        frame.OpenOperating(&view_);
        return frame;
    }
};

TEST_F(LeverFrameBlocksTest, LineClearNeedsTheSectionFreeOfTrainsAndRoutes)
{
    struct Case
    {
        const char* name;
        // Index of the link that carries a train or a reservation; -1 means none.
        int trainLink;
        int reservedLink;
        int clear;
    };
    // Links 0..3 run from the From node (0) to the To node (4); link 4 leads
    // on beyond the section.
    const Case cases[] = {
        {"empty", -1, -1, 1},
        {"train next to the From node", 0, -1, 1},
        {"train further in", 1, -1, 0},
        {"train beyond the To node", 4, -1, 0},
        {"route into the section", -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<cNode*> line = Line(Base + 100.0f * static_cast<float>(&c - cases), Base, 6);
        std::vector<cLink*> links;
        // Six nodes give five links, the last of which lies past the section's To node.
        for (int i = 0; i < 5; ++i)
            links.push_back(line[i]->LinkToward(line[i + 1]->GetX(), line[i + 1]->GetY()));
        // A train on link 0 leaves the line clear, while one on link 4 blocks it although that
        // link is outside the section.
        if (c.trainLink >= 0)
            PutTrainOn(links[c.trainLink], false);
        if (c.reservedLink >= 0)
            links[c.reservedLink]->Reserve(1.0f, 1.0f, 0);
        cLeverFrame& frame = AddFrame(0);
        frame.SetBlockCount(1);
        DefineSection(frame, 0, line[0], line[4], 1, true, "Up");
        // Neither 0 nor 1, so the later comparison proves that the check wrote an answer.
        int clear = -1;

        // The return value says that the test was carried out, not that the line is free: it is 1
        // for the blocked cases too. The verdict comes back through the first argument and is also
        // kept in the block.
        EXPECT_EQ(frame.CheckBlockLine(clear, 0), 1);

        EXPECT_EQ(clear, c.clear);
        EXPECT_EQ(frame.GetBlocks()[0].lineClear, c.clear);
    }
}

TEST_F(LeverFrameBlocksTest, ALineTestWithoutTrackBetweenTheEndsChangesNothing)
{
    std::vector<cNode*> up = Line(Base, Base, 2);
    std::vector<cNode*> apart = Line(Base + 200.0f, Base, 2);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(2);
    DefineSection(frame, 0, up[0], apart[1], 1, true, "Nowhere");
    // Set beforehand, so that a failed search which cleared the old answer would be noticed.
    frame.GetBlock(0)->lineClear = 1;
    // These ends match no node laid here, which makes the check return 0 instead of reporting a
    // missing route.
    frame.GetBlock(1)->from = "5,5";
    frame.GetBlock(1)->to = "6,6";
    int clear = -1;

    EXPECT_EQ(frame.CheckBlockLine(clear, 0), 1);
    EXPECT_EQ(host_.LastMessage().text, "No route found");
    EXPECT_EQ(frame.GetBlocks()[0].lineClear, 1);
    EXPECT_EQ(frame.CheckBlockLine(clear, 1), 0);
    // With two blocks the valid indexes are 0 and 1, so 2 tests the range check.
    EXPECT_EQ(frame.CheckBlockLine(clear, 2), 0);
    // Three calls produce only two pairs, so one of them returns without touching the simulation.
    // Where it is paused, it must be set running again even when the check fails.
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation",
                                                             "PauseSimulation", "RunSimulation"}));
}

TEST_F(LeverFrameBlocksTest, GivingLineClearFromAnInstrument)
{
    cLeverFrame& frame = FrameWithInstrument(Line(Base, Base, 3), 1, "Up Main");
    frame.SetWorking(true, true);
    Document().SetClock(9, 15, false);

    // One click does the whole exchange: it tests the section, sets lineClear and writes both the
    // asking and the giving, which is why the two times are equal.
    EXPECT_EQ(frame.OnClick(400, 40), 1);
    EXPECT_EQ(frame.GetBlocks()[0].lineClear, 1);
    const auto& row = Register(frame).Rows(0).at(0);
    EXPECT_EQ(row[cTrainRegister::AskedLineClearTime], "09:15");
    EXPECT_EQ(row[cTrainRegister::LineClearTime], "09:15");
    EXPECT_EQ(row[cTrainRegister::Line], "Up Main");
    EXPECT_EQ(frame.GetLastBell(), "1:1");

    // Drops earlier messages, so the one read below must come from the second click.
    host_.Clear();
    // The click still counts as having hit the instrument, but it may not add a second row.
    EXPECT_EQ(frame.OnClick(400, 40), 1);
    EXPECT_EQ(host_.LastMessage().text, "Line clear already given");
    EXPECT_EQ(Register(frame).Rows(0).size(), 1u);
}

TEST_F(LeverFrameBlocksTest, LineClearAskedWithoutATrainTakesARowOfItsOwn)
{
    // A down section shares its grid with the signing on.
    cLeverFrame& frame = FrameWithInstrument(Line(Base, Base, 3), 0, "Down Main");
    Document().SetClock(9, 15, false);
    // Signing on writes a row whose line-clear time is blank. A search for any row with that
    // column empty would pick it, so the entry made by the click has to start a new one.
    frame.SignOnOrOff();

    ASSERT_EQ(frame.OnClick(400, 40), 1);
    const auto& rows = Register(frame).Rows(1);
    // Stops the test here if a row is missing, since the checks below index both.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][cTrainRegister::Line], "Sign on");
    EXPECT_EQ(rows[0][cTrainRegister::LineClearTime], "");
    EXPECT_EQ(rows[1][cTrainRegister::Line], "Down Main");
    EXPECT_EQ(rows[1][cTrainRegister::LineClearTime], "09:15");
}

TEST_F(LeverFrameBlocksTest, OffersAreAcceptedAtOnceWhileNobodyIsSignedOn)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* next = ControlledSignalAt(line[2]);
    cSignal* calling = ControlledSignalAt(line[0]);
    CTrain* train = TrainOf("1A01", 1);
    cLeverFrame& frame = AddFrame(0);
    // A frame that was never opened takes no offers and must not create a register in response to
    // one.
    EXPECT_EQ(frame.OfferTrain(next, train, calling, -1), 0);
    EXPECT_EQ(frame.GetRegister(), nullptr);

    frame.OpenOperating(&view_);
    Document().SetClock(12, 5, false);
    // With -1 the call makes the offer and returns 0 even though it is accepted at once. The later
    // calls ask about it: 5 agrees with the clock's 12:05 and gives 1, while 6 gives 0.
    EXPECT_EQ(frame.OfferTrain(next, train, calling, -1), 0);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, 5), 1);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, 6), 0);

    // Signed on, the next offer waits for the signalman: the acceptance of
    // the same train an hour before does not answer for it.
    frame.SetWorking(true, true);
    // The minute is 5 again on purpose. If the earlier acceptance were matched by minute alone,
    // 12:05 would wrongly answer for 13:05.
    Document().SetClock(13, 5, false);
    frame.OfferTrain(next, train, calling, -1);
    // The repeated offer of the same train opens a second row and leaves the accepted one as it
    // was.
    EXPECT_EQ(Register(frame).Rows(0).size(), 2u);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, 5), 0);
}

TEST_F(LeverFrameBlocksTest, TheLastSectionEndingAtTheCallingSignalGivesDirectionAndLine)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* next = ControlledSignalAt(line[2]);
    cSignal* calling = ControlledSignalAt(line[0]);
    CTrain* train = TrainOf("2B02", 1);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(3);
    DefineSection(frame, 0, line[0], line[1], 1, false, "Up Goods");
    // The only section whose To end is node 0, where the calling signal stands; the other two end
    // at node 1.
    DefineSection(frame, 1, line[2], line[0], 0, false, "Down Main");
    DefineSection(frame, 2, line[0], line[1], 1, true, "Instrument");
    frame.OpenOperating(&view_);

    frame.OfferTrain(next, train, calling, -1);

    // The train carries direction 1, yet its entry goes to the down grid, because the matching
    // section has up set to 0 and takes precedence.
    EXPECT_TRUE(Register(frame).Rows(0).empty());
    ASSERT_EQ(Register(frame).Rows(1).size(), 1u);
    EXPECT_EQ(Register(frame).Rows(1)[0][cTrainRegister::Line], "Down Main");
}

TEST_F(LeverFrameBlocksTest, ALongLineNameIsCutBeforeTheNextIsAdded)
{
    cLeverFrame& frame = AddFrame(0);
    frame.OpenOperating(&view_);
    frame.RecordLineClear("3C03", 1, false, -1, "Branch Line", nullptr);
    // "Branch Line" is first shortened to "Branch", then a slash and "Main" are added, giving
    // "Branch/Main". The identical call that follows must neither add the name again nor open
    // another row.
    frame.RecordLineClear("3C03", 1, true, -1, "Main", nullptr);
    frame.RecordLineClear("3C03", 1, true, -1, "Main", nullptr);

    ASSERT_EQ(Register(frame).Rows(0).size(), 1u);
    EXPECT_EQ(Register(frame).Rows(0)[0][cTrainRegister::Line], "Branch/Main");
    // The clock is not set in this test, so 12:00 is the time a new document starts with.
    EXPECT_EQ(Register(frame).Rows(0)[0][cTrainRegister::LineClearTime], "12:00");
}

TEST_F(LeverFrameBlocksTest, TrainsEnteringAndLeavingAreTimedAndRung)
{
    std::vector<cNode*> line = Line(Base, Base, 2);
    CTrain* train = TrainOf("4D04", 0);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    DefineSection(frame, 0, line[0], line[1], 0, true, "Down");
    // Closed, the box records nobody.
    frame.RecordTrainEntering(train, nullptr, true);
    EXPECT_EQ(train->GetLeverFrameRecord(), nullptr);
    // With no frame recorded in the train, reporting does nothing and rings no bell.
    train->ReportToLeverFrame();
    EXPECT_EQ(frame.GetLastBell(), "");

    frame.OpenOperating(&view_);
    Document().SetClock(8, 30, false);
    // The last argument chooses the columns: false times the train into the section before the
    // box, true into the one ahead.
    frame.RecordTrainEntering(train, nullptr, false);
    EXPECT_EQ(train->GetLeverFrameRecord(), &frame);
    EXPECT_EQ(frame.GetLastBell(), "0:2");
    Document().SetClock(8, 34, false);
    // Reporting writes the leaving time for the section last entered and then makes the train
    // forget the frame, so the repeated call below has no effect.
    train->ReportToLeverFrame();
    EXPECT_EQ(train->GetLeverFrameRecord(), nullptr);
    train->ReportToLeverFrame();
    frame.RecordTrainEntering(train, nullptr, true);
    train->ReportToLeverFrame();
    EXPECT_EQ(frame.GetLastBell(), "1:21");

    // Both sections share one row: the entry at 08:30 is completed by the later calls for the same
    // train and not duplicated.
    ASSERT_EQ(Register(frame).Rows(1).size(), 1u);
    const auto& row = Register(frame).Rows(1)[0];
    EXPECT_EQ(row[cTrainRegister::EnteredTime], "08:30");
    EXPECT_EQ(row[cTrainRegister::OutTime], "08:34");
    EXPECT_EQ(row[cTrainRegister::EnteredAheadTime], "08:34");
    EXPECT_EQ(row[cTrainRegister::OutAheadTime], "08:34");
}

// A line worked by one box: an automatic signal before the box's own
// signal, distant arms under each, and automatic signals beyond.
class TrainPassingBoxTest : public LeverFrameBlocksTest
{
protected:
    // The base fixture is complete by now, so its helpers can be used here. The frame is held by
    // reference and must be bound in this list.
    TrainPassingBoxTest() : line_(Line(Base, Base, 10)), frame_(AddFrame(1))
    {
        frame_.SetBlockCount(1);
        approach_ = SignalAt(line_[1]);
        distant_ = SignalAt(line_[3]);
        distant_->UnpackFlags(cSignal::DistantFlag);
        box_ = SignalAt(line_[5]);
        // The link is made from both sides by hand: the signal knows its frame, and the lever
        // knows its signal. AssignLever is not used, as it would also put the frame to work.
        box_->SetLeverFrame(&frame_);
        frame_.GetLever(0)->signal = box_;
        beyond_ = SignalAt(line_[7]);
        farBeyond_ = SignalAt(line_[9]);
        // The next signal is the one at node 5, passing over the distant at node 3, so the section
        // runs from the approach signal to the box.
        approach_->SetNextSignalPosition(line_[5]->GetX(), line_[5]->GetY());
        box_->SetNextSignalPosition(line_[7]->GetX(), line_[7]->GetY());
        beyond_->SetNextSignalPosition(line_[9]->GetX(), line_[9]->GetY());
        train_ = TrainOf("4D04", 0);
    }

    // An automatic signal facing along +y, off.
    cSignal* SignalAt(const cNode* node)
    {
        auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
        signal->SetUpDn(0);
        signal->ClearOn();
        return signal;
    }

    void Pass(cSignal* signal, int hour, int minute)
    {
        // The clock must be set before the train passes, because the register takes its times from
        // the document.
        Document().SetClock(hour, minute, false);
        signal->OnTrain(train_, 1, 0, nullptr);
    }

    std::vector<cNode*> line_;
    cLeverFrame& frame_;
    cSignal* approach_ = nullptr;
    cSignal* distant_ = nullptr;
    cSignal* box_ = nullptr;
    cSignal* beyond_ = nullptr;
    cSignal* farBeyond_ = nullptr;
    CTrain* train_ = nullptr;
};

TEST_F(TrainPassingBoxTest, TheRegisterTimesTheTrainInAndOutOfEachSection)
{
    frame_.OpenOperating(&view_);

    Pass(approach_, 9, 0);
    EXPECT_EQ(train_->GetLeverFrameRecord(), &frame_);
    // Block 0 is the section approaching the box and block 1 the section ahead of it.
    EXPECT_EQ(train_->GetLeverFrameBlock(), 0);
    EXPECT_EQ(frame_.GetLastBell(), "0:2");
    // A distant arm ends no section.
    Pass(distant_, 9, 5);
    EXPECT_EQ(train_->GetLeverFrameRecord(), &frame_);
    // Passing the box's own signal closes one section and opens the next, so 09:10 is written
    // twice.
    Pass(box_, 9, 10);
    EXPECT_EQ(train_->GetLeverFrameBlock(), 1);
    EXPECT_EQ(frame_.GetLastBell(), "0:2") << "only leaving the section ahead rings out";
    Pass(beyond_, 9, 20);
    EXPECT_EQ(train_->GetLeverFrameRecord(), nullptr);
    EXPECT_EQ(frame_.GetLastBell(), "1:21");
    // The train has already left the box's sections. This later passing must not overwrite the
    // 09:20 written before it.
    Pass(farBeyond_, 9, 25);

    ASSERT_EQ(Register(frame_).Rows(1).size(), 1u);
    const auto& row = Register(frame_).Rows(1)[0];
    EXPECT_EQ(row[cTrainRegister::Train], "4D04");
    EXPECT_EQ(row[cTrainRegister::EnteredTime], "09:00");
    EXPECT_EQ(row[cTrainRegister::OutTime], "09:10");
    EXPECT_EQ(row[cTrainRegister::EnteredAheadTime], "09:10");
    EXPECT_EQ(row[cTrainRegister::OutAheadTime], "09:20");
    EXPECT_TRUE(Register(frame_).Rows(0).empty());
}

TEST_F(TrainPassingBoxTest, ARouteFromTheBoxsSignalAsksAndGivesLineClear)
{
    frame_.OpenOperating(&view_);
    // The fixture leaves this signal automatic; it is made controlled before a route is set from
    // it.
    box_->SetControlled(true);
    Document().SetClock(10, 40, false);

    // Nobody is signed on, so line clear is asked and given in the same minute.
    ASSERT_EQ(box_->SetRoute("4D04", train_, 0), 1);
    ASSERT_EQ(Register(frame_).Rows(1).size(), 1u);
    const auto& row = Register(frame_).Rows(1)[0];
    EXPECT_EQ(row[cTrainRegister::AskedLineClearTime], "10:40");
    EXPECT_EQ(row[cTrainRegister::LineClearTime], "10:40");
    EXPECT_EQ(frame_.GetLastBell(), "0:1");

    // Worked by hand, the signalman keeps the register himself.
    box_->CancelRoute();
    box_->SetManualControl(1);
    ASSERT_EQ(box_->SetRoute("4D04", train_, 1), 1);
    EXPECT_EQ(Register(frame_).Rows(1).size(), 1u);
}

TEST_F(TrainPassingBoxTest, ATrainForgetsAFrameThatLeavesTheLayout)
{
    frame_.OpenOperating(&view_);
    Pass(approach_, 9, 0);
    ASSERT_EQ(train_->GetLeverFrameRecord(), &frame_);
    // The frame leaves the layout but stays alive in the document's keeping. The train must drop
    // its pointer on removal, without waiting for the destructor.
    Document().RemoveActiveFeature(&frame_);
    Document().KeepRemovedFeature(&frame_);
    EXPECT_EQ(train_->GetLeverFrameRecord(), nullptr);

    cLeverFrame& other = AddFrame(0);
    other.OpenOperating(&view_);
    other.RecordTrainEntering(train_, nullptr, true);
    ASSERT_EQ(train_->GetLeverFrameRecord(), &other);
    // The second way to lose a frame: here its destruction alone has to clear the train's pointer.
    delete &other;
    EXPECT_EQ(train_->GetLeverFrameRecord(), nullptr);
    // Nothing is left to report to.
    Pass(beyond_, 9, 20);
}

TEST_F(LeverFrameBlocksTest, OpeningRecordsTheTrainsStandingInTheSections)
{
    std::vector<cNode*> line = Line(Base, Base, 4);
    // The train stands on the middle link of three, well inside the section from node 0 to node 3.
    CTrain* train = PutTrainOn(line[1]->LinkToward(line[2]->GetX(), line[2]->GetY()), false);
    train->SetRoute("5E05");
    train->SetDirectionFlag(1);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    DefineSection(frame, 0, line[0], line[3], 1, true, "Up");
    Document().SetClock(7, 0, false);

    frame.OpenOperating(&view_);
    // Opening again must not record the same standing train twice.
    frame.OpenOperating(&view_);

    ASSERT_EQ(Register(frame).Rows(0).size(), 1u);
    const auto& row = Register(frame).Rows(0)[0];
    EXPECT_EQ(row[cTrainRegister::Train], "5E05");
    EXPECT_EQ(row[cTrainRegister::AskedLineClearTime], "07:00");
    EXPECT_EQ(row[cTrainRegister::EnteredAheadTime], "07:00");
    // The train was found in place and never offered, so this column stays blank while line clear
    // and entry take the opening time.
    EXPECT_EQ(row[cTrainRegister::OfferedTime], "");
    EXPECT_EQ(train->GetLeverFrameRecord(), &frame);
    EXPECT_EQ(train->GetLeverFrameBlock(), 1);
    // The row above is a reference into the register, so it has to be read before closing takes
    // the register away.
    frame.CloseOperating();
    EXPECT_EQ(frame.GetRegister(), nullptr);
}

} // namespace
