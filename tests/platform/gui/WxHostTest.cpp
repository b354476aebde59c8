#include "platform/gui/WxHost.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "platform/gui/FileDialogText.h"
#include "platform/gui/ProgressWindow.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/WindowOnDisplay.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace platform
{
namespace
{

TEST(WxText, CrossesBetweenWindows1252AndUnicode)
{
    EXPECT_EQ(ToWx("\x80 caf\xE9"), wxString::FromUTF8("\xE2\x82\xAC caf\xC3\xA9"));
    EXPECT_EQ(FromWx(wxString::FromUTF8("\xE2\x82\xAC caf\xC3\xA9")), "\x80 caf\xE9");
    // A character Windows-1252 lacks.
    EXPECT_EQ(FromWx(wxString::FromUTF8("\xE4\xB8\xAD")), "?");
}

// "鉄道" in a message shows as it is, not as "??"; where nothing shows the
// text it reads in Windows-1252.
TEST(WxText, FileNamesInAShownTextKeepTheirCharacters)
{
    const std::string name = "/home/me/\xE9\x89\x84\xE9\x81\x93.trk3";
    const std::string text = "Can't open file " + FileNameInText(name) + " (caf\xE9)";
    EXPECT_EQ(ToWx(text),
              wxString::FromUTF8("Can't open file /home/me/\xE9\x89\x84\xE9\x81\x93.trk3 (caf\xC3\xA9)"));
    EXPECT_EQ(PlainText(text), "Can't open file /home/me/??.trk3 (caf\xE9)");
    // A name that is not UTF-8 still shows, and so does the rest of the text.
    EXPECT_EQ(ToWx("Saved " + FileNameInText("/home/me/caf\xE9")), PathToWx("Saved /home/me/caf\xE9"));
}

TEST(WxText, PathsStayTheFileSystemsBytes)
{
    const std::string name = "/home/me/My Layout \xC3\x84\xC3\x96\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.trk3";
    EXPECT_EQ(PathToWx(name), wxString::FromUTF8(name));
    EXPECT_EQ(PathFromWx(PathToWx(name)), name);
    // A name that is not UTF-8, as an old archive may have left on disk.
    const std::string latin = "/home/me/caf\xE9.trk3";
    EXPECT_EQ(PathFromWx(PathToWx(latin)), latin);
}

TEST(FileDialogText, WildcardsAndDefaultExtension)
{
    EXPECT_EQ(FileDialogWildcard("Layouts (*.trk3)|*.trk3|All files (*.*)|*.*||"),
              "Layouts (*.trk3)|*.trk3|All files (*)|*");
    EXPECT_EQ(FileDialogWildcard("Pictures|*.bmp;*.*"), "Pictures|*.bmp;*");
    EXPECT_EQ(FileDialogWildcard("Pictures (*.bmp;*.*)|*.bmp;*.*"), "Pictures (*.bmp;*)|*.bmp;*");
    EXPECT_EQ(FileDialogWildcard(""), "*");

    EXPECT_EQ(WithDefaultExtension("/home/a/plan", "trk3"), "/home/a/plan.trk3");
    EXPECT_EQ(WithDefaultExtension("/home/a/plan.old", "trk3"), "/home/a/plan.old");
    EXPECT_EQ(WithDefaultExtension("/home/a.b/plan", "trk3"), "/home/a.b/plan.trk3");
    EXPECT_EQ(WithDefaultExtension("/home/a/plan", ""), "/home/a/plan");
}

TEST(WxHost, StatusPanesGoToTheMainFrameWhileItLives)
{
    WxHost host;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    frame->CreateStatusBar(3);
    host.SetMainFrame(frame);

    host.SetStatusText(1, "Reading caf\xE9");
    host.SetStatusText(3, "no such pane");
    host.SetStatusText(-1, "no such pane");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), wxString::FromUTF8("Reading caf\xC3\xA9"));

    frame->Destroy();
    PumpEvents();
    host.SetStatusText(1, "after the frame has gone");
}

// Modelsmithy loads its library before its frame exists: the progress window
// of that load must not outlive the frame, or the program never ends.
TEST(WxHost, WindowsMadeBeforeTheFrameGoWithIt)
{
    const auto progressWindows = []
    {
        return std::count_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                             [](wxWindow* window) { return dynamic_cast<ProgressWindow*>(window) != nullptr; });
    };
    WxHost host;
    host.ShowProgress("Loading the library");
    host.HideProgress();
    ASSERT_EQ(progressWindows(), 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    host.SetMainFrame(frame);
    PumpEvents();
    EXPECT_EQ(progressWindows(), 0);

    host.ShowProgress("Rebuilding the index");
    host.HideProgress();
    frame->Destroy();
    PumpEvents();
    EXPECT_EQ(progressWindows(), 0) << "the frame takes its progress window with it";
}

