#include "signalling/gui/OperateFrame.h"

#include "app/TrackDoc.h"
#include "signalling/LeverFrame.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/TrainRegister.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "signalling/gui/LeverStrip.h"
#include "tests/support/RecordingView.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <memory>

namespace
{

dOperateFrame* OpenWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* open = dynamic_cast<dOperateFrame*>(window); open && !open->IsBeingDeleted())
            return open;
    }
    return nullptr;
}

class OperateFrameTest : public ::testing::Test
{
protected:
    OperateFrameTest()
    {
        AppendLeverFrameCommands(menu_, *owner_, *document_, [this] { return &view_; });
        frame_ = new cLeverFrame(document_.get(), 100.0f, 100.0f);
        frame_->SetName("Crewe North");
        frame_->SetLeverCount(3);
        document_->AddView(&view_);
    }
    ~OperateFrameTest() override
    {
        document_->RemoveView(&view_);
        document_.reset();
        SetLeverFrameWindowMaker({});
        owner_->Destroy();
        platform::PumpEvents();
    }

    wxFrame* owner_ = new wxFrame(nullptr, wxID_ANY, "Vireon");
    wxMenu menu_;
    RecordingView view_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cLeverFrame* frame_ = nullptr;
};

TEST_F(OperateFrameTest, TheWindowShowsTheFrameAndItsRegister)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Crewe North - Register");

    frame_->RecordLineClear("1A01", 1, true, -1, "Main", nullptr);
    frame_->RecordLineClear("2B02", 0, false, -1, "Branch", nullptr);

    ASSERT_EQ(window->GetGrid(0)->GetNumberRows(), 1);
    EXPECT_EQ(window->GetGrid(0)->GetCellValue(0, cTrainRegister::Train), "1A01");
    EXPECT_EQ(window->GetGrid(0)->GetCellValue(0, cTrainRegister::LineClearTime), "12:00");
    ASSERT_EQ(window->GetGrid(1)->GetNumberRows(), 1);
    EXPECT_EQ(window->GetGrid(1)->GetCellValue(0, cTrainRegister::Line), "Branch");
}

TEST_F(OperateFrameTest, SigningOnAndPullingALeverFromTheWindow)
{
    frame_->OpenOperating(&view_);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    view_.SetPaused(true);

    wxToggleButton* signOn = window->GetSignOnButton();
    signOn->SetValue(true);
    wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, signOn->GetId());
    toggled.SetEventObject(signOn);
    signOn->HandleWindowEvent(toggled);
    EXPECT_TRUE(frame_->IsWorking());
    EXPECT_EQ(signOn->GetLabel(), "Sign off");
    EXPECT_EQ(window->GetGrid(1)->GetCellValue(0, cTrainRegister::Line), "Sign on");

    cLeverStrip* strip = window->GetStrip();
    const wxRect second = strip->LeverRect(1);
    EXPECT_EQ(strip->ItemAt(second.GetPosition() + wxPoint(3, 3)), 2);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(second.GetPosition() + wxPoint(3, 3));
    click.SetEventObject(strip);
    strip->HandleWindowEvent(click);
    EXPECT_EQ(frame_->GetLevers()[1].state, 1);
    EXPECT_EQ(frame_->GetLevers()[0].state, 0);
}

TEST_F(OperateFrameTest, ClosingTheWindowLeavesTheFrame)
{
    frame_->OpenOperating(&view_);
    frame_->SetWorking(true, true);
    dOperateFrame* window = OpenWindow();
    ASSERT_NE(window, nullptr);

    window->Close();
    platform::PumpEvents();

    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_FALSE(frame_->IsOperating());
    EXPECT_FALSE(frame_->IsWorking());
    EXPECT_EQ(frame_->GetWindow(), nullptr);
}

} // namespace
