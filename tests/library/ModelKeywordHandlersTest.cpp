/*
 * Checks what single model keywords build in a cLibraryEntry: faces and their winding, triangle
 * strips, sounds and scripts. ParseEntry runs a fresh cModelReader over a text and the tests then
 * walk the entry's linked list of parts, where a part parsed later stands nearer the front. The
 * sound and script tests share a fixture that points VIREON_HOME at a temporary folder and
 * collects the messages sent to the host. The last test feeds shuffled keywords and raw bytes to
 * both dialects and checks that the cursor stays in bounds.
 */
#include "common/TextureRegistry.h"
#include "common/XmlNode.h"
#include "library/LibraryEntry.h"
#include "library/ModelParser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// The reader lives for one call, so units, colours and modes of one text can't leak into the next.
// The caller owns the entry, and the entry must outlive the part pointers taken from it.
std::unique_ptr<cLibraryEntry> ParseEntry(const std::string& text, bool geometry = true,
                                          ModelDialect dialect = ModelDialect::Vireon)
{
    cModelReader reader(dialect);
    auto entry = std::make_unique<cLibraryEntry>();
    const char* cursor = text.data();
    reader.ParseModel(*entry, cursor, text.data() + text.size(), geometry);
    return entry;
}

// Gives the parts in list order, which is the reverse of the order in the text. The pointers are
// borrowed from the entry.
std::vector<const cModelPart*> EntryParts(const cLibraryEntry& entry)
{
    std::vector<const cModelPart*> parts;
    for (const cModelPart* part = entry.GetFirstPart(); part != nullptr; part = part->next)
        parts.push_back(part);
    return parts;
}

// Copies the position into an array so that a corner can be compared as a whole. Corners count
// from 0, as P0 to P3.
std::array<float, 3> Corner(const cModelPart& part, int n)
{
    return {part.Corner(n)[0], part.Corner(n)[1], part.Corner(n)[2]};
}

// A unit square in the plane x = 10 (units of a metre), wound so that its
// normal (P0 - c) x (P1 - c) points back towards the model's centre line.
const std::string InwardSide = "metric\nfill 1000 0 0 1000 0 100 1000 100 100 1000 100 0 @ 0 0 1 0 1 1 0 1";

TEST(ModelKeywordHandlersTest, PolygonsAreTurnedToFaceOutward)
{
    const auto inward = ParseEntry(InwardSide + "\n");
    ASSERT_EQ(EntryParts(*inward).size(), 1u);
    const cModelPart& face = *EntryParts(*inward)[0];
    // The centre c is (10, 0.5, 0.5), so P0 - c is (0, -0.5, -0.5) and P1 - c is (0, -0.5, 0.5).
    // Their cross product has x = -0.25 - 0.25 = -0.5, which points inward. Exchanging P1 and P3
    // turns it round while P0 and P2 stay.
    EXPECT_EQ(face.flipped, 1);
    EXPECT_EQ(Corner(face, 1), (std::array<float, 3>{10, 1, 0}));
    EXPECT_EQ(Corner(face, 3), (std::array<float, 3>{10, 0, 1}));
    EXPECT_FLOAT_EQ(face.normal[0], 1.0f);
    // The texture pairs of P1 and P3 change places with their corners.
    EXPECT_FLOAT_EQ((*face.textureCoordinates)[2], 0.0f);
    // As written, P1 has the pair 1 0 and P3 the pair 0 1. Pairs start at index 2n, so P1's first
    // value is at 2 and P3's at 6.
    EXPECT_FLOAT_EQ((*face.textureCoordinates)[6], 1.0f);

    // Linear models keep the winding as written.
    const auto linear = ParseEntry("linear\n" + InwardSide + "\n");
    EXPECT_EQ(EntryParts(*linear)[0]->flipped, 0);
    // The same cross product of -0.5, now kept and brought to unit length.
    EXPECT_FLOAT_EQ(EntryParts(*linear)[0]->normal[0], -1.0f);

    // Flat shading points every normal up.
    const auto flat = ParseEntry("flatshading\n" + InwardSide + "\n");
    // The face stands upright, so this normal is set by the keyword and not by the corners.
    EXPECT_EQ(EntryParts(*flat)[0]->normal, (std::array<float, 3>{0, 0, 1}));
}