// A long task's progress window with Cancel: the button, Escape and closing
// the window call the cancel, no other window of the program takes clicks
// or keys meanwhile, and what waits gets through while the task lets it.
TEST(WxHost, CancellableProgressAnswersCancelEscapeAndCloseAndHoldsTheOtherWindows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    frame->Show();
    WxHost host;
    host.SetMainFrame(frame);
    int cancels = 0;
    host.ShowCancellableProgress("Fast Forward", [&cancels] { ++cancels; });
    auto* window = ShownWindowOf<ProgressWindow>();
    ASSERT_NE(window, nullptr);
    auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->IsShown());
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    EXPECT_FALSE(frame->IsEnabled());
    EXPECT_TRUE(window->IsEnabled());

    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
    EXPECT_EQ(cancels, 1);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    window->ProcessWindowEvent(escape);
    EXPECT_EQ(cancels, 2);
    // The window manager's close: the window stays, with its Cancel, until
    // the task has stopped.
    EXPECT_FALSE(window->Close());
    PumpEvents();
    EXPECT_EQ(cancels, 3);
    ASSERT_EQ(ShownWindowOf<ProgressWindow>(), window);
    window->ProcessWindowEvent(escape);
    EXPECT_EQ(cancels, 4);
    EXPECT_FALSE(frame->IsEnabled());
    bool arrived = false;
    frame->CallAfter([&arrived] { arrived = true; });
    host.LetEventsThrough();
    EXPECT_TRUE(arrived);

    host.HideProgress();
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(window->IsShown());
    window->ProcessWindowEvent(escape);
    EXPECT_EQ(cancels, 4) << "the Cancel went with the window";
    // A task that cannot be ended shows no Cancel.
    host.ShowProgress("Loading the library");
    EXPECT_FALSE(cancel->IsShown());
    host.HideProgress();
    frame->Destroy();
    PumpEvents();
}

// Work that shows progress, within a task that can be cancelled, and is
// left by an exception: the window goes and the other windows take clicks
// and keys again.
TEST(WxHost, ProgressOfWorkLeftByAnExceptionGoesWithTheHoldOnTheOtherWindows)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    frame->Show();
    WxHost host;
    host.SetMainFrame(frame);
    Host* previous = SetCurrentHost(&host);
    try
    {
        const ScopedProgress task("Fast Forward", [] {});
        const ScopedProgress load("Loading the library");
        EXPECT_FALSE(frame->IsEnabled());
        throw std::runtime_error("the library cannot be read");
    }
    catch (const std::runtime_error&)
    {
    }
    SetCurrentHost(previous);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(ShownWindowOf<ProgressWindow>(), nullptr);
    frame->Destroy();
    PumpEvents();
}

// A task calls as often as it likes: what waits gets through at most every
// 200 ms, and where letting it through took long (slow drawing), only after
// four times that, so that the windows take no more than a fifth of the
// task's time.
TEST(WxHost, ALongTaskLetsEventsThroughAFewTimesASecondAndLessWhereDrawingIsSlow)
{
    struct ManualTime
    {
        ManualTime() { SetCurrentClock(&clock); }
        ~ManualTime() { SetCurrentClock(nullptr); }
        ManualClock clock;
    } time;
    WxHost host;
    std::uint32_t drawingMs = 0;
    // Whether an event posted now gets through, the clock having moved on
    // by `elapsedMs` since the last call; the event takes `drawingMs`.
    bool arrived = true;
    const auto letThroughAfter = [&](std::uint32_t elapsedMs)
    {
        if (arrived)
        {
            arrived = false;
            wxTheApp->CallAfter(
                [&]
                {
                    arrived = true;
                    time.clock.AdvanceMilliseconds(drawingMs);
                });
        }
        time.clock.AdvanceMilliseconds(elapsedMs);
        host.LetEventsThrough();
        return arrived;
    };

    EXPECT_TRUE(letThroughAfter(0)) << "the first call";
    EXPECT_FALSE(letThroughAfter(0));
    EXPECT_FALSE(letThroughAfter(199));
    drawingMs = 100;
    EXPECT_TRUE(letThroughAfter(1));
    EXPECT_FALSE(letThroughAfter(399));
    drawingMs = 0;
    EXPECT_TRUE(letThroughAfter(1));
    EXPECT_FALSE(letThroughAfter(199));
    EXPECT_TRUE(letThroughAfter(1));
}

TEST(WxHost, ClipboardKeepsWindows1252Text)
{
    WxHost host;
    host.SetClipboardText("\x80 5, caf\xE9");
    EXPECT_EQ(host.GetClipboardText(), "\x80 5, caf\xE9");
}

TEST(WxHost, HelpPagesComeFromTheProgramFolderOnly)
{
    TemporaryFolder home;
    home.Write("help/Index.html", "<html><head><title>Vireon Help</title></head><body>Tracks</body></html>");
    home.Write("outside.html", "<html><body>Not help</body></html>");
    ScopedEnvironment programFolder("VIREON_HOME", (home.Path() / "help").string());
    WxHost host;
    std::vector<wxString> messages;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            messages.push_back(static_cast<wxMessageDialog&>(shown).GetMessage());
            return wxID_OK;
        });

    host.ShowHelp("INDEX.HTML");
    host.ShowHelp("..\\outside.html");
    host.ShowHelp("missing.html");

    const auto& windows = wxTopLevelWindows;
    EXPECT_NE(std::find_if(windows.begin(), windows.end(),
                           [](wxWindow* window)
                           { return window->GetLabel() == "Vireon Help" && window->IsShown(); }),
              windows.end());
    EXPECT_EQ(messages, (std::vector<wxString>{"The help page ..\\outside.html cannot be opened.",
                                               "The help page missing.html cannot be opened."}));
}

