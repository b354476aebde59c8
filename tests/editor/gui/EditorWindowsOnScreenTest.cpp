/*
 * Starts the editor on a one-model library and opens its windows in turn through the same menu
 * commands a user would choose, measuring each against the display. Windows that stay open beside
 * the frame are looked up after their command returns, while modal dialogs are measured and
 * cancelled by a driver installed beforehand. The steps share one frame, so each relies on the
 * start-up and the active view before it. The file chooser comes last because it needs a different
 * host for a moment.
 */
#include "editor/gui/ConverterDialog.h"
#include "editor/gui/D3DPreview.h"
#include "editor/gui/EditorStartup.h"
#include "editor/gui/MainFrame.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/PreviewSettingsDialog.h"
#include "editor/gui/PreviewToolBar.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/WxHost.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/fdrepdlg.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

void Command(wxWindow& window, int id)
{
    // The event is handled before this returns, so a command that opens a modal dialog comes back
    // only once that dialog has closed.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
}

// Every window Modelsmithy opens over a model, each checked against the
// display as it opens: the main frame, the preview and its test controls,
// the calculator, the find box, the modal dialogs of the menus and the file
// chooser of Save As, which the toolkit sizes itself.
class EditorWindowsOnScreenTest : public LibraryFixture
{
protected:
    EditorWindowsOnScreenTest()
    {
        // An empty settings store must be in place before the editor starts, so that settings left
        // by an earlier test cannot affect how its windows open.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        model_ = folder_.Write("Stock/Wagons/box.stk", "name Box Wagon\r\nlength 10\r\n[end]\r\n");
    }
    ~EditorWindowsOnScreenTest() override
    {
        // The frame is still null if start-up failed. Destroy only schedules a top-level window
        // for deletion, so the events are pumped to let it really go before the next test.
        if (frame_ != nullptr)
        {
            frame_->Destroy();
            platform::PumpEvents();
        }
    }

    std::filesystem::path model_;
    CMainFrame* frame_ = nullptr;
};

TEST_F(EditorWindowsOnScreenTest, EveryWindowOpensWhollyOnTheDisplay)
{
    frame_ = StartEditor({model_.string()});
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(platform::WaitFor([&] { return frame_->IsShownOnScreen(); }));
    platform::ExpectWhollyOnDisplay(*frame_);
    CModelsmithyView* view = frame_->GetActiveView();
    ASSERT_NE(view, nullptr);

    Command(*frame_, ID_PREVIEW);
    D3DPreview* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(platform::WaitFor([&] { return preview->IsShownOnScreen(); }));
    platform::ExpectWhollyOnDisplay(*preview);
    Command(*preview, ID_PREVIEW_TEST_CONTROLS);
    ASSERT_NE(preview->GetPreviewSettings(), nullptr);
    platform::ExpectWhollyOnDisplay(*preview->GetPreviewSettings());

    Command(*frame_, ID_CONVERSION_CALCULATOR);
    auto* converter = platform::ShownWindowOf<dConverter>();
    ASSERT_NE(converter, nullptr);
    platform::ExpectWhollyOnDisplay(*converter);
    Command(*frame_, wxID_REPLACE);
    auto* find = platform::ShownWindowOf<wxFindReplaceDialog>();
    ASSERT_NE(find, nullptr);
    platform::ExpectWhollyOnDisplay(*find);

    std::vector<std::string> modal;
    {
        // The driver has to exist before the first command, as each of these dialogs would
        // otherwise block the test waiting for a user.
        const platform::ScopedModalDriver driver(platform::CheckOnDisplayAndCancel(modal));
        // The edits ask about a selection, the generators outside any block.
        view->SetSelection(0, view->GetLineEndPosition(0));
        for (const int id : {ID_SHIFT, ID_STRETCH, ID_REFLECT})
            Command(*frame_, id);
        view->SetSelection(0, 0);
        const int others[] = {ID_CYLINDER_GENERATOR, ID_SPHERE_GENERATOR, ID_WHEEL_TOOL, wxID_ABOUT};
        for (const int id : others)
            Command(*frame_, id);
    }
    // Three edits and four others make seven; a command that opened no dialog would leave the list
    // short, and the failure prints what was seen.
    EXPECT_EQ(modal.size(), 7u) << ::testing::PrintToString(modal);

    platform::WxHost shown;
    shown.SetMainFrame(frame_);
    platform::Host* host = platform::SetCurrentHost(&shown);
    const std::optional<wxRect> chooser =
        platform::ToolkitDialogShownBy("Save As", [this] { Command(*frame_, wxID_SAVEAS); });
    // The earlier host goes back before the assertion, because a failed ASSERT leaves the function
    // at once and would keep the global host pointing at a destroyed local.
    platform::SetCurrentHost(host);
    ASSERT_TRUE(chooser.has_value());
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(*chooser))
        << "Save As at (" << chooser->x << ", " << chooser->y << ") " << chooser->width << " x "
        << chooser->height;
}

} // namespace
