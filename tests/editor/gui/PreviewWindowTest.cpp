/*
 * Drives the editor's preview window through the real frame, view and tool bar, and checks the
 * scene, the controls and the stock index that result. The fixture gives each test empty settings
 * and a library with one coach and one signal; OpenPreview starts the editor, opens the preview
 * and waits for its device. Commands, scrolls and keys are sent as events in code, and their
 * handlers have run when the sending call returns. What follows from a paint, a timer or another
 * thread comes later, so the tests pump events until it shows or a time limit passes.
 */
#include "editor/gui/D3DPreview.h"
#include "editor/gui/EditorStartup.h"
#include "editor/gui/MainFrame.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/PreviewSettingsDialog.h"
#include "editor/gui/PreviewToolBar.h"
#include "editor/gui/SignalStateDialog.h"
#include "editor/gui/TreeWnd.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

// Pumps events until the condition holds or ten seconds have gone. The condition is asked many
// times, so it must change nothing. It is asked once more after the loop, so a change made by the
// last pump still counts and a time-out gives false.
bool WaitForPreview(const std::function<bool()>& condition)
{
    wxStopWatch waited;
    while (!condition() && waited.Time() < 10000)
    {
        // No event loop runs during a test, so paints and timers are delivered only here.
        platform::PumpEvents();
        wxMilliSleep(5);
    }
    return condition();
}

// Binary mode keeps the "\r\n" line ends as they are in the file. A file that cannot be opened
// gives an empty string.
std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds the paths of the two library files and the editor a test has started. The windows belong
// to the toolkit, so the fixture keeps plain pointers and asks for the frame's destruction at the
// end.
class PreviewWindowTest : public LibraryFixture
{
protected:
    PreviewWindowTest()
    {
        // The store is shared by the whole process; a fresh one keeps settings made by an earlier
        // test out of this one.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        const std::filesystem::path starter = std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data";
        // A copy of the starter coach, so that the tests edit and save beside it without touching
        // the starter data.
        coach_ = folder_.Write("Stock/Coaches/Maroon Coach.stk",
                               ReadWholeFile(starter / "Stock" / "Coaches" / "Maroon Coach.stk"));
        // A name and an end are enough for the preview to open this as a signal.
        signal_ = folder_.Write("signals/Home.sig", "name Home\r\n[end]\r\n");
    }
    ~PreviewWindowTest() override
    {
        // Still null when a test did not get as far as starting the editor.
        if (frame_ != nullptr)
        {
            // Destroy only marks a top-level window for deletion; the pump after it lets the
            // deletion happen before the base fixture is taken down.
            frame_->Destroy();
            platform::PumpEvents();
        }
    }

    // The editor with `file` open and its preview opened by the View menu.
    D3DPreview& OpenPreview(const std::filesystem::path& file)
    {
        frame_ = StartEditor({file.string()});
        EXPECT_NE(frame_, nullptr);
        view_ = frame_->GetActiveView();
        EXPECT_NE(view_, nullptr);
        // The preview takes the model whose block holds the caret, so the caret goes into the
        // first block before the command. Lines count from 0: this is the file's second line.
        view_->GotoLine(1);
        Command(*frame_, ID_PREVIEW);
        EXPECT_NE(view_->GetPreview(), nullptr);
        D3DPreview& preview = *view_->GetPreview();
        EXPECT_TRUE(WaitForPreview([&] { return preview.GetDX() != nullptr; }))
            << "the device comes with the first paint";
        return preview;
    }