TEST(ModelKeywordHandlersTest, DoubleSidedFacesGetABackFaceFirstInTheList)
{
    const auto entry = ParseEntry(InwardSide + " =\n");
    const std::vector<const cModelPart*> parts = EntryParts(*entry);
    // The "=" at the end of the line makes one fill into two parts.
    ASSERT_EQ(parts.size(), 2u);
    const cModelPart& back = *parts[0];
    const cModelPart& front = *parts[1];
    // The flag is cleared on the front once the back exists as a part of its own.
    EXPECT_EQ(front.faceFlags & cModelPart::DoubleSided, 0);
    EXPECT_EQ(Corner(back, 1), Corner(front, 3));
    EXPECT_EQ(Corner(back, 3), Corner(front, 1));
    EXPECT_FLOAT_EQ(back.normal[0], -front.normal[0]);
    // The back needs its own coordinates, because its pairs for P1 and P3 are exchanged along with
    // the corners. A record shared with the front would turn the front's texture as well.
    EXPECT_NE(back.textureCoordinates.get(), front.textureCoordinates.get());
    EXPECT_FLOAT_EQ((*back.textureCoordinates)[2], (*front.textureCoordinates)[6]);

    // A shared texture record outlives the face that made it.
    const auto textured = ParseEntry("fill 0 0 0 10 0 0 10 10 0 0 10 0 <stone 1 2 3 4 5 6 7 x> =\n");
    const std::vector<const cModelPart*> texturedParts = EntryParts(*textured);
    ASSERT_EQ(texturedParts.size(), 2u);
    // Unlike the coordinates, the record made from the tag in angle brackets is the same object
    // for both faces.
    EXPECT_EQ(texturedParts[0]->textureParams, texturedParts[1]->textureParams);
    EXPECT_EQ(textured->hasHashTexture, 1);
}

TEST(ModelKeywordHandlersTest, FacesWithoutADirectionFaceUp)
{
    // Every corner at one point: the cross product is zero.
    for (const std::string keyword : {"fill", "linkfill 1 2"})
    {
        // The two numbers after linkfill belong to the keyword, so both texts go on with the same
        // twelve coordinates.
        SCOPED_TRACE(keyword);
        const auto entry = ParseEntry(keyword + " 5 5 5 5 5 5 5 5 5 5 5 5\n");
        ASSERT_EQ(EntryParts(*entry).size(), 1u);
        const cModelPart& face = *EntryParts(*entry)[0];
        // Bringing a zero vector to unit length would divide by zero and leave values that are not
        // finite, so this is checked before the direction.
        for (const float value : face.normal)
            EXPECT_TRUE(std::isfinite(value));
        // Either sign is accepted; the face must merely lie flat.
        EXPECT_FLOAT_EQ(std::fabs(face.normal[2]), 1.0f);
    }
}

TEST(ModelKeywordHandlersTest, LinkFillsAndSignalHeadsKeepTheirWinding)
{
    // The same square as InwardSide, which a plain fill would turn outward. The 2 and 3 in front
    // are the link's own numbers.
    const auto link =
        ParseEntry("metric\nlinkfill 2 3 1000 0 0 1000 0 100 1000 100 100 1000 100 0 @ 0 0 1 0 1 1 0 1 =\n");
    const std::vector<const cModelPart*> parts = EntryParts(*link);
    ASSERT_EQ(parts.size(), 2u);
    const cModelPart& front = *parts[1];
    EXPECT_EQ(front.kind, cModelPart::LinkFill);
    EXPECT_EQ(front.flipped, 0);
    EXPECT_EQ(Corner(front, 1), (std::array<float, 3>{10, 0, 1}));
    // The back face has its corners exchanged but the texture as written.
    EXPECT_EQ(Corner(*parts[0], 1), (std::array<float, 3>{10, 1, 0}));
    // The values are compared here, not the pointers, so the two faces may share one record or
    // hold equal ones.
    EXPECT_EQ(*parts[0]->textureCoordinates, *front.textureCoordinates);

    const auto head = ParseEntry("metric\nhead 1000 0 0 1000 0 100 1000 100 100 1000 100 0\n");
    const cModelPart& signal = *EntryParts(*head)[0];
    EXPECT_EQ(signal.kind, cModelPart::Head);
    EXPECT_EQ(signal.flipped, 0);
    // A head stores its points the other way round, so corner 1 is the fourth point of the text
    // although flipped stays 0. The normal still follows the written order: the stored one would
    // give +0.5.
    EXPECT_EQ(Corner(signal, 1), (std::array<float, 3>{10, 1, 0}));
    // The normal is left unnormalised.
    EXPECT_FLOAT_EQ(signal.normal[0], -0.5f);
}

