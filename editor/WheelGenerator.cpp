/*
 * Turns wheel settings into a text block of the model format and reads them back out of such a
 * block. GenerateWheelBlock stores the settings in the opening line and four lines after it, then
 * has a WheelWriter add the swept rings and either spokes or a disc. ReadWheelBlock takes those
 * lines apart in the same order, so the two must change together. WheelRefusal comes before
 * generating: it keeps the step count fit to divide by and the colours fit to read back.
 */
#include "editor/WheelGenerator.h"

#include "editor/GeneratorBlock.h"
#include "platform/core/Strings.h"

#include <cmath>

using platform::Format;

namespace
{

char FlagChar(bool on)
{
    return on ? '1' : '0';
}

// The rings' turn runs slightly past 2 pi; the spokes' stops just short.
constexpr float RingTurn = 6.29f;
constexpr float SpokeTurn = 6.282f;

// A point of the wheel at radius r and angle a: y = r sin a, z = r cos a.
struct Around
{
    float y;
    float z;
};

// Writes the geometry for one set of settings. It holds them by reference, so they must outlive
// the writer.
class WheelWriter
{
public:
    // Members are initialised in their order of declaration, so r0_ must stay declared ahead of
    // r1_ and r2_, which are built from it. A diameter of 36 with a flange depth of 1 and a rim
    // width of 3 gives r0_ 18, r1_ 19 and r2_ 15.
    explicit WheelWriter(const WheelSettings& settings)
        : s_(settings), d_(settings.decimals), r0_(s_.diameter * 0.5f), r1_(r0_ + s_.flangeDepth),
          r2_(r0_ - s_.rimWidth), rh_(s_.hubDiameter * 0.5f), tw_(s_.treadWidth)
    {
    }

    // Each part switched on becomes a strip of its own: the lambda makes one line of two vertices
    // from a sine and cosine, and Section calls it around the circle.
    void Rings(std::string& out) const
    {
        if (s_.flange)
            Section(out, "Flange", s_.flangeColour,
                    [this](float s, float c) { return Flange(Scaled(r1_, s, c), Scaled(r0_, s, c)); });
        if (s_.tread)
            Section(out, "Tread", s_.treadColour,
                    [this](float s, float c) { return Band(Scaled(r0_, s, c)); });
        if (s_.rim)
            Section(out, "Rim", s_.rimColour, [this](float s, float c) { return Rim(s, c); });
        if (s_.inner)
            Section(out, "Inner", s_.innerColour,
                    [this](float s, float c) { return Inner(Scaled(r2_, s, c)); });
        if (s_.back)
            Section(out, "Back", s_.backColour, [this](float s, float c) { return Back(s, c); });
        if (s_.hub)
        {
            Section(out, "Hub", s_.hubColour,
                    [this](float s, float c) { return Face(tw_, Scaled(rh_, s, c)); });
            Section(out, "Hub Edge", s_.hubColour,
                    [this](float s, float c) { return Band(Scaled(rh_, s, c)); });
            if (s_.back)
                Section(out, "Hub Back", s_.hubColour,
                        [this](float s, float c) { return HubBack(Scaled(rh_, s, c)); });
        }
    }

    void Disc(std::string& out) const
    {
        // The disc reaches from the axle to the rim's inner edge and takes the inner colour even
        // when the inner ring is off.
        Section(out, "Disc", s_.innerColour,
                [this](float s, float c) { return Face(tw_ * 0.5f, Scaled(r2_, s, c)); });
    }