    // Tool bar buttons and menu items send the same event type, so this stands for either. The
    // window passed decides whose handlers run: the frame's for opening the preview, the preview's
    // for its tools.
    static void Command(wxWindow& window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&window);
        window.ProcessWindowEvent(event);
    }

    // A tool's check mark follows the scene through update events, which are otherwise sent when
    // the program is idle. They are sent here first, or the answer could be the state before the
    // last command.
    static bool Checked(D3DPreview& preview, int id)
    {
        preview.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return preview.GetToolBar()->GetToolState(id);
    }

    // The bar's id serves both to find the bar and to mark the event. The event does not move the
    // thumb by itself, so a thumb position read afterwards was set by the handler. `thumb` matters
    // for tracking events, which carry the new position.
    static void Scroll(D3DPreview& preview, int bar, wxEventType type, int thumb = 0)
    {
        wxScrollEvent event(type, bar, thumb, bar == D3DPreview::RotationBarId ? wxHORIZONTAL : wxVERTICAL);
        event.SetEventObject(preview.Bar(bar));
        preview.Bar(bar)->ProcessWindowEvent(event);
    }

    std::filesystem::path coach_;
    std::filesystem::path signal_;
    // Set by OpenPreview or by the test itself; the destructor closes whatever is here.
    CMainFrame* frame_ = nullptr;
    // Owned by the frame and gone with it.
    CModelsmithyView* view_ = nullptr;
};

// Walks through the tools in one session, so later steps start from the state the earlier ones
// left.
TEST_F(PreviewWindowTest, ThePreviewOpensOnTheModelAndItsCommandsKeepTheirStates)
{
    D3DPreview& preview = OpenPreview(coach_);
    EXPECT_EQ(preview.GetTitle(), "D3D Preview");
    EXPECT_EQ(preview.Scene().GetModelName(), "Maroon Coach");
    EXPECT_EQ(preview.Scene().GetKind(), cPreviewScene::Stock);
    // A click in the text raises the main frame; the preview stays above it.
    EXPECT_EQ(preview.GetParent(), wxGetTopLevelParent(view_));
    EXPECT_TRUE(preview.HasFlag(wxFRAME_FLOAT_ON_PARENT));
    // The bars count from the bottom of their ranges.
    EXPECT_EQ(preview.Bar(D3DPreview::RotationBarId)->GetThumbPosition(), 16 + 40);
    // The range starts at -18, so position -5 stands at 13. The distance range starts at 0, where
    // thumb and position are the same number.
    EXPECT_EQ(preview.Bar(D3DPreview::ElevationBarId)->GetThumbPosition(), -5 + 18);
    EXPECT_EQ(preview.Bar(D3DPreview::DistanceBarId)->GetThumbPosition(), 250);
    EXPECT_FALSE(preview.IsAnimating());

    // Step animation while stopped: one tick.
    Command(preview, ID_PREVIEW_STEP_ANIMATION);
    EXPECT_EQ(preview.Scene().animationCounter, 1);
    Command(preview, ID_PREVIEW_RUN_ANIMATION);
    EXPECT_TRUE(preview.IsAnimating());
    // The single step left the counter at 1, so a value above 3 needs at least three ticks of the
    // running animation.
    EXPECT_TRUE(WaitForPreview([&] { return preview.Scene().animationCounter > 3; }));
    Command(preview, ID_PREVIEW_STOP_ANIMATION);
    EXPECT_FALSE(preview.IsAnimating());

    // Cab 1 on while cab 2 is on: cab 2 off, the rotation bar at 0.
    Command(preview, ID_PREVIEW_CAB2);
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_CAB2));
    // Moves the bar first, so that the 0 found below is the work of the cab 1 command.
    Scroll(preview, D3DPreview::RotationBarId, wxEVT_SCROLL_PAGEDOWN);
    Command(preview, ID_PREVIEW_CAB1);
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_CAB1));
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_CAB2));
    EXPECT_EQ(preview.Scene().rotation.pos, 0);
    EXPECT_EQ(preview.Bar(D3DPreview::RotationBarId)->GetThumbPosition(), 40);

    // Toggles, each checked by its own state.
    for (const int id :
         {ID_PREVIEW_DIRECTIONAL_LIGHTING, ID_PREVIEW_TRACK_UNDER_MODEL, ID_PREVIEW_SELECTION_OVERLAY})
    {
        SCOPED_TRACE(id);
        // Starting unchecked is part of the test: otherwise the check after the command would
        // prove nothing.
        EXPECT_FALSE(Checked(preview, id));
        Command(preview, id);
        EXPECT_TRUE(Checked(preview, id));
    }
    // The check marks speak for the tool bar; this looks at the scene that is drawn.
    EXPECT_TRUE(preview.Scene().directionalLighting && preview.Scene().trackUnderModel &&
                preview.Scene().selectionOverlay);
    // The lighting levels: one checked at a time, bright to start with.
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_BRIGHT_LIGHTING));
    Command(preview, ID_PREVIEW_MEDIUM_LIGHTING);
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_MEDIUM_LIGHTING));
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_BRIGHT_LIGHTING));
    EXPECT_EQ(preview.Scene().lightingLevel, 1);
    // Wireframe toggles but never shows checked; two buttons have no
    // command.
    Command(preview, ID_PREVIEW_WIREFRAME);
    EXPECT_TRUE(preview.Scene().wireframe);
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_WIREFRAME));
    EXPECT_FALSE(preview.GetToolBar()->GetToolEnabled(ID_PREVIEW_UNUSED_1));
    EXPECT_FALSE(preview.GetToolBar()->GetToolEnabled(ID_PREVIEW_UNUSED_2));

    // A scroll to the top puts the rotation bar at -31; the elevation bar
    // stops at its end.
    Scroll(preview, D3DPreview::RotationBarId, wxEVT_SCROLL_TOP);
    Scroll(preview, D3DPreview::ElevationBarId, wxEVT_SCROLL_TOP);
    // As a thumb position -31 is 9, short of the bar's bottom at 0, while -18 is the very bottom
    // of the elevation bar.
    EXPECT_EQ(preview.Scene().rotation.pos, -31);
    EXPECT_EQ(preview.Scene().elevation.pos, -18);
    Scroll(preview, D3DPreview::DistanceBarId, wxEVT_SCROLL_THUMBTRACK, 400);
    EXPECT_EQ(preview.Scene().distance.pos, 400);

    // The command again closes the preview.
    Command(*frame_, ID_PREVIEW);
    // The preview has left the view by the time the command returns, so the reference taken above
    // must not be used from here on.
    EXPECT_EQ(view_->GetPreview(), nullptr);
}

