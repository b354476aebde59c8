/*
 * Checks the model text written by the cylinder, sphere and wheel generators and the settings read
 * back from it. A block holds an opening line, settings lines, strips or fills, and a closing
 * line; the Read functions rebuild the settings from the opening and settings lines, not from the
 * shapes. TexturedSide and PlainDisc supply accepted settings that tests alter field by field.
 * Lines are compared as whole text, so blanks, tabs and the sign of a zero matter.
 */
#include "editor/CylinderGenerator.h"
#include "editor/GeneratorBlock.h"
#include "editor/ModelTextBuffer.h"
#include "editor/SphereGenerator.h"
#include "editor/WheelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A break at the end adds no empty line: "a\nb\n" gives two lines, as does "a\nb". The line counts
// below depend on this.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        // On a last line without a break end is npos, and substr cuts the oversized length down to
        // what is left.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Compares whole lines, so "<- Hub Edge" does not pass for "<- Hub".
bool HasLine(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = SplitLines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A cylinder of radius 1 from height 0 at End B to 2 at End A. Fields not set here keep their
// defaults, which the exact text below relies on.
CylinderSettings TexturedSide()
{
    CylinderSettings s;
    s.comment = "c";
    s.endAH = 2.0f;
    s.endARadius = 1.0f;
    s.steps = 2;
    s.endBRadius = 1.0f;
    s.useDecimals = true;
    s.side = true;
    s.sideBlue = 255;
    s.sideGloss = true;
    s.texture = true;
    s.tu2 = 1.0f;
    s.tv2 = 1.0f;
    return s;
}

// Diameter 2 gives radius 1, and the rim of 0.25 leaves a disc of radius 0.75. Flange, tread, rim,
// inner, hub and back stay off but still have colours, because a missing one is refused.
WheelSettings PlainDisc()
{
    WheelSettings s;
    s.title = "w";
    s.diameter = 2.0f;
    s.steps = 2;
    s.spoked = false;
    s.decimals = true;
    s.flangeColour = "black";
    s.treadWidth = 0.2f;
    s.treadColour = "black";
    s.rimWidth = 0.25f;
    s.rimColour = "black";
    s.innerColour = "grey";
    s.backColour = "black";
    s.hubColour = "black";
    return s;
}

TEST(GeneratorsTest, CylinderSideWithTextureIsWrittenExactly)
{
    // Two steps give three pairs of points, End B before End A, at 0, 180 and 360 degrees. The
    // last pair repeats the first place but has texture position 1 instead of 0, so the image runs
    // once around. Printing keeps the sign of a number that rounds to zero, hence -0.00.
    EXPECT_EQ(GenerateCylinderBlock(TexturedSide()),
              "<!-- Cylinder:  c\n"
              "<-  0.000000 0.000000 2.000000 1.000000 2\n"
              "<-  0.000000 0.000000 0.000000 1.000000 1\n"
              "<-  0 0 0 0\t0 0 0 0\t1 0 0 255\t0 0 1\n"
              "<- 1 0 0.000000 0.000000 1.000000 1.000000\n"
              "<---------------------------------------------------------------------->\n"
              "<- Cylinder\n"
              "<. STRIP 0.0.255 *100\n"
              "<. 1.00/0.00/0.00\t1.00/0.00/0.00 @0.000000,0.000000\n"
              "<. 1.00/0.00/2.00\t1.00/0.00/0.00 @0.000000,1.000000\n"
              "<. -1.00/0.00/0.00\t-1.00/0.00/0.00 @0.500000,0.000000\n"
              "<. -1.00/0.00/2.00\t-1.00/0.00/0.00 @0.500000,1.000000\n"
              "<. 1.00/-0.00/0.00\t1.00/-0.00/0.00 @1.000000,0.000000\n"
              "<. 1.00/-0.00/2.00\t1.00/-0.00/0.00 @1.000000,1.000000\n"
              "<. ENDSTRIP\n"
              "<-- Cylinder -->\n");
}

TEST(GeneratorsTest, CylinderCapsFaceAlongTheAxisAndOnlyChosenPartsAreWritten)
{
    CylinderSettings s = TexturedSide();
    s.useDecimals = false;
    s.side = false;
    s.endBSolid = true;
    s.endBRed = 9;
    std::string text = GenerateCylinderBlock(s);
    EXPECT_FALSE(HasLine(text, "<- Cylinder"));
    EXPECT_FALSE(HasLine(text, "<- End A"));
    EXPECT_TRUE(HasLine(text, "<- End B"));
    // The blank at the end stands before the place of the gloss mark, which is *100 when gloss is
    // on.
    EXPECT_TRUE(HasLine(text, "<. STRIP 9.0.0 "));
    // Centre then rim, facing down the axis from End A to End B.
    EXPECT_TRUE(HasLine(text, "<. 0/0/0\t-0/-0/-1"));
    EXPECT_TRUE(HasLine(text, "<. 1/0/0\t-0/-0/-1"));

    s.endBSolid = false;
    s.endASolid = true;
    text = GenerateCylinderBlock(s);
    // End A lies at height 2 and faces up, the opposite of End B. HasLine shows that both points
    // are there, not their order.
    EXPECT_TRUE(HasLine(text, "<. 1/0/2\t0/0/1"));
    EXPECT_TRUE(HasLine(text, "<. 0/0/2\t0/0/1"));

    s.endASolid = false;
    // With no part chosen seven lines remain: the opening, four settings lines, the ruler and the
    // closing line.
    EXPECT_EQ(SplitLines(GenerateCylinderBlock(s)).size(), 7u);
}

TEST(GeneratorsTest, SphereBandsRunFromTheTopPole)
{
    SphereSettings s;
    s.radius = 5;
    s.green = 255;
    s.gloss = true;
    s.centreW = 1;
    s.centreL = 2;
    s.centreH = 3;
    s.steps = 4;
    const std::vector<std::string> lines = SplitLines(GenerateSphereBlock(s));
    // Four lines come first, then two bands for four steps, then the closing line. A band takes 12
    // lines: STRIP, five pairs of points and ENDSTRIP.
    ASSERT_EQ(lines.size(), 4u + 2 * 12 + 1);
    EXPECT_EQ(lines[0], "<!-- Sphere");
    EXPECT_EQ(lines[1], "<-  5 0 255 0 1");
    EXPECT_EQ(lines[2], "<-  1 2 3 4");
    EXPECT_EQ(lines[4], "<. STRIP 0.255.0 *100");
    // The first pair joins a point on the equator, 5 along the second axis from the centre 1/2/3,
    // to the top pole, 5 above the centre.
    EXPECT_EQ(lines[5], "<. 1/7/3\t0/10/0");
    EXPECT_EQ(lines[6], "<. 1/2/8\t0/10/10");
    EXPECT_EQ(lines[15], "<. ENDSTRIP");
    EXPECT_EQ(lines[16], "<. STRIP 0.255.0 *100");
    EXPECT_EQ(lines.back(), "<-- Sphere -->");

    // Fewer than two steps make no band, which leaves the four opening lines and the closing one.
    for (int steps : {0, 1})
    {
        s.steps = steps;
        EXPECT_EQ(SplitLines(GenerateSphereBlock(s)).size(), 5u) << steps;
    }
}

TEST(GeneratorsTest, WheelDiscWithEveryRingOffIsWrittenExactly)
{
    // The disc lies at 0.10, half the tread width of 0.2, and reaches 0.75, the radius 1 less the
    // rim of 0.25. Each point line ends in a tab, which belongs to the expected text.
    EXPECT_EQ(GenerateWheelBlock(PlainDisc()),
              "<!-- Wheel:  w\n"
              "<- 2.000000 2 0 1\n"
              "<- 0 0.000000 black\t0 0.200000 black\t0 0.250000 black\n"
              "<- 0 grey\t0 black\t0 0.000000 black\n"
              "<- 0 0.000000 0.000000\n"
              "<---------------------------------------------------------------------->\n"
              "<- Disc\n"
              "<. STRIP grey\n"
              "<. 0.10/0.00/0.75\t1/0/0\t0.10/0/0\t1/0/0\t\n"
              "<. 0.10/-0.00/-0.75\t1/0/0\t0.10/0/0\t1/0/0\t\n"
              "<. 0.10/0.01/0.75\t1/0/0\t0.10/0/0\t1/0/0\t\n"
              "<. ENDSTRIP\n"
              "<-- Wheel -->\n");
}

TEST(GeneratorsTest, WheelSectionsFollowItsChoices)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(WheelSettings&);
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The back of the hub needs both hub and back. Choosing spokes removes the disc, and the
    // Spokes heading is written even though PlainDisc sets no number of them.
    const Case cases[] = {
        {"hub without back",
         [](WheelSettings& s) { s.hub = true; },
         {"<- Hub", "<- Hub Edge"},
         {"<- Hub Back"}},
        {"hub with back",
         [](WheelSettings& s)
         {
             s.hub = true;
             s.back = true;
         },
         {"<- Hub", "<- Hub Edge", "<- Hub Back", "<- Back"},
         {}},
        {"no spokes",
         [](WheelSettings& s) { s.spoked = true; },
         {"<. Spokes", "<-- Wheel -->"},
         {"<- Disc", "<. STRIP grey"}},
        {"whole numbers",
         [](WheelSettings& s)
         {
             s.decimals = false;
             s.flange = true;
             // The flange reaches 1 + 0.2 = 1.2 from the axis, written as 1 in this case and as
             // 1.20 in the decimals case.
             s.flangeDepth = 0.2f;
             s.inner = true;
             s.back = true;
         },
         {"<. -0/0/1\t1/0/0\t0/0/1\t1/0/0", "<. 0/0/1\t0/-0/-1\t0/0/1\t0/-0/-1",
          "<. 0/0/0\t-1/0/0\t0/0/1\t-1/0/0\t"},
         {}},
        {"decimals",
         [](WheelSettings& s)
         {
             s.flange = true;
             s.flangeDepth = 0.2f;
             s.inner = true;
             s.back = true;
         },
         {"<. -0.1/0.00/1.20\t1/0/0\t0/0.00/1.00\t1/0/0",
          "<. 0.20/0.00/0.75\t0/-0.00/-0.75\t-0.1/0.00/0.75\t0/-0.00/-0.75",
          "<. -0.1/0.00/0.00\t-1/0/0\t-0.1/0.00/1.20\t-1/0/0\t"},
         {}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from fresh settings, so no change carries over into the next.
        WheelSettings s = PlainDisc();
        c.change(s);
        const std::string text = GenerateWheelBlock(s);
        for (const std::string& line : c.present)
            EXPECT_TRUE(HasLine(text, line)) << c.name << ": " << line << "\n" << text;
        for (const std::string& line : c.absent)
            EXPECT_FALSE(HasLine(text, line)) << c.name << ": " << line;
    }
}

TEST(GeneratorsTest, SpokesAreThreeFillsEachAndAFourthWithABack)
{
    WheelSettings s = PlainDisc();
    s.spoked = true;
    s.spokes = 2;
    s.spokeThickness = 0.1f;
    s.decimals = false;
    // Radius 10 less the rim of 2 ends the spokes at 8. The sizes are large because whole numbers
    // are written: the thickness of 0.1 rounds to 0.
    s.diameter = 20.0f;
    s.treadWidth = 4.0f;
    s.rimWidth = 2.0f;
    const std::vector<std::string> lines = SplitLines(GenerateWheelBlock(s));
    const auto fills = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.starts_with("<. FILL\t"); });
    EXPECT_EQ(fills, 6);
    // The first spoke points up: its front face at three quarters of the tread.
    EXPECT_TRUE(HasLine(GenerateWheelBlock(s), "<. FILL\t3/-0/8\t3/-0/0\t0/-0/0\t0/-0/8\tgrey $"));
    s.back = true;
    const std::vector<std::string> backed = SplitLines(GenerateWheelBlock(s));
    // Two spokes with three fills each made 6; the back adds one to each, so 8.
    EXPECT_EQ(std::count_if(backed.begin(), backed.end(),
                            [](const std::string& l) { return l.starts_with("<. FILL\t"); }),
              8);
}

