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
        cBlockInstrument& block = *frame.GetBlock(index);
        block.from = platform::Format("%.0f,%.0f", from->GetX(), from->GetY());
        block.to = platform::Format("%.0f,%.0f", to->GetX(), to->GetY());
        block.up = up;
        block.instrument = instrument ? 1 : 0;
        block.name = name;
    }

    CTrain* TrainOf(const std::string& route, int direction)
    {
        CTrain* train = Document().AddTrain(std::make_unique<CTrain>(&Document(), "Loco", Base, Base, 20.0f));
        train->SetRoute(route);
        train->SetDirectionFlag(direction);
        return train;
    }

    const cTrainRegister& Register(const cLeverFrame& frame) { return *frame.GetRegister(); }
};

TEST_F(LeverFrameBlocksTest, LineClearNeedsTheSectionFreeOfTrainsAndRoutes)
{
    struct Case
    {
        const char* name;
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
        for (int i = 0; i < 5; ++i)
            links.push_back(line[i]->LinkToward(line[i + 1]->GetX(), line[i + 1]->GetY()));
        if (c.trainLink >= 0)
            PutTrainOn(links[c.trainLink], false);
        if (c.reservedLink >= 0)
            links[c.reservedLink]->Reserve(1.0f, 1.0f, 0);
        cLeverFrame& frame = AddFrame(0);
        frame.SetBlockCount(1);
        DefineSection(frame, 0, line[0], line[4], 1, true, "Up");
        int clear = -1;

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
    frame.GetBlock(0)->lineClear = 1;
    frame.GetBlock(1)->from = "5,5";
    frame.GetBlock(1)->to = "6,6";
    int clear = -1;

    EXPECT_EQ(frame.CheckBlockLine(clear, 0), 1);
    EXPECT_EQ(host_.LastMessage().text, "No route found");
    EXPECT_EQ(frame.GetBlocks()[0].lineClear, 1);
    EXPECT_EQ(frame.CheckBlockLine(clear, 1), 0);
    EXPECT_EQ(frame.CheckBlockLine(clear, 2), 0);
    EXPECT_EQ(view_.GetRequests(), (std::vector<std::string>{"PauseSimulation", "RunSimulation",
                                                             "PauseSimulation", "RunSimulation"}));
}

TEST_F(LeverFrameBlocksTest, GivingLineClearFromAnInstrument)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    DefineSection(frame, 0, line[0], line[2], 1, true, "Up Main");
    frame.GetBlock(0)->screenX = 400;
    frame.GetBlock(0)->screenY = 40;
    frame.OpenOperating(&view_);
    frame.SetWorking(true, true);
    Document().SetClock(9, 15, false);

    EXPECT_EQ(frame.OnClick(400, 40), 1);
    EXPECT_EQ(frame.GetBlocks()[0].lineClear, 1);
    const auto& row = Register(frame).Rows(0).at(0);
    EXPECT_EQ(row[cTrainRegister::AskedLineClearTime], "09:15");
    EXPECT_EQ(row[cTrainRegister::LineClearTime], "09:15");
    EXPECT_EQ(row[cTrainRegister::Line], "Up Main");
    EXPECT_EQ(frame.GetLastBell(), "1:1");

    host_.Clear();
    EXPECT_EQ(frame.OnClick(400, 40), 1);
    EXPECT_EQ(host_.LastMessage().text, "Line clear already given");
    EXPECT_EQ(Register(frame).Rows(0).size(), 1u);
}

TEST_F(LeverFrameBlocksTest, OffersAreAcceptedAtOnceWhileNobodyIsSignedOn)
{
    std::vector<cNode*> line = Line(Base, Base, 3);
    cSignal* next = ControlledSignalAt(line[2]);
    cSignal* calling = ControlledSignalAt(line[0]);
    CTrain* train = TrainOf("1A01", 1);
    cLeverFrame& frame = AddFrame(0);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, -1), 0);
    EXPECT_EQ(frame.GetRegister(), nullptr);

    frame.OpenOperating(&view_);
    Document().SetClock(12, 5, false);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, -1), 0);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, 5), 1);
    EXPECT_EQ(frame.OfferTrain(next, train, calling, 6), 0);

    // Signed on, the next offer waits for the signalman: the acceptance of
    // the same train an hour before does not answer for it.
    frame.SetWorking(true, true);
    Document().SetClock(13, 5, false);
    frame.OfferTrain(next, train, calling, -1);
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
    DefineSection(frame, 1, line[2], line[0], 0, false, "Down Main");
    DefineSection(frame, 2, line[0], line[1], 1, true, "Instrument");
    frame.OpenOperating(&view_);

    frame.OfferTrain(next, train, calling, -1);

    EXPECT_TRUE(Register(frame).Rows(0).empty());
    ASSERT_EQ(Register(frame).Rows(1).size(), 1u);
    EXPECT_EQ(Register(frame).Rows(1)[0][cTrainRegister::Line], "Down Main");
}