// The device goes while the window is minimised, but the scene and its camera stay.
TEST_F(PreviewWindowTest, MinimisingDropsTheDeviceAndRestoringKeepsTheCamera)
{
    D3DPreview& preview = OpenPreview(coach_);
    // One line down takes the rotation from 16 to 17, which tells a kept camera from one set up
    // anew.
    Scroll(preview, D3DPreview::RotationBarId, wxEVT_SCROLL_LINEDOWN);
    // The event is made in code, so the test does not depend on a window manager that really
    // minimises windows.
    wxIconizeEvent minimised(preview.GetId(), true);
    preview.ProcessWindowEvent(minimised);
    EXPECT_EQ(preview.GetDX(), nullptr);
    wxIconizeEvent restored(preview.GetId(), false);
    preview.ProcessWindowEvent(restored);
    // Unlike on opening, the device is there as soon as the handler returns, with no wait for a
    // paint.
    EXPECT_NE(preview.GetDX(), nullptr);
    EXPECT_EQ(preview.Scene().rotation.pos, 17);
    EXPECT_EQ(preview.Scene().distance.pos, 250);

    // R starts the capture; other keys do nothing.
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'Q';
    preview.ProcessWindowEvent(other);
    EXPECT_FALSE(preview.Scene().IsCapturing());
    wxKeyEvent r(wxEVT_CHAR_HOOK);
    r.m_keyCode = 'R';
    preview.ProcessWindowEvent(r);
    EXPECT_TRUE(preview.Scene().IsCapturing());
    EXPECT_EQ(preview.Scene().GetCaptureDistance(), 125.0f);
}

