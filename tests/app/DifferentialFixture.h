/*
 * Gives tests whole layouts to work on: a fresh document, nodes put into the cell that covers
 * their position, and track laid between those nodes. The track and wire type lists are global, so
 * the constructor fills them and the destructor empties them again for whatever test runs next.
 * Nodes have to exist before Lay can join them, and StoreLayout comes last, as it writes the
 * document as it stands at that moment.
 */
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
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// Layouts built by hand in documents of their own, stored as files where a
// test needs a reference to load.
class DifferentialFixture : public ProgramSandbox
{
protected:
    DifferentialFixture()
    {
        TrackTypeList.AddType("Concrete");
        TrackTypeList.AddType("Wood");
        OhleTypeList.AddType("--none--");
        OhleTypeList.AddType("Catenary");
    }
    ~DifferentialFixture() override
    {
        MergingLayout = false;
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
        // The last argument asks for the cell to be made where the map has none yet.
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
};
