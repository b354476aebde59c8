#pragma once

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "tests/support/ScriptedHost.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A document with nodes placed by hand; the document frees them, and the
// features chained on them, when the test ends.
class FeatureFixture : public ::testing::Test
{
protected:
    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // A one-vehicle train of that route, standing with that up/down value.
    std::unique_ptr<CTrain> MakeTrain(const std::string& route, int upDown = 1)
    {
        auto train = std::make_unique<CTrain>(document_.get(), "Coach", 0.0f, 0.0f, 20.0f);
        train->SetRoute(route);
        train->SetStartPlacement(0.0f, 0.0f, upDown, 0, 0.0f);
        return train;
    }

    // The layout file's frame of a node's records: a byte 1 before each, a
    // byte 0 after the last.
    std::string StoreRecords(const std::vector<cFeature*>& features, cNode* node)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        for (cFeature* feature : features)
        {
            archive << std::uint8_t{1};
            feature->ReadWriteFeature(archive, node, document_.get());
        }
        archive << std::uint8_t{0};
        return archive.Bytes();
    }

    void LoadRecords(const std::string& bytes, cNode* node)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        std::uint8_t another = 0;
        for (archive >> another; another != 0; archive >> another)
        {
            cFeature reader;
            reader.ReadWriteFeature(archive, node, document_.get());
        }
    }

    // Type names from the head, lower-cased.
    static std::vector<std::string> ChainTypes(const cNode* node)
    {
        std::vector<std::string> types;
        for (const cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
            types.push_back(platform::ToLower(feature->GetTypeName()));
        return types;
    }

    cTrackDoc& Document() { return *document_; }
    platform::ScriptedHost& Host() { return host_; }

private:
    // Made first so that it outlives everything the document shows.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

// Layouts written and read here carry the current version and a build a
// program can have.
class CurrentLayoutFeatureFixture : public FeatureFixture
{
protected:
    CurrentLayoutFeatureFixture()
    {
        LayoutFileVersion = CurrentLayoutFileVersion;
        ProgramBuild = 108;
    }
    ~CurrentLayoutFeatureFixture() override { ProgramBuild = 0; }
};

// A feature of any type name, for the base's own behaviour.
class NamedFeature : public cFeature
{
public:
    explicit NamedFeature(const std::string& typeName, cTrackDoc* document = nullptr) : cFeature(document)
    {
        typeName_ = typeName;
    }
};
