/*
 * Brings the program up around one document, one view and one main frame, and takes them down
 * again. OnInit first tries to hand the command line's file to a running program; failing that, it
 * builds document, view and frame, wires callbacks between them and opens the first document. Work
 * that needs the event loop is queued with CallAfter and runs once OnInit has returned. OnExit
 * also serves a start whose first document did not open, so it copes with members that were never
 * set.
 */
#include "app/gui/VireonApp.h"

#include "app/ApplicationStartup.h"
#include "app/AutosaveRecovery.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramIdentity.h"
#include "app/ShellFileTypes.h"
#include "app/StatusPanes.h"
#include "app/TrackDoc.h"
#include "app/UpdateCheck.h"
#include "app/gui/MainFrame.h"
#include "app/gui/PackageDialog.h"
#include "app/gui/ScriptOutputWindow.h"
#include "app/gui/SingleInstance.h"
#include "common/ProgramFolder.h"
#include "library/LibraryLists.h"
#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "render/gui/TrackViewCanvas.h"
#include "render/gui/ViewCommandTable.h"
#include "ui/gui/ReadMe.h"
#include "ui/gui/ReadmeViewer.h"
#include "ui/gui/ReducedEdition.h"
#include "ui/gui/Splash.h"
#include "ui/gui/TrackToolMenu.h"
#include "ui/gui/ViewCommandMenus.h"
#include "trains/gui/DiagramDialog.h"
#include "trains/gui/DriveTrainDialog.h"
#include "trains/gui/EditTrainDialog.h"
#include "trains/gui/ReportDialog.h"
#include "terrain/gui/GenTerrainDialog.h"
#include "terrain/gui/WaterDialog.h"

#include "platform/core/Host.h"
#include "platform/gui/WindowScreenshot.h"
#include "platform/core/Strings.h"

#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace
{

// The screenshot waits for the view to show the layout built, looking this
// often and giving up waiting after the deadline.
constexpr int ScreenshotPollMs = 100;
constexpr int ScreenshotDeadlineMs = 60000;

// Reads the link Linux keeps to the running binary; an empty string comes back if it cannot be
// read, since the error code overload does not throw.
std::string ExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

} // namespace

// Defined here, where the types held by unique_ptr are complete; the header only forward-declares
// them.
CVireonApp::CVireonApp() = default;
CVireonApp::~CVireonApp() = default;

bool CVireonApp::OnInit()
{
    if (!WxApplication::OnInit())
        return false;
    SetAppName("Vireon");
    AnnounceProgramIdentity();

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i].utf8_str());
    // With an error code, a starting folder that no longer exists gives an empty path instead of
    // an exception. It is read here, ahead of the SetProgramFolderCurrent call below.
    std::error_code noFolder;
    const CommandLine commandLine = ParseCommandLine(arguments, std::filesystem::current_path(noFolder));

    instance_ = std::make_unique<SingleInstance>();
    handedOver_ = instance_->HandOver(commandLine.fileName);
    // Success, not failure: OnRun then ends with 0. Document, view and frame stay null on this
    // path.
    if (handedOver_)
        return true;

    BeginStartup();

    const std::filesystem::path dataHome = ShellDataHome();
    if (RegisterShellFileTypes(dataHome, ExecutablePath()))
        RefreshMimeDatabase(dataHome);

    // The view keeps working on this document through a raw pointer, so the document is made first
    // and destroyed last.
    document_ = std::make_unique<cTrackDoc>();
    view_ = std::make_unique<CTrackView>(document_.get());
    document_->AddView(view_.get());
    frame_ = new CMainFrame(*document_);
    auto* canvas = new TrackViewCanvas(frame_, *view_);
    canvas->AfterEveryTick([this] { CloseSplash(); });
    frame_->SetView(canvas, view_.get());
    InstallTrackToolMenu(*frame_, *view_);
    InstallViewCommandMenus(*frame_, *view_);
    InstallLayoutNotesCommand(*frame_, *view_);
    InstallReducedEdition(*frame_, *view_);
    frame_->SetPackageOpener([this](const std::string& path) { OpenPackageFile(path); });
    frame_->SetPackageBuilder([this] { WhilePaused([this] { BuildPackage(*document_, frame_); }); });
    SetTopWindow(frame_);
    Host().SetMainFrame(frame_);

    splash_ = std::make_unique<dSplash>();
    splash_->Create(frame_);
    // The splash has no parent: were it left open when the main window
    // closes before the view first ticks (an update taking over), the
    // program would run on unseen.
    frame_->Bind(wxEVT_DESTROY,
                 [this](wxWindowDestroyEvent& event)
                 {
                     // Destroy events of child windows travel up to the frame as well; only the
                     // frame's own may close the splash.
                     if (event.GetEventObject() == frame_)
                         CloseSplash();
                     event.Skip();
                 });

    ApplyReducedEdition(commandLine);
    if (CadetMode)
        frame_->ApplyEdition();

    // The updater replaces the program's files: the program makes way for
    // it as soon as its loop runs.
    if (CheckForUpdate() == UpdateOutcome::QuitForUpdate)
        CallAfter([this] { frame_->Close(true); });

    LoadLibraryLists();
    SetProgramFolderCurrent();
    InstallReadmeViewer();
    if (!OpenFirstDocument(*document_, commandLine))
    {
        // The toolkit skips OnExit after a failed start, but the settings
        // are written on every way out. No loop runs to delete the frame
        // later, and the view it shows goes with the document.
        delete frame_;
        // Keeps GetMainFrame from returning the deleted frame.
        frame_ = nullptr;
        OnExit();
        return false;
    }
    // A document without a path has no file to list as recent.
    if (!document_->GetPathName().empty())
        frame_->AddRecentFile(document_->GetPathName());
    frame_->UpdateTitle();
    frame_->SetStatusPaneText(StatusPane::ModeId, "Track");
    platform::FitToDisplay(*frame_);
    frame_->Show();

    InstallScriptOutputWindow(*frame_);
    InstallDiagramEditor();
    InstallCabWindow();
    InstallEditTrainWindow();
    InstallDriveReportWindow();
    InstallWaterDialog();
    InstallGenTerrainDialog();
    // Listening starts only now because the callback uses frame_; a file from a later start is
    // treated as if dropped on the window.
    instance_->Listen([this](const std::string& path) { frame_->OnDropFiles({path}); });
    // A package named on the command line opens once the window shows.
    if (!PendingPackagePath.empty())
        CallAfter([this] { OpenPackageFile(std::exchange(PendingPackagePath, {})); });
    // An autosave the last run left behind is offered after that.
    CallAfter(
        [this]
        {
            if (OfferAutosaveRecovery(*document_))
                frame_->UpdateTitle();
        });
    ScheduleScreenshot();
    return true;
}