TEST(WxHost, HelpOpensOnTheDisplayClearOfTheMainMenuBar)
{
    TemporaryFolder home;
    home.Write("Guide.html", "<html><head><title>User Guide</title></head><body>Tracks</body></html>");
    ScopedEnvironment programFolder("VIREON_HOME", home.Path().string());
    auto* main = new wxFrame(nullptr, wxID_ANY, "Vireon");
    auto* menus = new wxMenuBar;
    menus->Append(new wxMenu, "&Help");
    main->SetMenuBar(menus);
    main->SetSize(wxDisplay(0u).GetClientArea());
    main->Show();
    // The display server lays the menu bar out when it shows the window.
    wxStopWatch waited;
    while (StripAbove(*main).height == 0 && waited.Time() < 10000)
    {
        PumpEvents();
        wxMilliSleep(10);
    }
    const wxRect menuBar = StripAbove(*main);
    ASSERT_GT(menuBar.height, 0);
    {
        WxHost host;
        host.SetMainFrame(main);
        host.ShowHelp("Guide.html");
        const auto& windows = wxTopLevelWindows;
        const auto help = std::find_if(windows.begin(), windows.end(),
                                       [](wxWindow* window)
                                       { return window->GetLabel() == "User Guide" && window->IsShown(); });
        ASSERT_NE(help, windows.end());
        PumpEvents();
        const wxRect placed = (*help)->GetScreenRect();
        EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(placed));
        EXPECT_FALSE(placed.Intersects(menuBar));
    }
    main->Destroy();
    PumpEvents();
}

// A prompt offers Cancel only when asked to; Cancel, like closing the box,
// gives no answer.
TEST(WxHost, TextPromptsOfferCancelWhenAskedTo)
{
    WxHost host;
    struct Case
    {
        MessageButtons buttons;
        int pressed;
        bool cancelShown;
        std::optional<std::string> answer;
    };
    for (const Case& c : {Case{MessageButtons::OkCancel, wxID_OK, true, "12:30"},
                          Case{MessageButtons::OkCancel, wxID_CANCEL, true, std::nullopt},
                          Case{MessageButtons::Ok, wxID_OK, false, "12:30"}})
    {
        bool cancelShown = false;
        wxString initial;
        ScopedModalDriver driver(
            [&](wxDialog& shown)
            {
                const wxWindow* cancel = shown.FindWindow(wxID_CANCEL);
                cancelShown = cancel != nullptr && cancel->IsShown();
                initial = static_cast<wxTextEntryDialog&>(shown).GetValue();
                static_cast<wxTextEntryDialog&>(shown).SetValue("12:30");
                return c.pressed;
            });
        EXPECT_EQ(host.AskText("Run ahead to the time (hh:mm):", "Fast Forward", c.buttons, "09:15"),
                  c.answer);
        EXPECT_EQ(cancelShown, c.cancelShown);
        EXPECT_EQ(initial, "09:15");
    }
}

TEST(ProgressWindow, KeepsTheLatestTwelveLinesTrimmed)
{
    auto* window = new ProgressWindow(nullptr);
    window->AddLine("before");
    window->Start("Load layout: Demo.trk3");
    EXPECT_EQ(window->Text(), "");
    window->AddLine("\rX");
    EXPECT_EQ(window->Text(), "X");

    window->Start("Load layout: Demo.trk3");
    for (int i = 1; i <= 13; ++i)
        window->AddLine("line " + std::to_string(i));
    std::string kept = "line 2";
    for (int i = 3; i <= 13; ++i)
        kept += "\r\nline " + std::to_string(i);
    EXPECT_EQ(window->Text(), kept);
    window->AddLine("\rDone  ");
    EXPECT_EQ(window->Text(), kept.substr(0, kept.rfind('\n') + 1) + "Done");

    // A text with line breaks counts as its lines.
    window->AddLine("Loading:\r\n  /layouts/Demo.trk3");
    EXPECT_EQ(window->Text().substr(0, 6), "line 4");
    EXPECT_EQ(window->Text().substr(window->Text().size() - 30), "Loading:\r\n  /layouts/Demo.trk3");
    window->Destroy();
}

TEST(ProgressWindow, OpensWithItsMiddleOverItsParents)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Layout", wxPoint(200, 150), wxSize(400, 300));
    auto* window = new ProgressWindow(parent);
    window->Start("Load layout: Demo.trk3");
    EXPECT_EQ(window->GetRect(), wxRect(150, 190, 500, 230));
    window->Destroy();
    parent->Destroy();
}

} // namespace
} // namespace platform
