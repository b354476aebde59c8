/*
 * Turns the keywords of a model's text into parts and settings of a library entry. The readers
 * share a ModelParseState with the entry, the end of the text, the unit scale and the number mode,
 * and they move the caller's cursor past what they read. A part is filled in text order and then
 * handed over to the entry with AddControlPart. The Complete functions finish faces whose corners
 * are already set: they work out the normal and may turn the face or split off a back. The
 * performance readers let a written unit override the model's metric setting.
 */
#include "library/ModelKeywordHandlers.h"

#include "common/TextureRegistry.h"
#include "common/XmlNode.h"
#include "library/FaceGeometry.h"
#include "library/LibraryEntry.h"
#include "library/ModelParseState.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "library/PolygonFill.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace
{

// Seen from the model's centre line: x across, y along from 0 to the length,
// z up.
bool FacesInward(const FaceVector& n, const FaceVector& centre, float length)
{
    // One axis with opposite signs is enough to call the face inward, and a zero decides nothing.
    // With a length of 20, a centre at 1.5, 10, 2 and a normal of -1, 0, 0, the x product is -1.5,
    // so the face looks inward.
    return n[0] * centre[0] < 0.0f || (centre[1] - length / 2.0f) * n[1] < 0.0f || n[2] * centre[2] < 0.0f;
}

// The marks take two bits per corner, corner 0 lowest, so corners 1 and 3 sit under the mask 0xCC.
// Marks of 0x04 become 0x40, and the bits of corners 0 and 2 stay.
void SwapCwMarks13(cModelPart& part)
{
    const unsigned marks = part.cwMarks;
    const unsigned corner1 = (marks >> 2) & 3u;
    const unsigned corner3 = (marks >> 6) & 3u;
    part.cwMarks = static_cast<std::uint8_t>((marks & ~0xCCu) | (corner3 << 2) | (corner1 << 6));
}

void SwapTexturePairs13(cModelPart& part)
{
    if (!part.textureCoordinates)
        return;
    auto& uv = *part.textureCoordinates;
    std::swap(uv[2], uv[6]);
    std::swap(uv[3], uv[7]);
}

std::unique_ptr<cModelPart> BackFace(const cModelPart& part, bool swapMarksAndTexture)
{
    std::unique_ptr<cModelPart> back = part.CopyFace();
    SwapCorners13(*back);
    NegateNormal(*back);
    if (swapMarksAndTexture)
    {
        SwapCwMarks13(*back);
        SwapTexturePairs13(*back);
    }
    return back;
}

// Replaces a double-sided face with two single ones, front first. A linear entry keeps the one
// part with its flag set.
void AddWithBackFace(ModelParseState& state, std::unique_ptr<cModelPart> part, bool swapMarksAndTexture)
{
    std::unique_ptr<cModelPart> back;
    if ((part->faceFlags & cModelPart::DoubleSided) != 0 && state.entry.isLinear == 0)
    {
        // Cleared before the copy, so neither half still asks for a back. The copy in turn has to
        // come before the move below, which empties part.
        part->faceFlags &= static_cast<std::uint8_t>(~cModelPart::DoubleSided);
        back = BackFace(*part, swapMarksAndTexture);
    }
    state.entry.AddControlPart(std::move(part));
    if (back)
        state.entry.AddControlPart(std::move(back));
}

std::string ReadPartName(const char*& cursor, const char* end)
{
    return TrimmedText(ReadRestOfLine(cursor, end, "#["));
}

// The value and the unit words after a performance keyword.
struct ValueWithUnit
{
    const char* value;
    // The lower-cased rest of the line from the number on, so a unit is searched for inside it and
    // not compared whole.
    std::string unit;
};

ValueWithUnit ReadValueWithUnit(const char*& cursor, const char* end)
{
    SkipBlanksOnLine(cursor, end);
    const char* value = cursor;
    return {value, platform::ToLower(ReadPrintableRest(cursor, end))};
}

bool ContainsPart(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

bool FirstOnLine(const char* keyword, const char* textStart)
{
    for (const char* p = keyword; p > textStart; --p)
    {
        const char before = p[-1];
        if (IsLineEnd(before))
            return true;
        if (!IsModelBlank(before))
            return false;
    }
    return true;
}

// Works out the normal, turns the face outward, applies flat shading and adds the part, in that
// order: the turn is decided from the real geometry, so the flat normal may replace it only
// afterwards.
void CompleteFace(ModelParseState& state, std::unique_ptr<cModelPart> part, bool backTurnsTexture)
{
    cLibraryEntry& entry = state.entry;
    if (state.track2 && part->textureCoordinates)
        (*part->textureCoordinates)[1] = 1.0f - (*part->textureCoordinates)[1];
    const FaceVector centre = FaceCentre(*part);
    const FaceVector n = FaceCross(*part, centre);
    part->normal = UnitNormal(n);
    const bool inward = FacesInward(n, centre, entry.Length());
    // Either reason turns the face once; ReverseFace on a face that already looks inward does not
    // turn it back. Linear entries keep the corner order as written.
    if (entry.isLinear == 0 && (inward || (part->faceFlags & cModelPart::ReverseFace) != 0))
    {
        // Marks and texture pairs move along with corners 1 and 3, or they would end up on the
        // wrong corners.
        SwapCorners13(*part);
        SwapCwMarks13(*part);
        part->flipped = 1;
        NegateNormal(*part);
        SwapTexturePairs13(*part);
    }
    if (entry.flatShading != 0)
        part->normal = {0.0f, 0.0f, 1.0f};
    AddWithBackFace(state, std::move(part), backTurnsTexture);
}

} // namespace

// The back face takes its marks and texture pairs along with its corners, so a corner shows the
// same point of the texture from both sides.
void CompletePolygon(ModelParseState& state, std::unique_ptr<cModelPart> part)
{
    CompleteFace(state, std::move(part), true);
}

// Here the back face swaps its corners alone; marks and texture pairs stay in the order of the
// front.
void CompleteIndicator(ModelParseState& state, std::unique_ptr<cModelPart> part)
{
    CompleteFace(state, std::move(part), false);
}

// Keeps the corner order as it comes: neither the inward test nor ReverseFace is applied. A
// double-sided fill still gets a back face, as for an indicator.
void CompleteLinkFill(ModelParseState& state, std::unique_ptr<cModelPart> part)
{
    const FaceVector centre = FaceCentre(*part);
    part->normal = UnitNormal(FaceCross(*part, centre));
    if (state.entry.flatShading != 0)
        part->normal = {0.0f, 0.0f, 1.0f};
    AddWithBackFace(state, std::move(part), false);
}

// Adds a single part even for a double-sided face, and the turn applies to linear entries too,
// unlike in CompleteFace.
void CompleteSignalHead(ModelParseState& state, std::unique_ptr<cModelPart> part, std::uint8_t kind)
{
    part->kind = kind;
    const FaceVector centre = FaceCentre(*part);
    const FaceVector n = FaceCross(*part, centre);
    part->normal = n;
    if (FacesInward(n, centre, state.entry.Length()) || (part->faceFlags & cModelPart::ReverseFace) != 0)
        SwapCorners13(*part);
    state.entry.AddControlPart(std::move(part));
}

// Reads the header, which is colour, angle, optional metal or gloss, optional bracket texture and
// optional quoted texture, then vertices until endstrip. Without endstrip it takes the text to its
// end.
void ReadStrip(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> strip = cModelPart::Create(state.Gloss());
    strip->kind = cModelPart::Strip;
    // ReadWholeNumber does not move the cursor, so SkipToken passes the item before each number:
    // first the keyword, then the colour just read. Values are cut to a byte, so 256 becomes 0.
    for (std::size_t i = 0; i < 3; ++i)
    {
        SkipToken(cursor, end, false);
        strip->colour[i] = static_cast<std::uint8_t>(ReadWholeNumber(cursor, end));
    }
    SkipToken(cursor, end, false);
    strip->angle = ReadOptionalAngle(cursor, end);

    if (cursor < end && *cursor == '*')
    {
        // A second pointer, since the cursor moves to the end of the word only when a metal name
        // fits. Otherwise the text is a gloss in percent, *40 giving 0.4.
        const char* word = cursor + 1;
        static constexpr std::array<std::pair<std::string_view, int>, 4> metals = {{
            {"Brass", 18},
            {"Copper", 21},
            {"Glass", 19},
            {"TintedGlass", 20},
        }};
        bool metal = false;
        for (const auto& [name, material] : metals)
        {
            if (MatchesKeyword(word, end, name))
            {
                strip->material = static_cast<std::int8_t>(material);
                cursor = word + name.size();
                metal = true;
                break;
            }
        }
        if (!metal)
            strip->gloss = static_cast<float>(ReadWholeNumber(word, end)) / 100.0f;
        SkipToken(cursor, end, false);
    }
    if (cursor < end && *cursor == '<')
    {
        ReadBracketTexture(cursor, end, *strip, &state.entry, true);
        if (cursor < end && *cursor == '>')
            ++cursor;
        SkipBlanksOnLine(cursor, end);
    }
    if (cursor < end && *cursor == '"')
    {
        const std::string name = ReadQuoted(cursor, end);
        // Empty quotes keep a texture that the brackets may have set.
        if (!name.empty())
            strip->texture = TheTextureRegistry().Register(name, std::string());
        SkipToken(cursor, end, false);
    }

    while (true)
    {
        SkipBlanks(cursor, end);
        if (AtTextEnd(cursor, end))
            break;
        if (*cursor == '<')
        {
            // The "<." of a generator line.
            cursor += end - cursor < 2 ? end - cursor : 2;
            SkipBlanks(cursor, end);
            if (AtTextEnd(cursor, end))
                break;
        }
        if (*cursor == '.')
        {
            SkipToLineEnd(cursor, end);
            continue;
        }
        if (MatchesKeyword(cursor, end, "endstrip"))
        {
            cursor += 8;
            break;
        }
        if (*cursor == '#' || MatchesKeyword(cursor, end, "//"))
        {
            SkipToLineEnd(cursor, end);
            continue;
        }
        std::unique_ptr<cModelPart> vertex = cModelPart::Create(state.Gloss());
        for (std::size_t axis = 0; axis < 3; ++axis)
            ReadCoordinate(cursor, end, vertex->vertices[axis], state.unitScale, 1.0f, state.FloatMode());
        FaceVector normal{};
        for (std::size_t axis = 0; axis < 3; ++axis)
            ReadCoordinate(cursor, end, normal[axis], 1.0f, 1.0f, state.FloatMode());
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        // A written normal is brought to length 1, so 0, 0, 2 becomes 0, 0, 1. One that is zero or
        // not finite cannot be divided, and the vertex's own position takes its place, pointing
        // away from the origin.
        if (length > 0.0f && std::isfinite(length))
            vertex->normal = {normal[0] / length, normal[1] / length, normal[2] / length};
        else
            vertex->normal = {vertex->vertices[0], vertex->vertices[1], vertex->vertices[2]};
        if (cursor < end && *cursor == '@')
        {
            ++cursor;
            SkipBlanksOnLine(cursor, end);
            const double u = ReadDecimal(cursor, end);
            SkipToken(cursor, end, true);
            const double v = ReadDecimal(cursor, end);
            SkipToken(cursor, end, true);
            // The texture follows the position in the same array. v is stored upside down, 0.25 as
            // 0.75, and the 1 in index 5 is written only together with the pair.
            vertex->vertices[3] = static_cast<float>(u);
            vertex->vertices[4] = static_cast<float>(1.0 - v);
            vertex->vertices[5] = 1.0f;
        }
        strip->stripVertices.PushBack(std::move(vertex));
        // The count stops at 65535 instead of wrapping to 0, while further vertices are still
        // added.
        if (strip->stripVertexCount < UINT16_MAX)
            ++strip->stripVertexCount;
        if (cursor < end && static_cast<unsigned char>(*cursor) < 32)
            ++cursor;
    }
    state.entry.AddControlPart(std::move(strip));
}

void ReadComponent(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    SkipToken(cursor, end, state.FloatMode());
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        const bool clockwise =
            ReadCoordinate(cursor, end, part->vertices[axis], state.unitScale, 1.0f, state.FloatMode());
        // A clockwise mark on x sets bit 0 and one on z sets bit 1; one on y is read but not kept.
        if (clockwise && axis == 0)
            part->cwMarks |= 1;
        if (clockwise && axis == 2)
            part->cwMarks |= 2;
    }
    part->angle = ReadOptionalAngle(cursor, end);
    part->name = ReadPartName(cursor, end);
    // A model that names itself would draw itself for ever.
    if (platform::EqualsNoCase(part->name, state.entry.GetName()))
        return;
    state.entry.AddControlPart(std::move(part));
}

