#pragma once

#include <cstdint>

namespace platform::gfx
{

// Vertex format codes as the model caches and the renderer store them: a bit
// set naming the fields of each vertex, which follow one another in the order
// below with no padding.
namespace vertex_format
{
inline constexpr std::uint32_t Position = 0x002;            // three floats
inline constexpr std::uint32_t TransformedPosition = 0x004; // four floats: screen x, y, depth, 1/w
inline constexpr std::uint32_t Normal = 0x010;              // three floats
inline constexpr std::uint32_t Diffuse = 0x040;             // ARGB
inline constexpr std::uint32_t Specular = 0x080;            // ARGB
inline constexpr int TexCountShift = 8;                     // bits 8-11: pairs of texture coordinates
} // namespace vertex_format

// Where each field of a format's vertex lies; an offset of -1 means absent.
struct VertexLayout
{
    static VertexLayout For(std::uint32_t format);

    bool transformed = false;
    int normalOffset = -1;
    int diffuseOffset = -1;
    int specularOffset = -1;
    int texCoordOffset = -1; // the first pair; the others follow
    int texCoordSets = 0;
    int size = 0;
};

} // namespace platform::gfx