TEST_F(LeverFrameBlocksTest, ALongLineNameIsCutBeforeTheNextIsAdded)
{
    cLeverFrame& frame = AddFrame(0);
    frame.OpenOperating(&view_);
    frame.RecordLineClear("3C03", 1, false, -1, "Branch Line", nullptr);
    frame.RecordLineClear("3C03", 1, true, -1, "Main", nullptr);
    frame.RecordLineClear("3C03", 1, true, -1, "Main", nullptr);

    ASSERT_EQ(Register(frame).Rows(0).size(), 1u);
    EXPECT_EQ(Register(frame).Rows(0)[0][cTrainRegister::Line], "Branch/Main");
    EXPECT_EQ(Register(frame).Rows(0)[0][cTrainRegister::LineClearTime], "12:00");
}

TEST_F(LeverFrameBlocksTest, TrainsEnteringAndLeavingAreTimedAndRung)
{
    std::vector<cNode*> line = Line(Base, Base, 2);
    CTrain* train = TrainOf("4D04", 0);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    DefineSection(frame, 0, line[0], line[1], 0, true, "Down");
    frame.RecordTrainEntering(train, nullptr, true);
    frame.ReportTrain(train);
    EXPECT_EQ(frame.GetLastBell(), "");

    frame.OpenOperating(&view_);
    Document().SetClock(8, 30, false);
    frame.RecordTrainEntering(train, nullptr, false);
    EXPECT_EQ(frame.GetLastBell(), "0:2");
    Document().SetClock(8, 34, false);
    frame.ReportTrain(train);
    frame.ReportTrain(train);
    frame.RecordTrainEntering(train, nullptr, true);
    frame.ReportTrain(train);
    EXPECT_EQ(frame.GetLastBell(), "1:21");

    ASSERT_EQ(Register(frame).Rows(1).size(), 1u);
    const auto& row = Register(frame).Rows(1)[0];
    EXPECT_EQ(row[cTrainRegister::EnteredTime], "08:30");
    EXPECT_EQ(row[cTrainRegister::OutTime], "08:34");
    EXPECT_EQ(row[cTrainRegister::EnteredAheadTime], "08:34");
    EXPECT_EQ(row[cTrainRegister::OutAheadTime], "08:34");
}

TEST_F(LeverFrameBlocksTest, OpeningRecordsTheTrainsStandingInTheSections)
{
    std::vector<cNode*> line = Line(Base, Base, 4);
    CTrain* train = PutTrainOn(line[1]->LinkToward(line[2]->GetX(), line[2]->GetY()), false);
    train->SetRoute("5E05");
    train->SetDirectionFlag(1);
    cLeverFrame& frame = AddFrame(0);
    frame.SetBlockCount(1);
    DefineSection(frame, 0, line[0], line[3], 1, true, "Up");
    Document().SetClock(7, 0, false);

    frame.OpenOperating(&view_);
    frame.OpenOperating(&view_);

    ASSERT_EQ(Register(frame).Rows(0).size(), 1u);
    const auto& row = Register(frame).Rows(0)[0];
    EXPECT_EQ(row[cTrainRegister::Train], "5E05");
    EXPECT_EQ(row[cTrainRegister::AskedLineClearTime], "07:00");
    EXPECT_EQ(row[cTrainRegister::EnteredAheadTime], "07:00");
    EXPECT_EQ(row[cTrainRegister::OfferedTime], "");
    frame.CloseOperating();
    EXPECT_EQ(frame.GetRegister(), nullptr);
}

} // namespace
