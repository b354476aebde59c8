#pragma once

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "library/LibraryLists.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/UnloadLibrary.h"

// The headless view on the starter library of the program folder, for
// tests that open the sample layout; the library and the build number go
// again afterwards.
class SampleLayoutView : public HeadlessTrackView
{
protected:
    SampleLayoutView()
    {
        // The layout carries this build's number.
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~SampleLayoutView() override
    {
        view.StopWorker();
        document.OnNewDocument();
        UnloadLibrary();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
};