// Follows a value all the way: from the slider through UpdateFrame into the scene, and from there
// into the model state used for drawing.
TEST_F(PreviewWindowTest, TheSettingsWindowDrivesTheModelState)
{
    D3DPreview& preview = OpenPreview(coach_);
    Command(preview, ID_PREVIEW_TEST_CONTROLS);
    dPreCon* settings = preview.GetPreviewSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetTitle(), "Preview Settings");
    EXPECT_TRUE(Checked(preview, ID_PREVIEW_TEST_CONTROLS));
    const auto slider = [&](int id) { return dynamic_cast<wxSlider*>(settings->FindWindow(id)); };
    EXPECT_EQ(slider(dPreCon::IdBogie)->GetValue(), 50);
    EXPECT_EQ(slider(dPreCon::IdPan)->GetValue(), 50);
    EXPECT_EQ(slider(dPreCon::IdDoor)->GetValue(), 0);
    EXPECT_EQ(slider(dPreCon::IdPan)->GetMax(), 100);

    // Both sliders leave their opening 50, so the values found in the scene cannot be the opening
    // ones.
    slider(dPreCon::IdPan)->SetValue(0);
    slider(dPreCon::IdBogie)->SetValue(100);
    // The scene takes the slider values when a frame is updated, so one is run by hand.
    preview.UpdateFrame(false);
    ASSERT_TRUE(preview.Scene().sliders);
    EXPECT_EQ(preview.Scene().sliders->pan, 0);
    EXPECT_EQ(preview.Scene().sliders->bogie, 100);
    cModelState state;
    SetPreviewModelState(state, 0, &*preview.Scene().sliders);
    EXPECT_FLOAT_EQ(state.renderValue3, 10.0f);
    EXPECT_FLOAT_EQ(state.renderValue1, 0.5f);

    Command(preview, ID_PREVIEW_TEST_CONTROLS);
    EXPECT_EQ(preview.GetPreviewSettings(), nullptr);
    EXPECT_FALSE(Checked(preview, ID_PREVIEW_TEST_CONTROLS));
    // With the window closed the next update empties the scene's slider values, rather than
    // keeping the last ones. `settings` and the slider lookup must not be used any more.
    preview.UpdateFrame(false);
    EXPECT_FALSE(preview.Scene().sliders);
}

// The command that opens Preview Settings for a stock model opens Signal State for a signal.
TEST_F(PreviewWindowTest, TheSignalStateWindowGivesTheStateWordAndOpensClear)
{
    D3DPreview& preview = OpenPreview(signal_);
    EXPECT_EQ(preview.Scene().GetKind(), cPreviewScene::Signal);
    Command(preview, ID_PREVIEW_TEST_CONTROLS);
    ASSERT_NE(preview.GetSignalState(), nullptr);
    EXPECT_EQ(preview.GetPreviewSettings(), nullptr);
    EXPECT_EQ(preview.GetSignalState()->GetTitle(), "Signal State");
    // Looks the box up on each call, because the window is closed and opened again below and a
    // kept pointer would outlive it.
    const auto box = [&](int id)
    { return dynamic_cast<wxCheckBox*>(preview.GetSignalState()->FindWindow(id)); };
    box(1029)->SetValue(true); // "Junction" of this signal
    box(1010)->SetValue(true); // "Caution 2" of the next
    preview.UpdateFrame(false);
    ASSERT_TRUE(preview.Scene().aspects);
    // Two ticked boxes give two bits, 0x4000 and 0x0008: this signal and the next share one word.
    EXPECT_EQ(SignalStateWord(*preview.Scene().aspects), 0x4008);

    // Closed with two boxes ticked and opened again, the window must not remember them; 1029 and
    // 1010 are among the ids checked.
    Command(preview, ID_PREVIEW_TEST_CONTROLS);
    EXPECT_EQ(preview.GetSignalState(), nullptr);
    Command(preview, ID_PREVIEW_TEST_CONTROLS);
    ASSERT_NE(preview.GetSignalState(), nullptr);
    for (const int id : {1004, 1029, 1010, 1033})
        EXPECT_FALSE(box(id)->GetValue()) << id;
}

