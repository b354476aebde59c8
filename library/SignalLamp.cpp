/*
 * Parses the lamp and arm definitions of a signal model from text into a linked chain of objects.
 * CompileSignalDefinition runs one loop over the bytes, hands each keyword to a reader that fills
 * the current definition, and moves on to a new link at each further "lamp" or "arm". All readers
 * share one cursor, passed by reference, and leave it where the loop's closing step can move on
 * from it. Script blocks don't stay in the chain: they are translated with the current id and
 * appended to the caller's string. States are kept sorted, which GetArmDirection relies on.
 */
#include "library/SignalLamp.h"

#include "common/DeleteChain.h"
#include "common/TextureRegistry.h"
#include "library/FaceGeometry.h"
#include "library/ModelText.h"
#include "library/PolygonFill.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace
{

// The bit a state letter sets in its group's byte; J2 and C2 are told from
// J and C by the byte after them.
std::uint8_t StateLetterBit(const char* cursor, const char* end)
{
    // The digit is only peeked at. The caller's loop reaches it next, where it falls to the
    // default and adds no bit, so "J2" gives 0x20 alone.
    const bool two = cursor + 1 < end && cursor[1] == '2';
    switch (*cursor)
    {
    case 'S':
        return 0x80;
    case 'J':
        return two ? 0x20 : 0x40;
    case 'C':
        return two ? 0x08 : 0x10;
    case 'H':
        return 0x04;
    case 'N':
        return 0x02;
    case 'P':
        return 0x01;
    default:
        return 0;
    }
}

// The cast keeps bytes above 127 from comparing as negative, which would end the group early.
// Unknown letters still count as part of the group; they just add no bit.
bool AtStateLetter(const char* cursor, const char* end)
{
    return !AtTextEnd(cursor, end) && *cursor != '.' && static_cast<unsigned char>(*cursor) > 32;
}

} // namespace

// For id 3, "#Colour(255,0,0)" becomes "Signal.SetLamp(3,255,0,0)". If "#C" ran before "#Colour(",
// the result would be "Signal.IsCau()olour(". None of the inserted calls contains a "#", so a
// later pass can't change what an earlier one wrote.
std::string TranslateLampBlock(std::string block, int id)
{
    const std::string lampCall = platform::Format("Signal.SetLamp(%d,", id);
    const std::string armCall = platform::Format("Signal.SetArm(%d,", id);
    // Longer marks come before the marks they begin with.
    const std::array<std::pair<std::string_view, std::string_view>, 10> replacements = {{
        {"#Colour(", lampCall},
        {"#Angle(", armCall},
        {"#Arm(", armCall},
        {"#S", "Signal.IsOn()"},
        {"#C2", "Signal.IsCau2()"},
        {"#C", "Signal.IsCau()"},
        {"#J2", "Signal.IsJct2()"},
        {"#J", "Signal.IsJct()"},
        {"#H", "Signal.IsShunt()"},
        {"#L", "Signal.IsClr()"},
    }};
    for (const auto& [mark, call] : replacements)
        platform::ReplaceAll(block, mark, call);
    return block;
}

cSignalLamp::cSignalLamp(int kind) : kind_(kind) {}

cSignalLamp::~cSignalLamp()
{
    // The links are made with new and held by raw pointers, so the first definition owns all that
    // follow it.
    DeleteChain(next_, &cSignalLamp::next_);
}

void cSignalLamp::SetFolder(const std::string& path)
{
    // Takes the path of a file, not of a folder: "signals\post.sig" gives "signals". Only the
    // backslash counts as a separator.
    const std::size_t separator = path.rfind('\\');
    folder_ = separator == std::string::npos ? std::string() : path.substr(0, separator);
}

int cSignalLamp::GetArmDirection() const
{
    // A lamp's value is its red, so its sign says nothing about turning.
    if (kind_ != Arm)
        return 0;
    // States run from the highest mask down, so values of 0, -45 and 30 in that order give -1.
    for (const cSignalLampState& state : states_)
    {
        if (state.value != 0)
            return state.value < 0 ? -1 : 1;
    }
    return 0;
}

