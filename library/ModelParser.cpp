/*
 * Reads the text of one model into a library entry by looking for keywords from position to
 * position. ParseModel asks two keyword tables in turn wherever a keyword may start; the matching
 * row's handler reads the arguments, fills the entry or adds a part, and leaves the cursor after
 * what it took. Settings such as the unit, the float mode and the gloss apply to the text after
 * them, so the order of the lines in a model matters. Float mode, gloss and credit live in the
 * reader, the other settings in the ModelParseState made for each model.
 */
#include "library/ModelParser.h"

#include "common/TextureRegistry.h"
#include "library/LibraryEntry.h"
#include "library/ModelKeywordHandlers.h"
#include "library/ModelParseState.h"
#include "library/ModelText.h"
#include "library/PolygonFill.h"
#include "platform/core/Strings.h"

#include <array>
#include <string_view>
#include <vector>

namespace
{

// Tells Dispatch whether to settle on a row or try the next one, and ParseModel whether to go on
// reading.
enum class Outcome
{
    // The keyword's condition failed: the text is scanned on as if no
    // keyword had stood there.
    NotMatched,
    // The handler took the keyword, even if it stored nothing; the cursor moves to where the
    // handler left it.
    Matched,
    // ParseModel returns at once with the cursor still on "[end]", which is left to the caller.
    EndOfModel,
};

// Given the cursor after the keyword (on it for rows that stay) and where
// the keyword starts.
using Handler = Outcome (*)(ModelParseState& state, const char*& cursor, const char* keyword);

enum RowFlags : unsigned
{
    // Only read with the geometry flag on.
    Geometry = 1u,
    // A row with neither this flag nor the next belongs to both dialects. One keyword may have a
    // row for each dialect, as "tilt" has.
    VireonOnly = 2u,
    EditorOnly = 4u,
    // The handler starts on the keyword itself.
    StayOnKeyword = 8u,
};

// The order of the rows is part of their meaning. The first row that accepts wins, and a keyword
// also matches the start of a longer word, so "wheelbase" has to stand before "wheel" and "tender"
// before "te".
struct KeywordRow
{
    // Must not be empty, as KeywordIndex files the row under its first byte.
    std::string_view keyword;
    unsigned flags;
    Handler handler;
};

const char* End(const ModelParseState& state)
{
    return state.end;
}

// Past one more byte than the keyword, as "lamp" and "road" are.
void StepOneMore(const char*& cursor, const char* end)
{
    if (cursor < end)
        ++cursor;
}

// The number after a keyword that takes just one. Float mode makes no difference here, unlike in
// ReadWhole, so "wheelbase", "gauge" and the scaled parameters take whole numbers in both modes.
int ReadArgument(ModelParseState& state, const char*& cursor)
{
    SkipToken(cursor, End(state), false);
    return ReadWholeNumber(cursor, End(state));
}

// A whole number; the cursor moves on in the current mode.
int ReadWhole(ModelParseState& state, const char*& cursor)
{
    SkipBlanks(cursor, End(state));
    const int value = ReadWholeNumber(cursor, End(state));
    SkipToken(cursor, End(state), state.FloatMode());
    return value;
}

// A whole number scaled by the unit.
float ReadWholeScaled(ModelParseState& state, const char*& cursor, float scale)
{
    return static_cast<float>(ReadWhole(state, cursor) * static_cast<double>(scale));
}

// Fills the first `count` vertices in the order of the text, scaled by the unit in force. The
// count must fit the part's vertex array.
void ReadCoordinates(ModelParseState& state, const char*& cursor, cModelPart& part, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        ReadCoordinate(cursor, End(state), part.vertices[i], state.unitScale, 1.0f, state.FloatMode());
}

// The default stops end a name at a remark or at an "[end]" on the same line, so that neither
// becomes part of it.
std::string ReadName(const char*& cursor, const char* end, std::string_view stops = "#[")
{
    return TrimmedText(ReadRestOfLine(cursor, end, stops));
}

// False at the start of the text, where there is no byte before the keyword to look at; a handler
// that accepts its keyword there tests for that separately.
bool BlankBefore(const ModelParseState& state, const char* keyword)
{
    return keyword > state.textStart && IsModelBlank(keyword[-1]);
}

// Hands the part over to the entry. A handler must be done with the part, its name included,
// before this call.
void AddPart(ModelParseState& state, std::unique_ptr<cModelPart> part)
{
    state.entry.AddControlPart(std::move(part));
}

// Takes the gloss in force at this moment, so a "gloss" line changes only the parts that follow
// it.
std::unique_ptr<cModelPart> NewPart(ModelParseState& state, std::uint8_t kind)
{
    std::unique_ptr<cModelPart> part = cModelPart::Create(state.Gloss());
    part->kind = kind;
    return part;
}

// Gathered anew for each fill, as unit, float mode, gloss and colours may change between two
// fills. The track2 flag is passed apart from the state because "linkfill" goes without it.
FillSettings FillSettingsOf(const ModelParseState& state, bool track2)
{
    FillSettings settings;
    settings.unitScale = state.unitScale;
    settings.floatMode = state.FloatMode();
    settings.gloss = state.Gloss();
    settings.track2 = track2;
    settings.colours = state.colours;
    return settings;
}

// A part of the given kind: `count` coordinates, then a name.
template <std::uint8_t Kind, std::size_t Count, bool StopAtBracket>
Outcome PositionAndName(ModelParseState& state, const char*& cursor, const char*)
{
    std::unique_ptr<cModelPart> part = NewPart(state, Kind);
    SkipToken(cursor, End(state), state.FloatMode());
    ReadCoordinates(state, cursor, *part, Count);
    // Of the rows that use this template, only the editor's "tilt" ends its name at a bracket; the
    // motion, arm and trolley parts keep a "[" as part of the name.
    part->name = ReadName(cursor, End(state), StopAtBracket ? "#[" : "#");
    AddPart(state, std::move(part));
    return Outcome::Matched;
}

template <std::uint8_t Key> Outcome ScaledParameter(ModelParseState& state, const char*& cursor, const char*)
{
    state.entry.SetParam(
        Key, static_cast<float>(ReadArgument(state, cursor) * static_cast<double>(state.unitScale)));
    return Outcome::Matched;
}

Outcome SkipLine(ModelParseState& state, const char*& cursor, const char*)
{
    SkipComment(cursor, End(state));
    return Outcome::Matched;
}

Outcome Component(ModelParseState& state, const char*& cursor, const char*)
{
    ReadComponent(state, cursor);
    return Outcome::Matched;
}

// Registers the model's texture and keeps the resulting number with a sign: "skin" stores it
// negated, "defaultskin" as it is, and the later of the two lines in the text wins. Without a
// quoted name the entry's own name serves, so a "name" line has to come before this one to have a
// say.
Outcome Skin(ModelParseState& state, const char*& cursor, int sign)
{
    SkipToken(cursor, End(state), state.FloatMode());
    std::string name = state.entry.GetName();
    if (cursor < End(state) && *cursor == '"')
    {
        // Kept to tell the closing mark from the opening one. With a lone quote as the last byte
        // of the text, cursor[-1] is the opening mark, and only the comparison with quote + 1
        // shows that nothing was closed.
        const char* quote = cursor;
        name = ReadQuoted(cursor, End(state));
        // A name that runs to the end of the text ends the model with it.
        const bool closed = cursor > quote + 1 && cursor[-1] == '"';
        if (!closed && AtTextEnd(cursor, End(state)))
            return Outcome::Matched;
    }
    state.entry.skinTexture = sign * TheTextureRegistry().Register(name, std::string());
    return Outcome::Matched;
}

Outcome Units(ModelParseState& state, float unitScale, bool metric)
{
    state.unitScale = unitScale;
    state.metric = metric;
    return Outcome::Matched;
}

// The keywords asked first at each position. A row here may match without moving the cursor, since
// ParseModel passes a byte when table B then takes nothing. The vector is built once and must not
// change afterwards, because the KeywordIndex objects hold pointers to its rows.
const std::vector<KeywordRow>& TableA()
{
    static const std::vector<KeywordRow> rows = {
        {"fill", Geometry | StayOnKeyword,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             CompletePolygon(state,
                             ReadFill(cursor, End(state), FillSettingsOf(state, state.track2), &state.entry));
             return Outcome::Matched;
         }},
        {"hang", Geometry | StayOnKeyword,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             CompletePolygon(state,
                             ReadFill(cursor, End(state), FillSettingsOf(state, state.track2), &state.entry));
             return Outcome::Matched;
         }},
        {"bogie", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Bogie);
             SkipToken(cursor, End(state), state.FloatMode());
             ReadCoordinates(state, cursor, *part, 3);
             // The angle is read and dropped, so that it does not end up at the front of the name.
             ReadOptionalAngle(cursor, End(state));
             part->name = ReadName(cursor, End(state));
             // No answer leaves the entry's value as it was. With several bogies, the last one
             // that got an answer counts.
             if (const auto wheelbase = state.reader.GetServices().FindBogieWheelbase(part->name))
                 state.entry.bogieWheelbase = *wheelbase;
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"linkfill", Geometry | StayOnKeyword,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             CompleteLinkFill(state,
                              ReadFill(cursor, End(state), FillSettingsOf(state, false), &state.entry));
             return Outcome::Matched;
         }},
        {"track2", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             // Holds for each "fill", "hang", "head" and "arm" that follows; "linkfill" ignores
             // it.
             state.track2 = true;
             return Outcome::Matched;
         }},
        {"skin", 0,
         [](ModelParseState& state, const char*& cursor, const char*) { return Skin(state, cursor, -1); }},
        {"defaultskin", 0,
         [](ModelParseState& state, const char*& cursor, const char*) { return Skin(state, cursor, 1); }},
        {"colour", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             SkipToken(cursor, End(state), state.FloatMode());
             const auto word = [&]
             {
                 const char* start = cursor;
                 while (!AtTextEnd(cursor, End(state)) && !IsModelBlank(*cursor))
                     ++cursor;
                 return std::string(start, cursor);
             };
             // The name is lower-cased and the value kept as written: "colour Body Red" adds
             // ".body.Red". The lines add up, so a fill is given the colours of the lines before
             // it.
             const std::string name = platform::ToLower(word());
             SkipBlanksOnLine(cursor, End(state));
             state.colours += "." + name + "." + word();
             return Outcome::Matched;
         }},
        {"linear", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.isLinear = 1;
             // From here on the Geometry rows are read even if the caller had the flag off. Fills
             // that stand before this line have already been passed over by then.
             state.geometry = true;
             return Outcome::Matched;
         }},
        {"tree", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.isTree = 1;
             return Outcome::Matched;
         }},
        {"fitslope", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             // The parameter is what tells this keyword from "fittocurve", which sets fitsGround
             // alone.
             state.entry.SetParam(5, 1.0f);
             state.entry.fitsGround = 1;
             return Outcome::Matched;
         }},
        {"tilt", VireonOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.SetParam(9, 1.0f);
             SkipToLineEnd(cursor, End(state));
             return Outcome::Matched;
         }},
        {"tilt", EditorOnly, PositionAndName<cModelPart::Tilt, 3, true>},
        {"fittocurve", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.fitsGround = 1;
             return Outcome::Matched;
         }},
        {"<VertexBuffer>", VireonOnly | StayOnKeyword,
         [](ModelParseState&, const char*&, const char*) { return Outcome::Matched; }},
        {"<VertexBuffer>", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadVertexBuffer(state, cursor);
             return Outcome::Matched;
         }},
        {"<IndexedTriangleList>", VireonOnly | StayOnKeyword,
         [](ModelParseState&, const char*&, const char*) { return Outcome::Matched; }},
        {"<IndexedTriangleList>", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadTriangleList(state, cursor);
             return Outcome::Matched;
         }},
        {"strip", Geometry,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadStrip(state, cursor);
             return Outcome::Matched;
         }},
        {"lamp", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             StepOneMore(cursor, End(state));
             // The reader of the section gets the rest of the text and the unit in force. The
             // default one stops on "[end]", where table B then ends the model.
             state.reader.GetServices().ReadLampSection(state.entry, cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"road", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             StepOneMore(cursor, End(state));
             state.entry.isRoad = 1;
             return Outcome::Matched;
         }},
        {"unfitted", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.SetParam(122, -1.0f);
             return Outcome::Matched;
         }},
        {"flatshading", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.flatShading = 1;
             return Outcome::Matched;
         }},
        {"supportwire", 0, ScaledParameter<170>},
        {"pulloffspace", 0, ScaledParameter<175>},
        {"pulloff", 0, ScaledParameter<174>},
        {"offset", 0, ScaledParameter<173>},
        {"visibility", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // Stored as the plain number, without the unit scale.
             state.entry.SetParam(127, static_cast<float>(ReadArgument(state, cursor)));
             return Outcome::Matched;
         }},
        {"threephase", 0, ScaledParameter<171>},
        {"gloss", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // The text gives a percentage: "gloss 40" makes 0.4. It is kept in the reader, where
             // NewPart and FillSettingsOf find it through the state.
             state.reader.SetGloss(static_cast<float>(ReadArgument(state, cursor)) / 100.0f);
             return Outcome::Matched;
         }},
        {"<script>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadScriptSection(cursor, End(state));
             return Outcome::Matched;
         }},
        {"includescript", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // The search for the quote ends with the line, so a keyword without a file name does
             // not take a quoted name from a later line.
             while (!AtTextEnd(cursor, End(state)) && !IsLineEnd(*cursor) && *cursor != '"')
                 ++cursor;
             if (cursor < End(state) && *cursor == '"')
                 state.entry.IncludeScript(ReadQuoted(cursor, End(state)));
             return Outcome::Matched;
         }},
        {"includelit", VireonOnly, Component},
        {"include", 0, Component},
        {"driver", VireonOnly, Component},
        {"headobject", 0, Component},
        {"headlit", VireonOnly, Component},
        {"tailobject", 0, Component},
        {"taillit", VireonOnly, Component},
        {"headlight", EditorOnly, Component},
        {"taillight", EditorOnly, Component},
        {"pipe", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Pipe);
             SkipToken(cursor, End(state), state.FloatMode());
             ReadCoordinates(state, cursor, *part, 7);
             // The colour follows the seven coordinates as three unscaled whole numbers. Each is
             // stored in a byte, so the values that come through unchanged are 0 to 255.
             for (std::size_t i = 0; i < 3; ++i)
                 part->colour[i] = static_cast<std::uint8_t>(ReadWhole(state, cursor));
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"billboard", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Billboard);
             SkipToken(cursor, End(state), state.FloatMode());
             ReadCoordinates(state, cursor, *part, 5);
             // The sixth value is read with a scale of 1, so it comes out the same in every unit,
             // unlike the five before it.
             ReadCoordinate(cursor, End(state), part->vertices[5], 1.0f, 1.0f, state.FloatMode());
             if (cursor < End(state) && *cursor == '"')
             {
                 const std::string name = ReadQuoted(cursor, End(state));
                 // The texture is optional: with no name or an empty one the part keeps the
                 // texture value it was made with.
                 if (!name.empty())
                     part->texture = TheTextureRegistry().Register(name, std::string());
             }
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"suspend", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Suspend);
             SkipToken(cursor, End(state), state.FloatMode());
             // Read as whole numbers in either mode, unlike the coordinates of a bogie, which
             // follow the float mode.
             for (std::size_t i = 0; i < 3; ++i)
                 part->vertices[i] = ReadWholeScaled(state, cursor, state.unitScale);
             part->name = ReadName(cursor, End(state));
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"control", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // An axis letter has to follow directly; otherwise the keyword does not count and the
             // text is scanned on. The bound is tested first because the keyword may be the last
             // thing in the text.
             if (cursor >= End(state) || std::string_view("xyzXYZ").find(*cursor) == std::string_view::npos)
                 return Outcome::NotMatched;
             ReadCabControl(state, cursor);
             return Outcome::Matched;
         }},
        {"igauge", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadInstrumentGauge(state, cursor);
             return Outcome::Matched;
         }},
        {"doorh", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadDoorSet(state, cursor, true);
             return Outcome::Matched;
         }},
        {"doorset", EditorOnly,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadDoorSet(state, cursor, false);
             return Outcome::Matched;
         }},
    };
    return rows;
}