// The first text wins: once numberText is filled, later calls return false and leave the cursor
// where it was. The range 101-120 sets 101 and 120; a lone 101 leaves the second number untouched.
bool ReadUnitNumber(ModelParseState& state, const char*& cursor)
{
    cLibraryEntry& entry = state.entry;
    if (!entry.numberText.empty())
        return false;
    const char* end = state.end;
    entry.numberRange[0] = ReadWholeNumber(cursor, end);
    SkipBlanksOnLine(cursor, end);
    const char* tokenEnd = cursor;
    // Passes a leading sign, so the minus of -5 is not taken for the dash of a range.
    if (tokenEnd < end && (*tokenEnd == '-' || *tokenEnd == '+'))
        ++tokenEnd;
    while (tokenEnd < end && !IsTokenEnd(*tokenEnd, false) && !IsLineEnd(*tokenEnd))
    {
        if (*tokenEnd == '-')
        {
            entry.numberRange[1] = ReadWholeNumber(tokenEnd + 1, end);
            break;
        }
        ++tokenEnd;
    }
    SkipToken(cursor, end, false);
    entry.numberText = ReadPartName(cursor, end);
    return true;
}

// Packs the area into the vertices of one part: nine scaled values, the control's number in index
// 9 and an unscaled number in index 10. The word aws is known only outside the editor; inside it,
// that text goes to the number reader.
void ReadHotspot(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = cModelPart::Hotspot;
    SkipToken(cursor, end, state.FloatMode());
    int control = 0;
    if (MatchesKeyword(cursor, end, "power"))
        control = 0;
    else if (MatchesKeyword(cursor, end, "brake"))
        control = 1;
    else if (MatchesKeyword(cursor, end, "cutoff"))
        control = 3;
    else if (MatchesKeyword(cursor, end, "combined"))
        control = 5;
    else if (!state.IsEditor() && MatchesKeyword(cursor, end, "aws"))
        control = 7;
    else
        control = ReadWholeNumber(cursor, end);
    SkipToken(cursor, end, state.FloatMode());
    for (std::size_t i = 0; i < 9; ++i)
        ReadCoordinate(cursor, end, part->vertices[i], state.unitScale, 1.0f, state.FloatMode());
    float plain = 0.0f;
    ReadCoordinate(cursor, end, plain, 1.0f, 1.0f, false);
    part->vertices[9] = static_cast<float>(control);
    part->vertices[10] = plain;
    state.entry.AddControlPart(std::move(part));
}

