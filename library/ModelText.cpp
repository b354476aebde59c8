#include "library/ModelText.h"

#include "platform/core/Strings.h"

#include <charconv>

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

// atof over the bytes at the cursor; answers where the number ends, or where
// reading stopped when no number stood there.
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
        return first;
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
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Rare enough to take the slower reader, which gives atof's answer
        // for overflow and underflow alike.
        value = platform::ParseDouble(std::string_view(first, static_cast<std::size_t>(last - first)));
    }
    if (negative)
        value = -value;
    return last;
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

const char* FindNoCaseIn(const char* cursor, const char* end, std::string_view needle)
{
    for (; cursor < end; ++cursor)
    {
        if (MatchesKeyword(cursor, end, needle))
            return cursor;
    }
    return end;
}

double ReadDecimal(const char* cursor, const char* end)
{
    double value = 0.0;
    ScanDecimal(cursor, end, value);
    return value;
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
    // point and exponent ending no token; white space before the number (as
    // after a "cw") does, so the token then starts where the number was read.
    if (cursor < end && !IsCSpace(*cursor))
        cursor = numberEnd;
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
