/*
 * Turns the tagged text of a model file into numbered parameters, cab controls, moving parts, a
 * headlamp, names and script lines of a library entry. The section readers move one shared cursor:
 * they test keywords where it stands, store what follows and step on until the closing tag has
 * been passed or the text ends. The caller's unit scale is applied while a value is stored, so the
 * entry itself does not tell which units the file used. The steam reader runs the physics reader
 * first and then derives further parameters from what that stored, so these steps cannot change
 * places.
 */
#include "library/LibraryEntry.h"

#include "library/ModelKeywordHandlers.h"
#include "library/ModelParseState.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "library/PolygonFill.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

// The tagged sections of stock and scenery files. Keywords are found
// wherever their letters begin, also inside longer words: the readers step
// one byte at a time and try every keyword at each position.

namespace
{

// The three factors apply to sections that are not metric. A pressure of 180 becomes about 1241056
// that way, while a metric section has its number stored as written.
constexpr double PsiToPascal = 6894.75728;
constexpr double SquareFeetToSquareMetres = 0.092903;
constexpr double CubicFeetToCubicMetres = 0.0283168;
// The ratio of gear n, counted from 0, is stored under key 180 + n. Keys are 8 bits wide, so 180
// to 255 leaves room for 76 ratios.
constexpr std::uint8_t FirstGearRatioKey = 180;
constexpr float ShortestCutOff = 0.2f;

// A keyword of the physics section and the parameter it fills. The key also decides how the value
// is read: from 100 up it is a decimal number, from 64 to 99 a whole number. Letters count by
// their character code, so 'K' (75) takes a whole number and 'e' (101) a decimal one.
struct PhysicsRow
{
    std::string_view keyword;
    std::uint8_t key;
    // Set for values that are no lengths, such as percentages and gear counts: the unit scale is
    // then left out. It matters just for keys from 100 up, as whole numbers are not scaled anyway.
    bool raw;
};

// Tried in this order; the first that matches at a position counts.
constexpr std::array<PhysicsRow, 17> PhysicsKeywords = {{
    {"Cylinder", 'C', false},
    {"NumCylinder", 'C', false},
    {"Dia", 'e', false},
    {"DriverDia", 'e', false},
    {"CylDia", 'g', false},
    {"CylStroke", 'h', false},
    {"SuperHeat", 'x', true},
    {"MinCoff", 'j', true},
    {"MaxCoff", 'k', true},
    {"NumGears", 'K', true},
    {"MPS-RPM", 161, true},
    {"ChangeUp", 162, true},
    {"ChangeDn", 163, true},
    {"RPMMAX", 165, true},
    {"ChangeDwell", 164, true},
    {"CoastIn", 'L', true},
    {"IdleRPM", 'M', true},
}};

// A keyword of the signalbox section, the parameter it fills and whether the value is a length.
// Angles and the camera heading have scaled off and are stored as written.
struct SignalboxRow
{
    std::string_view keyword;
    std::uint8_t key;
    bool scaled;
};

// A key cannot be worked out from the place in the table: FrameW (138) stands before FrameL (137),
// and BlockShelfAngle has 160 although the row before it has 158.
constexpr std::array<SignalboxRow, 28> SignalboxKeywords = {{
    {"LMin", 132, true},
    {"LMax", 133, true},
    {"Wmin", 134, true},
    {"WMax", 135, true},
    {"Hnom", 136, true},
    {"FrameW", 138, true},
    {"FrameL", 137, true},
    {"FrameAngle", 139, false},
    {"DefaultCameraHead", 140, false},
    {"DiagramWpos", 141, true},
    {"DiagramLpos", 142, true},
    {"DiagramHpos", 143, true},
    {"DiagramLen", 144, true},
    {"DiagramHgt", 145, true},
    {"DiagramAngle", 146, false},
    {"View1L", 147, true},
    {"View1W", 148, true},
    {"View1A", 149, false},
    {"View2L", 150, true},
    {"View2W", 151, true},
    {"View2A", 152, false},
    {"View3L", 153, true},
    {"View3W", 154, true},
    {"View3A", 155, false},
    {"BlockShelfW", 156, true},
    {"BlockShelfL", 157, true},
    {"BlockShelfH", 158, true},
    {"BlockShelfAngle", 160, false},
}};

// At a keyword: moves past it and on to the value after it.
bool TakeKeyword(const char*& cursor, const char* end, std::string_view keyword)
{
    // Without a match the cursor stays where it is, which lets the callers try one keyword after
    // another at the same position.
    if (!MatchesKeyword(cursor, end, keyword))
        return false;
    cursor += keyword.size();
    SkipToken(cursor, end, false);
    return true;
}

// At a closing tag: moves past it.
bool TakeClosingTag(const char*& cursor, const char* end, std::initializer_list<std::string_view> tags)
{
    // The cursor ends directly behind the tag that matched, so a reader that returns on true
    // leaves its caller outside the section.
    for (const std::string_view tag : tags)
    {
        if (MatchesKeyword(cursor, end, tag))
        {
            cursor += tag.size();
            return true;
        }
    }
    return false;
}

float Real(const char* cursor, const char* end)
{
    // The cursor is a copy here, so reading a number does not move the caller. The section loops
    // then step over the digits byte by byte, or the caller skips the token itself.
    return static_cast<float>(ReadDecimal(cursor, end));
}

bool AtComment(const char* cursor, const char* end)
{
    // A single slash is not enough, or the slash inside a closing tag would start a comment. The
    // first byte is read without a check, so the caller must have made sure that the cursor is
    // before the end.
    return *cursor == '#' || (*cursor == '/' && cursor + 1 < end && cursor[1] == '/');
}

// Lines of <names> and <script>: from a printable byte to the line end.
template <typename Take>
void ReadSectionLines(const char*& cursor, const char* end, std::string_view tag, Take take)
{
    // The closing tag is looked for just between lines. Once a printable byte has begun a line,
    // the rest belongs to it: "abc</names>" is handed on as one line and the section stays open.
    // Blanks before the first printable byte are lost, blanks at the end of a line are kept, and
    // empty lines give nothing.
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {tag}))
            return;
        const unsigned char c = static_cast<unsigned char>(*cursor);
        if (c >= 33 && c <= 127)
        {
            const char* start = cursor;
            while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
                ++cursor;
            take(std::string(start, static_cast<std::size_t>(cursor - start)));
            // The loop would step once more and carry the cursor past the end of the text. The
            // readers below make the same test after their keywords for this reason.
            if (AtTextEnd(cursor, end))
                return;
        }
    }
}

