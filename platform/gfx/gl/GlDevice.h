#pragma once

#include "platform/gfx/Device.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::gfx
{

// GL names whose textures or buffers were let go, possibly on another
// thread; the device deletes them on its own thread.
class GlDeletionQueue
{
public:
    void AddTexture(unsigned name);
    void AddBuffer(unsigned name);
    // Deletes what was queued; the GL context must be current.
    void Drain();

private:
    std::mutex mutex_;
    std::vector<unsigned> textures_;
    std::vector<unsigned> buffers_;
};

// The device on OpenGL 2.1 with the fixed-function pipeline, functions
// through libepoxy, on whatever surface holds the context (a window's GL
// canvas, an EGL surface in tests). Left-handed row-vector matrices go to GL
// as they are; the projection gains the step from depth 0..1 to GL's -1..1,
// and front faces are clockwise on screen, as the renderer's data has them.
class GlDevice : public Device
{
public:
    GlDevice(Surface& window, std::uint64_t textureMemoryBytes);
    ~GlDevice() override;

    Caps GetCaps() const override { return caps_; }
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
    void SetMaterial(const Material& material) override;
    void SetLight(int index, const Light& light) override;
    Light GetLight(int index) const override;
    void LightEnable(int index, bool on) override;
    bool IsLightEnabled(int index) const override;
    void SetClipPlane(int index, const Plane& plane) override;
    void SetStreamSource(int stream, VertexBuffer* buffer, int stride) override;
    void SetFVF(std::uint32_t format) override { format_ = format; }
    void SetVertexDeclaration(VertexDeclaration* declaration) override { declaration_ = declaration; }
    void SetIndices(IndexBuffer* indices) override { indices_ = indices; }
    Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                                int startIndex, int primitiveCount) override;
    void DrawScreenImage(const Image& image, int x, int y) override;

private:
    struct Stream
    {
        VertexBuffer* buffer = nullptr;
        int stride = 0;
    };

    void ApplyRenderState(RenderState state, std::uint32_t value);
    void ApplyMaterial();
    void ApplyTextureStage();
    void ApplyWorldSpaceState();
    // Asked once: a draw asks for the caps, and so does the worker thread,
    // where no GL context is current.
    static Caps QueryCaps();
    // The enabled lights GL's eight slots take for a draw at the world
    // transform in force.
    void ChooseBoundLights(std::vector<int>& chosen);
    void BindLight(unsigned int id, const Light& light);
    void ApplyTransforms(bool transformed);
    bool BindVertices(int baseVertex, int vertexCount);

    Surface& window_;
    Surface* surface_;
    Caps caps_;
    std::shared_ptr<TextureMemory> memory_;
    std::shared_ptr<GlDeletionQueue> deletions_;
    std::map<TransformKind, Matrix> transforms_;
    std::map<RenderState, std::uint32_t> renderStates_;
    std::map<TextureStageState, std::uint32_t> stage0_;
    Texture* texture0_ = nullptr;
    Material material_;
    std::map<int, Light> lights_;
    std::map<int, bool> lightsEnabled_;
    std::vector<int> boundLights_;
    // Kept from draw to draw, so that choosing lights allocates nothing.
    std::vector<int> chosenLights_;
    std::vector<std::pair<float, int>> objectLightsScratch_;
    std::map<int, Plane> clipPlanes_;
    bool worldSpaceStateChanged_ = true;
    Stream streams_[2];
    std::uint32_t format_ = 0;
    VertexDeclaration* declaration_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    std::vector<float> tweenScratch_;
};

class GlDeviceFactory : public DeviceFactory
{
public:
    std::unique_ptr<Device> CreateDevice(Surface& window, VertexProcessing processing,
                                         std::uint64_t textureMemoryBytes) override;
};

} // namespace platform::gfx
