#pragma once

#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UnloadLibrary.h"

#include <gtest/gtest.h>

#include <string>

// A program folder of the test's own, with the library lists emptied
// afterwards so that no test sees another's models.
class LibraryFixture : public ::testing::Test
{
protected:
    ~LibraryFixture() override
    {
        UnloadLibrary();
    }

    // The stored form of a path below the program folder.
    std::string Stored(const std::string& relative) const
    {
        return StoredPathText(folder_.Path() / relative);
    }

    TemporaryFolder folder_;
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
    platform::ScriptedHost host_;
};
