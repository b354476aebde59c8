/*
 * Writes a sphere into model text as a generated block and reads its settings back out of one.
 * GenerateSphereBlock puts the settings in two lines under the opening line, then one strip for
 * each latitude band. ReadSphereBlock takes the fields from those two lines in turn, so the two
 * functions must agree on their order.
 */
#include "editor/SphereGenerator.h"

#include "editor/GeneratorBlock.h"
#include "platform/core/Strings.h"

#include <cmath>

using platform::Format;

namespace
{

// Latitudes stop just short of the lower pole, longitudes of a full turn.
constexpr double HalfTurn = 3.141;
constexpr double SphereFullTurn = 6.282;

// Latitude counts from the upper pole: at 0 the vertex lies `radius` above the centre, and
// sin(latitude) is the share of the radius its ring has.
std::string VertexLine(const SphereSettings& s, double latitude, double longitude)
{
    const double r = s.radius;
    const float w = static_cast<float>(s.centreW + r * std::sin(latitude) * std::sin(longitude));
    const float l = static_cast<float>(s.centreL + r * std::sin(latitude) * std::cos(longitude));
    const float h = static_cast<float>(s.centreH + r * std::cos(latitude));
    // The normal leaves out sin(latitude): whole numbers from -10 to 10.
    const float nw = static_cast<float>(10.0 * std::sin(longitude));
    const float nl = static_cast<float>(10.0 * std::cos(longitude));
    const float nh = static_cast<float>(10.0 * std::cos(latitude));
    return Format("<. %.0f/%.0f/%.0f\t%.0f/%.0f/%.0f\n", w, l, h, nw, nl, nh);
}

} // namespace

SphereSettings ReadSphereBlock(const cModelTextBuffer& lines, int openingLine)
{
    SphereSettings s;
    std::string line = GeneratorSettingsLine(lines, openingLine, 1);
    s.radius = TakeInteger(line);
    s.red = TakeInteger(line);
    s.green = TakeInteger(line);
    s.blue = TakeInteger(line);
    s.gloss = TakeFlag(line);
    line = GeneratorSettingsLine(lines, openingLine, 2);
    s.centreW = TakeInteger(line);
    s.centreL = TakeInteger(line);
    s.centreH = TakeInteger(line);
    s.steps = TakeInteger(line);
    return s;
}

std::string GenerateSphereBlock(const SphereSettings& s)
{
    std::string out = "<!-- Sphere\n";
    out += Format("<-  %d %d %d %d %d\n", s.radius, s.red, s.green, s.blue, s.gloss ? 1 : 0);
    out += Format("<-  %d %d %d %d\n", s.centreW, s.centreL, s.centreH, s.steps);
    out += GeneratorSeparator;
    out += "\n";
    // Seven steps give 3 bands of 8 pairs. Below 2 steps this is not positive, so the divisions in
    // the loops are never reached.
    const int half = s.steps / 2;
    for (int j = 0; j < half; ++j)
    {
        const double top = j * HalfTurn / half;
        // The next band computes its top by the same expression, so neighbouring bands share their
        // vertices exactly.
        const double bottom = (j + 1) * HalfTurn / half;
        out += Format("<. STRIP %d.%d.%d %s\n", s.red, s.green, s.blue, s.gloss ? "*100" : "");
        // The extra pair at k = steps comes back to the first longitude and closes the ring.
        for (int k = 0; k <= s.steps; ++k)
        {
            const double longitude = k * SphereFullTurn / s.steps;
            out += VertexLine(s, bottom, longitude);
            out += VertexLine(s, top, longitude);
        }
        out += "<. ENDSTRIP\n";
    }
    out += "<-- Sphere -->\n";
    return out;
}
