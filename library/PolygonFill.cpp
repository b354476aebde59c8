#include "library/PolygonFill.h"

#include "common/TextureRegistry.h"
#include "library/LibraryEntry.h"
#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{

// In material order, which is also the order they are tried in.
constexpr std::array<std::string_view, 16> ColourNames = {
    "black",  "dkred", "dkgreen", "yellow",    "dkblue", "magenta",    "cyan",    "grey",
    "dkgrey", "red",   "green",   "brtyellow", "blue",   "brtmagenta", "brtcyan", "white",
};

struct NamedMaterial
{
    std::string_view word;
    int material;
};

constexpr std::array<NamedMaterial, 4> Metals = {{
    {"Copper", 21},
    {"Brass", 18},
    {"Glass", 19},
    {"TintedGlass", 20},
}};

std::uint8_t ColourByte(int value)
{
    return static_cast<std::uint8_t>(value);
}

// The ids of the last few texture names read on this thread. The faces of
// a model name the same few textures again and again, and the registry takes
// a lock and a string for each question; it never takes an id back, so a
// remembered one stays right.
class RecentTextures
{
public:
    // The id of `prefix` + `name`.
    std::uint16_t Register(std::string_view prefix, std::string_view name)
    {
        for (const Remembered& slot : slots_)
        {
            if (slot.id != TextureRegistry::NoTexture && slot.name.size() == prefix.size() + name.size() &&
                slot.name.starts_with(prefix) && slot.name.ends_with(name))
                return slot.id;
        }
        Remembered& slot = slots_[next_];
        next_ = (next_ + 1) % slots_.size();
        slot.name.assign(prefix);
        slot.name.append(name);
        slot.id = TheTextureRegistry().Register(slot.name, std::string());
        return slot.id;
    }

private:
    struct Remembered
    {
        std::string name;
        std::uint16_t id = 0;
    };
    std::array<Remembered, 4> slots_;
    std::size_t next_ = 0;
};

std::uint16_t RegisterTexture(std::string_view prefix, std::string_view name)
{
    thread_local RecentTextures recent;
    return recent.Register(prefix, name);
}

constexpr std::array<bool, 256> ColourSeparators = []
{
    std::array<bool, 256> separators{};
    for (const char c : std::string_view(".,/:"))
        separators[static_cast<unsigned char>(c)] = true;
    return separators;
}();

// The token at a position counts as a numeric colour when one of . , / :
// stands in it before the next blank. Both ends are kept from one position
// to the next, so a long line costs one pass, not one per byte; the search
// for a separator ends with the token, as one beyond it does not count.
class NumericColourScan
{
public:
    explicit NumericColourScan(const char* end) : end_(end) {}

    bool AtNumericColour(const char* cursor)
    {
        if (cursor > tokenEnd_ || tokenEnd_ == nullptr)
        {
            tokenEnd_ = cursor;
            while (!AtTextEnd(tokenEnd_, end_) && !IsModelBlank(*tokenEnd_))
                ++tokenEnd_;
        }
        if (cursor > separator_ || separator_ == nullptr)
        {
            separator_ = cursor;
            while (separator_ < tokenEnd_ && !ColourSeparators[static_cast<unsigned char>(*separator_)])
                ++separator_;
        }
        return separator_ < tokenEnd_;
    }

private:
    const char* end_;
    const char* tokenEnd_ = nullptr;
    // The first separator at or after the last position asked about, or the
    // token's end when the token holds none.
    const char* separator_ = nullptr;
};

// Three whole numbers, each after SkipToken in integer mode; false when the
// text ended before one of them.
bool ReadSkippedColour(const char*& cursor, const char* end, std::array<std::uint8_t, 4>& colour)
{
    for (int i = 0; i < 3; ++i)
    {
        SkipToken(cursor, end, false);
        if (AtTextEnd(cursor, end))
            return false;
        colour[static_cast<std::size_t>(i)] = ColourByte(ReadWholeNumber(cursor, end));
    }
    return true;
}

