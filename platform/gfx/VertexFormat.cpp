/*
 * Finds where each field of a packed vertex lies by moving a running byte offset past the fields
 * whose bits are set, in storage order.
 */
#include "platform/gfx/VertexFormat.h"

namespace platform::gfx
{

VertexLayout VertexLayout::For(std::uint32_t format)
{
    VertexLayout layout;
    layout.transformed = (format & vertex_format::TransformedPosition) != 0;
    int offset = layout.transformed ? 16 : 12;
    if (format & vertex_format::Normal)
    {
        layout.normalOffset = offset;
        offset += 12;
    }
    if (format & vertex_format::Diffuse)
    {
        layout.diffuseOffset = offset;
        offset += 4;
    }
    if (format & vertex_format::Specular)
    {
        layout.specularOffset = offset;
        offset += 4;
    }
    layout.texCoordSets = static_cast<int>((format >> vertex_format::TexCountShift) & 0xF);
    if (layout.texCoordSets > 0)
    {
        layout.texCoordOffset = offset;
        offset += 8 * layout.texCoordSets;
    }
    // For 0x152 the normal is at 12, diffuse at 24, one texture pair at 28, and the size is 36.
    layout.size = offset;
    return layout;
}

} // namespace platform::gfx
