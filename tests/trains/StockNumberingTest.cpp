#include "trains/StockNumbering.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(StockNumberingTest, CheckDigitCountsTheFirstSixCharactersWithoutBlanks)
{
    struct Case
    {
        std::string candidate;
        std::string expected;
    };
    const Case cases[] = {
        // 1 + 4 + 3 + 8 + 5 + (12 - 10) + 1 carried = 24.
        {"123456<XSUM>", "1234566"},
        {"12 34 56<XSUM>", "12 34 566"},
        {"1234567<XSUM>", "12345676"},
        // Fewer than six characters count the ones there are: 1 + 4 + 3.
        {"123<XSUM>", "1232"},
        {"<XSUM>", "0"},
        {"A1<XSUM> tail", "A11"},
        {"123456", "123456"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithCheckDigit(c.candidate), c.expected) << c.candidate;
}

TEST(StockNumberingTest, OnlyANumberConversionOfTheFormatIsFilledIn)
{
    struct Case
    {
        std::string format;
        std::string expected;
    };
    const Case cases[] = {
        {"66%d", "6642"},
        {"D%05d", "D00042"},
        {"%-4d|", "42  |"},
        {"No placeholder", "No placeholder"},
        // Conversions other than a number are text from a model file, never
        // handed to a formatting function.
        {"%s %n %d", "%s %n 42"},
        {"%999999999999d", std::string(32 - 2, ' ') + "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStockNumber(c.format, 42), c.expected) << c.format;
}

} // namespace