int PanControlMode(const char* cursor, const char* end)
{
    // A word that is not in the table gives mode 0.
    constexpr std::array<std::pair<std::string_view, int>, 5> modes = {{
        {"leadstart", 5},
        {"trailstart", 4},
        {"trailing", 3},
        {"leading", 2},
        {"script", 1},
    }};
    for (const auto& [word, mode] : modes)
    {
        if (MatchesKeyword(cursor, end, word))
            return mode;
    }
    return 0;
}

// The same word can mean different numbers on a control and on a gauge. "brake" gives 1 on a
// control and also matches the start of "brakepipe", whereas a gauge needs the full words
// "brakepipe" (1) or "brakemain" (2). Where no word matches, the function is expected as a number.
int ControlFunction(const char* cursor, const char* end, bool gauge)
{
    if (gauge)
    {
        if (MatchesKeyword(cursor, end, "power") || MatchesKeyword(cursor, end, "speed"))
            return 0;
        if (MatchesKeyword(cursor, end, "pressure"))
            return 8;
        if (MatchesKeyword(cursor, end, "brakemain"))
            return 2;
        if (MatchesKeyword(cursor, end, "brakepipe"))
            return 1;
        return ReadWholeNumber(cursor, end);
    }
    if (MatchesKeyword(cursor, end, "power"))
        return 0;
    if (MatchesKeyword(cursor, end, "cutoff"))
        return 3;
    if (MatchesKeyword(cursor, end, "brake"))
        return 1;
    if (MatchesKeyword(cursor, end, "combined"))
        return 5;
    return ReadWholeNumber(cursor, end);
}

int IndicatorKind(const char* cursor, const char* end)
{
    if (MatchesKeyword(cursor, end, "slip"))
        return 6;
    if (MatchesKeyword(cursor, end, "rack"))
        return 5;
    if (MatchesKeyword(cursor, end, "brakelight"))
        return 101;
    return ReadWholeNumber(cursor, end);
}