TEST(GeneratorsTest, BlocksReadBackIntoTheSameSettings)
{
    CylinderSettings cylinder = TexturedSide();
    // The comment may hold blanks because it is read from the opening line, not as one
    // blank-separated field.
    cylinder.comment = "two words";
    cylinder.endASolid = true;
    // Settings are written with six decimals. 1.25 fits, so writing and reading again gives the
    // same text.
    cylinder.endAW = 1.25f;
    cylinder.transpose = true;
    const std::string cylinderText = "name x\n" + GenerateCylinderBlock(cylinder) + "[end]\n";
    const cStringTextBuffer cylinderLines(cylinderText);
    const GeneratorBlock cylinderBlock = FindGeneratorBlock(cylinderLines, 4, 4);
    EXPECT_EQ(cylinderBlock.openingLine, 1);
    EXPECT_EQ(cylinderLines.LineText(cylinderBlock.endLine), "[end]");
    // The two texts are compared instead of the settings, which covers each field that is written.
    EXPECT_EQ(GenerateCylinderBlock(ReadCylinderBlock(cylinderLines, 1, cylinderBlock.openingText)),
              GenerateCylinderBlock(cylinder));

    SphereSettings sphere;
    // A negative radius is written and read back unchanged.
    sphere.radius = -3;
    sphere.blue = 7;
    sphere.steps = 5;
    sphere.centreH = 11;
    const std::string sphereText = GenerateSphereBlock(sphere);
    EXPECT_EQ(GenerateSphereBlock(ReadSphereBlock(cStringTextBuffer(sphereText), 0)), sphereText);

    WheelSettings wheel = PlainDisc();
    wheel.title = "Big wheel";
    wheel.spoked = true;
    wheel.spokes = 6;
    wheel.hub = true;
    wheel.hubDiameter = 0.5f;
    // A colour field takes any single word, a file name included.
    wheel.hubColour = "metal.bmp";
    wheel.discDepth = 0.05f;
    const std::string wheelText = GenerateWheelBlock(wheel);
    const cStringTextBuffer wheelLines(wheelText);
    EXPECT_EQ(GenerateWheelBlock(ReadWheelBlock(wheelLines, 0, wheelLines.LineText(0))), wheelText);
}