void ReadCab(ModelParseState& state, const char*& cursor, const char* keyword, bool secondSlot)
{
    cLibraryEntry& entry = state.entry;
    const char* end = state.end;
    // Set before the checks, so the entry has a cab even when the keyword stands on the first line
    // or behind a comment mark and no position is read.
    entry.hasCab = 1;
    const ModelParseState::LineBefore line = state.ScanLineBefore(keyword);
    if (line.lineStart == state.textStart || line.commentMark)
        return;

    SkipToken(cursor, end, state.FloatMode());
    // The angle is read only when a number follows the position.
    const auto readSlot = [&](std::size_t slot) -> std::optional<float>
    {
        for (std::size_t axis = 0; axis < 3; ++axis)
            ReadCoordinate(cursor, end, entry.cabPositions[slot][axis], state.unitScale, 1.0f,
                           state.FloatMode());
        // Returning nothing instead of 0 lets the second slot keep the angle it had, while the
        // main path below falls back to 0.
        if (cursor >= end || (!IsDigitByte(*cursor) && *cursor != '-'))
            return std::nullopt;
        const float angle = static_cast<float>(ReadWholeNumber(cursor, end));
        SkipToken(cursor, end, false);
        return angle;
    };
    // This replaces the turned cab that the main path writes to slot 1, so the line has to follow
    // the first cab line; read before it, its values would be overwritten.
    if (secondSlot)
    {
        if (const std::optional<float> angle = readSlot(1))
            entry.cabViewAngles[1] = *angle;
        return;
    }
    std::size_t slot = 0;
    // Slot 0 counts as free while its x and y are both 0. Once it is taken, a further cab goes to
    // slots 2 and 3, and another after that overwrites those.
    if (entry.cabPositions[0][0] != 0.0f || entry.cabPositions[0][1] != 0.0f)
    {
        slot = 2;
        entry.hasSecondCabPair = 1;
    }
    const float angle = readSlot(slot).value_or(0.0f);
    entry.cabViewAngles[slot] = angle;
    if (!state.IsEditor() && MatchesKeyword(cursor, end, "suspended"))
    {
        entry.SetParam(11, 1.0f);
        cursor += 9;
    }
    // The cab at the other end is this one turned half round the vehicle's middle: with a length
    // of 20, -0.7, 3, 2.5 gives 0.7, 17, 2.5. Length() is asked now, so the length has to be known
    // before the cab is read.
    const auto& position = entry.cabPositions[slot];
    entry.cabPositions[slot + 1] = {-position[0], entry.Length() - position[1], position[2]};
    entry.cabViewAngles[slot + 1] = angle;
}