void ReadNamedColour(const char*& cursor, const char* end, std::string_view colours, cModelPart& part)
{
    const char* nameEnd = cursor;
    while (!AtTextEnd(nameEnd, end) && !IsModelBlank(*nameEnd))
        ++nameEnd;
    const std::string name =
        platform::ToLower(std::string_view(cursor, static_cast<std::size_t>(nameEnd - cursor)));
    // The whole name is passed over: letters of it must not be taken for
    // attributes ("flow", "-", "=") of the face.
    cursor = nameEnd;
    SkipToken(cursor, end, false);
    const std::size_t found = name.size() > 1 ? colours.find(name) : std::string_view::npos;
    if (found == std::string_view::npos)
        return;
    const char* value = colours.data() + found + name.size();
    const char* valuesEnd = colours.data() + colours.size();
    if (value < valuesEnd && *value == '.')
        ++value;
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (i > 0)
            SkipToken(value, valuesEnd, false);
        part.colour[i] = ColourByte(ReadWholeNumber(value, valuesEnd));
    }
}

void ReadNumericColour(const char*& cursor, const char* end, cModelPart& part)
{
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (i > 0)
            SkipToken(cursor, end, false);
        part.colour[i] = ColourByte(ReadWholeNumber(cursor, end));
    }
}

void ReadTextureCoordinates(const char*& cursor, const char* end, bool track2, cModelPart& part)
{
    auto coordinates = std::make_unique<std::array<float, 8>>();
    coordinates->fill(0.0f);
    ++cursor;
    SkipBlanksOnLine(cursor, end);
    const int pairs = track2 ? 1 : 4;
    for (int i = 0; i < pairs; ++i)
    {
        const double u = ReadDecimal(cursor, end);
        SkipToken(cursor, end, true);
        const double v = ReadDecimal(cursor, end);
        SkipToken(cursor, end, true);
        (*coordinates)[static_cast<std::size_t>(2 * i)] = static_cast<float>(u);
        (*coordinates)[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(1.0 - v);
    }
    part.textureCoordinates = std::move(coordinates);
}

void ReadFaceFlag(const char* cursor, const char* end, cModelPart& part)
{
    switch (*cursor)
    {
    case '$':
    case '-':
        part.faceFlags |= cModelPart::ReverseFace;
        return;
    case '=':
        part.faceFlags |= cModelPart::DoubleSided;
        return;
    case '@':
        part.faceFlags |= cModelPart::AtMark;
        return;
    default:
        break;
    }
    // The pound sign of Windows-1252. The words are only looked for where
    // their first letter stands.
    const char first = model_text::FoldLower(*cursor);
    if (static_cast<unsigned char>(*cursor) == 0xA3 ||
        (first == 'd' && MatchesKeyword(cursor, end, "double")))
        part.faceFlags |= cModelPart::DoubleSided;
    else if (first == 'n' && MatchesKeyword(cursor, end, "normal"))
        part.faceFlags |= cModelPart::ReverseFace;
}

// At "*": a light, a metal, a colour name or a number. Returns true when the
// cursor moved past a word.
bool ReadMaterial(const char*& cursor, const char* end, cModelPart& part)
{
    const char* word = cursor + 1;
    if (MatchesKeyword(word, end, "headlight") || MatchesKeyword(word, end, "taillight"))
    {
        part.kind = (*word == 'h' || *word == 'H') ? cModelPart::HeadLight : cModelPart::TailLight;
        cursor = word + 9;
        return true;
    }
    for (const NamedMaterial& metal : Metals)
    {
        if (MatchesKeyword(word, end, metal.word))
        {
            part.material = static_cast<std::int8_t>(metal.material);
            cursor = word + metal.word.size();
            return true;
        }
    }
    if (MatchesKeyword(word, end, "custom"))
    {
        cursor = word + 6;
        return true;
    }
    const int named = ColourNameMaterial(word, end);
    const int material = named >= 0 ? named : ReadWholeNumber(word, end);
    part.material = static_cast<std::int8_t>(material >= 0 && material <= 127 ? material : 0);
    return false;
}

// A polygon's corners; a corner that starts at the end of the text is not
// read. Apart from the rest of the line, so that the cursor and the corner
// stay in registers: inlined into the line's reader they were kept on the
// stack, which each coordinate then waited for.
[[gnu::noinline]] void ReadCorners(const char*& cursor, const char* end, const FillSettings& settings,
                                   cModelPart& part)
{
    const char* at = cursor;
    const int corners = settings.track2 ? 2 : 4;
    for (int corner = 0; corner < corners && (corner == 0 || !AtTextEnd(at, end)); ++corner)
    {
        float* values = part.Corner(corner);
        for (int axis = 0; axis < 3; ++axis)
        {
            const bool clockwise =
                ReadCoordinate(at, end, values[axis], settings.unitScale, 1.0f, settings.floatMode);
            if (clockwise && axis != 1)
                part.cwMarks |= static_cast<std::uint8_t>(1u << (2 * corner + (axis == 2 ? 1 : 0)));
        }
    }
    cursor = at;
}

} // namespace