    void Spokes(std::string& out) const
    {
        out += "<. Spokes\n";
        // A count of zero or less leaves just the heading, and the division by the count is not
        // reached.
        for (int i = 0; i < s_.spokes; ++i)
        {
            // With 4 spokes, spoke 1 stands at 1 * 6.282 / 4 = 1.5705, about a quarter turn, so p
            // lies almost wholly along y.
            const float b = static_cast<float>(i) * SpokeTurn / static_cast<float>(s_.spokes);
            const float s = std::sin(b);
            const float c = std::cos(b);
            const Around p{r2_ * s, r2_ * c};
            // Half the spoke's width, across it.
            const Around w{s_.spokeThickness / 2.0f * c, -s_.spokeThickness / 2.0f * s};
            // w is at right angles to p, so p - w and p + w are the spoke's corners at the rim,
            // while -w and w are those at the axle. The spoke keeps its full width along its
            // length.
            const Around pMinus{p.y - w.y, p.z - w.z};
            const Around pPlus{p.y + w.y, p.z + w.z};
            const Around minus{-w.y, -w.z};
            // Two sides, the front and, if the wheel has a back, the rear. Corners go around each
            // face in turn; the rear goes the opposite way from the front because it faces the
            // other way.
            Fill(out, {FrontCorner(pMinus), FrontCorner(minus), BackCorner(minus), BackCorner(pMinus)});
            Fill(out, {FrontCorner(pPlus), BackCorner(pPlus), BackCorner(w), FrontCorner(w)});
            Fill(out, {FrontCorner(pMinus), FrontCorner(pPlus), FrontCorner(w), FrontCorner(minus)});
            if (s_.back)
                Fill(out, {BackCorner(pPlus), BackCorner(pMinus), BackCorner(minus), BackCorner(w)});
        }
    }

private:
    static Around Scaled(float r, float s, float c) { return {r * s, r * c}; }

    // The callable must answer a whole line with its line end, as nothing is added between two
    // calls.
    template <typename Line>
    void Section(std::string& out, const char* label, const std::string& colour, Line line) const
    {
        out += Format("<- %s\n", label);
        out += Format("<. STRIP %s\n", colour.c_str());
        // The last step is included, so 8 steps write 9 lines; the ninth, at 6.29, lands just past
        // the first and closes the ring.
        for (int k = 0; k <= s_.steps; ++k)
        {
            const float a = static_cast<float>(k) * RingTurn / static_cast<float>(s_.steps);
            out += line(std::sin(a), std::cos(a));
        }
        out += "<. ENDSTRIP\n";
    }

    std::string Flange(Around outer, Around tread) const
    {
        // Rounded to whole numbers, -0.1 is -0, hence the literal in the second form. With
        // decimals the flange's outer edge lies at x -0.1 and its tread edge at 0.
        if (d_)
            return Format("<. -0.1/%.2f/%.2f\t1/0/0\t", outer.y, outer.z) +
                   Format("0/%.2f/%.2f\t1/0/0\n", tread.y, tread.z);
        return Format("<. -0/%.0f/%.0f\t1/0/0\t", outer.y, outer.z) +
               Format("0/%.0f/%.0f\t1/0/0\n", tread.y, tread.z);
    }

    // A cylindrical band from x 0 to the tread width, normals radial.
    std::string Band(Around r) const
    {
        // The point's own y and z serve as its normal, which therefore has the length of the
        // radius, not 1.
        return Format(d_ ? "<. 0/%.2f/%.2f\t0/%.2f/%.2f\t" : "<. 0/%.0f/%.0f\t0/%.0f/%.0f\t", r.y, r.z, r.y,
                      r.z) +
               Format(d_ ? "%.2f/%.2f/%.2f\t0/%.2f/%.2f\n" : "%.0f/%.0f/%.0f\t0/%.0f/%.0f\n", tw_, r.y, r.z,
                      r.y, r.z);
    }

    std::string FrontVertex(float x, Around r) const
    {
        return Format(d_ ? "%.2f/%.2f/%.2f\t1/0/0" : "%.0f/%.0f/%.0f\t1/0/0", x, r.y, r.z);
    }

    std::string Rim(float s, float c) const
    {
        return "<. " + FrontVertex(tw_, Scaled(r0_, s, c)) + "\t" + FrontVertex(tw_, Scaled(r2_, s, c)) +
               "\n";
    }

