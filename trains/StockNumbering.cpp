/*
 * Builds running numbers as text: one function puts a number into a model's format, the other
 * replaces a tag with a computed check digit. Both work on copies and return text without their
 * marker unchanged.
 */
#include "trains/StockNumbering.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr char CheckDigitTag[] = "<XSUM>";
constexpr std::size_t CheckedCharacters = 6;
// A width beyond this is not a number format but a damaged model line.
constexpr int MaxWidth = 32;
} // namespace

std::string FormatStockNumber(const std::string& format, long long number)
{
    for (std::size_t percent = format.find('%'); percent != std::string::npos;
         percent = format.find('%', percent + 1))
    {
        std::size_t pos = percent + 1;
        bool zeroPadded = false;
        bool leftAligned = false;
        // Flags come before the width, so the 0 of "%05d" is a flag and 5 the width: 42 gives
        // "00042".
        while (pos < format.size() && (format[pos] == '0' || format[pos] == '-'))
        {
            zeroPadded |= format[pos] == '0';
            leftAligned |= format[pos] == '-';
            ++pos;
        }
        int width = 0;
        while (pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])))
        {
            // Clamping at each digit keeps a long width from overflowing: "%999d" goes 9, 32, 32.
            width = std::min(width * 10 + (format[pos] - '0'), MaxWidth);
            ++pos;
        }
        // Not a "%d" conversion, so its characters stay and the search goes on behind this percent
        // sign.
        if (pos >= format.size() || format[pos] != 'd')
            continue;
        // Only these fixed formats reach the formatter, never the model's text. Left alignment
        // wins over zero padding.
        const std::string conversion =
            platform::Format(leftAligned ? "%-*lld" : (zeroPadded ? "%0*lld" : "%*lld"), width, number);
        return format.substr(0, percent) + conversion + format.substr(pos + 1);
    }
    return format;
}

// For "650 294<XSUM>" the values are 6, 0 plus 1 carried, 0, 4, 9 and 8; their sum 28 gives 2, so
// the result is "650 2942". Text behind the tag is dropped.
std::string WithCheckDigit(const std::string& candidate)
{
    const std::size_t tag = candidate.find(CheckDigitTag);
    if (tag == std::string::npos)
        return candidate;
    const std::string before = candidate.substr(0, tag);
    std::string digits = before;
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());

    int sum = 0;
    for (std::size_t i = 0; i < std::min(digits.size(), CheckedCharacters); ++i)
    {
        int value = static_cast<unsigned char>(digits[i]) - '0';
        if (i % 2 == 1)
        {
            value *= 2;
            if (value > 9)
            {
                value -= 10;
                sum += 1;
            }
        }
        sum += value;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    const int digit = (10 - sum % 10) % 10;
    return before + std::to_string(digit);
}