int ColourNameMaterial(const char* cursor, const char* end)
{
    for (std::size_t i = 0; i < ColourNames.size(); ++i)
    {
        if (MatchesKeyword(cursor, end, ColourNames[i]))
            return static_cast<int>(i);
    }
    return -1;
}

bool ReadBracketTexture(const char*& cursor, const char* end, cModelPart& part, cLibraryEntry* entry,
                        bool attachWithoutName)
{
    ++cursor;
    if (cursor < end && *cursor == '"')
        ++cursor;
    const char* nameStart = cursor;
    while (!AtTextEnd(cursor, end) && !IsModelBlank(*cursor) && *cursor != '"')
        ++cursor;
    const std::string_view name(nameStart, static_cast<std::size_t>(cursor - nameStart));
    if (cursor < end && *cursor == '"')
        ++cursor;
    if (name.empty() && !attachWithoutName)
        return !AtTextEnd(cursor, end);

    auto params = std::make_shared<cTextureParams>();
    part.textureParams = params;
    if (!name.empty())
    {
        part.texture = RegisterTexture("#", name);
        if (entry != nullptr)
            entry->hasHashTexture = 1;
    }
    std::array<int, 7> values{};
    for (int& value : values)
    {
        SkipToken(cursor, end, false);
        if (AtTextEnd(cursor, end))
            return false;
        value = ReadWholeNumber(cursor, end);
    }
    params->byteParam = static_cast<std::uint8_t>(values[0]);
    part.textureColour = {ColourByte(values[1]), ColourByte(values[2]), ColourByte(values[3]), 0};
    params->first = static_cast<std::uint16_t>(values[4]);
    params->second = static_cast<std::uint16_t>(values[5]);
    params->third = static_cast<std::uint32_t>(values[6]);

    // Past the last number only, so that a ">" right after it is not taken
    // as a separator and the text that follows kept in its place.
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
        ++cursor;
    while (cursor < end && IsDigitByte(*cursor))
        ++cursor;
    SkipBlanksOnLine(cursor, end);
    const char* textStart = cursor;
    while (cursor < end && *cursor != '>' && static_cast<unsigned char>(*cursor) >= 32 &&
           static_cast<unsigned char>(*cursor) <= 127)
        ++cursor;
    params->text.assign(textStart, cursor);
    return !AtTextEnd(cursor, end);
}