// Hands the section, from its keyword to its closing tag, to cXmlNode in lower case, names and
// values alike. The cursor passes it even in the editor, which keeps no sounds, or its lines would
// be read as model text. Without a closing tag the section runs to the end.
void ReadSoundSection(ModelParseState& state, const char*& cursor, const char* keyword)
{
    // A NUL ends the text for every reader.
    const char* end = std::find(cursor, state.end, '\0');
    const char* closing = FindNoCaseIn(cursor, end, "</sound>");
    cursor = closing < end ? closing + 8 : end;
    if (state.IsEditor())
        return;
    const std::string text =
        platform::ToLower(std::string_view(keyword, static_cast<std::size_t>(cursor - keyword)));
    state.entry.SetSoundSection(std::make_unique<cXmlNode>(text));
}

// A keyword with other text before it on the line is ignored and the cursor stays put. Otherwise
// the line is consumed and, outside the editor, the entry gets a section, an empty one if the name
// is refused.
void ReadSoundFile(ModelParseState& state, const char*& cursor, const char* keyword)
{
    if (!FirstOnLine(keyword, state.textStart))
        return;
    const std::string name = TrimmedText(ReadRestOfLine(cursor, state.end));
    if (state.IsEditor())
        return;
    auto section = std::make_unique<cXmlNode>();
    const std::string stored = "sound\\" + name;
    const std::filesystem::path folder = platform::ProgramFolder();
    if (!platform::IsSafeRelativePath(name) || folder.empty())
    {
        // Refused like a file that is not there: the model gets no sounds.
        platform::ShowMessage("Error opening file: " + name);
    }
    else
    {
        const auto found = platform::ResolveUnder(folder, stored);
        section->LoadFile(found ? found->string() : platform::JoinStoredPath(folder, stored).string());
    }
    state.entry.SetSoundSection(std::move(section));
}