    // A flat face at x from radius r in to the axle.
    std::string Face(float x, Around r) const
    {
        return "<. " + FrontVertex(x, r) + "\t" + Format(d_ ? "%.2f/0/0\t1/0/0\t" : "%.0f/0/0\t1/0/0\t", x) +
               "\n";
    }

    std::string Inner(Around r) const
    {
        // The bore faces the axle, so its normal is the radius reversed.
        const Around n{-r.y, -r.z};
        std::string line = "<. " + Format(d_ ? "%.2f/%.2f/%.2f\t0/%.2f/%.2f" : "%.0f/%.0f/%.0f\t0/%.0f/%.0f",
                                          tw_, r.y, r.z, n.y, n.z);
        line += "\t";
        line += d_ ? Format("-0.1/%.2f/%.2f\t0/%.2f/%.2f", r.y, r.z, n.y, n.z)
                   : Format("0/%.0f/%.0f\t0/%.0f/%.0f", r.y, r.z, n.y, n.z);
        return line + "\n";
    }

    std::string Back(float s, float c) const
    {
        // With spokes the back is a ring that stops at r2_ and leaves the gaps open; with a disc
        // it runs in to the axle.
        const Around from = s_.spoked ? Scaled(r2_, s, c) : Around{0.0f, 0.0f};
        const Around to = Scaled(r1_, s, c);
        std::string line = "<. ";
        line += d_ ? Format("-0.1/%.2f/%.2f\t-1/0/0", from.y, from.z)
                   : Format("0/%.0f/%.0f\t-1/0/0", from.y, from.z);
        line += "\t";
        line +=
            d_ ? Format("-0.1/%.2f/%.2f\t-1/0/0\t", to.y, to.z) : Format("0/%.0f/%.0f\t-1/0/0\t", to.y, to.z);
        return line + "\n";
    }

    std::string HubBack(Around r) const
    {
        // The inner point comes first, the reverse of Face, so the strip winds the other way to
        // match its -x normal. Back keeps the same order.
        return "<. 0/0/0\t-1/0/0\t\t" + Format(d_ ? "0/%.2f/%.2f\t-1/0/0" : "0/%.0f/%.0f\t-1/0/0", r.y, r.z) +
               "\n";
    }

    // A spoke corner on the back plane keeps its x as the digit 0.
    std::string BackCorner(Around q) const
    {
        return Format(d_ ? "0/%.2f/%.2f\t" : "0/%.0f/%.0f\t", q.y, q.z);
    }

    std::string FrontCorner(Around q) const
    {
        // A spoke's front stands at three quarters of the tread width: a tread of 4 puts it at 3,
        // behind the rim face at 4.
        return Format(d_ ? "%.2f/%.2f/%.2f\t" : "%.0f/%.0f/%.0f\t", 0.75f * tw_, q.y, q.z);
    }

    void Fill(std::string& out, const std::string (&corners)[4]) const
    {
        // Corners bring their own trailing tab, so they are joined as they stand.
        out += "<. FILL\t";
        for (const std::string& corner : corners)
            out += corner;
        out += Format("%s $\n", s_.innerColour.c_str());
    }

    const WheelSettings& s_;
    // True writes coordinates with two decimals; false rounds them, so 12.73 comes out as 13.
    bool d_;
    // Radius of the tread, from which the flange grows outwards and the rim inwards.
    float r0_;
    float r1_;
    // Inner edge of the rim, where spokes and disc end.
    float r2_;
    float rh_;
    float tw_;
};

bool IsWord(const std::string& colour)
{
    if (colour.empty())
        return false;
    for (char c : colour)
    {
        // Without the cast, bytes above 127 could be negative and count as blanks.
        if (static_cast<unsigned char>(c) <= 32)
            return false;
    }
    return true;
}

} // namespace

