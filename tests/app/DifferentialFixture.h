#pragma once

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// Layouts built by hand in documents of their own, stored as files where a
// test needs a reference to load.
class DifferentialFixture : public ::testing::Test
{
protected:
    DifferentialFixture()
    {
        std::filesystem::create_directories(programFolder_);
        ProgramBuild = 500;
        TrackTypeList.AddType("Concrete");
        TrackTypeList.AddType("Wood");
        OhleTypeList.AddType("--none--");
        OhleTypeList.AddType("Catenary");
    }
    ~DifferentialFixture() override
    {
        ProgramBuild = 0;
        MergingLayout = false;
        LayoutFileVersion = CurrentLayoutFileVersion;
        TrackTypeList.Clear();
        OhleTypeList.Clear();
    }

    static std::unique_ptr<cTrackDoc> NewDocument()
    {
        auto document = cTrackDoc::MakeTemporary();
        document->InitNewLayout();
        return document;
    }

    static cNode* AddNode(cTrackDoc& document, float x, float y, double heading = 0.0, float z = 0.0f)
    {
        auto* node = new cNode(&document, x, y);
        node->SetHeading(heading);
        node->SetZ(z);
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }

    static cLink* Lay(cTrackDoc& document, cNode* start, cNode* end, const TrackLayingSettings& settings = {})
    {
        return new cLink(&document, settings, start, end);
    }

    // Stores the layout as a file below the test's folder.
    std::string StoreLayout(cTrackDoc& document, const std::string& name)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        document.SerializeLayout(archive, true);
        return folder_.Write(name, archive.Bytes()).string();
    }

    TemporaryFolder folder_;
    std::filesystem::path programFolder_ = folder_.Path() / "program";
    ScopedEnvironment config_{"XDG_CONFIG_HOME", (folder_.Path() / "config").string()};
    ScopedEnvironment home_{"VIREON_HOME", programFolder_.string()};
    platform::ScriptedHost host_;
};