// Shared by "head" and "arm", which differ only in the kind given to the finished part.
Outcome SignalHead(ModelParseState& state, const char*& cursor, std::uint8_t kind)
{
    CompleteSignalHead(state, ReadFill(cursor, End(state), FillSettingsOf(state, state.track2), &state.entry),
                       kind);
    return Outcome::Matched;
}

Outcome Cab(ModelParseState& state, const char*& cursor, const char* keyword)
{
    ReadCab(state, cursor, keyword, false);
    return Outcome::Matched;
}

// The keywords asked after table A, at wherever the cursor then stands: the same place if A took
// nothing, else just after what A read. A row here that matches has to move the cursor on or end
// the model, or ParseModel would come back to the same place for ever. As with table A, the rows
// must stay where they are once built.
const std::vector<KeywordRow>& TableB()
{
    static const std::vector<KeywordRow> rows = {
        {"head", Geometry | StayOnKeyword,
         [](ModelParseState& state, const char*& cursor, const char*)
         { return SignalHead(state, cursor, cModelPart::Head); }},
        {"arm", Geometry | StayOnKeyword,
         [](ModelParseState& state, const char*& cursor, const char*)
         { return SignalHead(state, cursor, cModelPart::Arm); }},
        {"subunit", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::SubUnit);
             SkipToken(cursor, End(state), state.FloatMode());
             // The one coordinate goes into vertices[1], the element that also holds a
             // pantograph's place along the model; the others keep the values the part was made
             // with. The angle after it is kept, where a bogie's is dropped.
             ReadCoordinate(cursor, End(state), part->vertices[1], state.unitScale, 1.0f, state.FloatMode());
             part->angle = ReadOptionalAngle(cursor, End(state));
             part->name = ReadName(cursor, End(state));
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"rack", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.rackOrCable = 1;
             return Outcome::Matched;
         }},
        {"cable", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.rackOrCable = 1;
             // Rack and cable share one flag; this parameter tells a cable apart.
             state.entry.SetParam(7, 1.0f);
             return Outcome::Matched;
         }},
        {"pantograph", Geometry,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Pantograph);
             SkipToken(cursor, End(state), state.FloatMode());
             for (std::size_t i = 0; i < 3; ++i)
                 part->vertices[i] = ReadWholeScaled(state, cursor, state.unitScale);
             // A digit or a minus sign means that the text gives the place along the wheelbase
             // itself, as an unscaled decimal in either mode. Otherwise the name follows directly
             // and the place is worked out.
             if (cursor < End(state) && (IsDigitByte(*cursor) || *cursor == '-'))
             {
                 part->vertices[3] = static_cast<float>(ReadDecimal(cursor, End(state)));
                 SkipToken(cursor, End(state), true);
             }
             else
             {
                 // Where along its wheelbase the pantograph stands; a model
                 // that gave no wheelbase has no such place.
                 const float wheelbase = state.entry.Wheelbase();
                 // Counted from where the wheelbase begins: with a length of 20, a wheelbase of 14
                 // and vertices[1] at 13, the result is (13 - 6) / 14 = 0.5. Both lengths are
                 // those read so far, so the "length" and "wheelbase" lines have to come before
                 // this one. The test also keeps the division from a zero wheelbase.
                 if (wheelbase != 0.0f)
                     part->vertices[3] = (part->vertices[1] - (state.entry.Length() - wheelbase)) / wheelbase;
             }
             part->name = ReadName(cursor, End(state));
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"door", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             std::unique_ptr<cModelPart> part = NewPart(state, cModelPart::Door);
             SkipToken(cursor, End(state), state.FloatMode());
             for (std::size_t i = 0; i < 5; ++i)
                 part->vertices[i] = ReadWholeScaled(state, cursor, state.unitScale);
             // The side is kept as a number, 1 for "left" and otherwise 0. The match does not move
             // the cursor, so the word is stepped over next, before the name is read.
             part->vertices[5] = MatchesKeyword(cursor, End(state), "left") ? 1.0f : 0.0f;
             SkipToken(cursor, End(state), false);
             part->name = ReadName(cursor, End(state));
             AddPart(state, std::move(part));
             return Outcome::Matched;
         }},
        {"unitnumber", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // The parameter is set only if this line supplied the number; after an earlier
             // "number" or "unitnumber" that counted, it stays as it was.
             if (ReadUnitNumber(state, cursor))
                 state.entry.SetParam(10, 1.0f);
             return Outcome::Matched;
         }},
        {"number", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadUnitNumber(state, cursor);
             return Outcome::Matched;
         }},
        {"wheelbase", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.SetWheelbase(
                 static_cast<float>(ReadArgument(state, cursor) * static_cast<double>(state.unitScale)));
             return Outcome::Matched;
         }},
        {"gauge", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.SetGauge(
                 static_cast<float>(ReadArgument(state, cursor) * static_cast<double>(state.unitScale)));
             return Outcome::Matched;
         }},
        {"loco", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.SetLoco();
             return Outcome::Matched;
         }},
        {"tender", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.SetTender();
             return Outcome::Matched;
         }},
        {"wheel", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // Nothing is stored. The two tokens are stepped over so that they are not searched
             // for keywords.
             SkipToken(cursor, End(state), state.FloatMode());
             SkipToken(cursor, End(state), state.FloatMode());
             return Outcome::Matched;
         }},
        {"hotspot", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadHotspot(state, cursor);
             return Outcome::Matched;
         }},
        {"motion1", 0, PositionAndName<cModelPart::Motion1, 3, false>},
        {"motion4", 0, PositionAndName<cModelPart::Motion4, 3, false>},
        {"panarm", Geometry, PositionAndName<cModelPart::PanArm, 4, false>},
        {"trolleypole", Geometry, PositionAndName<cModelPart::PanArm, 4, false>},
        {"trolleyunit", 0, PositionAndName<cModelPart::TrolleyUnit, 4, false>},
        {"motion2b", 0, PositionAndName<cModelPart::Motion2b, 6, false>},
        {"motion2", 0, PositionAndName<cModelPart::Motion2, 6, false>},
        {"motion3", 0, PositionAndName<cModelPart::Motion3, 6, false>},
        {"[end]", StayOnKeyword,
         [](ModelParseState&, const char*&, const char*) { return Outcome::EndOfModel; }},
        {"set", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             if (End(state) - keyword <= 4 || static_cast<signed char>(keyword[4]) >= 33)
                 return Outcome::NotMatched;
             return SkipLine(state, cursor, keyword);
         }},
        {"#", StayOnKeyword, SkipLine},
        {"//", StayOnKeyword, SkipLine},
        {"<!", StayOnKeyword, SkipLine},
        {"<-", StayOnKeyword, SkipLine},
        {"<names>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadNamesSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"name", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             // The word has to stand alone, so the "name" in "filename" is not taken. The start of
             // the text is tested apart, as BlankBefore is false there.
             const bool wordBefore = keyword == state.textStart || BlankBefore(state, keyword);
             if (!wordBefore || cursor >= End(state) || !IsModelBlank(*cursor))
                 return Outcome::NotMatched;
             state.entry.SetName(ReadRestOfLine(cursor, End(state)));
             return Outcome::Matched;
         }},
        {"credit", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // The reader keeps the credit beyond this model, and ParseModel does not clear it
             // when the next one starts.
             state.reader.SetCredit(ReadPrintableRest(cursor, End(state)));
             state.entry.SetCredit(state.reader.GetCredit());
             return Outcome::Matched;
         }},
        {"<steam>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // This section and those below are given the unit in force at this point, so a unit
             // keyword has to come before them in the text.
             state.entry.ReadSteamSection(cursor, End(state), state.unitScale, state.metric);
             return Outcome::Matched;
         }},
        {"<physics>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadPhysicsSection(cursor, End(state), state.unitScale, state.metric);
             return Outcome::Matched;
         }},
        {"<control>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadControlSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<loading>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadLoadingSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<quickbuilding>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadQuickBuildingSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<footplate>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadFootplateSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<signalbox>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadSignalboxSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<headlamp>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadLightingSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"<lighting>", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.ReadLightingSection(cursor, End(state), state.unitScale);
             return Outcome::Matched;
         }},
        {"cab2", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             // "cab2" and "cab1" have their rows ahead of "cab", which would match them too and
             // hand over a cursor still standing on the digit.
             ReadCab(state, cursor, keyword, true);
             return Outcome::Matched;
         }},
        {"cab1", 0, Cab},
        {"cab", 0, Cab},
        {"unit", VireonOnly,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             // A blank has to come before, so a "unit" inside a longer word is not taken, nor is
             // one at the very start of the text. "unitnumber" has been caught by its own row
             // further up.
             if (!BlankBefore(state, keyword))
                 return Outcome::NotMatched;
             state.entry.SetComposition(ReadPrintableRest(cursor, End(state)));
             return Outcome::Matched;
         }},
        {"millimetric", 0,
         [](ModelParseState& state, const char*&, const char*) { return Units(state, 0.001f, true); }},
        {"metric", 0,
         [](ModelParseState& state, const char*&, const char*) { return Units(state, 0.01f, true); }},
        {"imperialfloat", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             // Sets the mode together with the unit. The row has to stand ahead of "imperial",
             // which would match the first letters of this keyword and set the smaller scale.
             state.reader.SetFloatMode(true);
             return Units(state, 0.3048f, false);
         }},
        {"imperial", 0,
         [](ModelParseState& state, const char*&, const char*) { return Units(state, 0.03048f, false); }},
        {"float", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.reader.SetFloatMode(true);
             return Outcome::Matched;
         }},
        {"hide", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.hidden = 1;
             return Outcome::Matched;
         }},
        {"component", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             // Has the same effect on the entry as "hide".
             state.entry.hidden = 1;
             return Outcome::Matched;
         }},
        {"interiorlighting", 0,
         [](ModelParseState& state, const char*&, const char*)
         {
             state.entry.interiorLighting = 1;
             return Outcome::Matched;
         }},
        {"description", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             state.entry.SetDescription(ReadPrintableRest(cursor, End(state)));
             return Outcome::Matched;
         }},
        {"<sound>", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             ReadSoundSection(state, cursor, keyword);
             return Outcome::Matched;
         }},
        {"sound", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             ReadSoundFile(state, cursor, keyword);
             return Outcome::Matched;
         }},
        {"te", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadTractiveEffort(state, cursor);
             return Outcome::Matched;
         }},
        {"power", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadPower(state, cursor);
             return Outcome::Matched;
         }},
        {"brakerate", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             SkipBlanksOnLine(cursor, End(state));
             state.entry.brakeRate = ReadWholeNumber(cursor, End(state));
             return Outcome::Matched;
         }},
        {"weight", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             ReadWeight(state, cursor);
             return Outcome::Matched;
         }},
        {"length", 0,
         [](ModelParseState& state, const char*& cursor, const char* keyword)
         {
             // The keyword has to start a word, as "name" does, but what follows it is not tested.
             if (keyword != state.textStart && !BlankBefore(state, keyword))
                 return Outcome::NotMatched;
             cLibraryEntry& entry = state.entry;
             entry.SetLength(
                 static_cast<float>(ReadArgument(state, cursor) * static_cast<double>(state.unitScale)));
             // An all-zero first position counts as not given, and the two cabs are put at the
             // ends: for a length of 20, at 0 and 20 along the model, with 3 as the third
             // coordinate. A first position set before this line stays. A second "length" line no
             // longer moves the cabs, as the first position is then not all zero.
             if (entry.cabPositions[0] == std::array<float, 3>{})
             {
                 entry.cabPositions[0] = {0.0f, 0.0f, 3.0f};
                 entry.cabPositions[1] = {0.0f, entry.Length(), 3.0f};
             }
             return Outcome::Matched;
         }},
        {"max", 0,
         [](ModelParseState& state, const char*& cursor, const char*)
         {
             // Without a blank after it, "max" is just the start of a longer word.
             if (cursor >= End(state) || !IsModelBlank(*cursor))
                 return Outcome::NotMatched;
             ReadMaxSpeed(state, cursor);
             return Outcome::Matched;
         }},
    };
    return rows;
}