// Stores whole kilonewtons. 56000 lb gives 254, at 220 pounds to the kilonewton; 250000 n gives
// 250; 250 kn, or a bare 250 in a metric model, stays 250. The n is looked for first, so it beats
// an lb on the same line.
void ReadTractiveEffort(ModelParseState& state, const char*& cursor)
{
    const ValueWithUnit read = ReadValueWithUnit(cursor, state.end);
    const int value = ReadWholeNumber(read.value, state.end);
    bool newtons = state.metric;
    if (ContainsPart(read.unit, "n"))
        newtons = true;
    else if (ContainsPart(read.unit, "lb"))
        newtons = false;
    int kiloNewtons = value / 220;
    if (newtons)
        kiloNewtons = ContainsPart(read.unit, "n") && !ContainsPart(read.unit, "kn") ? value / 1000 : value;
    state.entry.SetTractiveEffort(kiloNewtons);
}

// Stores kilowatts, with 134 horsepower taken as 100 kilowatts. Adding 133 first rounds up: 1000
// hp gives 100133 / 134, which is 747. The product is formed in long long so that a large value
// does not overflow an int.
void ReadPower(ModelParseState& state, const char*& cursor)
{
    const ValueWithUnit read = ReadValueWithUnit(cursor, state.end);
    const int value = ReadWholeNumber(read.value, state.end);
    bool kilowatts = state.metric;
    if (ContainsPart(read.unit, "kw"))
        kilowatts = true;
    else if (ContainsPart(read.unit, "hp"))
        kilowatts = false;
    state.entry.SetPower(kilowatts ? value
                                   : static_cast<int>((static_cast<long long>(value) * 100 + 133) / 134));
}

