/*
 * Gives panel tests a window that remembers what it was told, and a fixture that puts signals and
 * features on track, builds a panel over them and passes panels through memory archives. A test
 * lays its signals and features first and calls PanelOver after them, because the panel's elements
 * are made from what stands in the area at that moment. Storing and loading go by the global
 * LayoutFileVersion, so a test that wants another format sets it before the call.
 */
#pragma once

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "platform/core/Archive.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "tests/features/FeatureFixture.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/ScriptedHost.h"

#include <memory>
#include <string>
#include <vector>

// Stands in for the panel's window: a drawable area of a fixed size, the
// scroll bars as last set.
class RecordingPanelWindow final : public PanelWindow
{
public:
    struct Bar
    {
        bool enabled = false;
        int minimum = 0;
        int maximum = 0;
        int position = 0;
    };

    RecordingPanelWindow(int width, int height) : width_(width), height_(height) {}

    int GetDrawableWidth() const override { return width_; }
    int GetDrawableHeight() const override { return height_; }
    // The braces fill Bar in the order of its fields, so swapping two of its integers would still
    // compile but record them wrongly.
    void SetScrollBar(bool vertical, bool enabled, int minimum, int maximum, int position) override
    {
        (vertical ? vertical_ : horizontal_) = {enabled, minimum, maximum, position};
    }
    void Repaint() override { ++repaints_; }
    void ShowWithCaption(const std::string& caption) override { caption_ = caption; }
    bool IsEditing() const override { return false; }

    Bar horizontal_;
    Bar vertical_;
    int repaints_ = 0;
    std::string caption_;

private:
    int width_;
    int height_;
};

// Hand-laid track with the panel's own fixtures: signals facing along +y,
// features of any type, and the panel record through memory.
class PanelFixture : public TrackNetworkFixture
{
protected:
    // Tests may change the global version. Setting it at both ends keeps an older one, such as 72,
    // from leaking into the next test.
    PanelFixture() { LayoutFileVersion = CurrentLayoutFileVersion; }
    ~PanelFixture() override { LayoutFileVersion = CurrentLayoutFileVersion; }

    cSignal* SignalAt(const cNode* node, bool controlled = true, int upDown = 0)
    {
        auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
        signal->SetUpDn(upDown);
        signal->SetControlled(controlled);
        return signal;
    }

    void AddFeature(cNode* node, const std::string& type)
    {
        node->AddFeature(new NamedFeature(type, &Document()));
    }

    std::string Store(cPanel& panel)
    {
        // Serialize works in both directions and the archive decides which, so the panel cannot be
        // const here.
        platform::Archive archive = platform::Archive::StoreToMemory();
        panel.Serialize(archive);
        return archive.Bytes();
    }

    // A new panel of the document read from the bytes.
    std::unique_ptr<cPanel> Load(const std::string& bytes)
    {
        auto panel = std::make_unique<cPanel>(&Document(), "");
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        panel->Serialize(archive);
        return panel;
    }

    // The panel of the area round the nodes given, north up.
    std::unique_ptr<cPanel> PanelOver(const std::vector<cNode*>& nodes, int orientation = 0)
    {
        auto panel = std::make_unique<cPanel>(&Document(), "Box", orientation);
        // front() needs at least one node. The 1.0 added all round gives a single node or a
        // straight line an area with some width: nodes all at x = 10 span 9 to 11.
        float minX = nodes.front()->GetX();
        float maxX = minX;
        float minY = nodes.front()->GetY();
        float maxY = minY;
        for (const cNode* node : nodes)
        {
            minX = std::min(minX, node->GetX());
            maxX = std::max(maxX, node->GetX());
            minY = std::min(minY, node->GetY());
            maxY = std::max(maxY, node->GetY());
        }
        panel->BuildFromArea(minX - 1.0f, minY - 1.0f, maxX + 1.0f, maxY + 1.0f);
        return panel;
    }

    static std::vector<cPanelElement::Kind> Kinds(const cPanel& panel)
    {
        std::vector<cPanelElement::Kind> kinds;
        for (const auto& element : panel.Elements())
            kinds.push_back(element->GetKind());
        return kinds;
    }

    platform::ScriptedHost host_;
};
