#pragma once

#include "platform/gfx/Device.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::gfx
{

// A device that draws nothing and remembers the state it was given and the
// calls it received, so tests can check what the renderer asked for without
// a graphics card. Its switches make it refuse what a real device can refuse,
// a lost device's reset included.
class RecordingDevice : public Device
{
public:
    // What a draw call saw of the state at the time.
    struct Draw
    {
        PrimitiveType type;
        int primitiveCount;
        bool indexed;
        VertexBuffer* stream0;
        VertexBuffer* stream1;
        Texture* texture0;
        Material material;
        Matrix world;
    };

    RecordingDevice(Surface& window, std::uint64_t textureMemoryBytes);

    // Switches.
    Result resetResult = result::Ok;
    bool refuseBuffers = false;
    Caps caps;

    // Records: the calls in order by name ("Clear", "BeginScene", "EndScene",
    // "Present", "SetSurface", "Reset", "DrawPrimitive",
    // "DrawIndexedPrimitive", "DrawScreenImage"), the draws, and the state.
    std::vector<std::string> calls;
    std::vector<Draw> draws;
    std::vector<Image> screenImages;
    std::vector<std::pair<int, int>> screenImagePlaces;
    // The lines of text, each with the place of its picture.
    struct ScreenText
    {
        std::string text;
        int x;
        int y;
    };
    std::vector<ScreenText> screenTexts;
    Material material;
    std::map<RenderState, std::uint32_t> renderStates;
    std::map<std::pair<int, TextureStageState>, std::uint32_t> stageStates;
    std::map<int, Texture*> textures;
    std::map<int, Light> lights;
    std::map<int, bool> lightsEnabled;
    std::map<int, Plane> clipPlanes;
    std::uint32_t lastClearColour = 0;

    std::uint32_t StageState(int stage, TextureStageState state) const;
    int CountCalls(const std::string& name) const;

    Caps GetCaps() const override { return caps; }
    std::uint64_t AvailableTextureMemory() const override { return memory_->Available(); }
    Result Reset() override;
    Result CreateVertexBuffer(std::size_t bytes, std::uint32_t format,
                              std::unique_ptr<VertexBuffer>& buffer) override;
    Result CreateIndexBuffer(std::size_t count, std::unique_ptr<IndexBuffer>& buffer) override;
    std::unique_ptr<Texture> CreateTexture(std::vector<Image> levels) override;
    std::unique_ptr<VertexDeclaration> CreateTweenDeclaration() override;
    Result Clear(std::uint32_t argb, float depth) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;
    void SetSurface(Surface* surface) override;
    Surface* GetSurface() const override { return surface_; }
    Viewport GetViewport() const override;
    void SetTransform(TransformKind kind, const Matrix& matrix) override;
    Matrix GetTransform(TransformKind kind) const override;
    void SetRenderState(RenderState state, std::uint32_t value) override;
    std::uint32_t GetRenderState(RenderState state) const override;
    void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) override;
    void SetTexture(int stage, Texture* texture) override;
    void SetMaterial(const Material& m) override { material = m; }
    void SetLight(int index, const Light& light) override { lights[index] = light; }
    Light GetLight(int index) const override
    {
        const auto found = lights.find(index);
        return found != lights.end() ? found->second : Light{};
    }
    void LightEnable(int index, bool on) override { lightsEnabled[index] = on; }
    bool IsLightEnabled(int index) const override
    {
        const auto found = lightsEnabled.find(index);
        return found != lightsEnabled.end() && found->second;
    }
    void SetClipPlane(int index, const Plane& plane) override { clipPlanes[index] = plane; }
    void SetStreamSource(int stream, VertexBuffer* buffer, int stride) override;
    void SetFVF(std::uint32_t format) override { format_ = format; }
    void SetVertexDeclaration(VertexDeclaration* declaration) override { declaration_ = declaration; }
    void SetIndices(IndexBuffer* indices) override { indices_ = indices; }
    Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                                int startIndex, int primitiveCount) override;
    void DrawScreenImage(const Image& image, int x, int y) override;
    void DrawScreenText(const std::string& text, const Image& image, int x, int y) override;

private:
    Result Record(PrimitiveType type, int primitiveCount, bool indexed);

    Surface& window_;
    Surface* surface_;
    std::shared_ptr<TextureMemory> memory_;
    std::map<TransformKind, Matrix> transforms_;
    std::array<VertexBuffer*, 2> streams_{};
    std::uint32_t format_ = 0;
    VertexDeclaration* declaration_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    bool inScene_ = false;
};

// Makes recording devices; tests switch it to refuse either kind of vertex
// processing.
class RecordingDeviceFactory : public DeviceFactory
{
public:
    bool refuseHardware = false;
    bool refuseSoftware = false;
    std::vector<VertexProcessing> requests;

    std::unique_ptr<Device> CreateDevice(Surface& window, VertexProcessing processing,
                                         std::uint64_t textureMemoryBytes) override;
};

// A window of a fixed size for recording devices.
class RecordingSurface : public Surface
{
public:
    RecordingSurface(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    void MakeCurrent() override {}
    void Present() override { ++presents; }
    int presents = 0;

private:
    int width_;
    int height_;
};

} // namespace platform::gfx