// A table's rows of one dialect, grouped by their first byte in either
// letter case and kept in table order, so that each position of the text is
// compared with the few keywords that can start there.
class KeywordIndex
{
public:
    // The buckets point into `rows`, so that vector must outlive the index and must not be
    // changed. The function statics of TableA and TableB meet both conditions.
    KeywordIndex(const std::vector<KeywordRow>& rows, ModelDialect dialect)
    {
        // The flag of the other dialect; rows that carry it never enter the buckets, so Dispatch
        // need not test the dialect.
        const unsigned excluded = dialect == ModelDialect::Vireon ? EditorOnly : VireonOnly;
        for (const KeywordRow& row : rows)
        {
            if ((row.flags & excluded) != 0)
                continue;
            const auto first = static_cast<unsigned char>(row.keyword.front());
            buckets_[first].push_back(&row);
            const unsigned char lower =
                static_cast<unsigned char>(platform::ToLower(row.keyword.substr(0, 1))[0]);
            const unsigned char upper =
                static_cast<unsigned char>(platform::ToUpper(row.keyword.substr(0, 1))[0]);
            for (const unsigned char other : {lower, upper})
            {
                // A letter gets two buckets, so "fill" is found under both 'f' and 'F'. For '<' or
                // '#' the three bytes are equal and the row is filed once.
                if (other != first)
                    buckets_[other].push_back(&row);
            }
        }
    }