TEST(ModelKeywordHandlersTest, StripsReadTheirVertexLines)
{
    // The heading gives the colour, an angle of 45, a gloss of 150 hundredths, a texture tag and a
    // quoted texture. Of the lines below it, the comment and the line starting with a point and a
    // blank are passed over, while the line after "<." is read, which leaves three vertices.
    const auto entry = ParseEntry("strip 10 20 30 <45 *150 <glass 1 2 3 4 5 6 7 pane> \"ignored\"\n"
                                  "0 0 0 0 0 2 @ 0.5 0.25\n"
                                  "# a comment\n"
                                  "<. 10 0 0 0 0 0\n"
                                  ". a generator note\n"
                                  "cw20 0 0 3 4 0\n"
                                  "endstrip\n"
                                  "length 100\n");
    ASSERT_EQ(EntryParts(*entry).size(), 1u);
    const cModelPart& strip = *EntryParts(*entry)[0];
    EXPECT_EQ(strip.kind, cModelPart::Strip);
    EXPECT_EQ(strip.colour, (std::array<std::uint8_t, 4>{10, 20, 30, 0}));
    EXPECT_FLOAT_EQ(strip.angle, 45.0f);
    EXPECT_FLOAT_EQ(strip.gloss, 1.5f);
    // The quoted word is a texture name like any other and is registered, even beside a tag.
    EXPECT_EQ(TheTextureRegistry().GetName(strip.texture), "ignored");
    ASSERT_TRUE(strip.textureParams);
    EXPECT_EQ(strip.textureParams->text, "pane");
    EXPECT_EQ(entry->hasHashTexture, 1);
    ASSERT_EQ(strip.stripVertexCount, 3);

    std::vector<const cModelPart*> vertices;
    for (const cModelPart* vertex = strip.stripVertices.First(); vertex != nullptr; vertex = vertex->next)
        vertices.push_back(vertex);
    ASSERT_EQ(vertices.size(), 3u);
    // The written normal 0 0 2 is brought to unit length.
    EXPECT_EQ(vertices[0]->normal, (std::array<float, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(vertices[0]->vertices[3], 0.5f);
    // The second texture value is stored as its distance from 1: 0.25 becomes 0.75.
    EXPECT_FLOAT_EQ(vertices[0]->vertices[4], 0.75f);
    // This value tells whether the vertex had texture coordinates after "@": 1 here, 0 for the
    // second vertex, which has none.
    EXPECT_FLOAT_EQ(vertices[0]->vertices[5], 1.0f);
    // A zero normal is replaced by the position.
    EXPECT_FLOAT_EQ(vertices[1]->normal[0], 10 * 0.03048f);
    EXPECT_FLOAT_EQ(vertices[1]->vertices[5], 0.0f);
    // The normal 3 4 0 has length 5, so x is 3 / 5. The "cw" before the first number does not
    // shift the values after it.
    EXPECT_FLOAT_EQ(vertices[2]->normal[0], 0.6f);
    // The model goes on after "endstrip".
    EXPECT_FLOAT_EQ(entry->GetLength(), 100 * 0.03048f);
}

// Gives the tests a home folder with one sound, one script and a file outside both folders that
// must not be reached.
class SoundFolder : public ::testing::Test
{
protected:
    // The environment variable takes its value from folder_, so folder_ must be declared before
    // home_. Members are destroyed in reverse order, so the folder outlives the setting that
    // points at it.
    SoundFolder() : home_("VIREON_HOME", folder_.Path().string())
    {
        folder_.Write("Sound/Diesel.xml", "<sound><horn>toot</horn></sound>\n");
        // This file exists and holds a horn value, so a test can tell a refused path from one that
        // was followed.
        folder_.Write("secret.xml", "<sound><horn>leak</horn></sound>\n");
        folder_.Write("Scripts/Lights.txt", "a\r\nb");
    }

    TemporaryFolder folder_;
    ScopedEnvironment home_;
    platform::ScriptedHost host_;
};

TEST_F(SoundFolder, SoundLinesLoadFilesOfTheSoundFolderOnly)
{
    // Blanks around the name are dropped and the case differs from the file's Diesel.xml.
    const auto found = ParseEntry("name A\n  sound diesel.xml \n");
    ASSERT_NE(found->GetSoundSection(), nullptr);
    EXPECT_EQ(found->GetSoundSection()->GetValue("horn"), "toot");
    EXPECT_TRUE(host_.Messages().empty());

    for (const std::string name :
         {"..\\secret.xml", "../secret.xml", "/etc/passwd", "C:\\secret.xml", "missing.xml"})
    {
        SCOPED_TRACE(name);
        // Clearing the messages for every name lets the count below prove that each refusal
        // reports exactly once.
        host_.Clear();
        const auto refused = ParseEntry("name A\nsound " + name + "\n");
        // A refused file still leaves an empty section, so the entry differs from one without a
        // sound line, whose section is null.
        ASSERT_NE(refused->GetSoundSection(), nullptr);
        EXPECT_EQ(refused->GetSoundSection()->GetValue("horn"), "");
        ASSERT_EQ(host_.Messages().size(), 1u);
        EXPECT_NE(host_.Messages()[0].find("Error opening file: "), std::string::npos);
    }

    // Not first on its line: no file is read.
    host_.Clear();
    EXPECT_EQ(ParseEntry("name A\nx sound diesel.xml\n")->GetSoundSection(), nullptr);
    // The editor's reader steps over sound definitions.
    EXPECT_EQ(ParseEntry("name A\nsound diesel.xml\n", true, ModelDialect::Modelsmithy)->GetSoundSection(),
              nullptr);
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(SoundFolder, SoundSectionsAreReadInPlace)
{
    // Tags match in any case, and the value comes out in lower case: Toot is read as "toot". The
    // length after the section shows that parsing resumes behind the closing tag.
    const auto entry = ParseEntry("name A\n<Sound>\n<Horn>Toot</Horn>\n</SOUND>\nlength 100\n");
    ASSERT_NE(entry->GetSoundSection(), nullptr);
    EXPECT_EQ(entry->GetSoundSection()->GetValue("horn"), "toot");
    EXPECT_FLOAT_EQ(entry->GetLength(), 100 * 0.03048f);
}

TEST_F(SoundFolder, IncludedScriptsStayInsideTheLibrary)
{
    const auto entry = ParseEntry("name A\nincludescript \"lights.txt\"\n");
    // The file has a carriage return before its line feed; the script keeps just the line feed.
    EXPECT_EQ(entry->GetScript(), "a\nb");
    // A folder of that name is no script either.
    for (const std::string name : {"../secret.xml", "/etc/passwd", "D:\\x.txt", "none.txt", "scripts"})
    {
        SCOPED_TRACE(name);
        host_.Clear();
        const auto refused = ParseEntry("name A\nincludescript \"" + name + "\"\n");
        // The entry must hold no part of a refused file, and the single message repeats the name
        // as it was written, not a resolved path.
        EXPECT_EQ(refused->GetScript(), "");
        EXPECT_EQ(host_.Messages(), (std::vector<std::string>{"Can't find  included script " + name}));
    }
}

TEST(ModelKeywordHandlersTest, RandomBytesNeverCrashOrHang)
{
    // Model keywords and their argument bytes, shuffled with noise, in both
    // dialects and both modes.
    const std::vector<std::string> pieces = {
        "fill ",
        "strip ",
        "endstrip",
        "linkfill ",
        "head ",
        "arm ",
        "cab ",
        "cab2 ",
        "include ",
        "<",
        ">",
        "\"",
        "@",
        "*",
        "cw",
        "float\n",
        "metric ",
        "track2 ",
        "number ",
        "pantograph ",
        "hotspot ",
        "<VertexBuffer>",
        "<IndexedTriangleList>",
        "</vertexbuffer>",
        "colour a 1,2,3 ",
        ".a ",
        "1",
        "-",
        ".",
        ",",
        "\n",
        "\r",
        " ",
        "\t",
        "\xA3",
        "\xFF",
        std::string(1, '\0'),
        "#",
        "//",
        "[end]",
        "length ",
        "max ",
        "te ",
        "door ",
        "skin \"",
        "name ",
        "lamp ",
        "<sound>",
        "</sound>",
        "<physics>",
        "=",
        "$",
        "flow ",
        "linear ",
    };
    // A fixed seed makes the same texts in every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    platform::ScriptedHost host;
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const int count = static_cast<int>(random() % 200);
        for (int i = 0; i < count; ++i)
        {
            // About a quarter of the pieces are single raw bytes; the rest come from the list, so
            // that keywords turn up often enough to reach their handlers.
            if (random() % 4 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[random() % pieces.size()];
        }
        for (const ModelDialect dialect : {ModelDialect::Vireon, ModelDialect::Modelsmithy})
        {
            // One reader takes all models of a text, so the state that one model leaves behind
            // also meets the next.
            cModelReader reader(dialect);
            const char* cursor = text.data();
            const char* end = text.data() + text.size();
            // Every turn moves the cursor by at least one byte, which bounds the loop. When a
            // parse takes nothing, the step below does it.
            while (cursor < end)
            {
                cLibraryEntry entry;
                const char* before = cursor;
                // Even rounds read geometry and odd rounds skip it.
                reader.ParseModel(entry, cursor, end, round % 2 == 0);
                // The end is exclusive: the cursor may stand on it but not beyond.
                ASSERT_LE(cursor, end);
                ASSERT_GE(cursor, before);
                // Past the "[end]" the parser stopped on, as the loader does.
                cursor = cursor == before ? cursor + 1 : cursor;
            }
        }
    }
}

} // namespace
