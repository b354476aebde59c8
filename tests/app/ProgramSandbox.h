#pragma once

#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "platform/core/Clock.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// A test of the document's files: the program folder, settings and host of
// its own, a clock the test turns, and a build of the program that writes
// them. The layout globals a load or save changes are put back afterwards.
class ProgramSandbox : public ::testing::Test
{
protected:
    ProgramSandbox()
    {
        std::filesystem::create_directories(programFolder_);
        ProgramBuild = 500;
        platform::SetCurrentClock(&clock_);
    }
    ~ProgramSandbox() override
    {
        ProgramBuild = 0;
        LayoutFileVersion = CurrentLayoutFileVersion;
        ResetDisplayRanges();
        platform::SetCurrentClock(nullptr);
    }

    TemporaryFolder folder_;
    std::filesystem::path programFolder_ = folder_.Path() / "program";
    ScopedEnvironment config_{"XDG_CONFIG_HOME", (folder_.Path() / "config").string()};
    ScopedEnvironment home_{"VIREON_HOME", programFolder_.string()};
    platform::ScriptedHost host_;
    platform::ManualClock clock_;
};
