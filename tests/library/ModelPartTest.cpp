/*
 * Checks that a part handed out by Create carries nothing over from a part freed just before it.
 * Each round fills a part with values unlike the empty state, frees it, makes another and compares
 * its fields with their empty values. Only the gloss passed to Create may differ from zero or
 * empty.
 */
#include "library/ModelPart.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

// Parts are made in the memory of freed ones: a part made there must be as
// empty as one made in fresh memory, whatever the freed one held.
TEST(ModelPartTest, APartMadeWhereAnotherWasFreedStartsEmpty)
{
    // From the second round on, the checked part of the round before has been freed as well, so
    // reuse is tried more than once.
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<cModelPart> used = cModelPart::Create(0.5f);
        used->kind = cModelPart::Strip;
        used->vertices.fill(7.0f);
        used->normal = {1.0f, 2.0f, 3.0f};
        used->colour = {1, 2, 3, 4};
        used->cwMarks = 0xFF;
        used->textureCoordinates = std::make_unique<std::array<float, 8>>();
        used->angle = 90.0f;
        // The list takes ownership of the child, so freeing the outer part must cope with a part
        // nested in it.
        used->stripVertices.PushBack(cModelPart::Create(0.0f));
        used->stripVertexCount = 1;
        used->linkSectionFrom = 3;
        used->linkSectionTo = 4;
        used->material = 19;
        used->texture = 12;
        used->textureColour = {5, 6, 7, 8};
        used->textureParams = std::make_shared<cTextureParams>();
        used->name = "a name longer than any short string buffer";
        used->flipped = 1;
        used->faceFlags = cModelPart::DoubleSided;
        used->bufferVertices.resize(3);
        used->triangleIndices = {0, 1, 2};
        // This must come before the next Create: while the old part lives, its memory cannot be
        // handed out again.
        used.reset();

        const std::unique_ptr<cModelPart> part = cModelPart::Create(0.25f);
        EXPECT_EQ(part->kind, cModelPart::Component);
        EXPECT_EQ(part->vertices, (std::array<float, 12>{}));
        EXPECT_EQ(part->normal, (std::array<float, 3>{}));
        EXPECT_EQ(part->colour, (std::array<std::uint8_t, 4>{}));
        // A leftover gloss would show as 0.5, the value given to the freed part.
        EXPECT_EQ(part->gloss, 0.25f);
        EXPECT_EQ(part->cwMarks, 0);
        EXPECT_EQ(part->textureCoordinates, nullptr);
        EXPECT_EQ(part->angle, 0.0f);
        EXPECT_EQ(part->next, nullptr);
        EXPECT_TRUE(part->stripVertices.Empty());
        EXPECT_EQ(part->stripVertexCount, 0);
        EXPECT_EQ(part->linkSectionFrom, 0);
        EXPECT_EQ(part->linkSectionTo, 0);
        EXPECT_EQ(part->material, 0);
        EXPECT_EQ(part->texture, 0);
        EXPECT_EQ(part->textureColour, (std::array<std::uint8_t, 4>{}));
        EXPECT_EQ(part->textureParams, nullptr);
        EXPECT_TRUE(part->name.empty());
        EXPECT_EQ(part->flipped, 0);
        EXPECT_EQ(part->faceFlags, 0);
        EXPECT_TRUE(part->bufferVertices.empty());
        EXPECT_TRUE(part->triangleIndices.empty());
    }
}

} // namespace