// Counts the images the view draws on a recording device of the test's own, apart from the
// preview's device.
TEST_F(PreviewWindowTest, TheOverlayOutlinesTheSelectedFillsOrTheCaretsLine)
{
    D3DPreview& preview = OpenPreview(coach_);
    platform::gfx::RecordingSurface surface(200, 200);
    platform::gfx::RecordingDeviceFactory factory;
    cDX dx(0, 0);
    dx.Create(factory, surface);
    dxD3DApp& app = *dx.GetApp();
    app.SetCameraPos(-30, 5, 0);
    app.SetLookAtPos(0, 2, 0);
    // Comes after the camera calls and before any drawing, so that the overlay is placed by this
    // camera.
    app.FrameMove(0);
    auto& device = static_cast<platform::gfx::RecordingDevice&>(app.Device());
    const auto outlines = [&]
    {
        // The device keeps adding to its list, so it is emptied first and the size counts this
        // call alone.
        device.screenImages.clear();
        view_->DrawSelectionOverlay(app, 18.0f);
        return device.screenImages.size();
    };

    const int fill = view_->LineFromPosition(view_->FindText(0, view_->GetLength(), "fill -140 0 100"));
    ASSERT_GT(fill, 0);
    view_->GotoLine(fill);
    EXPECT_EQ(outlines(), 1u) << "nothing selected: the caret's line";
    view_->GotoLine(1);
    EXPECT_EQ(outlines(), 0u) << "the name line holds no fill";
    // From the start of one line to the start of the second after it: two whole lines are
    // selected.
    view_->SetSelection(view_->PositionFromLine(fill), view_->PositionFromLine(fill + 2));
    EXPECT_EQ(outlines(), 1u) << "one image for all the selected fills";

    // An edit reads the model anew and draws the preview again.
    int paints = 0;
    preview.Canvas()->Bind(wxEVT_PAINT,
                           [&](wxPaintEvent& event)
                           {
                               ++paints;
                               // This handler runs before the canvas's own; without Skip the
                               // canvas would never paint itself.
                               event.Skip();
                           });
    view_->GotoLine(fill);
    view_->AddText(" ");
    EXPECT_TRUE(WaitForPreview([&] { return paints > 0; }));

    // Closed by its window, the preview leaves the view.
    preview.Close();
    EXPECT_EQ(view_->GetPreview(), nullptr);
}

} // namespace

TEST_F(PreviewWindowTest, RebuildingTheIndexesClosesEveryPreviewFirst)
{
    OpenPreview(coach_);
    // A second view of the same document; the preview passes to it, which leaves two views to
    // check after the rebuild.
    CModelsmithyView* second = frame_->NewWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetPreview(), nullptr) << "the preview follows the window brought to the front";
    frame_->ShowCategory(StockCategory);

    // Both previews are checked before any event is pumped: they have to be closed when the call
    // returns, not at the end of the scan.
    frame_->RebuildIndexes();
    EXPECT_EQ(view_->GetPreview(), nullptr);
    EXPECT_EQ(second->GetPreview(), nullptr);
    // The rebuild scans the library on a thread of its own.
    wxStopWatch waited;
    // The limit keeps a scan that does not end from hanging the suite; the assertion after the
    // loop then fails the test.
    while (frame_->IsRebuilding() && waited.Time() < 60000)
    {
        platform::PumpEvents();
        wxMilliSleep(5);
    }
    ASSERT_FALSE(frame_->IsRebuilding());
    // The category shown before the rebuild is shown after it too, now with the new tree.
    EXPECT_EQ(frame_->GetTreeWindow()->GetRoot(), frame_->GetTree(StockCategory));
    EXPECT_NE(frame_->GetTree(StockCategory)->FindLeaf("Maroon Coach"), nullptr);
}