    bool CanStartAt(char c) const { return !buckets_[static_cast<unsigned char>(c)].empty(); }

    // Tries the rows of one bucket in table order and settles on the first whose handler accepts.
    // The cursor must stand before the end, as the byte there picks the bucket.
    Outcome Dispatch(ModelParseState& state, const char*& cursor) const
    {
        for (const KeywordRow* row : buckets_[static_cast<unsigned char>(*cursor)])
        {
            if (!MatchesKeyword(cursor, state.end, row->keyword))
                continue;
            // The row counts as absent, so a fill in a model read without geometry adds no part,
            // and the rows after it still get their turn.
            if ((row->flags & Geometry) != 0 && !state.geometry)
                continue;
            const char* keyword = cursor;
            // The handler works on a copy of the cursor. One that reports NotMatched may have
            // moved it, and the next row still starts from the keyword.
            const char* position = (row->flags & StayOnKeyword) != 0 ? cursor : cursor + row->keyword.size();
            const Outcome outcome = row->handler(state, position, keyword);
            if (outcome == Outcome::NotMatched)
                continue;
            cursor = position;
            return outcome;
        }
        return Outcome::NotMatched;
    }

private:
    std::array<std::vector<const KeywordRow*>, 256> buckets_;
};

struct DialectTables
{
    explicit DialectTables(ModelDialect dialect) : a(TableA(), dialect), b(TableB(), dialect)
    {
        for (std::size_t c = 1; c < passOver.size(); ++c)
            passOver[c] = !a.CanStartAt(static_cast<char>(c)) && !b.CanStartAt(static_cast<char>(c));
    }