// Stores kilograms: 40 tonnes give 40000, and 40 tons, taken as long tons, give 40640. The word
// tonnes does not contain tons, so the two tests cannot be confused.
void ReadWeight(ModelParseState& state, const char*& cursor)
{
    const ValueWithUnit read = ReadValueWithUnit(cursor, state.end);
    const double value = ReadDecimal(read.value, state.end);
    bool tonnes = state.metric;
    if (ContainsPart(read.unit, "tonnes"))
        tonnes = true;
    else if (ContainsPart(read.unit, "tons"))
        tonnes = false;
    const double kilograms = value * (tonnes ? 1000.0 : 1016.0);
    // Cut to a whole number that an int holds.
    const double limited = std::fmax(std::fmin(kilograms, 2147483647.0), -2147483648.0);
    state.entry.SetWeight(std::isnan(limited) ? 0 : static_cast<int>(limited));
}

// Stores metres per second. The number is first taken as miles per hour, so 60 gives about 26.8.
// For kilometres that speed is cut to a whole number and scaled by 100 / 160: 100 kmh goes from
// 44.704 to 44 and ends as 27.
void ReadMaxSpeed(ModelParseState& state, const char*& cursor)
{
    cLibraryEntry& entry = state.entry;
    const ValueWithUnit read = ReadValueWithUnit(cursor, state.end);
    entry.SetMaxSpeed(static_cast<float>(ReadWholeNumber(read.value, state.end)) * 0.44704f);
    bool kmh = state.metric;
    if (ContainsPart(read.unit, "kmh") || ContainsPart(read.unit, "kph"))
        kmh = true;
    else if (ContainsPart(read.unit, "mph"))
        kmh = false;
    if (kmh)
        entry.SetMaxSpeed(static_cast<float>(static_cast<long long>(entry.MaxSpeed()) * 100 / 160));
}

