/*
 * Checks how one polygon record of a model text becomes a cModelPart. Read hands the text to
 * ReadFill and keeps both the part and the text left behind the cursor, so a test can see what was
 * read and where reading stopped. A record is a keyword, its corners and then attributes, which
 * end at a line break or a comment. The part holds a texture id, whose name comes from
 * TheTextureRegistry.
 */
#include "library/PolygonFill.h"

#include "common/TextureRegistry.h"
#include "library/LibraryEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct FillResult
{
    std::unique_ptr<cModelPart> part;
    // What the cursor was left on.
    std::string rest;
};

// entry may be null even when the record names a texture, as in the truncated cases; it is passed
// where a test checks the flag set on it.
FillResult Read(const std::string& text, cLibraryEntry* entry = nullptr, bool track2 = false,
                std::string_view colours = {})
{
    FillSettings settings;
    settings.unitScale = 1.0f;
    settings.track2 = track2;
    settings.colours = colours;
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    // Braced initialisers are evaluated from left to right, so ReadFill has moved the cursor
    // before the rest is copied. With the members swapped, rest would hold the whole text.
    FillResult result{ReadFill(cursor, end, settings, entry), std::string(cursor, end)};
    return result;
}

TEST(PolygonFillTest, KeywordsGiveTheKindAndCornersAreReadAcrossLines)
{
    struct Case
    {
        std::string text;
        std::uint8_t kind;
    };
    // The first record breaks its line between the third and fourth corner: a line break does not
    // end a record while corners are still due. Keywords ignore letter case, and "hang" gives the
    // same kind as "conductor".
    const std::vector<Case> cases = {
        {"fill 1 2 3 4 5 6 7 8 9\n10 11 12", cModelPart::Fill},
        {"FILL 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Fill},
        {"rail 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Rail},
        {"sleeper 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Sleeper},
        {"conductor 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Conductor},
        {"hang 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Conductor},
        {"head 1 2 3 4 5 6 7 8 9 10 11 12", cModelPart::Component},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const FillResult result = Read(c.text);
        EXPECT_EQ(result.part->kind, c.kind);
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ(result.part->vertices[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
    }

    // The two section numbers come before the corners, so the corners start at the third number
    // and the final 12 lands in vertices[11].
    const FillResult link = Read("linkfill 3 4 1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(link.part->kind, cModelPart::LinkFill);
    EXPECT_EQ(link.part->linkSectionFrom, 3);
    EXPECT_EQ(link.part->linkSectionTo, 4);
    EXPECT_FLOAT_EQ(link.part->vertices[11], 12.0f);
}

// A corner owns two bits, x at twice its index and z one above: the mark on P2.z gives bit 2 * 2 +
// 1 = 5, or 0x20.
TEST(PolygonFillTest, ClockwiseMarksOnXAndZOnly)
{
    const FillResult result = Read("fill cw1 cw2 cw3 4 5 6 7 8 cw9 cw1 2 3");
    // P0.x bit 0, P0.z bit 1, P2.z bit 5, P3.x bit 6; the mark on y is dropped.
    EXPECT_EQ(result.part->cwMarks, 0x01 | 0x02 | 0x20 | 0x40);
    EXPECT_FLOAT_EQ(result.part->vertices[0], 1.0f);
}

TEST(PolygonFillTest, Track2ReadsTwoCornersAndOneTexturePair)
{
    // Six numbers fill the two corners, so the third stays 0. The second texture number is stored
    // as 1 - 0.75 = 0.25, and the 9 9 is not taken as coordinates, which leaves element 2 at 0.
    const FillResult result = Read("fill 1 2 3 4 5 6 @ 0.25 0.75 9 9", nullptr, true);
    EXPECT_FLOAT_EQ(result.part->vertices[5], 6.0f);
    EXPECT_FLOAT_EQ(result.part->vertices[6], 0.0f);
    ASSERT_TRUE(result.part->textureCoordinates);
    EXPECT_FLOAT_EQ((*result.part->textureCoordinates)[0], 0.25f);
    EXPECT_FLOAT_EQ((*result.part->textureCoordinates)[1], 0.25f);
    EXPECT_FLOAT_EQ((*result.part->textureCoordinates)[2], 0.0f);
}

TEST(PolygonFillTest, TextureCoordinatesAreStoredWithVInverted)
{
    const FillResult result = Read("fill 0 0 0 1 0 0 1 1 0 0 1 0 @ 0 0 1 0 1 1 0 1\r\nfill");
    ASSERT_TRUE(result.part->textureCoordinates);
    // Pairs are stored as (u, 1 - v): the first corner's 0 0 becomes 0, 1 and the third's 1 1
    // becomes 1, 0.
    const std::array<float, 8> expected = {0, 1, 1, 1, 1, 0, 0, 0};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ((*result.part->textureCoordinates)[i], expected[i]) << i;
    // The cursor stays on the line break, so the next record's keyword is still there to read.
    EXPECT_EQ(result.rest, "\r\nfill");
}

TEST(PolygonFillTest, Materials)
{
    struct Case
    {
        std::string attribute;
        int material;
        std::uint8_t kind;
    };
    // Names match whatever their letter case. A number is the material itself, but 200 and -4 fall
    // back to 0, as does the unknown "custom". The two light names change the part's kind and
    // leave the material at 0.
    const std::vector<Case> cases = {
        {"*red", 9, cModelPart::Fill},
        {"*Brass", 18, cModelPart::Fill},
        {"*COPPER", 21, cModelPart::Fill},
        {"*Glass", 19, cModelPart::Fill},
        {"*TintedGlass", 20, cModelPart::Fill},
        {"*blue", 12, cModelPart::Fill},
        {"*brtyellow", 11, cModelPart::Fill},
        {"*greyish", 7, cModelPart::Fill},
        {"*200", 0, cModelPart::Fill},
        {"*-4", 0, cModelPart::Fill},
        {"*42", 42, cModelPart::Fill},
        {"*custom", 0, cModelPart::Fill},
        {"*headlight", 0, cModelPart::HeadLight},
        {"*taillight", 0, cModelPart::TailLight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        const FillResult result = Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 " + c.attribute + "\n");
        EXPECT_EQ(result.part->material, c.material);
        EXPECT_EQ(result.part->kind, c.kind);
        EXPECT_EQ(result.rest, "\n");
    }
}

TEST(PolygonFillTest, FaceFlagsAnglesAndFlow)
{
    struct Case
    {
        std::string attributes;
        std::uint8_t flags;
        float angle;
    };
    // Attributes add up: "<15 = $" gives the angle and both flags. "<" gives a positive angle, ">"
    // a negative one.
    const std::vector<Case> cases = {
        {"=", cModelPart::DoubleSided, 0},
        {"double", cModelPart::DoubleSided, 0},
        // The pound sign is a blank too, so it only counts straight after
        // another byte of the attributes.
        {"$\xA3", cModelPart::DoubleSided | cModelPart::ReverseFace, 0},
        {"normal", cModelPart::ReverseFace, 0},
        {"$", cModelPart::ReverseFace, 0},
        {"-", cModelPart::ReverseFace, 0},
        {"<5", 0, 5},
        {">5", 0, -5},
        {"<15 = $", cModelPart::DoubleSided | cModelPart::ReverseFace, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const FillResult result = Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 " + c.attributes + "\r\n");
        EXPECT_EQ(result.part->faceFlags, c.flags);
        EXPECT_FLOAT_EQ(result.part->angle, c.angle);
    }

    // The flow number replaces the z of the last corner and is not taken for a colour; the "="
    // after it is still read.
    const FillResult flow = Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 flow 2.5 =\n");
    EXPECT_EQ(flow.part->kind, cModelPart::Flow);
    EXPECT_FLOAT_EQ(flow.part->vertices[11], 2.5f);
    EXPECT_EQ(flow.part->colour, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(flow.part->faceFlags, cModelPart::DoubleSided);
}

TEST(PolygonFillTest, AngleBracketTextureRegistersAHashName)
{
    cLibraryEntry entry;
    // The brackets hold the name, the byte parameter, three colour numbers, three more numbers and
    // a word. The name is registered with "#" in front, and the entry is flagged for it.
    const FillResult result =
        Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 <wood 2 255 255 255 4 8 16 slow> =\n", &entry);
    const cModelPart& part = *result.part;
    EXPECT_EQ(TheTextureRegistry().GetName(part.texture), "#wood");
    ASSERT_TRUE(part.textureParams);
    EXPECT_EQ(part.textureParams->byteParam, 2);
    EXPECT_EQ(part.textureColour, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(part.textureParams->first, 4);
    EXPECT_EQ(part.textureParams->second, 8);
    EXPECT_EQ(part.textureParams->third, 16u);
    EXPECT_EQ(part.textureParams->text, "slow");
    EXPECT_EQ(part.faceFlags, cModelPart::DoubleSided);
    EXPECT_EQ(entry.hasHashTexture, 1);

    // A bracket and a blank name no texture; a bracket and a digit an angle.
    const FillResult none = Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 < 2\n", &entry);
    EXPECT_EQ(none.part->texture, 0);
    EXPECT_FALSE(none.part->textureParams);
}

TEST(PolygonFillTest, QuotedTexturesAndColours)
{
    // Names and colours alternate, each after a dot, so the numbers within a colour are parted by
    // commas or slashes. ".Sky" finds "sky", as letter case is ignored.
    const std::string colours = ".brown.128,64,0.sky.10/20/30";
    struct Case
    {
        std::string attributes;
        std::array<std::uint8_t, 4> colour;
    };
    const std::vector<Case> cases = {
        {"255.128.0", {255, 128, 0, 0}},
        {"255,128,0", {255, 128, 0, 0}},
        {"255/128/0", {255, 128, 0, 0}},
        // A whole number first after the corners begins the colour, as the
        // model compiler reads it, blanks between its numbers or not.
        {"255 128 0", {255, 128, 0, 0}},
        {"255 128,0 =", {255, 128, 0, 0}},
        {".brown", {128, 64, 0, 0}},
        {".Sky", {10, 20, 30, 0}},
        // Letters of an unknown name are not read as attributes.
        {".flowery", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const FillResult result =
            Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 " + c.attributes + "\n", nullptr, false, colours);
        EXPECT_EQ(result.part->colour, c.colour);
        EXPECT_EQ(result.part->kind, cModelPart::Fill);
    }

    cLibraryEntry entry;
    // Inside the quotes "#" and the blank belong to the name; outside them "#" opens a comment.
    const FillResult quoted = Read("fill 0 0 0 0 0 0 0 0 0 0 0 0 \"#brick wall\" 1 2 3 # note = \n", &entry);
    EXPECT_EQ(TheTextureRegistry().GetName(quoted.part->texture), "#brick wall");
    EXPECT_EQ(quoted.part->textureColour, (std::array<std::uint8_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(entry.hasHashTexture, 1);
    // The comment ends the record before its "=".
    EXPECT_EQ(quoted.part->faceFlags, 0);
    EXPECT_EQ(quoted.rest, "# note = \n");
}

TEST(PolygonFillTest, TruncatedRecordsKeepWhatWasRead)
{
    // The texts break off after the keyword and inside the corners, a quoted name, the brackets
    // and the texture coordinates. A part must come back even so.
    for (const std::string text : {"fill", "fill 1 2", "fill 0 0 0 0 0 0 0 0 0 0 0 0 \"tex",
                                   "fill 0 0 0 0 0 0 0 0 0 0 0 0 <w 1 2", "fill 0 0 0 0 0 0 0 0 0 0 0 0 @ 1"})
    {
        SCOPED_TRACE(text);
        const FillResult result = Read(text);
        EXPECT_EQ(result.part->kind, cModelPart::Fill);
        EXPECT_TRUE(result.rest.empty());
    }
}

} // namespace