    KeywordIndex a;
    KeywordIndex b;
    // The bytes no keyword starts with, blanks among them; NUL is not one,
    // as it ends the text.
    std::array<bool, 256> passOver{};
};

const DialectTables& TablesFor(ModelDialect dialect)
{
    // Both sets are built on the first call and then kept. Each holds pointers into the same two
    // tables and differs only in the rows left out.
    static const DialectTables vireon(ModelDialect::Vireon);
    static const DialectTables editor(ModelDialect::Modelsmithy);
    return dialect == ModelDialect::Vireon ? vireon : editor;
}

// Past the byte at the cursor, at which no keyword was read. Where neither
// table matched, a tag ("<" and a letter, such as a fill's label tag
// <number ...>) is passed over whole, to its ">" or the line end: its words
// are the tag's own, as the fill reader takes them, and no keywords, though
// a model read without its geometry scans its fills byte by byte.
void PassOverUnmatched(const char*& cursor, const char* end, bool neitherTable)
{
    // A letter has to follow, so a "<" before a digit or a blank moves the cursor on by one byte
    // like other text. After a match in table A the byte is passed alone too, even if it opens a
    // tag.
    const bool tag = neitherTable && *cursor == '<' && cursor + 1 < end &&
                     model_text::FoldLower(cursor[1]) >= 'a' && model_text::FoldLower(cursor[1]) <= 'z';
    ++cursor;
    // Stops on the ">" without passing it. No keyword starts with that byte, so ParseModel skips
    // it on its next round.
    while (tag && !AtTextEnd(cursor, end) && *cursor != '>' && !IsLineEnd(*cursor))
        ++cursor;
}

} // namespace