// Models typed into a new document and saved into a folder of the library
// with Save As are the preview's, though the library's index did not list
// them, wherever the caret stood when saving (typing leaves it below the
// last "[end]", in no model's block) and whether the preview was open then
// or opened after; an open preview follows the caret from model to model
// and goes over to the document brought to the front.
TEST_F(PreviewWindowTest, ThePreviewShowsModelsTypedAndSavedAndFollowsTheActiveDocument)
{
    frame_ = StartEditor({});
    ASSERT_NE(frame_, nullptr);
    Command(*frame_, wxID_NEW);
    CModelsmithyView* typed = frame_->GetActiveView();
    ASSERT_NE(typed, nullptr);
    std::ifstream in(coach_, std::ios::binary);
    std::string coach{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Replaces the first mention of the name, so the typed model cannot be mistaken for the coach
    // already in the library.
    coach.replace(coach.find("Maroon Coach"), std::string("Maroon Coach").size(), "Typed Coach");
    typed->SetText(wxString::FromUTF8(coach + "name Typed Van\r\nlength 500\r\n[end]\r\n"));
    typed->GotoPos(typed->GetLength());
    // The edit's own reading of the text is done.
    platform::PumpEvents();

    const std::filesystem::path saved = folder_.Path() / "Stock" / "Wagons" / "Typed Coach.stk";
    std::filesystem::create_directories(saved.parent_path());
    // Queued before the command, since Save As asks for the file name while the command runs.
    host_.QueueSaveFile(saved.string());
    Command(*frame_, wxID_SAVEAS);
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_FALSE(host_.Pickers().empty());
    EXPECT_EQ(std::filesystem::path(host_.Pickers().back().request.startFolder), platform::ProgramFolder())
        << "a new model is saved from the library's root";
    for (const char* name : {"Typed Coach", "Typed Van"})
    {
        // Asked straight after saving, with no rebuild between: the save itself has to enter both
        // models in the index.
        const cLibraryEntry* entry = StockIndex.FindModel(name);
        ASSERT_NE(entry, nullptr) << name << ": the preview finds no model of that name";
        EXPECT_EQ(entry->GetPath(), Stored("Stock/Wagons/Typed Coach.stk")) << name;
    }

    // Opened below the last "[end]" the preview has no model; it takes the
    // one the caret goes to.
    Command(*frame_, ID_PREVIEW);
    // Kept to the end of the test, as the same window is handed from one document to the next.
    D3DPreview* preview = typed->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Scene().GetModelName(), "");
    typed->GotoLine(1);
    // The preview takes up a moved caret a little later, hence the wait.
    EXPECT_TRUE(WaitForPreview([&] { return preview->Scene().GetModelName() == "Typed Coach"; }));
    EXPECT_EQ(preview->Scene().GetKind(), cPreviewScene::Stock);
    EXPECT_GT(StockIndex.FindModel("Typed Coach")->GetLength(), 0.0f) << "the typed text was read into it";

    // Renamed and saved under a further name with the preview open.
    std::string renamed = coach;
    renamed.replace(renamed.find("Typed Coach"), std::string("Typed Coach").size(), "Renamed Coach");
    typed->SetText(wxString::FromUTF8(renamed));
    typed->GotoLine(1);
    host_.QueueSaveFile((folder_.Path() / "Stock" / "Renamed Coach.stk").string());
    Command(*frame_, wxID_SAVEAS);
    // Checked without pumping: saving has to bring the open preview up to date before the command
    // returns.
    EXPECT_EQ(preview->Scene().GetModelName(), "Renamed Coach");
    ASSERT_NE(StockIndex.FindModel("Renamed Coach"), nullptr);
    EXPECT_GT(StockIndex.FindModel("Renamed Coach")->GetLength(), 0.0f);

    ASSERT_NE(frame_->OpenDocument(coach_), nullptr);
    CModelsmithyView* other = frame_->GetActiveView();
    ASSERT_NE(other, typed);
    // The same pointer shows that the window moved over, rather than a second one opening.
    EXPECT_EQ(other->GetPreview(), preview);
    EXPECT_EQ(typed->GetPreview(), nullptr);
    EXPECT_EQ(preview->Scene().GetModelName(), "Maroon Coach");
}