// The notches of a cab control line: a whole number, signed or not; one that
// is 0 or no whole number (packages bring files written by hand) gives the
// full 100.
int ControlRange(const char* cursor, const char* end)
{
    // The digits are checked here first, because the number has to be followed by a blank, a line
    // end or the end of the text. "8 Regulator" gives 8; "2.5" stops at the point, is not whole
    // and gives 100.
    const char* digits = cursor < end && (*cursor == '-' || *cursor == '+') ? cursor + 1 : cursor;
    const char* stop = digits;
    while (stop < end && *stop >= '0' && *stop <= '9')
        ++stop;
    const bool whole = stop > digits && (stop == end || *stop == ' ' || *stop == '\t' || IsLineEnd(*stop));
    const int range = whole ? ReadWholeNumber(cursor, stop) : 0;
    return range == 0 ? 100 : range;
}

// "controlx" .. "controlz2" and "gaugex" .. "gaugez": the part kind, and the
// cursor moved past the keyword; 0 when none stands here.
std::uint8_t MovingPartKind(const char*& cursor, const char* end, bool& gauge)
{
    // The cursor moves just on success. "control 3" has a blank where the axis letter should be
    // and gives 0, which leaves the line to the reader of control names.
    std::string_view stem;
    if (MatchesKeyword(cursor, end, "control"))
    {
        stem = "control";
        gauge = false;
    }
    else if (MatchesKeyword(cursor, end, "gauge"))
    {
        stem = "gauge";
        gauge = true;
    }
    else
        return 0;
    const char* axis = cursor + stem.size();
    if (axis >= end)
        return 0;
    // Setting this bit turns a capital letter into the small one, so "X" and "x" give the same
    // axis.
    const char letter = static_cast<char>(*axis | 0x20);
    if (letter != 'x' && letter != 'y' && letter != 'z')
        return 0;
    // Gauges take the kinds 51, 52 and 53 for x, y and z; controls count up from ControlX in the
    // same order.
    std::uint8_t kind = gauge ? static_cast<std::uint8_t>(51 + (letter - 'x'))
                              : static_cast<std::uint8_t>(cModelPart::ControlX + (letter - 'x'));
    std::size_t length = stem.size() + 1;
    // The digit belongs to the keyword for "controlz" alone: "controlz1" is 9 bytes long and gives
    // kind 30, "controlz2" gives 33. Behind another axis a digit is left for the reading of the
    // coordinates.
    if (!gauge && letter == 'z' && axis + 1 < end && (axis[1] == '1' || axis[1] == '2'))
    {
        kind = axis[1] == '1' ? 30 : 33;
        ++length;
    }
    cursor += length;
    return kind;
}

} // namespace

void cLibraryEntry::ReadNamesSection(const char*& cursor, const char* end, float)
{
    std::unique_ptr<std::vector<std::string>>& names = EditContents().names;
    // A new list replaces the one from an earlier names section, while script sections add to the
    // text that is there.
    names = std::make_unique<std::vector<std::string>>();
    ReadSectionLines(cursor, end, "</names>",
                     [&names](std::string line) { names->push_back(std::move(line)); });
}

void cLibraryEntry::ReadScriptSection(const char*& cursor, const char* end)
{
    std::string& script = EditContents().script;
    // Lines arrive without their line ends, so one "\n" is put after each of them, also after the
    // last.
    ReadSectionLines(cursor, end, "</script>", [&script](const std::string& line) { script += line + "\n"; });
}

