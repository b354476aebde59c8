/*
 * Formats and parses numbers independently of the process locale, folds and searches 8-bit text,
 * and converts between Windows-1252 and UTF-8. Number output goes through FormatV under a
 * per-thread locale guard, while the parsers find the extent of a number by hand before converting
 * it. The case-insensitive functions share the ASCII folding helpers, so they agree on which texts
 * are equal. Conversion to UTF-8 and back uses one table for the bytes 0x80 to 0x9F, and the
 * decoder behind Utf8ToCp1252 also serves IsValidUtf8.
 */
#include "platform/core/Strings.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform
{
namespace
{

// Created once and kept for the life of the process. newlocale can fail and return null, which the
// users of this function test for.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the C locale for the lifetime of the guard;
// other threads and the process locale are not touched.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        // Without a C locale the guard does nothing; previous_ then stays null, which tells the
        // destructor that there is nothing to restore.
        if (CLocale() != static_cast<locale_t>(nullptr))
            previous_ = uselocale(CLocale());
    }
    ~CLocaleScope()
    {
        if (previous_ != static_cast<locale_t>(nullptr))
            uselocale(previous_);
    }
    // A copy would restore the previous locale a second time, possibly after another guard had
    // switched it.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

// Covers blank and the range tab, line feed, vertical tab, form feed and carriage return. Unlike
// isspace, it depends on no locale and accepts negative char values.
bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Working on unsigned bytes makes those from 128 up sort after ASCII, whether or not char is
// signed.
unsigned char FoldLower(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

unsigned char FoldUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    return i;
}

// Returns i unchanged when no digit stands there, which is how ParseDouble notices a missing part.
std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The code points of Windows-1252 bytes 0x80 to 0x9F; the rest of the code
// page equals Latin-1.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToCp1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80. A code point
    // found nowhere becomes '?'.
    for (std::size_t i = 0; i < HighControls.size(); ++i)
    {
        if (HighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        // The upper bits go into the lead byte and the low six into the second: U+00E9 becomes
        // 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        // Windows-1252 reaches no further than the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatV(format, args);
    va_end(args);
    return result;
}

// Formats into a stack buffer first and allocates the exact size only if that was too small. The
// caller still owns args and must end it.
std::string FormatV(const char* format, va_list args)
{
    // Stays in force for both passes, so the second produces the length that the first measured.
    CLocaleScope cLocale;
    char buffer[256];
    va_list firstPass;
    // A pass uses up its argument list, so the first works on a copy and leaves args fresh for the
    // second.
    va_copy(firstPass, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, firstPass);
    va_end(firstPass);
    // A formatting error gives an empty string.
    if (length < 0)
        return {};
    // The terminating null needs one place, so up to 255 characters fit; 256 already take the
    // second pass.
    if (static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    std::string result(static_cast<std::size_t>(length), '\0');
    // The extra one is for the null that vsnprintf writes over the string's own terminator.
    std::vsnprintf(result.data(), result.size() + 1, format, args);
    return result;
}

int ParseInt(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range covers INT_MIN.
    const long long limit = negative ? static_cast<long long>(INT_MIN) : -static_cast<long long>(INT_MAX);
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
    {
        value = value * 10 - (text[i] - '0');
        // Stopping at the limit ignores the remaining digits and keeps value from overflowing.
        // "2147483648" reaches -2147483648, below the positive limit of -2147483647, and so yields
        // 2147483647.
        if (value < limit)
        {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? value : -value);
}

// Measures the number first and passes on just that part, so strtod never sees the forms it would
// accept beyond plain decimals: "0x10" is cut to "0".
double ParseDouble(std::string_view text)
{
    const std::size_t begin = SkipSpace(text);
    std::size_t end = begin;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const std::size_t integerEnd = SkipDigits(text, end);
    bool anyDigit = integerEnd > end;
    end = integerEnd;
    if (end < text.size() && text[end] == '.')
    {
        const std::size_t fractionEnd = SkipDigits(text, end + 1);
        // Digits on either side of the point are enough: "5." and ".5" are numbers, "." alone is
        // not.
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        // The exponent counts only if it has digits, so "2e+" reads as 2.
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    // strtod needs a terminated string, which a view does not promise.
    const std::string number(text.substr(begin, end - begin));
    if (CLocale() == static_cast<locale_t>(nullptr))
        return std::strtod(number.c_str(), nullptr);
    return strtod_l(number.c_str(), nullptr, CLocale());
}

double FloatAsDouble(float value)
{
    // Infinities and NaN have no decimal digits to go through, so they are returned directly.
    if (!std::isfinite(value))
        return value;
    std::array<char, 32> text{};
    // Given a float, to_chars writes the fewest digits that identify it among floats; reading them
    // as a double then gives the double nearest to that short decimal.
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double read = value;
    std::from_chars(text.data(), written.ptr, read);
    return read;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldLower(a[i]);
        const unsigned char y = FoldLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first, so "ab" precedes "abc".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t start)
{
    // Testing start first keeps the subtraction from wrapping below zero. An empty needle is found
    // at start itself, even at the very end of the text.
    if (start > haystack.size() || needle.size() > haystack.size() - start)
        return std::string::npos;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t at = start; at <= last; ++at)
    {
        if (EqualsNoCase(haystack.substr(at, needle.size()), needle))
            return at;
    }
    return std::string::npos;
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(FoldLower(c));
    return result;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(FoldUpper(c));
    return result;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty text is found at every position, so the loop would not end.
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends, and "aaa" with
    // "aa" replaced by "b" gives "ba".
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, found + to.size()))
        text.replace(found, from.size(), to);
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Outside the table's range the byte value is itself the code point.
        AppendUtf8(result, byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char32_t{byte});
    }
    return result;
}

namespace
{

// Decodes the character at text[i] and moves i past it; a broken sequence
// gives false and moves i past the bytes that began it.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& codePoint)
{
    // Reads text[i] unchecked, so i must be inside the text. At least one byte is consumed even on
    // failure, which guarantees that the callers' loops end.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
    {
        codePoint = lead;
        ++i;
        return true;
    }
    std::size_t length = 0;
    codePoint = 0;
    // Bounds of the second byte exclude overlong forms, surrogates and
    // code points above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    std::size_t consumed = 1;
    // A lead byte matching none of the ranges, such as a stray continuation byte, leaves length at
    // 0 and is consumed alone.
    bool valid = length > 0;
    for (std::size_t k = 1; valid && k < length; ++k)
    {
        // A position past the end reads as 0, which lies below every lower bound, so a truncated
        // sequence is invalid.
        const auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        if (next < low || next > high)
        {
            // The offending byte is not consumed and is decoded afresh: 0xE2 0x82 followed by "A"
            // gives one '?' and then "A".
            valid = false;
            break;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++consumed;
        // The narrowed bounds apply to the second byte alone; later ones may be any continuation
        // byte.
        low = 0x80;
        high = 0xBF;
    }
    i += consumed;
    return valid;
}

} // namespace

std::string Utf8ToCp1252(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        char32_t codePoint = 0;
        // A broken sequence becomes one '?' for the bytes that began it.
        result += DecodeUtf8(text, i, codePoint) ? ToCp1252(codePoint) : '?';
    }
    return result;
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    char32_t codePoint = 0;
    while (i < text.size())
    {
        if (!DecodeUtf8(text, i, codePoint))
            return false;
    }
    return true;
}

// Strips both marks from the name before adding its own, so ForEachTextPart finds the end where
// this function put it.
std::string FileNameInText(std::string_view utf8)
{
    std::string marked(1, detail::FileNameStart);
    for (const char c : utf8)
    {
        // The marks themselves cannot be part of the name.
        if (c != detail::FileNameStart && c != detail::FileNameEnd)
            marked += c;
    }
    marked += detail::FileNameEnd;
    return marked;
}

std::string PlainText(std::string_view text)
{
    std::string plain;
    // Text without marks arrives as a single plain part and is returned unchanged. Where an end
    // mark is absent, the rest of the text is treated as the name.
    ForEachTextPart(
        text, [&plain](std::string_view part) { plain += part; },
        [&plain](std::string_view name) { plain += Utf8ToCp1252(name); });
    return plain;
}

} // namespace platform
