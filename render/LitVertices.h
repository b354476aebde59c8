#pragma once

#include "platform/gfx/Maths.h"
#include "platform/gfx/VertexFormat.h"

#include <cstdint>

// The lit vertex layouts of the meshes the program makes itself rather than
// reads from a model: a colour per vertex, or texture coordinates.
struct LitColouredVertex
{
    platform::gfx::Vector3 position;
    platform::gfx::Vector3 normal;
    std::uint32_t diffuse;
    std::uint32_t specular;
};
static_assert(sizeof(LitColouredVertex) == 32);

struct LitTexturedVertex
{
    platform::gfx::Vector3 position;
    platform::gfx::Vector3 normal;
    float u;
    float v;
};
static_assert(sizeof(LitTexturedVertex) == 32);

inline constexpr std::uint32_t LitColouredFormat =
    platform::gfx::vertex_format::Position | platform::gfx::vertex_format::Normal |
    platform::gfx::vertex_format::Diffuse | platform::gfx::vertex_format::Specular;
inline constexpr std::uint32_t LitTexturedFormat = platform::gfx::vertex_format::Position |
                                                   platform::gfx::vertex_format::Normal |
                                                   (1u << platform::gfx::vertex_format::TexCountShift);