std::unique_ptr<cModelPart> ReadFill(const char*& cursor, const char* end, const FillSettings& settings,
                                     cLibraryEntry* entry)
{
    std::unique_ptr<cModelPart> part = cModelPart::Create(settings.gloss);
    if (MatchesKeyword(cursor, end, "fill"))
        part->kind = cModelPart::Fill;
    else if (MatchesKeyword(cursor, end, "rail"))
        part->kind = cModelPart::Rail;
    else if (MatchesKeyword(cursor, end, "conductor") || MatchesKeyword(cursor, end, "hang"))
        part->kind = cModelPart::Conductor;
    else if (MatchesKeyword(cursor, end, "sleeper"))
        part->kind = cModelPart::Sleeper;
    else if (MatchesKeyword(cursor, end, "linkfill"))
    {
        part->kind = cModelPart::LinkFill;
        SkipToken(cursor, end, false);
        part->linkSectionFrom = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
        SkipToken(cursor, end, false);
        part->linkSectionTo = static_cast<std::int16_t>(ReadWholeNumber(cursor, end));
    }
    SkipToken(cursor, end, settings.floatMode);
    if (AtTextEnd(cursor, end))
        return part;

    ReadCorners(cursor, end, settings, *part);
    // A whole number first after the corners begins the colour however its
    // three numbers are parted, blanks too, as the model compiler reads it:
    // the editor's preview draws what the program's view draws.
    const char* colourFirst = cursor;

    NumericColourScan numericColour(end);
    while (!AtTextEnd(cursor, end))
    {
        // Spaces between attributes start none of them.
        if (*cursor == ' ')
        {
            ++cursor;
            continue;
        }
        const bool angleFollows = cursor + 1 < end && IsDigitByte(cursor[1]);
        if ((*cursor == '<' || *cursor == '>') && angleFollows)
        {
            const bool negative = *cursor == '>';
            ++cursor;
            const int angle = ReadWholeNumber(cursor, end);
            part->angle = static_cast<float>(negative ? -angle : angle);
            SkipToken(cursor, end, false);
        }
        else if (*cursor == '<')
        {
            if (!ReadBracketTexture(cursor, end, *part, entry, false))
                return part;
        }
        if (AtTextEnd(cursor, end))
            return part;

        if (*cursor == '"')
        {
            const std::string_view name = ReadQuotedInPlace(cursor, end);
            if (!name.empty())
            {
                part->texture = RegisterTexture({}, name);
                if (name.front() == '#' && entry != nullptr)
                    entry->hasHashTexture = 1;
            }
            if (AtTextEnd(cursor, end) || !ReadSkippedColour(cursor, end, part->textureColour))
                return part;
        }
        else if (*cursor == '@')
        {
            ReadTextureCoordinates(cursor, end, settings.track2, *part);
        }
        else if (*cursor == '[')
        {
            while (!AtTextEnd(cursor, end) && *cursor != ']' && !IsLineEnd(*cursor))
                ++cursor;
        }
        else if (*cursor == '.')
        {
            ReadNamedColour(cursor, end, settings.colours, *part);
        }
        else if ((cursor == colourFirst && IsDigitByte(*cursor)) || numericColour.AtNumericColour(cursor))
        {
            ReadNumericColour(cursor, end, *part);
        }
        if (AtTextEnd(cursor, end))
            return part;

        ReadFaceFlag(cursor, end, *part);
        if (IsLineEnd(*cursor) || *cursor == '#' || (*cursor == '/' && MatchesKeyword(cursor, end, "//")))
            return part;
        if (model_text::FoldLower(*cursor) == 'f' && MatchesKeyword(cursor, end, "flow"))
        {
            part->kind = cModelPart::Flow;
            SkipToken(cursor, end, false);
            part->Corner(3)[2] = static_cast<float>(ReadDecimal(cursor, end));
            // Past the value, whose digits and point would else be read
            // again as a colour.
            SkipToken(cursor, end, true);
            continue;
        }
        // A word read here leaves the cursor on whatever follows it, which is
        // tested in full rather than stepped over (it may be the line end).
        if (*cursor == '*' && ReadMaterial(cursor, end, *part))
            continue;
        const bool angleNext =
            (*cursor == '<' || *cursor == '>') && cursor + 1 < end && IsDigitByte(cursor[1]);
        if (!angleNext)
            ++cursor;
    }
    return part;
}
