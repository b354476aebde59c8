#include "library/ModelText.h"

#include "platform/core/Strings.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace
{

char FoldLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* SkipDigits(const char* cursor, const char* end)
{
    while (cursor < end && IsDigitByte(*cursor))
        ++cursor;
    return cursor;
}

// What ends a token, by byte: in every mode, or in integer mode only.
constexpr std::uint8_t EndsAlways = 1;
constexpr std::uint8_t EndsWholeNumber = 2;

constexpr std::array<std::uint8_t, 256> TokenEnds = []
{
    std::array<std::uint8_t, 256> ends{};
    // NUL and the blanks: bytes up to 32 and from 128.
    for (std::size_t c = 0; c < ends.size(); ++c)
    {
        if (c <= 32 || c >= 128)
            ends[c] = EndsAlways;
    }
    for (const char c : std::string_view(",[]:/>#"))
        ends[static_cast<unsigned char>(c)] = EndsAlways;
    for (const char c : std::string_view(".&"))
        ends[static_cast<unsigned char>(c)] = EndsWholeNumber;
    return ends;
}();

} // namespace

bool IsTokenEnd(char c, bool floatMode)
{
    return (TokenEnds[static_cast<unsigned char>(c)] & (floatMode ? EndsAlways : EndsAlways | EndsWholeNumber)) !=
           0;
}

void SkipBlanks(const char*& cursor, const char* end)
{
    while (cursor < end && IsModelBlank(*cursor))
        ++cursor;
}

void SkipBlanksOnLine(const char*& cursor, const char* end)
{
    while (cursor < end && IsModelBlank(*cursor) && !IsLineEnd(*cursor))
        ++cursor;
}

void SkipToken(const char*& cursor, const char* end, bool floatMode)
{
    if (cursor >= end || IsLineEnd(*cursor))
        return;
    while (cursor < end && !IsTokenEnd(*cursor, floatMode))
    {
        if (IsLineEnd(*cursor))
            return;
        ++cursor;
    }
    if (cursor >= end || *cursor == 0 || IsLineEnd(*cursor))
        return;
    ++cursor;
    SkipBlanksOnLine(cursor, end);
}

void SkipToLineEnd(const char*& cursor, const char* end)
{
    while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor))
        ++cursor;
}

void SkipComment(const char*& cursor, const char* end)
{
    while (cursor < end && (static_cast<unsigned char>(*cursor) >= 32 || *cursor == '\t'))
        ++cursor;
}

bool MatchesKeyword(const char* cursor, const char* end, std::string_view keyword)
{
    if (static_cast<std::size_t>(end - cursor) < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
    {
        if (FoldLower(cursor[i]) != FoldLower(keyword[i]))
            return false;
    }
    return true;
}

const char* FindNoCaseIn(const char* cursor, const char* end, std::string_view needle)
{
    for (; cursor < end; ++cursor)
    {
        if (MatchesKeyword(cursor, end, needle))
            return cursor;
    }
    return end;
}

int ReadWholeNumber(const char* cursor, const char* end)
{
    if (cursor >= end)
        return 0;
    return platform::ParseInt(std::string_view(cursor, static_cast<std::size_t>(end - cursor)));
}

double ReadDecimal(const char* cursor, const char* end)
{
    while (cursor < end && IsCSpace(*cursor))
        ++cursor;
    bool negative = false;
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
    {
        negative = *cursor == '-';
        ++cursor;
    }
    const char* first = cursor;
    const char* last = SkipDigits(first, end);
    bool anyDigit = last > first;
    if (last < end && *last == '.')
    {
        const char* fractionEnd = SkipDigits(last + 1, end);
        anyDigit = anyDigit || fractionEnd > last + 1;
        last = fractionEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (last < end && (*last == 'e' || *last == 'E'))
    {
        const char* exponent = last + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        const char* exponentEnd = SkipDigits(exponent, end);
        if (exponentEnd > exponent)
            last = exponentEnd;
    }
    // from_chars is locale-free and needs no copy of the text; the extent was
    // fixed above with atof's rules, which it accepts as they stand.
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Rare enough to take the slower reader, which gives atof's answer
        // for overflow and underflow alike.
        value = platform::ParseDouble(std::string_view(first, static_cast<std::size_t>(last - first)));
    }
    return negative ? -value : value;
}

double ReadModeNumber(const char* cursor, const char* end, bool floatMode)
{
    return floatMode ? ReadDecimal(cursor, end) : static_cast<double>(ReadWholeNumber(cursor, end));
}

bool ReadCoordinate(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                    bool floatMode)
{
    SkipBlanks(cursor, end);
    bool clockwise = false;
    if (end - cursor >= 2 && FoldLower(cursor[0]) == 'c' && FoldLower(cursor[1]) == 'w')
    {
        clockwise = true;
        cursor += 2;
    }
    value = static_cast<float>(ReadModeNumber(cursor, end, floatMode) * unitScale * factor);
    SkipToken(cursor, end, floatMode);
    return clockwise;
}

float ReadOptionalAngle(const char*& cursor, const char* end)
{
    if (cursor >= end || (*cursor != '<' && *cursor != '>'))
        return 0.0f;
    const bool negative = *cursor == '>';
    ++cursor;
    const int angle = ReadWholeNumber(cursor, end);
    SkipToken(cursor, end, false);
    return static_cast<float>(negative ? -angle : angle);
}

std::string ReadRestOfLine(const char*& cursor, const char* end, std::string_view stops)
{
    SkipBlanksOnLine(cursor, end);
    const char* start = cursor;
    const auto isStop = [stops](char c)
    {
        for (const char stop : stops)
        {
            if (c == stop)
                return true;
        }
        return false;
    };
    while (cursor < end && *cursor != 0 && !IsLineEnd(*cursor) && !isStop(*cursor))
        ++cursor;
    return std::string(start, cursor);
}

std::string ReadPrintableRest(const char*& cursor, const char* end)
{
    SkipBlanksOnLine(cursor, end);
    const char* start = cursor;
    while (cursor < end && static_cast<unsigned char>(*cursor) >= 32 &&
           static_cast<unsigned char>(*cursor) <= 127)
        ++cursor;
    return std::string(start, cursor);
}

std::string ReadQuoted(const char*& cursor, const char* end)
{
    if (cursor < end && *cursor == '"')
        ++cursor;
    const char* start = cursor;
    while (cursor < end && *cursor != 0 && *cursor != '"' && !IsLineEnd(*cursor))
        ++cursor;
    std::string text(start, cursor);
    if (cursor < end && *cursor == '"')
        ++cursor;
    return text;
}

std::string TrimmedText(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return std::string(text.substr(first, last - first));
}