// Handles what stands at one position. The table gives at most one match; the keywords below it
// are then tried in turn at the place the cursor has reached, which is the value if a keyword was
// taken before. With a unit scale of 0.01, "CylDia 45" stores 0.45 under 'g', and "NumGears 5"
// stores 5 under 'K'.
void cLibraryEntry::ReadPhysicsKeyword(const char*& cursor, const char* end, float unitScale, bool metric)
{
    for (const PhysicsRow& row : PhysicsKeywords)
    {
        if (!TakeKeyword(cursor, end, row.keyword))
            continue;
        float value = 1.0f;
        if (row.key >= 100)
            value = Real(cursor, end) * (row.raw ? 1.0f : unitScale);
        else if (row.key >= 64)
            value = static_cast<float>(ReadWholeNumber(cursor, end));
        SetParam(row.key, value);
        break;
    }

    const auto imperialOr = [metric](float value, double factor)
    { return metric ? value : static_cast<float>(value * factor); };
    if (TakeKeyword(cursor, end, "pressure"))
        SetParam(102, imperialOr(Real(cursor, end), PsiToPascal));
    // The factor of 1000 is the same for metric and other files: 12.5 is stored as 12500.
    // BrakeWeight below works alike.
    if (TakeKeyword(cursor, end, "TractiveWeight"))
        SetParam(121, Real(cursor, end) * 1000.0f);
    if (TakeKeyword(cursor, end, "SlipProtection"))
        SetParam(4, 1.0f);
    if (TakeKeyword(cursor, end, "DieselMechanical"))
        SetParam('A', 2.0f);
    if (TakeKeyword(cursor, end, "GearLabelsN4321"))
        SetParam(15, 1.0f);
    if (TakeKeyword(cursor, end, "BrakeWeight"))
        SetParam(122, Real(cursor, end) * 1000.0f);
    // Shares key 122 with BrakeWeight, so of the two words the one that comes later in the section
    // counts.
    if (TakeKeyword(cursor, end, "unfitted"))
        SetParam(122, 0.0f);
    if (TakeKeyword(cursor, end, "gratearea"))
        SetParam(119, imperialOr(Real(cursor, end), SquareFeetToSquareMetres));
    if (TakeKeyword(cursor, end, "BoilerVolume"))
        SetParam(118, imperialOr(Real(cursor, end), CubicFeetToCubicMetres));
    // The cursor is moved past the bare word, as the loop skips a token before each of the three
    // numbers. TakeKeyword would already go on to the first number, and the loop would then miss
    // it.
    if (MatchesKeyword(cursor, end, "chimney"))
    {
        cursor += 7;
        SetParam(1, 1.0f);
        for (std::uint8_t key = 110; key <= 112; ++key)
        {
            SkipToken(cursor, end, false);
            SetParam(key, Real(cursor, end) * unitScale);
        }
    }
    if (MatchesKeyword(cursor, end, "safetyvalve"))
    {
        cursor += 11;
        for (std::uint8_t key = 113; key <= 115; ++key)
        {
            SkipToken(cursor, end, false);
            SetParam(key, Real(cursor, end) * unitScale);
        }
    }
    if (TakeKeyword(cursor, end, "pancontrol"))
        SetParam(74, static_cast<float>(PanControlMode(cursor, end)));
    if (TakeKeyword(cursor, end, "gearratios"))
    {
        // The ratios follow the gear count, and every ratio has a key of
        // its own up to the last key there is.
        const int gears = std::min(GetParamInt('K'), 256 - FirstGearRatioKey);
        // NumGears has to come before the ratios, since its value is what 'K' returns. With 5
        // gears the keys 180 to 184 are filled. Beyond 76 the 8-bit key would wrap round to 0 and
        // overwrite other parameters; a count of zero or less reads nothing.
        for (int gear = 0; gear < gears; ++gear)
        {
            SetParam(static_cast<std::uint8_t>(FirstGearRatioKey + gear), Real(cursor, end));
            SkipToken(cursor, end, true);
        }
    }
    if (TakeKeyword(cursor, end, "panmin"))
        SetParam(172, Real(cursor, end) * unitScale);
}

void cLibraryEntry::ReadPhysicsSection(const char*& cursor, const char* end, float unitScale, bool metric)
{
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        // Both tags end the section, because the steam reader uses this loop too.
        if (TakeClosingTag(cursor, end, {"</steam>", "</physics>"}))
            return;
        if (*cursor == '/' && cursor + 1 < end && cursor[1] == '/')
        {
            SkipToLineEnd(cursor, end);
            if (AtTextEnd(cursor, end))
                return;
            // The cursor now stands at the line end, and the step of the loop takes it on from
            // there.
            continue;
        }
        ReadPhysicsKeyword(cursor, end, unitScale, metric);
        if (AtTextEnd(cursor, end))
            return;
    }
}

