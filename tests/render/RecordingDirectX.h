#pragma once

#include "common/BitmapFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A device object on a recording device for a 640 x 480 window, with a
// folder for texture files.
class RecordingDirectX : public ::testing::Test
{
protected:
    RecordingDirectX()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        platform::ProgramSettingsStore().SetInt("D3D", "TextureMemory", 1);
    }
    ~RecordingDirectX() override { platform::ProgramSettingsStore() = platform::SettingsStore(); }

    void SetUp() override { ASSERT_EQ(directX->Create(factory, &window), 0); }

    platform::gfx::RecordingDevice& Device()
    {
        return static_cast<platform::gfx::RecordingDevice&>(*directX->GetDevice());
    }
    xTextureCache& Cache() { return directX->GetTextureCache(); }

    // A 24-bit bitmap file of one colour (0xRRGGBB) in the folder.
    std::string WriteTexture(const std::string& file, std::uint32_t rgb, int width = 4, int height = 4)
    {
        platform::Bitmap bitmap(width, height, 24);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                std::uint8_t* pixel = bitmap.Row(y) + 3 * x;
                pixel[0] = rgb & 0xFF;
                pixel[1] = (rgb >> 8) & 0xFF;
                pixel[2] = (rgb >> 16) & 0xFF;
            }
        }
        const std::string path = (folder.Path() / file).string();
        EXPECT_TRUE(SaveBitmapFile(bitmap, path));
        return path;
    }

    // A triangle list object of `triangles` triangles in the given format,
    // indexed unless told otherwise.
    xObject* NewMesh(std::uint32_t format, int stride, int triangles, bool indexed = true)
    {
        xObject* object = directX->NewObject();
        EXPECT_EQ(object->CreateVertexBuffer(3 * triangles, stride, format), 0);
        object->SetPrimitiveType(4)->SetPrimitiveCount(triangles);
        if (indexed)
        {
            EXPECT_EQ(object->CreateIndexBuffer(3 * triangles), 0);
            std::uint16_t* indices = nullptr;
            object->LockIndexBuffer(indices);
            for (int i = 0; i < 3 * triangles; ++i)
                indices[i] = static_cast<std::uint16_t>(i);
            object->UnlockIndexBuffer();
        }
        return object;
    }

    platform::ScriptedHost host;
    TemporaryFolder folder;
    platform::gfx::RecordingSurface window{640, 480};
    platform::gfx::RecordingDeviceFactory factory;
    std::unique_ptr<xDirectX> directX = std::make_unique<xDirectX>();
};