TEST(GeneratorsTest, ShortenedSettingsLinesReadTheMissingFieldsAsZero)
{
    // The third line holds a flag and a depth but no colour, and the lines after it are absent:
    // fields missing from a line and whole missing lines both read as zero or empty.
    const cStringTextBuffer lines("<!-- Wheel:\n<- 2.5 12\n<- 1 0.5\n");
    const WheelSettings wheel = ReadWheelBlock(lines, 0, lines.LineText(0));
    EXPECT_EQ(wheel.title, "");
    EXPECT_FLOAT_EQ(wheel.diameter, 2.5f);
    EXPECT_EQ(wheel.steps, 12);
    EXPECT_FALSE(wheel.spoked);
    EXPECT_TRUE(wheel.flange);
    EXPECT_FLOAT_EQ(wheel.flangeDepth, 0.5f);
    EXPECT_EQ(wheel.flangeColour, "");
    EXPECT_EQ(wheel.spokes, 0);

    const cStringTextBuffer cylinderLines("<!-- Cylinder:  c\n<-  1 2\n");
    const CylinderSettings cylinder = ReadCylinderBlock(cylinderLines, 0, cylinderLines.LineText(0));
    EXPECT_FLOAT_EQ(cylinder.endAL, 2.0f);
    // Reading does not judge: it returns 0 steps here, a value that CylinderRefusal turns down.
    EXPECT_EQ(cylinder.steps, 0);
    EXPECT_FALSE(cylinder.texture);
}

