/*
 * Covers two sets of length conversions that disagree on the foot: the quick converters take 30.48
 * cm, the calculator 30.
 */
#include "editor/LengthConversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(LengthConversionsTest, QuickConverterBothWays)
{
    // 5 × 30.48 + 6 × 2.54 = 167.64, rounded to 168. Without feet before the quote mark the result
    // is 0.
    EXPECT_EQ(FeetInchesToCentimetres("5'6"), "168");
    EXPECT_EQ(FeetInchesToCentimetres("5"), "152");
    EXPECT_EQ(FeetInchesToCentimetres("'6"), "0");
    EXPECT_EQ(CentimetresToFeetInches("168"), "5'6");
    // 30 / 2.54 = 11.8: inches are cut, not rounded.
    EXPECT_EQ(CentimetresToFeetInches("30"), "0'11");
    // Past the feet an int holds: clamped, never converted out of range.
    EXPECT_EQ(CentimetresToFeetInches("1e30"), "2147483520'0");
    // 2147483520 is the largest float below 2^31.
    EXPECT_EQ(CentimetresToFeetInches("1e999"), "2147483520'0");
    EXPECT_EQ(CentimetresToFeetInches("-1e30"), "-2147483648'0");
}

TEST(LengthConversionsTest, CalculatorConversions)
{
    struct Case
    {
        const char* conversion;
        const char* input;
        std::optional<std::string> result;
    };
    // 5:6 gives 5 × 30 + 6 × 2.5 = 165. Conversion names match exactly, including case and blanks.
    const Case cases[] = {
        {"Ft:In > cm", "5:6", "165"},
        {"Ft:In > cm", "5", "150"},
        // Feet are whole numbers: the fraction goes.
        {"Ft:In > cm", "5.5:0", "150"},
        {"Ft:In > m", "10", "3"},
        {"Ft:In > m", "10:6", "3"},
        {"cm > dFt", "100", "33"},
        {"m > dFt", "1", "33"},
        {"ft > cm", "5", std::nullopt},
        {"Ft:In > cm ", "5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertUnits(c.conversion, c.input), c.result) << c.conversion << " " << c.input;
}
