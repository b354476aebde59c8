#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The lexical rules every reader of the library's text model files shares.
// Readers work in place on the file's bytes: a cursor moves forward through
// [cursor, end) and nothing is copied but the strings a model keeps. A NUL
// byte ends the text as surely as the end pointer does.

// Bytes 1 to 32 and every byte of 128 and above (negative as a signed char);
// NUL is not a blank, it ends the text.
inline bool IsModelBlank(char c)
{
    return c != 0 && static_cast<signed char>(c) < 33;
}

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

inline bool IsDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// What a byte is to the token readers, so that their innermost loops test
// one table entry per byte: a token end in every mode, or in integer mode
// only; a blank that is no line end; a byte that stops a token on the line
// (NUL, CR, LF).
namespace model_text
{
constexpr std::uint8_t EndsAlways = 1;
constexpr std::uint8_t EndsWholeNumber = 2;
constexpr std::uint8_t BlankOnLine = 4;
constexpr std::uint8_t StopsLine = 8;

inline constexpr std::array<std::uint8_t, 256> TokenEnds = []
{
    std::array<std::uint8_t, 256> ends{};
    // NUL and the blanks: bytes up to 32 and from 128.
    for (std::size_t c = 0; c < ends.size(); ++c)
    {
        if (c <= 32 || c >= 128)
            ends[c] = EndsAlways;
        if (c == 0 || c == '\r' || c == '\n')
            ends[c] |= StopsLine;
        else if (c <= 32 || c >= 128)
            ends[c] |= BlankOnLine;
    }
    for (const char c : std::string_view(",[]:/>#"))
        ends[static_cast<unsigned char>(c)] = EndsAlways;
    for (const char c : std::string_view(".&"))
        ends[static_cast<unsigned char>(c)] = EndsWholeNumber;
    return ends;
}();

inline bool Is(char c, std::uint8_t what)
{
    return (TokenEnds[static_cast<unsigned char>(c)] & what) != 0;
}

inline char FoldLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The digits at the start of eight bytes of text (the first byte lowest),
// all tested and added up at once: the lengths of numbers in a model vary
// from one to the next, and a loop that stops on the first non-digit guesses
// its end wrong about once a number. Answers how many digits lead (0 to 8)
// and, when fewer than eight do, their value.
inline int LeadingDigitsOf(std::uint64_t bytes, std::uint32_t& value)
{
    constexpr std::uint64_t Ones = 0x0101010101010101;
    // Below '0' the subtraction sets a byte's top bit, above '9' the
    // addition does (or, from 0xBA, the subtraction). A borrow or carry out
    // of a byte only comes from a non-digit and only changes the bytes after
    // it.
    const std::uint64_t lessZero = bytes - 0x30 * Ones;
    const std::uint64_t marks = (lessZero | (bytes + 0x46 * Ones)) & (0x80 * Ones);
    if (marks == 0)
        return 8;
    const int count = std::countr_zero(marks) / 8;
    if (count == 0)
        return 0;
    // The digits' values moved to the top bytes, zeros before them, then
    // combined pairwise: 2 digits, 4, 8.
    std::uint64_t digits = lessZero << (64 - 8 * count);
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
              (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
             32;
    value = static_cast<std::uint32_t>(digits);
    return count;
}

// Eight bytes of text, the first the lowest.
inline std::uint64_t EightBytesAt(const char* text)
{
    static_assert(std::endian::native == std::endian::little, "the first byte must be the lowest");
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// The same over the eight bytes at a position of the text.
inline int ReadLeadingDigits(const char* eightBytes, std::uint32_t& value)
{
    return LeadingDigitsOf(EightBytesAt(eightBytes), value);
}
} // namespace model_text

inline bool AtTextEnd(const char* cursor, const char* end)
{
    return cursor >= end || *cursor == 0;
}

// A token ends at NUL, a blank or one of , [ ] . & : / > #; in float mode
// "." and "&" belong to the token, so 1.25 stays one number.
inline bool IsTokenEnd(char c, bool floatMode)
{
    return model_text::Is(c, floatMode ? model_text::EndsAlways
                                       : model_text::EndsAlways | model_text::EndsWholeNumber);
}

// Moves n bytes on, never past the end (a keyword may stand at the very end
// of the text).
inline void MoveOn(const char*& cursor, const char* end, std::size_t n)
{
    cursor = static_cast<std::size_t>(end - cursor) > n ? cursor + n : end;
}

// At "#" or "//", where a comment starts; the cursor is before the end.
inline bool AtCommentMark(const char* cursor, const char* end)
{
    return *cursor == '#' || (*cursor == '/' && cursor + 1 < end && cursor[1] == '/');
}

// Blanks, line ends included; stops on NUL.
inline void SkipBlanks(const char*& cursor, const char* end)
{
    while (cursor < end && IsModelBlank(*cursor))
        ++cursor;
}

// Blanks, stopping on a line end as well as on NUL.
inline void SkipBlanksOnLine(const char*& cursor, const char* end)
{
    while (cursor < end && model_text::Is(*cursor, model_text::BlankOnLine))
        ++cursor;
}

// From the start of a token to the start of the next one on the same line:
// over the token, over the one end byte found, over the blanks after it.
// Line ends are blanks, so the token stops on them as well.
inline void SkipToken(const char*& cursor, const char* end, bool floatMode)
{
    while (cursor < end && !IsTokenEnd(*cursor, floatMode))
        ++cursor;
    if (cursor >= end || model_text::Is(*cursor, model_text::StopsLine))
        return;
    ++cursor;
    SkipBlanksOnLine(cursor, end);
}

// Over the rest of the line: stops on the line end (or NUL), which is left
// for the caller.
void SkipToLineEnd(const char*& cursor, const char* end);
// Comments run to the first control byte other than TAB.
void SkipComment(const char*& cursor, const char* end);

// The bytes of a keyword after its first, the text holding enough of them.
bool MatchesKeywordAfterFirst(const char* cursor, std::string_view keyword);

// Keywords match by case-insensitive prefix: nothing is required of the byte
// after them.
inline bool MatchesKeyword(const char* cursor, const char* end, std::string_view keyword)
{
    if (static_cast<std::size_t>(end - cursor) < keyword.size())
        return false;
    // Most positions differ in their first byte: only the others take a call.
    if (!keyword.empty() && model_text::FoldLower(*cursor) != model_text::FoldLower(keyword.front()))
        return false;
    return MatchesKeywordAfterFirst(cursor, keyword);
}

// The first case-insensitive occurrence of `needle` in [cursor, end), or
// end when there is none.
const char* FindNoCaseIn(const char* cursor, const char* end, std::string_view needle);

// The digits at the cursor a byte at a time, clamped to the range of int.
const char* ScanLongDigits(const char* cursor, const char* end, bool negative, int& value);

// atoi over the bytes at the cursor, with no white space before the number:
// 0 when no number stands there, clamped to the range of int. Answers where
// its digits end, or where reading stopped when none stood there.
inline const char* ScanSignedDigits(const char* cursor, const char* end, int& value)
{
    bool negative = false;
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
    {
        negative = *cursor == '-';
        ++cursor;
    }
    if (end - cursor >= 8)
    {
        std::uint32_t digits = 0;
        const int count = model_text::ReadLeadingDigits(cursor, digits);
        if (count < 8)
        {
            // Seven digits at most, well inside the range of int.
            value = negative ? -static_cast<int>(digits) : static_cast<int>(digits);
            return cursor + count;
        }
    }
    return ScanLongDigits(cursor, end, negative, value);
}

// The same with white space allowed before the number.
inline const char* ScanWholeNumber(const char* cursor, const char* end, int& value)
{
    while (cursor < end && (*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r')))
        ++cursor;
    return ScanSignedDigits(cursor, end, value);
}

// atoi and atof over the bytes at the cursor (leading white space allowed,
// 0 when no number stands there); the cursor is not moved.
inline int ReadWholeNumber(const char* cursor, const char* end)
{
    int value = 0;
    ScanWholeNumber(cursor, end, value);
    return value;
}

// atof over the bytes at the cursor, correctly rounded as strtod in the C
// locale reads it; answers where the number ends, or where reading stopped
// when no number stood there.
const char* ScanDecimal(const char* cursor, const char* end, double& value);

inline double ReadDecimal(const char* cursor, const char* end)
{
    double value = 0.0;
    ScanDecimal(cursor, end, value);
    return value;
}

// The number in the given mode.
inline double ReadModeNumber(const char* cursor, const char* end, bool floatMode)
{
    return floatMode ? ReadDecimal(cursor, end) : static_cast<double>(ReadWholeNumber(cursor, end));
}

// Reads one coordinate, possibly on a later line, storing
// number x unitScale x factor; returns true when a "cw" mark stood before it.
// The cursor is past the blanks before the coordinate.
bool ReadMarkedCoordinate(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                          bool floatMode);

// The same from anywhere before the coordinate.
bool ReadCoordinateInFull(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                          bool floatMode);

// The same. Polygons are mostly coordinates, so this is the reader's
// innermost step, kept small enough to be inlined: most often a number of up
// to six digits, perhaps signed, with one space after it and the next token
// after that, where the next token starts is known from the digits' count
// alone, without waiting for more bytes. Everything else is read in full.
inline bool ReadCoordinate(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                           bool floatMode)
{
    const char* at = cursor;
    if (!floatMode && end - at >= 9)
    {
        // The sign is taken from the same eight bytes, so that where the
        // number ends waits for one read of the text only.
        const std::uint64_t bytes = model_text::EightBytesAt(at);
        const char lead = static_cast<char>(bytes & 0xFF);
        const int signLength = lead == '-' || lead == '+' ? 1 : 0;
        std::uint32_t digits = 0;
        const int count = model_text::LeadingDigitsOf(bytes >> (8 * signLength), digits);
        const char* after = at + signLength + count;
        if (count >= 1 && count <= 6 && after[0] == ' ' && !model_text::Is(after[1], model_text::BlankOnLine))
        {
            const int whole = lead == '-' ? -static_cast<int>(digits) : static_cast<int>(digits);
            value = static_cast<float>(static_cast<double>(whole) * unitScale * factor);
            cursor = after + 1;
            return false;
        }
    }
    return ReadCoordinateInFull(cursor, end, value, unitScale, factor, floatMode);
}

// An optional "<N" (N degrees) or ">N" (-N) at the cursor, then SkipToken;
// 0 when neither stands there.
float ReadOptionalAngle(const char*& cursor, const char* end);

// Blanks skipped (not line ends), then every byte up to NUL, a line end or
// one of `stops`; the cursor is left on the byte that stopped it.
std::string ReadRestOfLine(const char*& cursor, const char* end, std::string_view stops = {});
// The same, but any byte outside 32 to 127 also stops it.
std::string ReadPrintableRest(const char*& cursor, const char* end);
// At a double quote: the bytes after it up to the next double quote, NUL or
// line end; a closing quote is consumed.
std::string ReadQuoted(const char*& cursor, const char* end);
// The same, in place in the text.
std::string_view ReadQuotedInPlace(const char*& cursor, const char* end);

// Without the ASCII blanks and control bytes at either side.
std::string TrimmedText(std::string_view text);
