/*
 * Brings the editor up and takes it down. The application name, program folder variable and
 * settings are set up before StartEditor is called with the command line, and the frame it returns
 * becomes both the top window and the host's main frame. When a screenshot is asked for, a
 * one-shot timer saves the frame and then closes it.
 */
#include "editor/gui/ModelsmithyApp.h"

#include "editor/EditorDesktopEntry.h"
#include "editor/gui/EditorStartup.h"
#include "editor/gui/MainFrame.h"
#include "platform/core/DesktopFiles.h"
#include "platform/core/Host.h"
#include "platform/gui/WindowScreenshot.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// The screenshot is taken once the frame has had time to draw itself.
constexpr int ScreenshotDelayMs = 1500;

} // namespace

CModelsmithyApp::CModelsmithyApp() = default;
CModelsmithyApp::~CModelsmithyApp() = default;

bool CModelsmithyApp::OnInit()
{
    if (!WxApplication::OnInit())
        return false;
    SetAppName("Modelsmithy");
    platform::SetMessageCaption("Modelsmithy");
    platform::SetProgramFolderVariable("VIREON_HOME");
    platform::OpenProgramSettings("Modelsmithy");
    std::error_code noLink;
    // With the error code overload a link that can't be read gives an empty path instead of an
    // exception, so the start goes on.
    RegisterEditorDesktopEntry(platform::DesktopDataHome(),
                               std::filesystem::read_symlink("/proc/self/exe", noLink).string());

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i].utf8_string());
    frame_ = StartEditor(arguments);
    // Returning false makes wxWidgets quit without entering the event loop.
    if (frame_ == nullptr)
        return false;
    SetTopWindow(frame_);
    Host().SetMainFrame(frame_);
    ScheduleScreenshot();
    return true;
}

int CModelsmithyApp::OnExit()
{
    // The timer's handler uses the frame, so it goes before the base class shuts down.
    screenshotTimer_.reset();
    return WxApplication::OnExit();
}

void CModelsmithyApp::ScheduleScreenshot()
{
    const char* target = std::getenv("VIREON_SCREENSHOT");
    if (target == nullptr || *target == '\0')
        return;
    // The handler keeps its own copy, as the environment's buffer may change before the timer
    // fires.
    const std::string path = target;
    screenshotTimer_ = std::make_unique<wxTimer>();
    screenshotTimer_->Bind(wxEVT_TIMER,
                           [this, path](wxTimerEvent&)
                           {
                               platform::SaveWindowScreenshot(*frame_, path);
                               frame_->Destroy();
                           });
    screenshotTimer_->StartOnce(ScreenshotDelayMs);
}
