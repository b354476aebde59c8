/*
 * Checks the byte offsets and vertex size that a layout derives from a format code.
 */
#include "platform/gfx/VertexFormat.h"

#include <gtest/gtest.h>

using platform::gfx::VertexLayout;

TEST(VertexFormatTest, FieldsFollowOneAnotherInFormatOrder)
{
    struct Case
    {
        std::uint32_t format;
        bool transformed;
        int normal, diffuse, specular, texCoords, sets, size;
    };
    // An offset of -1 marks a field the format lacks. For 0x252, 12 bytes of position and 12 of
    // normal put the colour at 24; its 4 bytes put the pairs at 28, and two pairs of 8 bytes end
    // at 44.
    const Case cases[] = {
        {0x112, false, 12, -1, -1, 24, 1, 32}, // position, normal, one pair
        {0x252, false, 12, 24, -1, 28, 2, 44}, // the terrain's two pairs with a colour
        {0x352, false, 12, 24, -1, 28, 3, 52}, {0x102, false, -1, -1, -1, 12, 1, 20},
        {0x042, false, -1, 12, -1, -1, 0, 16}, {0x1C4, true, -1, 16, 20, 24, 1, 32}, // screen positions
    };
    for (const Case& c : cases)
    {
        const VertexLayout layout = VertexLayout::For(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(layout.transformed, c.transformed);
        EXPECT_EQ(layout.normalOffset, c.normal);
        EXPECT_EQ(layout.diffuseOffset, c.diffuse);
        EXPECT_EQ(layout.specularOffset, c.specular);
        EXPECT_EQ(layout.texCoordOffset, c.texCoords);
        EXPECT_EQ(layout.texCoordSets, c.sets);
        EXPECT_EQ(layout.size, c.size);
    }
}
