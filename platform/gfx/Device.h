#pragma once

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Maths.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Texture.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::gfx
{

// Result codes keep the values the renderer was written against.
using Result = std::int32_t;
namespace result
{
inline constexpr Result Ok = 0;
inline constexpr Result Fail = static_cast<Result>(0x80004005);
inline constexpr Result OutOfVideoMemory = static_cast<Result>(0x8876017C);
inline constexpr Result DriverInternalError = static_cast<Result>(0x88760827);
inline constexpr Result DeviceLost = static_cast<Result>(0x88760868);
inline constexpr Result InvalidCall = static_cast<Result>(0x8876086C);
} // namespace result

enum class PrimitiveType
{
    LineList = 2,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// How many vertices `count` primitives of a type take.
int VerticesFor(PrimitiveType type, int count);

enum class TransformKind
{
    World,
    View,
    Projection,
    Texture0,
};

// Render states under the numbers the renderer stores; values are those of
// the matching enumerations below, booleans 0 or 1, floats as their bits.
enum class RenderState
{
    ZEnable = 7,
    FillMode = 8,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,
    FogEnd = 37,
    FogDensity = 38,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    VertexBlend = 151,
    ClipPlaneEnable = 152,
    TweenFactor = 170,
    BlendOp = 171,
};

// The value a state has until it is set.
std::uint32_t DefaultRenderState(RenderState state);

namespace blend
{
inline constexpr std::uint32_t Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6;
inline constexpr std::uint32_t OpAdd = 1;
} // namespace blend
namespace compare
{
inline constexpr std::uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
                               GreaterEqual = 7, Always = 8;
}
namespace fill
{
inline constexpr std::uint32_t Point = 1, WireFrame = 2, Solid = 3;
}
namespace cull
{
inline constexpr std::uint32_t None = 1, Clockwise = 2, CounterClockwise = 3;
}
namespace material_source
{
inline constexpr std::uint32_t Material = 0, Colour1 = 1, Colour2 = 2;
}
namespace vertex_blend
{
inline constexpr std::uint32_t Disable = 0, Tweening = 255;
}
namespace fog_mode
{
inline constexpr std::uint32_t None = 0, Exp = 1, Exp2 = 2, Linear = 3;
}

enum class TextureStageState
{
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
    TextureTransformFlags = 24,
    Constant = 32,
};

namespace texture_op
{
inline constexpr std::uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4;
}
namespace texture_arg
{
inline constexpr std::uint32_t Diffuse = 0, Current = 1, Texture = 2, Constant = 6;
}
namespace texture_transform
{
inline constexpr std::uint32_t Disable = 0, Count2 = 2;
}

// The value a state of stage 0 has until it is set.
std::uint32_t DefaultStage0State(TextureStageState state);

inline std::uint32_t FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}
inline float BitsFloat(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

struct Colour
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Colour&) const = default;
};

struct Material
{
    Colour diffuse;
    Colour ambient;
    Colour specular;
    Colour emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

enum class LightType
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

struct Light
{
    LightType type = LightType::Directional;
    Colour diffuse;
    Colour specular;
    Colour ambient;
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

// Planes as a x + b y + c z + d = 0 in world coordinates; points with a
// negative value are cut away.
using Plane = std::array<float, 4>;

struct Caps
{
    int maxPrimitiveCount = 0xFFFFF;
    int maxVertexIndex = 0xFFFF;
    int maxActiveLights = 8;
    int maxClipPlanes = 6;
    std::uint32_t vertexProcessingCaps = 0;
};
inline constexpr std::uint32_t CapsTweening = 0x40;

// The two-stream layout of key-frame drawing: position, normal and texture
// coordinates at bytes 0, 12 and 24 of each stream's vertices.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

enum class VertexProcessing
{
    Hardware,
    Software,
};

// The part of a 3D device the renderer uses. Drawing calls belong to the
// thread that created the device (the UI thread); buffers and textures can
// be made and filled on any thread (see Buffer and Texture).
class Device
{
public:
    virtual ~Device() = default;

    virtual Caps GetCaps() const = 0;
    // Texture memory not yet taken by textures and buffers, in bytes.
    virtual std::uint64_t AvailableTextureMemory() const = 0;

    // Resets the device for its window's new size; DeviceLost while it
    // cannot be used.
    virtual Result Reset() = 0;

    virtual Result CreateVertexBuffer(std::size_t bytes, std::uint32_t format,
                                      std::unique_ptr<VertexBuffer>& buffer) = 0;
    virtual Result CreateIndexBuffer(std::size_t count, std::unique_ptr<IndexBuffer>& buffer) = 0;
    virtual std::unique_ptr<Texture> CreateTexture(std::vector<Image> levels) = 0;
    virtual std::unique_ptr<VertexDeclaration> CreateTweenDeclaration() = 0;

    // Clears colour and depth of the current surface.
    virtual Result Clear(std::uint32_t argb, float depth) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Shows what was drawn on the current surface.
    virtual Result Present() = 0;
    // Makes another surface sharing the device current (nullptr: the
    // device's own window again).
    virtual void SetSurface(Surface* surface) = 0;
    virtual Surface* GetSurface() const = 0;
    // The whole current surface.
    virtual Viewport GetViewport() const = 0;

    virtual void SetTransform(TransformKind kind, const Matrix& matrix) = 0;
    virtual Matrix GetTransform(TransformKind kind) const = 0;
    virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual std::uint32_t GetRenderState(RenderState state) const = 0;
    virtual void SetTextureStageState(int stage, TextureStageState state, std::uint32_t value) = 0;
    virtual void SetTexture(int stage, Texture* texture) = 0;
    virtual void SetMaterial(const Material& material) = 0;
    virtual void SetLight(int index, const Light& light) = 0;
    // The light last set at that index; a light never set is all zero.
    virtual Light GetLight(int index) const = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual bool IsLightEnabled(int index) const = 0;
    virtual void SetClipPlane(int index, const Plane& plane) = 0;

    virtual void SetStreamSource(int stream, VertexBuffer* buffer, int stride) = 0;
    virtual void SetFVF(std::uint32_t format) = 0;
    // With a declaration set, draws blend stream 0 into stream 1 by the
    // tween factor render state.
    virtual void SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual void SetIndices(IndexBuffer* indices) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                                        int startIndex, int primitiveCount) = 0;
    // A picture placed at window position (x, y), blended over what is there
    // (text).
    virtual void DrawScreenImage(const Image& image, int x, int y) = 0;
    // A line of text rasterised into `image`, placed as DrawScreenImage
    // places it.
    virtual void DrawScreenText(const std::string&, const Image& image, int x, int y)
    {
        DrawScreenImage(image, x, y);
    }
};

// Makes devices for a window; a device that cannot be made is null.
class DeviceFactory
{
public:
    virtual ~DeviceFactory() = default;
    virtual std::unique_ptr<Device> CreateDevice(Surface& window, VertexProcessing processing,
                                                 std::uint64_t textureMemoryBytes) = 0;
};

} // namespace platform::gfx