// Marks the entry as steam, reads the section and derives the values that follow from its
// dimensions. Just what has been stored by the end of the section enters the sums.
void cLibraryEntry::ReadSteamSection(const char*& cursor, const char* end, float unitScale, bool metric)
{
    SetParam(2, 1.0f);
    // Stored before the section is read, so that "DieselMechanical" inside it can still change the
    // value to 2.
    SetParam('A', 1.0f);
    ReadPhysicsSection(cursor, end, unitScale, metric);

    const float wheel = GetParam('e', 0.0f);
    // No cylinder count means one. A count no engine has, below none or
    // too large to double, gives no beat: without the key the engine makes
    // no exhaust beats.
    int cylinders = GetParamInt('C');
    if (cylinders == 0)
        cylinders = 1;
    // The wheel's circumference shared out over two beats for each cylinder: a wheel of 1.8 with 2
    // cylinders gives 1.8 * 3.141 / 4, about 1.41. The limit keeps the doubling within the range
    // of an int.
    if (cylinders > 0 && cylinders <= std::numeric_limits<int>::max() / 2)
        SetParam('m', wheel * 3.141f / static_cast<float>(cylinders * 2));
    const float bore = GetParam('g', 0.0f);
    const float stroke = GetParam('h', 0.0f);
    // The area of the piston from its bore: 0.45 gives 0.225 * 0.225 * 3.141, about 0.159.
    SetParam('t', (bore / 2.0f) * 3.141f * (bore / 2.0f));
    // Without a stroke the division has no meaning, and the key is left as it was.
    if (stroke != 0.0f)
        SetParam('u', wheel / stroke);
    // The expansion loss takes half the admission at the maximum speed and
    // the shortest cut-off, a fraction never taken below 20 %; at that
    // cut-off the effort is gone at 1.4 times the maximum speed, and sooner
    // at longer ones.
    float cutOff = GetParam('j', 0.0f) / 100.0f;
    // A MinCoff of 15 gives 0.15 and is raised to 0.2; a missing one counts as 0 and ends at 0.2
    // as well. The divisor below therefore cannot become zero through the cut-off.
    if (cutOff < ShortestCutOff)
        cutOff = ShortestCutOff;
    // Without a maximum speed the value would be infinite; the key is then
    // left out, as if the model had no steam section for it.
    const float speed = maxSpeed_;
    // A cut-off of 0.2 and a speed of 30 give 0.5 / (0.2 * 900), about 0.00278. The speed is the
    // one known when the section ends, so it must have been read before.
    if (speed != 0.0f && std::isfinite(speed))
        SetParam('l', 0.5f / (cutOff * speed * speed));
}

// Reads a line such as "controlx 10 20 30 power 0 90 Lever": the kind, three coordinates, the
// function, two whole numbers and the name of the model to show. The name comes last because it
// may contain blanks.
bool cLibraryEntry::ReadControlLine(const char*& cursor, const char* end, float unitScale)
{
    bool gauge = false;
    const char* start = cursor;
    const std::uint8_t kind = MovingPartKind(cursor, end, gauge);
    if (kind == 0)
    {
        cursor = start;
        return false;
    }
    auto part = cModelPart::Create(0.0f);
    part->kind = kind;
    for (std::size_t axis = 0; axis < 3; ++axis)
        ReadCoordinate(cursor, end, part->vertices[axis], unitScale, 1.0f, false);
    SkipBlanksOnLine(cursor, end);
    // For controls and gauges this field carries the function number and no count of vertices.
    part->stripVertexCount = static_cast<std::uint16_t>(ControlFunction(cursor, end, gauge));
    SkipToken(cursor, end, false);
    part->linkSectionFrom = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    part->linkSectionTo = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    part->name = TrimmedText(ReadRestOfLine(cursor, end, "#["));
    // A control that draws the model itself would draw it for ever.
    if (!platform::EqualsNoCase(part->name, name_))
        AddControlPart(std::move(part));
    // True means that the line was used up, even if the part was dropped for bearing the entry's
    // own name.
    return true;
}