void cSignalLamp::CompileSignalDefinition(const char*& cursor, const char* end, float unitScale,
                                          std::string* lampScript)
{
    // A section may hold any number of definitions; each "lamp" or "arm"
    // moves on to a new one instead of recursing, so that no file can
    // exhaust the stack.
    cSignalLamp* definition = this;
    // Only the first definition gets its header here; later arms have theirs read where they are
    // created.
    if (definition->kind_ == Arm)
        definition->ReadArmHeader(cursor, end, unitScale);
    for (;;)
    {
        while (cursor < end && IsModelBlank(*cursor))
            ++cursor;
        if (AtTextEnd(cursor, end) || MatchesKeyword(cursor, end, "[end]"))
            return;

        if (MatchesKeyword(cursor, end, "ID"))
        {
            MoveOn(cursor, end, 2);
            // The id must come before the script block it applies to, as the block is translated
            // as soon as it is read. Until then the id is 0.
            definition->id_ = ReadWholeNumber(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "fill") || MatchesKeyword(cursor, end, "hang"))
        {
            definition->ReadFillPolygon(cursor, end, unitScale);
        }
        else if (*cursor == '{')
        {
            // Everything between the braces, nested ones included; the byte
            // after the opening brace is taken unseen, so "{}" runs on to the
            // next closing brace. The cursor is left on the closing brace.
            ++cursor;
            // For "{a{b}c}" the depth goes 1, 2, 1, 0 and the text kept is "a{b}c", without the
            // outer braces.
            const char* start = cursor;
            int depth = 1;
            while (cursor < end && depth > 0)
            {
                ++cursor;
                if (cursor < end && *cursor == '{')
                    ++depth;
                else if (cursor < end && *cursor == '}')
                    --depth;
            }
            if (lampScript != nullptr && cursor > start)
                *lampScript += TranslateLampBlock(std::string(start, cursor), definition->id_);
        }
        else if (MatchesKeyword(cursor, end, "skin"))
        {
            bool textEnded = false;
            definition->ReadSkin(cursor, end, textEnded);
            if (textEnded)
                return;
        }
        else if (MatchesKeyword(cursor, end, "lamp") || MatchesKeyword(cursor, end, "arm"))
        {
            const bool arm = MatchesKeyword(cursor, end, "arm");
            MoveOn(cursor, end, arm ? 3 : 5);
            definition->next_ = new cSignalLamp(arm ? Arm : Lamp);
            // The folder is copied link by link, so it has to be set on the first definition
            // before reading starts. The unit scale is a local of this loop and carries over to
            // the new definition as well.
            definition->next_->folder_ = definition->folder_;
            definition = definition->next_;
            if (arm)
                definition->ReadArmHeader(cursor, end, unitScale);
            // The cursor already stands on unread text of the new definition, so the step at the
            // foot of the loop must not run.
            continue;
        }
        else if (MatchesKeyword(cursor, end, "state"))
        {
            definition->ReadState(cursor, end);
        }
        else if (MatchesKeyword(cursor, end, "millimetric"))
        {
            // The whole word is passed over because the loop tries keywords at every byte: left on
            // the "m", it would later meet the "metric" inside and set the scale to 0.01.
            unitScale = 0.001f;
            MoveOn(cursor, end, 11);
        }
        else if (MatchesKeyword(cursor, end, "metric"))
        {
            unitScale = 0.01f;
        }
        else if (MatchesKeyword(cursor, end, "imperial"))
        {
            unitScale = 0.03048f;
        }
        if (cursor < end && (*cursor == '#' || MatchesKeyword(cursor, end, "//")))
            SkipComment(cursor, end);
        if (cursor < end)
            ++cursor;
    }
}

void cSignalLamp::ReadArmHeader(const char*& cursor, const char* end, float unitScale)
{
    // Coordinates are whole numbers in file units, scaled afterwards: "arm 0 120 5 z" at a scale
    // of 0.01 gives the pivot (0, 1.2, 0.05) and axis 2.
    for (float& value : pivot_)
    {
        SkipToken(cursor, end, false);
        value = static_cast<float>(ReadWholeNumber(cursor, end)) * unitScale;
    }
    SkipToken(cursor, end, false);
    if (cursor >= end)
        return;
    switch (*cursor)
    {
    case 'x':
    case 'X':
        axis_ = 0;
        break;
    case 'y':
    case 'Y':
        axis_ = 1;
        break;
    case 'z':
    case 'Z':
        axis_ = 2;
        break;
    default:
        break;
    }
}

