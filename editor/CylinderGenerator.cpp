/*
 * Turns cylinder settings into a block of geometry text and reads the settings back from such a
 * block. The block opens with the settings on four lines, followed by a strip of vertices for each
 * part that is switched on: end A, the side, end B. The values carry no names, so reading and
 * writing must keep the same order. CylinderRefusal has to be asked before a block is generated,
 * since the geometry divides by the steps and by the distance between the ends.
 */
#include "editor/CylinderGenerator.h"

#include "editor/GeneratorBlock.h"
#include "platform/core/Strings.h"

#include <cmath>

using platform::Format;

namespace
{

struct Vector
{
    float x;
    float y;
    float z;
};

char FlagChar(bool on)
{
    return on ? '1' : '0';
}

// Goes behind the colour of a strip, so a glossy red part opens with STRIP 255.0.0 *100.
const char* Gloss(bool on)
{
    return on ? "*100" : "";
}

// The block's full turn stops just short of 2 pi.
constexpr float FullTurn = 6.282f;

class CylinderWriter
{
public:
    // The axis is a unit vector from end B to end A. Ends at the same place would make length 0,
    // which CylinderRefusal rules out. The settings are held by reference and must outlive the
    // writer.
    explicit CylinderWriter(const CylinderSettings& settings) : s_(settings)
    {
        const Vector d{s_.endAW - s_.endBW, s_.endAL - s_.endBL, s_.endAH - s_.endBH};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        axis_ = {d.x / length, d.y / length, d.z / length};
    }

    void EndACap(std::string& out) const
    {
        out += "<- End A\n";
        out += Format("<. STRIP %d.%d.%d %s\n", s_.endARed, s_.endAGreen, s_.endABlue, Gloss(s_.endAGloss));
        const Vector centre{s_.endAW, s_.endAL, s_.endAH};
        // Runs up to and including steps, because the last pair closes the turn: 8 steps give 9
        // pairs, so 18 vertices.
        for (int k = 0; k <= s_.steps; ++k)
        {
            out += Vertex(Add(centre, Radial(s_.endARadius, k)), axis_) + "\n";
            out += Vertex(centre, axis_) + "\n";
        }
        out += "<. ENDSTRIP\n";
    }

    void Side(std::string& out) const
    {
        out += "<- Cylinder\n";
        out += Format("<. STRIP %d.%d.%d %s\n", s_.sideRed, s_.sideGreen, s_.sideBlue, Gloss(s_.sideGloss));
        const Vector centreA{s_.endAW, s_.endAL, s_.endAH};
        const Vector centreB{s_.endBW, s_.endBL, s_.endBH};
        for (int k = 0; k <= s_.steps; ++k)
        {
            const Vector radialB = Radial(s_.endBRadius, k);
            const Vector radialA = Radial(s_.endARadius, k);
            // The radial vector doubles as the normal, with the radius as its length rather than
            // 1. A pair joins the two rims at the same angle.
            out += Vertex(Add(centreB, radialB), radialB) + TextureB(k) + "\n";
            out += Vertex(Add(centreA, radialA), radialA) + TextureA(k) + "\n";
        }
        out += "<. ENDSTRIP\n";
    }

    void EndBCap(std::string& out) const
    {
        out += "<- End B\n";
        out += Format("<. STRIP %d.%d.%d %s\n", s_.endBRed, s_.endBGreen, s_.endBBlue, Gloss(s_.endBGloss));
        const Vector centre{s_.endBW, s_.endBL, s_.endBH};
        // The axis points from B to A, so its negative points out of end B, away from the body.
        // The pairs also run centre first, the reverse of EndACap, as this face looks the other
        // way.
        const Vector inward{-axis_.x, -axis_.y, -axis_.z};
        for (int k = 0; k <= s_.steps; ++k)
        {
            out += Vertex(centre, inward) + "\n";
            out += Vertex(Add(centre, Radial(s_.endBRadius, k)), inward) + "\n";
        }
        out += "<. ENDSTRIP\n";
    }

private:
    static Vector Add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

    // From the axis to the rim at step k; for an axis along W, L or H a
    // circle of the radius in the plane of the end.
    Vector Radial(float radius, int k) const
    {
        const float angle = static_cast<float>(k) * FullTurn / static_cast<float>(s_.steps);
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const Vector& u = axis_;
        // With the axis along H, u is (0, 0, 1) and the result is (radius * c, radius * s, 0). For
        // a radius of 10 and 4 steps, step 0 gives 10/0/0 and step 4 about 10/-0.01/0, so the last
        // point all but meets the first.
        return {radius * (s * u.y + c * u.z), radius * (c * u.x + s * u.z), radius * (c * u.y + s * u.x)};
    }

    std::string Vertex(const Vector& position, const Vector& normal) const
    {
        const char* format =
            s_.useDecimals ? "<. %.2f/%.2f/%.2f\t%.2f/%.2f/%.2f" : "<. %.0f/%.0f/%.0f\t%.0f/%.0f/%.0f";
        return Format(format, position.x, position.y, position.z, normal.x, normal.y, normal.z);
    }

    // Step 0 gives from and the last step gives to: from 0 to 2 in 8 steps, step 2 gives 0.5.
    float Along(float from, float to, int k) const
    {
        return from + (to - from) * static_cast<float>(k) / static_cast<float>(s_.steps);
    }