TEST(GeneratorsTest, SettingsThatCannotMakeAShapeAreRefused)
{
    const CylinderSettings cylinder = TexturedSide();
    // An empty string means the settings are accepted. The base must pass first, so that each
    // refusal below comes from the one field changed.
    EXPECT_EQ(CylinderRefusal(cylinder), "");
    const std::vector<void (*)(CylinderSettings&)> badCylinders = {
        [](CylinderSettings& s) { s.steps = 0; },
        [](CylinderSettings& s) { s.steps = MaxGeneratorSteps + 1; },
        [](CylinderSettings& s) { s.endAH = s.endBH; },
    };
    for (auto change : badCylinders)
    {
        CylinderSettings s = cylinder;
        change(s);
        EXPECT_NE(CylinderRefusal(s), "");
    }

    const WheelSettings wheel = PlainDisc();
    EXPECT_EQ(WheelRefusal(wheel), "");
    // Colours are stored as single blank-separated words. An empty one or "dark grey" would shift
    // the fields that follow when the block is read back.
    const std::vector<void (*)(WheelSettings&)> badWheels = {
        [](WheelSettings& s) { s.steps = 0; },
        [](WheelSettings& s) { s.steps = MaxGeneratorSteps + 1; },
        [](WheelSettings& s) { s.spokes = MaxWheelSpokes + 1; },
        [](WheelSettings& s) { s.hubColour = ""; },
        [](WheelSettings& s) { s.backColour = "dark grey"; },
    };
    for (auto change : badWheels)
    {
        WheelSettings s = wheel;
        change(s);
        EXPECT_NE(WheelRefusal(s), "");
    }
}

} // namespace
