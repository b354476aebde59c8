/*
 * Checks the memory layout of a bitmap and the limits on its format with tables of cases. One test
 * builds three-row bitmaps and compares stride, buffer size and palette length. The other asks the
 * static format check first, then confirms that the constructor throws for the same input. The
 * tests share no state, and a trace on each table entry makes a failure name its format.
 */
#include "platform/core/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace
{

TEST(BitmapTest, RowsArePaddedToFourBytes)
{
    struct Case
    {
        int width;
        int bitsPerPixel;
        std::size_t stride;
        std::size_t paletteSize;
    };
    // A stride is width times depth in bits, rounded up to a multiple of 32: 33 pixels of 1 bit
    // need 8 bytes, while 4 pixels of 24 bits fill 12 bytes exactly.
    const Case cases[] = {{1, 1, 4, 2},  {33, 1, 8, 2},  {9, 4, 8, 16},  {5, 8, 8, 256},
                          {3, 16, 8, 0}, {3, 24, 12, 0}, {4, 24, 12, 0}, {3, 32, 12, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " pixels of " << c.bitsPerPixel << " bits");
        platform::Bitmap bitmap(c.width, 3, c.bitsPerPixel);
        EXPECT_EQ(bitmap.RowStride(), c.stride);
        EXPECT_EQ(bitmap.Pixels().size(), 3 * c.stride);
        EXPECT_EQ(bitmap.Row(2) - bitmap.Row(0), static_cast<std::ptrdiff_t>(2 * c.stride));
        EXPECT_EQ(bitmap.Palette().size(), c.paletteSize);
    }
}

TEST(BitmapTest, RefusesSizesAndDepthsItCannotHold)
{
    struct Case
    {
        std::int64_t width;
        std::int64_t height;
        int bitsPerPixel;
        bool valid;
    };
    // 8192 x 8192 x 4 bytes make 268,435,456 bytes; one more row adds 32,768 and is refused.
    const Case cases[] = {
        {1, 1, 2, false},
        {1, 1, 0, false},
        {0, 1, 24, false},
        {1, 0, 24, false},
        {-1, 1, 24, false},
        {1, -1, 24, false},
        {INT32_MAX, 1, 32, false},        // the row size alone overflows 32 bits
        {INT32_MAX, INT32_MAX, 1, false}, // and the whole buffer 64 bits
        {std::int64_t{1} << 32, 1, 1, false},
        {8192, 8192, 32, true}, // exactly the largest buffer
        {8192, 8193, 32, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bitsPerPixel);
        EXPECT_EQ(platform::Bitmap::IsValidFormat(c.width, c.height, c.bitsPerPixel), c.valid);
        // The constructor takes int, so only sizes that survive the cast can be tried on it.
        if (!c.valid && c.width == static_cast<int>(c.width) && c.height == static_cast<int>(c.height))
        {
            EXPECT_THROW(
                platform::Bitmap(static_cast<int>(c.width), static_cast<int>(c.height), c.bitsPerPixel),
                std::invalid_argument);
        }
    }
}

} // namespace
