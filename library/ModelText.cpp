#include "library/ModelText.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace
{

using model_text::FoldLower;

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

} // namespace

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

bool MatchesKeywordAfterFirst(const char* cursor, std::string_view keyword)
{
    for (std::size_t i = 1; i < keyword.size(); ++i)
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

const char* ScanLongDigits(const char* cursor, const char* end, bool negative, int& value)
{
    // Eighteen digits cannot overflow, so they are added up unchecked; any
    // beyond them are added up to just over the limit. INT_MIN's magnitude is
    // one more than INT_MAX's.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    const char* uncheckedEnd = end - cursor > 18 ? cursor + 18 : end;
    long long magnitude = 0;
    for (; cursor < uncheckedEnd && IsDigitByte(*cursor); ++cursor)
        magnitude = magnitude * 10 + (*cursor - '0');
    magnitude = std::min(magnitude, limit + 1);
    for (; cursor < end && IsDigitByte(*cursor); ++cursor)
        magnitude = std::min(magnitude * 10 + (*cursor - '0'), limit + 1);
    value = static_cast<int>(negative ? -std::min(magnitude, limit) : std::min(magnitude, limit));
    return cursor;
}

const char* ScanDecimal(const char* cursor, const char* end, double& value)
{
    value = 0.0;
    while (cursor < end && IsCSpace(*cursor))
        ++cursor;
    bool negative = false;
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
    {
        negative = *cursor == '-';
        ++cursor;
    }
    static constexpr std::array<double, 23> PowersOfTen = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
    };
    // Most numbers of a model are short, with no exponent: up to seven
    // digits before the point and seven after it are read here, eight bytes
    // at a time, into the same whole number and power of ten as below.
    if (end - cursor >= 16)
    {
        std::uint32_t whole = 0;
        const int wholeDigits = model_text::ReadLeadingDigits(cursor, whole);
        const char* last = cursor + wholeDigits;
        std::uint32_t fraction = 0;
        int fractionDigits = 0;
        if (wholeDigits > 0 && wholeDigits < 8 && *last == '.')
        {
            fractionDigits = model_text::ReadLeadingDigits(last + 1, fraction);
            last += 1 + fractionDigits;
        }
        if (wholeDigits > 0 && wholeDigits < 8 && fractionDigits < 8 && *last != 'e' && *last != 'E')
        {
            static constexpr std::array<std::uint64_t, 8> Shifts = {1,     10,     100,     1000,
                                                                    10000, 100000, 1000000, 10000000};
            const std::uint64_t digits = whole * Shifts[static_cast<std::size_t>(fractionDigits)] + fraction;
            value = static_cast<double>(digits) / PowersOfTen[static_cast<std::size_t>(fractionDigits)];
            if (negative)
                value = -value;
            return last;
        }
    }
    // The digits of both parts as one whole number, while it has few enough
    // digits to be held exactly.
    constexpr int MostDigits = 19;
    std::uint64_t digits = 0;
    int digitCount = 0;
    const auto addDigits = [&](const char* from)
    {
        for (; from < end && IsDigitByte(*from); ++from)
        {
            digits = digits * 10 + static_cast<std::uint64_t>(*from - '0');
            ++digitCount;
            if (digitCount >= MostDigits)
                return SkipDigits(from + 1, end);
        }
        return from;
    };
    const char* first = cursor;
    const char* last = addDigits(first);
    bool anyDigit = last > first;
    int fractionDigits = 0;
    if (last < end && *last == '.')
    {
        const int before = digitCount;
        const char* fractionEnd = addDigits(last + 1);
        fractionDigits = digitCount - before;
        anyDigit = anyDigit || fractionEnd > last + 1;
        last = fractionEnd;
    }
    if (!anyDigit)
        return first;
    int exponentValue = 0;
    if (last < end && (*last == 'e' || *last == 'E'))
    {
        const char* exponent = last + 1;
        bool exponentNegative = false;
        if (exponent < end && (*exponent == '+' || *exponent == '-'))
        {
            exponentNegative = *exponent == '-';
            ++exponent;
        }
        const char* exponentEnd = exponent;
        for (; exponentEnd < end && IsDigitByte(*exponentEnd); ++exponentEnd)
        {
            if (exponentValue < 100000)
                exponentValue = exponentValue * 10 + (*exponentEnd - '0');
        }
        if (exponentEnd > exponent)
        {
            last = exponentEnd;
            if (exponentNegative)
                exponentValue = -exponentValue;
        }
        else
        {
            exponentValue = 0;
        }
    }
    // A whole number up to 2^53 and a power of ten up to 10^22 are both held
    // exactly, so one multiplication or division rounds once and gives the
    // correctly rounded value, as strtod does. Everything else takes the full
    // reader.
    const int exponent = exponentValue - fractionDigits;
    if (digitCount < MostDigits && digits <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22)
    {
        const double whole = static_cast<double>(digits);
        value = exponent < 0 ? whole / PowersOfTen[static_cast<std::size_t>(-exponent)]
                             : whole * PowersOfTen[static_cast<std::size_t>(exponent)];
    }
    else
    {
        // from_chars is locale-free and needs no copy of the text; the extent
        // was fixed above with atof's rules, which it accepts as they stand.
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range)
        {
            // Rare enough to take the slower reader, which gives atof's
            // answer for overflow and underflow alike.
            value = platform::ParseDouble(std::string_view(first, static_cast<std::size_t>(last - first)));
        }
    }
    if (negative)
        value = -value;
    return last;
}

bool ReadMarkedCoordinate(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                          bool floatMode)
{
    bool clockwise = false;
    if (end - cursor >= 2 && FoldLower(cursor[0]) == 'c' && FoldLower(cursor[1]) == 'w')
    {
        clockwise = true;
        cursor += 2;
    }
    double number = 0.0;
    const char* numberEnd = nullptr;
    if (floatMode)
    {
        numberEnd = ScanDecimal(cursor, end, number);
    }
    else
    {
        int whole = 0;
        numberEnd = ScanWholeNumber(cursor, end, whole);
        number = static_cast<double>(whole);
    }
    value = static_cast<float>(number * unitScale * factor);
    // The token is skipped from where the number ended, its sign, digits,
    // point and exponent ending no token. White space before the number (as
    // after a "cw") does end one, so the token then starts where the number
    // was read from.
    if (cursor >= end || !IsCSpace(*cursor))
        cursor = numberEnd;
    SkipToken(cursor, end, floatMode);
    return clockwise;
}

bool ReadCoordinateInFull(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                          bool floatMode)
{
    const char* at = cursor;
    SkipBlanks(at, end);
    if (floatMode || at >= end || !IsDigitByte(*at))
    {
        cursor = at;
        return ReadMarkedCoordinate(cursor, end, value, unitScale, factor, floatMode);
    }
    int whole = 0;
    at = ScanSignedDigits(at, end, whole);
    value = static_cast<float>(static_cast<double>(whole) * unitScale * factor);
    // The digits end no token: it is skipped from where they end.
    SkipToken(at, end, false);
    cursor = at;
    return false;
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
    return std::string(ReadQuotedInPlace(cursor, end));
}

std::string_view ReadQuotedInPlace(const char*& cursor, const char* end)
{
    if (cursor < end && *cursor == '"')
        ++cursor;
    const char* start = cursor;
    while (cursor < end && *cursor != 0 && *cursor != '"' && !IsLineEnd(*cursor))
        ++cursor;
    const std::string_view text(start, static_cast<std::size_t>(cursor - start));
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