WheelSettings ReadWheelBlock(const cModelTextBuffer& lines, int openingLine, const std::string& openingText)
{
    WheelSettings s;
    // 11 is the length of "<!-- Wheel:", with which GenerateWheelBlock opens the block.
    s.title = GeneratorOpeningText(openingText, 11);
    // Fields come off a line from the left, so these calls must keep the order in which
    // GenerateWheelBlock writes them.
    std::string line = GeneratorSettingsLine(lines, openingLine, 1);
    s.diameter = static_cast<float>(TakeNumber(line));
    s.steps = TakeInteger(line);
    s.spoked = TakeFlag(line);
    s.decimals = TakeFlag(line);
    line = GeneratorSettingsLine(lines, openingLine, 2);
    s.flange = TakeFlag(line);
    s.flangeDepth = static_cast<float>(TakeNumber(line));
    s.flangeColour = TakeWord(line);
    s.tread = TakeFlag(line);
    s.treadWidth = static_cast<float>(TakeNumber(line));
    s.treadColour = TakeWord(line);
    s.rim = TakeFlag(line);
    s.rimWidth = static_cast<float>(TakeNumber(line));
    s.rimColour = TakeWord(line);
    line = GeneratorSettingsLine(lines, openingLine, 3);
    s.inner = TakeFlag(line);
    s.innerColour = TakeWord(line);
    s.back = TakeFlag(line);
    s.backColour = TakeWord(line);
    s.hub = TakeFlag(line);
    s.hubDiameter = static_cast<float>(TakeNumber(line));
    s.hubColour = TakeWord(line);
    line = GeneratorSettingsLine(lines, openingLine, 4);
    s.spokes = TakeInteger(line);
    s.spokeThickness = static_cast<float>(TakeNumber(line));
    s.discDepth = static_cast<float>(TakeNumber(line));
    return s;
}

std::string WheelRefusal(const WheelSettings& s)
{
    if (s.steps < 1 || s.steps > MaxGeneratorSteps)
        return Format("Please enter between 1 and %d steps.", MaxGeneratorSteps);
    if (s.spokes > MaxWheelSpokes)
        return Format("Please enter no more than %d spokes.", MaxWheelSpokes);
    // Colours of parts that are off are checked too, because the settings lines store all six. An
    // empty colour, or one with a blank, would shift the fields after it on reading.
    for (const std::string* colour :
         {&s.flangeColour, &s.treadColour, &s.rimColour, &s.innerColour, &s.backColour, &s.hubColour})
    {
        if (!IsWord(*colour))
            return "Please enter each colour as one word, without blanks.";
    }
    return std::string();
}

std::string GenerateWheelBlock(const WheelSettings& s)
{
    std::string out = "<!-- Wheel:  " + s.title + "\n";
    // %f keeps six decimals whatever the decimals flag says: 36.5 is stored as 36.500000, and only
    // the geometry is rounded.
    out += Format("<- %f %d %c %c\n", s.diameter, s.steps, FlagChar(s.spoked), FlagChar(s.decimals));
    out += Format("<- %c %f %s\t", FlagChar(s.flange), s.flangeDepth, s.flangeColour.c_str());
    out += Format("%c %f %s\t", FlagChar(s.tread), s.treadWidth, s.treadColour.c_str());
    out += Format("%c %f %s\n", FlagChar(s.rim), s.rimWidth, s.rimColour.c_str());
    out += Format("<- %c %s\t", FlagChar(s.inner), s.innerColour.c_str());
    out += Format("%c %s\t", FlagChar(s.back), s.backColour.c_str());
    out += Format("%c %f %s\n", FlagChar(s.hub), s.hubDiameter, s.hubColour.c_str());
    out += Format("<- %d %f %f\n", s.spokes, s.spokeThickness, s.discDepth);
    out += GeneratorSeparator;
    out += "\n";
    const WheelWriter writer(s);
    writer.Rings(out);
    if (s.spoked)
        writer.Spokes(out);
    else
        writer.Disc(out);
    out += "<-- Wheel -->\n";
    return out;
}