void cLibraryEntry::ReadControlSection(const char*& cursor, const char* end, float unitScale)
{
    // Runs twice in each step of the loop: the readers between the two calls may have moved the
    // cursor, and the step that follows would pass over a flag starting at the new place.
    const auto readFlags = [&]
    {
        // The parameter marks the switched-off case. With another value behind the equals sign
        // nothing matches, and the key is left alone.
        if (TakeKeyword(cursor, end, "SelfLapBrake=false"))
            SetParam(8, 1.0f);
        if (TakeKeyword(cursor, end, "mastercontroller"))
            SetParam(12, 1.0f);
        if (TakeKeyword(cursor, end, "SmallDriveDialog"))
            SetParam(13, 1.0f);
        if (TakeKeyword(cursor, end, "AWSAcknowledge"))
            SetParam(14, 1.0f);
    };
    // Reads the number, the range and the name, which runs to the line end: "control 3 8
    // Regulator" sets range 8 and the name "Regulator" for control 3. A number outside the table
    // has its line read but not stored.
    const auto readControlName = [&](std::string_view keyword)
    {
        if (!TakeKeyword(cursor, end, keyword))
            return false;
        const int control = ReadWholeNumber(cursor, end);
        SkipToken(cursor, end, false);
        const int range = ControlRange(cursor, end);
        SkipToken(cursor, end, false);
        const char* start = cursor;
        while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
            ++cursor;
        if (control >= 0 && control < MaxControls)
        {
            CabControls& controls = EditControls();
            controls.name[static_cast<std::size_t>(control)] = std::string(start, cursor);
            controls.range[static_cast<std::size_t>(control)] = range;
        }
        if (keyword == "combinedcontrol" && control == 0)
            SetParam(3, 1.0f);
        return true;
    };

    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (AtComment(cursor, end))
        {
            SkipToLineEnd(cursor, end);
            if (AtTextEnd(cursor, end))
                return;
            continue;
        }
        if (TakeClosingTag(cursor, end, {"</control>"}))
            return;
        readFlags();
        if (TakeKeyword(cursor, end, "numcontrols"))
        {
            CabControls& controls = EditControls();
            controls.count = std::clamp(ReadWholeNumber(cursor, end), 0, static_cast<int>(MaxControls));
            // Controls 0 and 1 keep their names and ranges. The others are reset, so "numcontrols"
            // has to come before the lines that name them.
            for (std::size_t control = 2; control < MaxControls; ++control)
            {
                controls.range[control] = 100;
                controls.name[control].clear();
            }
        }
        // Must come before the plain "control" below, which is also the beginning of "controlx"
        // and would take that line for a name.
        ReadControlLine(cursor, end, unitScale);
        if (TakeKeyword(cursor, end, "indicator"))
        {
            // Works on a copy of the cursor, so ReadFill starts at this same word.
            const int indicator = IndicatorKind(cursor, end);
            FillSettings settings;
            settings.unitScale = unitScale;
            if (auto part = ReadFill(cursor, end, settings, this))
            {
                // ReadFill tells tail lights apart by kind; they become 56 and other fills 55. The
                // kind of indicator then goes into the field for the strip's vertex count.
                part->kind = part->kind == cModelPart::TailLight ? 56 : 55;
                part->stripVertexCount = static_cast<std::uint16_t>(indicator);
                cModelReader reader;
                ModelParseState state(reader, *this, cursor, end, true);
                state.unitScale = unitScale;
                CompleteIndicator(state, std::move(part));
            }
        }
        if (!readControlName("combinedcontrol"))
            readControlName("control");
        readFlags();
        if (AtTextEnd(cursor, end))
            return;
    }
}

void cLibraryEntry::ReadLoadingSection(const char*& cursor, const char* end, float unitScale)
{
    constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> keys = {{
        {"LoadHeight", 176},
        {"LoadPosMin", 177},
        {"LoadPosMax", 178},
    }};
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {"</Loading>"}))
            return;
        // The search goes on after a match, and the remaining keywords are tried at the value just
        // read.
        for (const auto& [keyword, key] : keys)
        {
            if (TakeKeyword(cursor, end, keyword))
                SetParam(key, Real(cursor, end) * unitScale);
        }
        if (AtTextEnd(cursor, end))
            return;
    }
}

