#pragma once

#include "platform/gfx/Device.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The previews' 3D helper: a device on one window with the camera, the
// projection, the states, one light, materials and textures found by name,
// in the calls the previews were written against.

// Render states under the numbers the previews use.
enum dxRenderState
{
    DX_ALPHATESTENABLE = 15,
    DX_SRCBLEND = 19,
    DX_DESTBLEND = 20,
    DX_ALPHAREF = 24,
    DX_ALPHAFUNC = 25,
    DX_ALPHABLENDENABLE = 27,
    DX_SPECULARENABLE = 29,
    DX_COLORKEYENABLE = 41,
};

// Vertex formats: position, normal and one texture pair; position, normal
// and a diffuse colour.
inline constexpr std::uint32_t DX_FVF_TEXTURED = 0x112;
inline constexpr std::uint32_t DX_FVF_COLOURED = 0x52;

struct dxVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};

struct dxColourVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    std::uint32_t diffuse = 0;
};

// Diffuse and ambient (r, g, b, a), the rest zero.
platform::gfx::Material D3DUtil_InitMaterial(float r, float g, float b, float a);
// A directional light of white colour shining along (x, y, z).
platform::gfx::Light D3DUtil_InitLight(float x, float y, float z);

// The device of one preview window and what it draws with.
class dxD3DApp
{
public:
    dxD3DApp(std::unique_ptr<platform::gfx::Device> device, platform::gfx::Surface& window);
    ~dxD3DApp();

    // Frames are drawn only while set.
    int ready = 0;
    // 0x00RRGGBB.
    std::uint32_t background = 0x008080;
    std::uint32_t backgroundWord2 = 0;
    float nearPlane = 0.5f;
    float farPlane = 1000.0f;
    float fieldOfView = 0.6282f;
    platform::gfx::Vector3 cameraPos{0, 0, -10};
    platform::gfx::Vector3 lookAtPos{0, 0, 0};
    // Parts drawn as a mask: the special materials white, all else black.
    bool maskMode = false;

    platform::gfx::Device& Device() { return *device_; }

    // Textures are looked for in this folder; names that would leave it
    // are not found.
    void SetTexturePath(const std::filesystem::path& folder) { texturePath_ = folder; }
    const std::filesystem::path& GetTexturePath() const { return texturePath_; }

    void SetAmbient(std::uint32_t rgb);
    void SetRenderState(int state, std::uint32_t value);
    std::uint32_t GetRenderState(int state) const;
    // Returns the index for the next light.
    int SetLight(int index, const platform::gfx::Light& light);
    void LightEnable(int index, bool on);
    void SetWireFrame(bool on);

    void SetCameraPos(float x, float y, float z) { cameraPos = {x, y, z}; }
    void SetLookAtPos(float x, float y, float z) { lookAtPos = {x, y, z}; }
    // The view and projection from the camera, the planes, the field of
    // view and the window's shape.
    void FrameMove(int time);
    // Fits the drawing to the window's present size.
    void ReSize();
    // Clears to the background, runs `scene` and shows the result.
    void Render3D(const std::function<void()>& scene);
    void BeginScene();
    void EndScene();

    void SetTransform(const platform::gfx::Matrix& world);
    platform::gfx::Matrix GetTransform() const;
    void SetMaterial(const platform::gfx::Material& material);
    const platform::gfx::Material& GetMaterial() const { return material_; }

    // "" takes the texture away. A name is a texture made by CreateTexture,
    // else a file in the texture path (letter case aside), read once and
    // keyed on black. Non-zero when there is none.
    int SetTexture(const std::string& name, int stage = 0);
    // Registers a picture under a name; the name is then known to
    // SetTexture and HasTexture.
    void CreateTexture(const std::string& name, platform::gfx::Image image);
    bool HasTexture(const std::string& name) const { return named_.contains(name); }

    void DrawPrimitive(platform::gfx::PrimitiveType type, const dxVertex* vertices, int count);
    void DrawIndexedPrimitive(platform::gfx::PrimitiveType type, const dxVertex* vertices, int count,
                              const std::uint16_t* indices, int indexCount);
    void DrawIndexedPrimitive(platform::gfx::PrimitiveType type, const dxColourVertex* vertices, int count,
                              const std::uint16_t* indices, int indexCount);

    // Window pixels of a world point.
    platform::gfx::Vector3 Transform(float x, float y, float z) const;

private:
    platform::gfx::VertexBuffer* TakeVertexBuffer(std::size_t bytes, std::uint32_t format);
    // Copies the vertices into a buffer of the format and sets it as the
    // stream; false when no buffer could be had.
    bool StreamVertices(const void* vertices, std::size_t stride, int count, std::uint32_t format);
    platform::gfx::IndexBuffer* TakeIndexBuffer(const std::uint16_t* indices, int count);
    void Draw(platform::gfx::PrimitiveType type, int vertexCount, int indexCount, std::uint32_t format);

    std::unique_ptr<platform::gfx::Device> device_;
    platform::gfx::Surface& window_;
    std::filesystem::path texturePath_;
    std::map<int, std::uint32_t> states_;
    platform::gfx::Material material_;
    // Pictures registered by name, and files read, by lower-case full path
    // ("" for a file that could not be read).
    std::map<std::string, std::unique_ptr<platform::gfx::Texture>> named_;
    std::map<std::string, std::unique_ptr<platform::gfx::Texture>> files_;
    platform::gfx::Texture* texture_ = nullptr;
    // Buffers live until the next frame starts, so each draw of a frame
    // keeps its own.
    std::vector<std::unique_ptr<platform::gfx::VertexBuffer>> vertexBuffers_;
    std::vector<std::unique_ptr<platform::gfx::IndexBuffer>> indexBuffers_;
    std::size_t vertexBuffersUsed_ = 0;
    std::size_t indexBuffersUsed_ = 0;
};

// A preview's helper object: its device exists once Create found one.
class cDX
{
public:
    cDX(int, int) {}
    ~cDX();

    // Makes the device for the window; without one every call on the
    // helper is skipped.
    void Create(platform::gfx::DeviceFactory& factory, platform::gfx::Surface& window);
    dxD3DApp* GetApp() const { return app_.get(); }
    void ReSize();

private:
    std::unique_ptr<dxD3DApp> app_;
};
