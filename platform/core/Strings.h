#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform
{

// Text in the program is 8-bit Windows-1252. Numbers are always formatted and
// parsed in the C locale, whatever locale the toolkit has set for the process,
// so files and screens read "2.5" and never "2,5".

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// atoi: leading white space, an optional sign and the digits that follow; 0
// when there are none. Values beyond the int range are clamped.
int ParseInt(std::string_view text);

// atof: leading white space, then the longest decimal number with optional
// sign, fraction and exponent; 0 when there is none. Hexadecimal forms,
// "inf" and "nan" are not numbers here, as in the files' original readers.
// Overflow gives +-HUGE_VAL.
double ParseDouble(std::string_view text);

// The double written as the shortest decimal that reads back as `value`:
// what a float holding 3.2 means, where a double is shown with 15 digits
// (3.2, not 3.20000004768372).
double FloatAsDouble(float value);

// Case-insensitive comparison folds ASCII letters only (to lower case, so
// "_" sorts before letters); bytes 128 and above compare as they are.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Position of the first case-insensitive occurrence of `needle` at or after
// `start`, or std::string::npos.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t start = 0);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// Every occurrence of `from` (letter case significant, not empty) replaced by
// `to`, left to right; a replacement is not searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Windows-1252 to UTF-8 and back. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so
// every byte survives a round trip. Characters Windows-1252 lacks, and bytes
// that are not valid UTF-8, become '?'.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);
// Whether the text is whole UTF-8: no broken or overlong sequence, no
// surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// A name of the file system, or a system's error text that names files
// (UTF-8), inside a Windows-1252 text that is shown to the person, such as a
// message or a status line: marked, so that the toolkit shows it as it is
// (ToWx) where Windows-1252 would turn a character it lacks into '?'.
std::string FileNameInText(std::string_view utf8);
// The text with each marked name in Windows-1252, as the text reads where
// nothing shows it.
std::string PlainText(std::string_view text);
// Calls `plain` with each stretch of Windows-1252 text and `name` with each
// marked name, in order.
template <class Plain, class Name> void ForEachTextPart(std::string_view text, Plain&& plain, Name&& name);

namespace detail
{
inline constexpr char FileNameStart = '\x1B';
inline constexpr char FileNameEnd = '\x1C';
} // namespace detail

template <class Plain, class Name> void ForEachTextPart(std::string_view text, Plain&& plain, Name&& name)
{
    while (!text.empty())
    {
        const std::size_t start = text.find(detail::FileNameStart);
        plain(text.substr(0, start));
        if (start == std::string_view::npos)
            return;
        const std::size_t end = text.find(detail::FileNameEnd, start + 1);
        name(
            text.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

} // namespace platform
