#pragma once

#include <cstddef>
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

inline bool AtTextEnd(const char* cursor, const char* end)
{
    return cursor >= end || *cursor == 0;
}

// A token ends at NUL, a blank or one of , [ ] . & : / > #; in float mode
// "." and "&" belong to the token, so 1.25 stays one number.
bool IsTokenEnd(char c, bool floatMode);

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
void SkipBlanks(const char*& cursor, const char* end);
// Blanks, stopping on a line end as well as on NUL.
void SkipBlanksOnLine(const char*& cursor, const char* end);
// From the start of a token to the start of the next one on the same line:
// over the token, over the one end byte found, over the blanks after it.
void SkipToken(const char*& cursor, const char* end, bool floatMode);
// Over the rest of the line: stops on the line end (or NUL), which is left
// for the caller.
void SkipToLineEnd(const char*& cursor, const char* end);
// Comments run to the first control byte other than TAB.
void SkipComment(const char*& cursor, const char* end);

// Keywords match by case-insensitive prefix: nothing is required of the byte
// after them.
bool MatchesKeyword(const char* cursor, const char* end, std::string_view keyword);
// The first case-insensitive occurrence of `needle` in [cursor, end), or
// end when there is none.
const char* FindNoCaseIn(const char* cursor, const char* end, std::string_view needle);

// atoi and atof over the bytes at the cursor (leading white space allowed,
// 0 when no number stands there); the cursor is not moved.
int ReadWholeNumber(const char* cursor, const char* end);
double ReadDecimal(const char* cursor, const char* end);
// The number in the given mode.
double ReadModeNumber(const char* cursor, const char* end, bool floatMode);

// Reads one coordinate, possibly on a later line, storing
// number x unitScale x factor; returns true when a "cw" mark stood before it.
bool ReadCoordinate(const char*& cursor, const char* end, float& value, float unitScale, float factor,
                    bool floatMode);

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

// Without the ASCII blanks and control bytes at either side.
std::string TrimmedText(std::string_view text);