    // Rim B takes the first value of the coordinate that runs along the cylinder, and TextureA the
    // second; the other coordinate goes round with k. Transposing makes u the one that runs along.
    std::string TextureB(int k) const
    {
        if (!s_.texture)
            return std::string();
        if (s_.transpose)
            return Format(" @%f,%f", s_.tu1, Along(s_.tv1, s_.tv2, k));
        return Format(" @%f,%f", Along(s_.tu1, s_.tu2, k), s_.tv1);
    }

    std::string TextureA(int k) const
    {
        if (!s_.texture)
            return std::string();
        if (s_.transpose)
            return Format(" @%f,%f", s_.tu2, Along(s_.tv1, s_.tv2, k));
        return Format(" @%f,%f", Along(s_.tu1, s_.tu2, k), s_.tv2);
    }

    const CylinderSettings& s_;
    Vector axis_{};
};

} // namespace

CylinderSettings ReadCylinderBlock(const cModelTextBuffer& lines, int openingLine,
                                   const std::string& openingText)
{
    CylinderSettings s;
    s.comment = GeneratorOpeningText(openingText, 14);
    // The calls follow the order in which GenerateCylinderBlock writes the values, so a new field
    // must go into both at the same place.
    std::string line = GeneratorSettingsLine(lines, openingLine, 1);
    s.endAW = static_cast<float>(TakeNumber(line));
    s.endAL = static_cast<float>(TakeNumber(line));
    s.endAH = static_cast<float>(TakeNumber(line));
    s.endARadius = static_cast<float>(TakeNumber(line));
    s.steps = TakeInteger(line);
    line = GeneratorSettingsLine(lines, openingLine, 2);
    s.endBW = static_cast<float>(TakeNumber(line));
    s.endBL = static_cast<float>(TakeNumber(line));
    s.endBH = static_cast<float>(TakeNumber(line));
    s.endBRadius = static_cast<float>(TakeNumber(line));
    s.useDecimals = TakeFlag(line);
    line = GeneratorSettingsLine(lines, openingLine, 3);
    s.endASolid = TakeFlag(line);
    s.endARed = TakeInteger(line);
    s.endAGreen = TakeInteger(line);
    s.endABlue = TakeInteger(line);
    s.endBSolid = TakeFlag(line);
    s.endBRed = TakeInteger(line);
    s.endBGreen = TakeInteger(line);
    s.endBBlue = TakeInteger(line);
    s.side = TakeFlag(line);
    s.sideRed = TakeInteger(line);
    s.sideGreen = TakeInteger(line);
    s.sideBlue = TakeInteger(line);
    s.endAGloss = TakeFlag(line);
    s.endBGloss = TakeFlag(line);
    s.sideGloss = TakeFlag(line);
    line = GeneratorSettingsLine(lines, openingLine, 4);
    s.texture = TakeFlag(line);
    s.transpose = TakeFlag(line);
    s.tu1 = static_cast<float>(TakeNumber(line));
    s.tv1 = static_cast<float>(TakeNumber(line));
    s.tu2 = static_cast<float>(TakeNumber(line));
    s.tv2 = static_cast<float>(TakeNumber(line));
    return s;
}

// Keeps the two divisors of CylinderWriter, the steps and the axis length, away from 0. An empty
// string means there is no objection.
std::string CylinderRefusal(const CylinderSettings& s)
{
    if (s.steps < 1 || s.steps > MaxGeneratorSteps)
    {
        return Format("Please enter between 1 and %d steps.", MaxGeneratorSteps);
    }
    if (s.endAW == s.endBW && s.endAL == s.endBL && s.endAH == s.endBH)
    {
        return "End A and End B must not be at the same place.";
    }
    return std::string();
}

std::string GenerateCylinderBlock(const CylinderSettings& s)
{
    std::string out = "<!-- Cylinder:  " + s.comment + "\n";
    // The settings are written with six decimals whatever useDecimals says; that flag shapes only
    // the positions and normals of the vertices.
    out += Format("<-  %f %f %f %f %d\n", s.endAW, s.endAL, s.endAH, s.endARadius, s.steps);
    out += Format("<-  %f %f %f %f %d\n", s.endBW, s.endBL, s.endBH, s.endBRadius, s.useDecimals ? 1 : 0);
    out += Format("<-  %c %d %d %d\t", FlagChar(s.endASolid), s.endARed, s.endAGreen, s.endABlue);
    out += Format("%c %d %d %d\t", FlagChar(s.endBSolid), s.endBRed, s.endBGreen, s.endBBlue);
    out += Format("%c %d %d %d\t", FlagChar(s.side), s.sideRed, s.sideGreen, s.sideBlue);
    out += Format("%c %c %c\n", FlagChar(s.endAGloss), FlagChar(s.endBGloss), FlagChar(s.sideGloss));
    out += Format("<- %c %c %f %f %f %f\n", FlagChar(s.texture), FlagChar(s.transpose), s.tu1, s.tv1, s.tu2,
                  s.tv2);
    out += GeneratorSeparator;
    out += "\n";
    const CylinderWriter writer(s);
    if (s.endASolid)
        writer.EndACap(out);
    if (s.side)
        writer.Side(out);
    if (s.endBSolid)
        writer.EndBCap(out);
    out += "<-- Cylinder -->\n";
    return out;
}
