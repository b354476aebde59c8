/*
 * Gives the vertex count of a draw call and the values that render states and stage 0 texture
 * states hold until set; nothing here keeps state.
 */
#include "platform/gfx/Device.h"

namespace platform::gfx
{

int VerticesFor(PrimitiveType type, int count)
{
    switch (type)
    {
    case PrimitiveType::LineList:
        return 2 * count;
    case PrimitiveType::TriangleList:
        return 3 * count;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        // Strips and fans share vertices, so 3 triangles take 5. Zero triangles take none, where
        // the sum alone would give 2.
        return count > 0 ? count + 2 : 0;
    }
    return 0;
}

std::uint32_t DefaultRenderState(RenderState state)
{
    switch (state)
    {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::Lighting:
    case RenderState::ColorVertex:
        return 1;
    case RenderState::SrcBlend:
        return blend::One;
    case RenderState::DestBlend:
        return blend::Zero;
    case RenderState::BlendOp:
        return blend::OpAdd;
    case RenderState::CullMode:
        return cull::CounterClockwise;
    case RenderState::FillMode:
        return fill::Solid;
    case RenderState::ZFunc:
        return compare::LessEqual;
    case RenderState::AlphaFunc:
        return compare::Always;
    case RenderState::FogEnd:
    case RenderState::FogDensity:
        // Float states travel as their bits, so this returns 0x3F800000, not 1.
        return FloatBits(1.0f);
    case RenderState::DiffuseMaterialSource:
        return material_source::Colour1;
    case RenderState::SpecularMaterialSource:
        return material_source::Colour2;
    default:
        // Zero means off, fog_mode::None, material_source::Material or plain 0, depending on the
        // state, so a new state with another default needs its own case.
        return 0;
    }
}

std::uint32_t DefaultStage0State(TextureStageState state)
{
    switch (state)
    {
    case TextureStageState::ColorOp:
        return texture_op::Modulate;
    case TextureStageState::AlphaOp:
        // Alpha comes from the texture alone, as SelectArg1 ignores AlphaArg2, while colour
        // multiplies both arguments.
        return texture_op::SelectArg1;
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1:
        return texture_arg::Texture;
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg2:
        return texture_arg::Current;
    default:
        return 0;
    }
}

} // namespace platform::gfx