// Asked of the reader each time instead of being copied into the state, so that a "float" line
// takes effect from the next number on.
bool ModelParseState::FloatMode() const
{
    return reader.IsFloatMode();
}

float ModelParseState::Gloss() const
{
    return reader.GetGloss();
}

bool ModelParseState::IsEditor() const
{
    return reader.GetDialect() == ModelDialect::Modelsmithy;
}

ModelParseState::LineBefore ModelParseState::ScanLineBefore(const char* position)
{
    // A position behind the point already scanned starts again from the beginning of the text,
    // which gives the right line at the cost of a second scan.
    if (scannedTo_ == nullptr || position < scannedTo_)
    {
        scannedTo_ = textStart;
        line_ = {textStart, false};
    }
    // The byte at `position` is not looked at, so a mark that starts there does not count as
    // standing before it; for "//" both slashes have to lie before the position.
    for (; scannedTo_ < position; ++scannedTo_)
    {
        const char c = *scannedTo_;
        // A new line forgets the mark: a "cab" on the line after "# old" has no comment mark
        // before it.
        if (IsLineEnd(c))
            line_ = {scannedTo_ + 1, false};
        else if (c == '#' || (c == '/' && scannedTo_ + 1 < position && scannedTo_[1] == '/'))
            line_.commentMark = true;
    }
    return line_;
}

