#pragma once

#include "editor/preview/DX.h"
#include "library/LibraryIndex.h"
#include "library/ModelPart.h"
#include "library/ModelState.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/library/LibraryFixture.h"

#include <memory>
#include <string>

// A preview helper on a recording device, with models built in code in the
// stock index.
class PreviewFixture : public LibraryFixture
{
protected:
    PreviewFixture()
    {
        dx_.Create(factory_, surface_);
        dx_.GetApp()->FrameMove(0);
    }

    dxD3DApp& App() { return *dx_.GetApp(); }
    platform::gfx::RecordingDevice& Device()
    {
        return static_cast<platform::gfx::RecordingDevice&>(App().Device());
    }

    cLibraryEntry& Model(const std::string& name, float length = 0.0f)
    {
        cLibraryEntry* entry = StockIndex.AddModel("", name, "");
        entry->SetLength(length);
        entry->SetLoaded(true);
        return *entry;
    }

    // A part of `kind` at (x, y, z) naming `name`, its second corner the
    // parameters p1..p3.
    static cModelPart& AddPart(cLibraryEntry& entry, int kind, const std::string& name = {},
                               std::array<float, 3> at = {}, std::array<float, 3> p = {})
    {
        std::unique_ptr<cModelPart> part = cModelPart::Create(0.0f);
        part->kind = static_cast<std::uint8_t>(kind);
        part->name = name;
        std::copy(at.begin(), at.end(), part->vertices.begin());
        std::copy(p.begin(), p.end(), part->vertices.begin() + 3);
        cModelPart& added = *part;
        entry.AddControlPart(std::move(part));
        return added;
    }

    // A square panel facing along the model (normal +y), coloured red.
    static cModelPart& AddPanel(cLibraryEntry& entry, bool doubleSided = true)
    {
        cModelPart& panel = AddPart(entry, cModelPart::Fill);
        const float corners[12] = {-1, 0, 0, -1, 0, 2, 1, 0, 2, 1, 0, 0};
        std::copy(corners, corners + 12, panel.vertices.begin());
        panel.normal = {0, 1, 0};
        panel.colour = {255, 0, 0, 0};
        panel.faceFlags = doubleSided ? cModelPart::DoubleSided : 0;
        return panel;
    }

    platform::gfx::RecordingSurface surface_{200, 200};
    platform::gfx::RecordingDeviceFactory factory_;
    cDX dx_{0, 0};
    cModelState state_;
};
