#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/gui/HandOverQueue.h"
#include "platform/core/Strings.h"
#include "platform/gui/LongTask.h"
#include "platform/gui/ProgressWindow.h"
#include "platform/gui/WxHost.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The view on the program's screen: its boxes and progress windows are the
// toolkit's, over the main window.
class FastForwardOnScreenTest : public HeadlessTrackView
{
protected:
    FastForwardOnScreenTest() : previousHost_(platform::SetCurrentHost(&screen_))
    {
        ReadProgramVersion();
        main_->Show();
        screen_.SetMainFrame(main_);
    }
    ~FastForwardOnScreenTest() override
    {
        platform::SetCurrentHost(previousHost_);
        screen_.SetMainFrame(nullptr);
        main_->Destroy();
        platform::PumpEvents();
        ProgramBuild = 0;
    }

    wxFrame* main_ = new wxFrame(nullptr, wxID_ANY, "Vireon");
    platform::WxHost screen_;
    platform::Host* previousHost_;
};

// The layout's script starts work with a progress window of its own in the
// run's first step. Once it is done the run keeps its Cancel, the other
// windows stay held and a file handed over still waits: Cancel then ends
// the run before its next step, and the file opens after it.
TEST_F(FastForwardOnScreenTest, WorkWithAProgressWindowOfItsOwnLeavesTheRunItsCancelAndItsHold)
{
    const TemporaryFolder folder;
    const std::string siding = (folder.Path() / "siding.trk3").string();
    ASSERT_TRUE(document.SaveLayout(siding));
    // An autosave loads without a progress window of its own.
    const std::string autosave = siding + ".auto";
    std::filesystem::copy_file(siding, autosave);
    struct Case
    {
        const char* name;
        std::string command;
        // The first line of the work's own progress.
        std::string progress;
    };
    const Case cases[] = {
        {"a merge", "Document.Merge(\"" + siding + "\");",
         "Load layout: " + platform::FileNameInText("siding.trk3")},
        {"a merge of an autosave", "Document.Merge(\"" + autosave + "\");",
         platform::FileNameInText(autosave)},
        {"a triangulation", "Document.Triangulate();", "Generating Terrain"},
    };
    // The box that announces a handed-over file.
    const platform::ScopedModalDriver announced([](wxDialog&) { return wxID_OK; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.SetClock(12, 0, false);
        document.SetDocumentScript("Init()\n{\nint n;\n}\nOnTimer()\n{\nn++;\nif(n == 3)\n" + c.command + "\n}\n");
        std::vector<std::string> opened;
        HandOverQueue handOver([&opened](const std::string& path) { opened.push_back(path); });
        handOver.Add("/layouts/handed.trk3");
        bool watched = false;
        main_->CallAfter(
            [&]
            {
                watched = true;
                handOver.OpenWaiting();
                EXPECT_TRUE(opened.empty());
                EXPECT_TRUE(platform::LongTaskRunning());
                EXPECT_FALSE(main_->IsEnabled());
                auto* window = platform::ShownWindowOf<platform::ProgressWindow>();
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(window->GetTitle(), "Fast Forward");
                EXPECT_NE(window->Text().find(c.progress), std::string::npos) << window->Text();
                wxWindow* cancel = window->FindWindow(wxID_CANCEL);
                ASSERT_NE(cancel, nullptr);
                EXPECT_TRUE(cancel->IsShown());
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                window->ProcessWindowEvent(escape);
            });

        view.RunAheadTo(13, 0);

        EXPECT_TRUE(watched);
        EXPECT_EQ(document.GetClockText(), "12:00") << "Cancel ended the run after its first step";
        EXPECT_FALSE(platform::LongTaskRunning());
        EXPECT_TRUE(main_->IsEnabled());
        EXPECT_EQ(platform::ShownWindowOf<platform::ProgressWindow>(), nullptr);
        handOver.OpenWaiting();
        EXPECT_EQ(opened, std::vector<std::string>{"/layouts/handed.trk3"});
        // The next run lets the events through at its first step again.
        clock.AdvanceMilliseconds(1000);
    }
}

} // namespace