void cLibraryEntry::ReadQuickBuildingSection(const char*& cursor, const char* end, float unitScale)
{
    // These defaults come first, so an empty or unfinished section still gives a full set: a gable
    // roof, each repeat 1, and the texture values 0 and 1.
    SetParam('D', 2.0f);
    SetParam('E', 1.0f);
    SetParam('F', 1.0f);
    SetParam('G', 1.0f);
    SetParam('H', 0.0f);
    SetParam('I', 1.0f);
    isQuickBuilding = 1;
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {"</quickbuilding>"}))
            return;
        if (TakeKeyword(cursor, end, "textureindex"))
        {
            SetParam('H', static_cast<float>(ReadWholeNumber(cursor, end)));
            SkipToken(cursor, end, false);
            SetParam('I', static_cast<float>(ReadWholeNumber(cursor, end)));
        }
        // Has to be tried before "roof", which is its beginning. Taking the whole word also keeps
        // "height" further down from being found in its tail and overwriting key 124.
        if (TakeKeyword(cursor, end, "roofheight"))
            SetParam(126, Real(cursor, end) * unitScale);
        else if (TakeKeyword(cursor, end, "roof"))
        {
            // A word other than these three leaves the roof as it was.
            if (MatchesKeyword(cursor, end, "gable"))
                SetParam('D', 2.0f);
            else if (MatchesKeyword(cursor, end, "flat"))
                SetParam('D', 1.0f);
            else if (MatchesKeyword(cursor, end, "hip"))
                SetParam('D', 0.0f);
        }
        constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> repeats = {{
            {"repeath", 'E'},
            {"repeatl", 'F'},
            {"repeatw", 'G'},
        }};
        for (const auto& [keyword, key] : repeats)
        {
            if (TakeKeyword(cursor, end, keyword))
                SetParam(key, static_cast<float>(ReadWholeNumber(cursor, end)));
        }
        constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> sizes = {{
            {"length", 125},
            {"width", 123},
            {"height", 124},
        }};
        for (const auto& [keyword, key] : sizes)
        {
            if (TakeKeyword(cursor, end, keyword))
                SetParam(key, Real(cursor, end) * unitScale);
        }
        if (AtTextEnd(cursor, end))
            return;
    }
}

void cLibraryEntry::ReadFootplateSection(const char*& cursor, const char* end, float unitScale)
{
    // The place in this list is the index in the footplate array: lpos is 0, Wmin 1, wMax 2 and
    // Hnom 3. A new order here would change what the stored numbers mean.
    constexpr std::array<std::string_view, 4> keywords = {"lpos", "Wmin", "wMax", "Hnom"};
    hasFootplate = 1;
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {"</footplate>"}))
            return;
        for (std::size_t i = 0; i < keywords.size(); ++i)
        {
            if (TakeKeyword(cursor, end, keywords[i]))
                EditContents().footplate[i] = Real(cursor, end) * unitScale;
        }
        if (AtTextEnd(cursor, end))
            return;
    }
}

void cLibraryEntry::ReadSignalboxSection(const char*& cursor, const char* end, float unitScale)
{
    SetParam(6, 1.0f);
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {"</signalbox>"}))
            return;
        for (const SignalboxRow& row : SignalboxKeywords)
        {
            if (TakeKeyword(cursor, end, row.keyword))
            {
                // With a unit scale of 0.01, "Hnom 250" is stored as 2.5, but "FrameAngle 90"
                // stays 90.
                SetParam(row.key, Real(cursor, end) * (row.scaled ? unitScale : 1.0f));
                break;
            }
        }
        if (AtTextEnd(cursor, end))
            return;
    }
}

void cLibraryEntry::ReadLightingSection(const char*& cursor, const char* end, float unitScale)
{
    // An entry has one headlamp, made by the first section that needs it. A further section
    // changes that same lamp, and what it does not mention keeps its value.
    std::unique_ptr<cHeadlamp>& headlamp = EditContents().headlamp;
    if (!headlamp)
        headlamp = std::make_unique<cHeadlamp>();
    cHeadlamp& lamp = *headlamp;
    for (; !AtTextEnd(cursor, end); ++cursor)
    {
        if (TakeClosingTag(cursor, end, {"</headlamp>", "</lighting>"}))
            return;
        if (MatchesKeyword(cursor, end, "position"))
        {
            cursor += 8;
            for (float* axis : {&lamp.x, &lamp.y, &lamp.z})
            {
                SkipToken(cursor, end, false);
                *axis = Real(cursor, end) * unitScale;
            }
        }
        if (MatchesKeyword(cursor, end, "intensity"))
        {
            cursor += 9;
            lamp.intensity = ReadWholeNumber(cursor, end);
        }
        if (MatchesKeyword(cursor, end, "beamwidth"))
        {
            cursor += 9;
            // The file gives degrees, the lamp keeps radians: 30 becomes about 0.524.
            lamp.beamWidth = static_cast<float>(ReadDecimal(cursor, end) * 3.141592653589793 / 180.0);
        }
        if (MatchesKeyword(cursor, end, "range"))
        {
            cursor += 5;
            // Stored as written, unlike the position, which is multiplied by the unit scale.
            lamp.range = Real(cursor, end);
        }
        if (MatchesKeyword(cursor, end, "HeadlightAlwaysOn"))
        {
            cursor += 17;
            lamp.alwaysOn = 1;
        }
        if (AtTextEnd(cursor, end))
            return;
    }
}
