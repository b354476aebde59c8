// The main of every GUI test binary: one wx application for the whole run,
// started before the first test and ended after the last. The process stands
// in for the program, so that the tests can point its program folder
// elsewhere.

#include "platform/core/Paths.h"
#include "tests/support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

// Many test processes start at once when the suite runs in parallel; on a
// busy machine the X server may take a long while to accept each of them.
constexpr std::chrono::seconds ToolkitStartDeadline{120};
constexpr std::chrono::milliseconds RetryPause{100};

class TestApplication final : public wxApp
{
public:
    // No command line parsing: the arguments are GoogleTest's.
    bool OnInit() override { return true; }
};

// The test processes of a parallel run share one display and so its
// selections. When another process takes a selection this one holds while
// this one waits for the clipboard's formats, the toolkit ends the wait early
// and then checks the late answer against a wait no longer there. That is
// the toolkit's bookkeeping, not a fault of the test; the program itself only
// logs the check.
bool IsSelectionTakenByAnotherProcess(const wxString& function, const wxString& message)
{
    return function == "OnDone" && message.Contains("alien clipboard");
}

// A failed wx check is a failed test, never a box waiting for a click.
void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    if (IsSelectionTakenByAnotherProcess(function, message))
    {
        std::fprintf(stderr, "wx check passed over in %s: %s\n", function.utf8_str().data(),
                     message.utf8_str().data());
        return;
    }
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx check failed in " << function.utf8_str() << ": "
                                          << condition.utf8_str() << " " << message.utf8_str();
}

// Whether the display named by DISPLAY completes a connection, handshake and
// authorisation included.
bool DisplayAcceptsConnections()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool accepted = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return accepted;
}

// Log messages go to standard error. The toolkit's own choice, once an
// application object exists, is a message box: one logged by a failed start
// would wait for a click when the next start succeeds.
void LogToStandardError()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

// Starts the toolkit, trying again until the deadline while the display
// refuses connections. A failed wxEntryStart frees the application object, so
// every attempt gets a new one. Without a display named there is nothing to
// wait for.
bool StartToolkit(int& argc, char** argv)
{
    if (!std::getenv("DISPLAY"))
    {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + ToolkitStartDeadline;
    for (;;)
    {
        if (DisplayAcceptsConnections())
        {
            LogToStandardError();
            wxApp::SetInstance(new TestApplication);
            if (wxEntryStart(argc, argv))
            {
                return wxTheApp->CallOnInit();
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(RetryPause);
    }
}

// A critical of GTK or GLib is a fault of ours (a widget given a size it
// cannot have, a call on a freed object): it fails the test that caused it,
// so that none comes back unnoticed.
void FailOnCritical(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if ((level & G_LOG_LEVEL_CRITICAL) != 0)
        ADD_FAILURE() << (domain != nullptr ? domain : "") << " critical: " << message;
    g_log_default_handler(domain, level, message, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::SetProgramFolderVariable(ProgramFolderVariable);
    // Listing the tests happens at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests))
    {
        return RUN_ALL_TESTS();
    }

    g_log_set_default_handler(FailOnCritical, nullptr);
    if (!StartToolkit(argc, argv))
    {
        std::fprintf(stderr, "The toolkit did not start; GUI tests need a display (xvfb-run -a).\n");
        return 1;
    }
    // A successful start ends the log target it began with.
    LogToStandardError();
    wxSetAssertHandler(FailTest);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