// Returns the line without its end, as a view into the text, and passes one line end, with \r\n
// counted as one. A NUL is not passed, so callers that test for the end of the text stop there.
std::string_view ReadModelLine(const char*& cursor, const char* end)
{
    const char* start = cursor;
    while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor))
        ++cursor;
    const std::string_view line(start, static_cast<std::size_t>(cursor - start));
    if (cursor < end && *cursor == '\r')
        ++cursor;
    if (cursor < end && *cursor == '\n')
        ++cursor;
    return line;
}

namespace
{

// The lines of a block up to its closing tag or the end of the text, blank
// and "#" lines left out. The cursor is left just after the closing tag, so
// that whatever follows it is read as model text again.
template <typename LineReader>
void ReadBlockLines(const char*& cursor, const char* end, std::string_view closingTag, LineReader readLine)
{
    while (!AtTextEnd(cursor, end))
    {
        const std::string_view line = ReadModelLine(cursor, end);
        const char* first = line.data();
        const char* last = line.data() + line.size();
        SkipBlanks(first, last);
        if (MatchesKeyword(first, last, closingTag))
        {
            // ReadModelLine has already passed the whole line, so the cursor is set back to just
            // behind the tag.
            cursor = first + closingTag.size();
            return;
        }
        if (first == last || *first == '#')
            continue;
        readLine(first, last);
    }
}

} // namespace

// A vertex line holds position, normal and then either a colour or texture coordinates; the word
// coloured decides for the whole block.
void ReadVertexBuffer(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = cModelPart::VertexBuffer;
    const std::string_view tagLine = ReadModelLine(cursor, end);
    bool coloured = FindNoCaseIn(tagLine.data(), tagLine.data() + tagLine.size(), "coloured") <
                    tagLine.data() + tagLine.size();
    // The word may also open the next line that is not blank. A copy of the cursor looks ahead, so
    // when the word is missing that line is still read as part of the block.
    if (!coloured)
    {
        const char* peek = cursor;
        SkipBlanks(peek, end);
        if (MatchesKeyword(peek, end, "coloured"))
        {
            coloured = true;
            cursor = peek;
            ReadModelLine(cursor, end);
        }
    }
    ReadBlockLines(cursor, end, "</vertexbuffer>",
                   [&](const char* p, const char* last)
                   {
                       cBufferVertex vertex;
                       for (float& value : vertex.position)
                           ReadCoordinate(p, last, value, state.unitScale, 1.0f, state.FloatMode());
                       FaceVector normal{};
                       for (float& value : normal)
                           ReadCoordinate(p, last, value, 1.0f, 1.0f, state.FloatMode());
                       const FaceVector unit = UnitNormal(normal);
                       std::copy(unit.begin(), unit.end(), vertex.normal);
                       // What follows the normal is optional; a line that ends here keeps the
                       // defaults of cBufferVertex.
                       if (!AtTextEnd(p, last))
                       {
                           if (coloured)
                           {
                               std::uint32_t components[4] = {};
                               for (std::uint32_t& component : components)
                               {
                                   SkipBlanks(p, last);
                                   component = static_cast<std::uint32_t>(ReadWholeNumber(p, last)) & 0xFFu;
                                   SkipToken(p, last, false);
                               }
                               // The fourth number goes into the top byte, the layout of an ARGB
                               // colour: 255 128 0 255 becomes 0xFFFF8000.
                               vertex.colour = (components[3] << 24) | (components[0] << 16) |
                                               (components[1] << 8) | components[2];
                           }
                           else
                           {
                               vertex.u = static_cast<float>(ReadDecimal(p, last));
                               SkipToken(p, last, true);
                               vertex.v = static_cast<float>(ReadDecimal(p, last));
                           }
                       }
                       part->bufferVertices.push_back(vertex);
                   });
    state.entry.AddControlPart(std::move(part));
}