void cSignalLamp::ReadFillPolygon(const char*& cursor, const char* end, float unitScale)
{
    FillSettings settings;
    settings.unitScale = unitScale;
    std::unique_ptr<cModelPart> part = ReadFill(cursor, end, settings, nullptr);
    // Turned to face away from the model's centre line.
    const FaceVector centre = FaceCentre(*part);
    const FaceVector n = UnitNormal(FaceCross(*part, centre));
    part->normal = n;
    // Each axis is tested by itself, not as a dot product, so one disagreeing axis is enough. A
    // centre of (0.5, 2, -0.1) with normal (0, 0, 1) gives -0.1 on z and the face is turned. An
    // axis where either factor is 0 has no say.
    const bool inward = n[0] * centre[0] < 0.0f || n[1] * centre[1] < 0.0f || n[2] * centre[2] < 0.0f;
    if (inward || (part->faceFlags & cModelPart::ReverseFace) != 0)
    {
        // Corner order and normal change together so that they keep describing the same side. A
        // face that is both inward and marked as reversed is still turned only once.
        SwapCorners13(*part);
        part->flipped = 1;
        NegateNormal(*part);
    }
    fills_.PushFront(std::move(part));
}

void cSignalLamp::ReadSkin(const char*& cursor, const char* end, bool& textEnded)
{
    MoveOn(cursor, end, 4);
    SkipToken(cursor, end, false);
    if (cursor >= end || *cursor != '"')
        return;
    ++cursor;
    const char* start = cursor;
    // A line end closes the name just as a quote does.
    while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor) && *cursor != '"')
        ++cursor;
    if (cursor >= end)
    {
        textEnded = true;
        return;
    }
    const std::string name(start, cursor);
    if (*cursor == '"')
        ++cursor;
    if (cursor >= end)
        return;
    // Stored negated, which keeps it apart from the 0 that means no skin.
    skinTexture_ = -static_cast<int>(TheTextureRegistry().Register(name, folder_));
}

// Reads, for example, "state SJ2.C 255 128 0 flash": S and J2 give 0xA0, shifted to 0xA000, and C
// adds 0x10, so the mask is 0xA010 with red 255, green 128, blue 0 and flash 1.
void cSignalLamp::ReadState(const char*& cursor, const char* end)
{
    cSignalLampState state;
    MoveOn(cursor, end, 5);
    SkipToken(cursor, end, false);
    std::uint16_t mask = 0;
    for (; AtStateLetter(cursor, end); ++cursor)
    {
        mask |= StateLetterBit(cursor, end);
        // Only a P before the "." sets this; the loop for the second group leaves it alone.
        if (*cursor == 'P')
            hasPStates_ = true;
    }
    if (cursor < end && *cursor == '.')
        ++cursor;
    // Without a "." the first loop has stopped at a blank or the text's end, so the second adds
    // nothing and the low byte stays 0: "H" alone gives 0x0400.
    mask = static_cast<std::uint16_t>(mask << 8);
    for (; AtStateLetter(cursor, end); ++cursor)
        mask |= StateLetterBit(cursor, end);
    state.mask = mask;

    SkipToken(cursor, end, false);
    state.value = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    state.green = static_cast<std::uint8_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    state.blue = static_cast<std::uint8_t>(ReadWholeNumber(cursor, end));
    SkipToken(cursor, end, false);
    if (MatchesKeyword(cursor, end, "flash"))
        state.flash = 1;
    else if (MatchesKeyword(cursor, end, "!flash"))
        state.flash = 2;
    AddState(state);
}

void cSignalLamp::AddState(const cSignalLampState& state)
{
    // The strict comparison passes over equal masks, so a new 0x4000 goes after a kept 0x4000 but
    // before 0x0200.
    const auto after =
        std::find_if(states_.begin(), states_.end(),
                     [&state](const cSignalLampState& kept) { return kept.mask < state.mask; });
    states_.insert(after, state);
}