std::optional<float> cModelReaderServices::FindBogieWheelbase(const std::string&)
{
    // With no wheelbase to offer, the "bogie" handler leaves the entry's value alone.
    return std::nullopt;
}

void cModelReaderServices::ReadLampSection(cLibraryEntry& entry, const char*& cursor, const char* end,
                                           float unitScale)
{
    // The lamp section runs to the end of its model.
    const char* start = cursor;
    // Stops on "[end]" without taking it, so that ParseModel still finds the end of the model
    // there.
    while (!AtTextEnd(cursor, end) && !MatchesKeyword(cursor, end, "[end]"))
        ++cursor;
    auto lamp = std::make_unique<cLampRecord>();
    // The text is copied as it stands, with its numbers unscaled, which is why the unit scale has
    // to be kept beside it.
    lamp->text.assign(start, cursor);
    lamp->unitScale = unitScale;
    entry.SetLamp(std::move(lamp));
}

cModelReader::cModelReader(ModelDialect dialect) : dialect_(dialect) {}

cModelReaderServices& cModelReader::GetServices()
{
    // One set of defaults, shared by the readers that have no services of their own.
    static cModelReaderServices defaults;
    return services_ != nullptr ? *services_ : defaults;
}

// Moves the caller's cursor along, to "[end]" or to where the text ran out. The geometry flag is
// only a starting value, as a "linear" line turns it on for the rest of the model.
void cModelReader::ParseModel(cLibraryEntry& entry, const char*& cursor, const char* end, bool geometry)
{
    // Without a text the entry is left untouched and is not marked as loaded.
    if (cursor == nullptr)
        return;
    ModelParseState state{*this, entry, cursor, end, geometry};
    // One reader serves model after model, so the mode and gloss of the last one are cleared
    // before the first keyword is read. The state asks the reader for both, so it sees the cleared
    // values although it was made earlier.
    floatMode_ = false;
    gloss_ = 0.0f;
    entry.SetLoaded(true);
    const DialectTables& tables = TablesFor(dialect_);
    while (cursor < end)
    {
        // Text between keywords, such as the rest of a line no keyword took,
        // is passed over a byte at a time without asking the tables.
        while (cursor < end && tables.passOver[static_cast<unsigned char>(*cursor)])
            ++cursor;
        if (AtTextEnd(cursor, end))
            break;
        const Outcome first = tables.a.Dispatch(state, cursor);
        if (first == Outcome::EndOfModel)
            return;
        // A handler of table A may have read up to the end, and Dispatch needs a byte at the
        // cursor.
        if (cursor >= end)
            break;
        const Outcome outcome = tables.b.Dispatch(state, cursor);
        if (outcome == Outcome::EndOfModel)
            return;
        // Passes at least one byte whenever table B took nothing, also after a match in table A,
        // so the loop advances even where a row of A stayed on its keyword.
        if (outcome == Outcome::NotMatched)
            PassOverUnmatched(cursor, end, first == Outcome::NotMatched);
    }
    // Reached only when the text runs out. The credit may then come from an earlier model; one
    // closed by "[end]" has returned above and is not given it.
    entry.SetCredit(credit_);
}

cModelReader& TheModelReader()
{
    static cModelReader reader(ModelDialect::Vireon);
    return reader;
}