// Takes three indices from each line and ignores what follows them. They are kept in 16 bits, so
// 65536 would become 0.
void ReadTriangleList(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = cModelPart::TriangleList;
    ReadModelLine(cursor, end);
    ReadBlockLines(cursor, end, "</indexedtrianglelist>",
                   [&](const char* p, const char* last)
                   {
                       for (int i = 0; i < 3; ++i)
                       {
                           SkipBlanks(p, last);
                           part->triangleIndices.push_back(
                               static_cast<std::uint16_t>(ReadWholeNumber(p, last)));
                           SkipToken(p, last, false);
                       }
                   });
    state.entry.AddControlPart(std::move(part));
}

// Expects the cursor on the axis letter. The control's number is kept in stripVertexCount and the
// two numbers after it in linkSectionFrom and linkSectionTo, so these fields have another meaning
// for parts of this kind.
void ReadCabControl(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    // Setting bit 0x20 turns an ASCII capital into its small letter. A letter other than x or y
    // ends up as ControlZ.
    const char axis = static_cast<char>(*cursor | 0x20);
    part->kind = axis == 'x'   ? cModelPart::ControlX
                 : axis == 'y' ? cModelPart::ControlY
                               : cModelPart::ControlZ;
    ++cursor;
    for (std::size_t i = 0; i < 3; ++i)
        ReadCoordinate(cursor, end, part->vertices[i], state.unitScale, 1.0f, state.FloatMode());
    int control = 0;
    if (MatchesKeyword(cursor, end, "power"))
        control = 0;
    else if (MatchesKeyword(cursor, end, "brake"))
        control = 1;
    else
        control = ReadWholeNumber(cursor, end);
    SkipToken(cursor, end, false);
    part->stripVertexCount = static_cast<std::uint16_t>(control);
    SkipBlanks(cursor, end);
    part->linkSectionFrom = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    part->linkSectionTo = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    part->angle = ReadOptionalAngle(cursor, end);
    part->name = ReadPartName(cursor, end);
    state.entry.AddControlPart(std::move(part));
}

// The gauge's number is kept in stripVertexCount. The first three values are a position and take
// the unit scale; the six after them are kept as written.
void ReadInstrumentGauge(ModelParseState& state, const char*& cursor)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = cModelPart::InstrumentGauge;
    SkipToken(cursor, end, false);
    part->stripVertexCount = static_cast<std::uint16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    for (std::size_t i = 0; i < 3; ++i)
        ReadCoordinate(cursor, end, part->vertices[i], state.unitScale, 1.0f, state.FloatMode());
    for (std::size_t i = 3; i < 9; ++i)
        ReadCoordinate(cursor, end, part->vertices[i], 1.0f, 1.0f, state.FloatMode());
    part->angle = ReadOptionalAngle(cursor, end);
    part->name = ReadPartName(cursor, end);
    state.entry.AddControlPart(std::move(part));
}

// Reads three numbers, or four with withHeight, as whole numbers and scales them afterwards, so
// 1500 at a unit scale of 0.001 becomes 1.5.
void ReadDoorSet(ModelParseState& state, const char*& cursor, bool withHeight)
{
    const char* end = state.end;
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = cModelPart::DoorSet;
    SkipToken(cursor, end, state.FloatMode());
    const std::size_t count = withHeight ? 4 : 3;
    for (std::size_t i = 0; i < count; ++i)
    {
        SkipBlanks(cursor, end);
        part->vertices[i] =
            static_cast<float>(ReadWholeNumber(cursor, end) * static_cast<double>(state.unitScale));
        SkipToken(cursor, end, state.FloatMode());
    }
    // The side words are passed and not kept; left in place, they would become part of the name.
    while (MatchesKeyword(cursor, end, "left") || MatchesKeyword(cursor, end, "auto") ||
           MatchesKeyword(cursor, end, "right"))
        SkipToken(cursor, end, false);
    part->name = ReadPartName(cursor, end);
    state.entry.AddControlPart(std::move(part));
}