int CVireonApp::OnRun()
{
    // After a hand-over there is no window whose closing could end the loop, so the loop is not
    // entered.
    return handedOver_ ? 0 : WxApplication::OnRun();
}

int CVireonApp::OnExit()
{
    RemoveScriptOutputWindow();
    RemoveReadmeViewer();
    // Null after a hand-over, so EndProgram is skipped there. The view is detached before either
    // object goes.
    if (document_)
    {
        if (view_)
            document_->RemoveView(view_.get());
        EndProgram();
    }
    splash_.reset();
    view_.reset();
    document_.reset();
    screenshotTimer_.reset();
    instance_.reset();
    return WxApplication::OnExit();
}

void CVireonApp::CloseSplash()
{
    // Null before OnInit creates the splash and after OnExit. Otherwise this runs at every view
    // tick, so repeated calls must do no harm.
    if (splash_)
        splash_->Close();
}

void CVireonApp::OpenPackageFile(const std::string& path)
{
    // The path is captured by reference, so the work has to finish before this call returns.
    WhilePaused([this, &path] { OpenPackage(*frame_, *document_, path); });
}

void CVireonApp::WhilePaused(const std::function<void()>& work)
{
    // The leading :: reaches the free function, which the member of the same name hides here.
    // Without a view there is nothing to pause and the work runs directly.
    if (view_)
        ::WhilePaused(*view_, work);
    else
        work();
}

void CVireonApp::ScheduleScreenshot()
{
    const char* target = std::getenv("VIREON_SCREENSHOT");
    if (target == nullptr || *target == '\0')
        return;
    // Copied because the timer handler runs long after this call, when the environment's own text
    // may have changed.
    const std::string path = target;
    screenshotTimer_ = std::make_unique<wxTimer>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScreenshotDeadlineMs);
    screenshotTimer_->Bind(wxEVT_TIMER,
                           [this, path, deadline](wxTimerEvent&)
                           {
                               // A missing view counts as settled. Otherwise the handler looks
                               // every 100 ms, about 600 times before the 60 s are up.
                               const bool settled = !view_ || view_->IsSceneSettled();
                               if (!settled && std::chrono::steady_clock::now() < deadline)
                                   return;
                               // The timer repeats, so it is stopped before saving and closing;
                               // another tick would start a second screenshot.
                               screenshotTimer_->Stop();
                               if (!settled)
                                   std::fprintf(stderr, "vireon: the view had not finished building the layout "
                                                        "after %d s; the screenshot shows it part drawn\n",
                                                ScreenshotDeadlineMs / 1000);
                               platform::SaveWindowScreenshot(*frame_, path);
                               // Nothing was changed by looking: no question on the way out.
                               document_->SetModifiedFlag(false);
                               // Forced, so the frame cannot veto the close.
                               frame_->Close(true);
                           });
    screenshotTimer_->Start(ScreenshotPollMs);
}
