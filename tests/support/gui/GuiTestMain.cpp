// The main of every GUI test binary: one wx application for the whole run,
// started before the first test and ended after the last. The process stands
// in for the program, so that the tests can point its program folder
// elsewhere.

#include "platform/core/Paths.h"
#include "tests/support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace
{

class TestApplication final : public wxApp
{
public:
    // No command line parsing: the arguments are GoogleTest's.
    bool OnInit() override { return true; }
};

// A failed wx check is a failed test, never a box waiting for a click.
void FailTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx check failed in " << function.utf8_str() << ": "
                                          << condition.utf8_str() << " " << message.utf8_str();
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

    wxApp::SetInstance(new TestApplication);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "The toolkit did not start; GUI tests need a display (xvfb-run -a).\n");
        return 1;
    }
    wxSetAssertHandler(FailTest);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
