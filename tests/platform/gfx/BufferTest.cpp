/*
 * Follows one vertex buffer from creation to destruction: a write between Lock and Unlock is
 * reported by TakeChanged once, after the Unlock.
 */
#include "platform/gfx/Buffer.h"

#include <gtest/gtest.h>

using namespace platform::gfx;

TEST(BufferTest, ChangesReachTheDeviceOnlyOnceUnlocked)
{
    auto memory = std::make_shared<TextureMemory>(1000);
    {
        VertexBuffer buffer(320, 0x112, memory);
        // The buffer takes its 320 bytes from the shared budget when constructed: 1000 - 320 =
        // 680.
        EXPECT_EQ(memory->Available(), 680u);
        EXPECT_TRUE(buffer.TakeChanged()) << "a new buffer is uploaded once";
        EXPECT_FALSE(buffer.TakeChanged());

        std::uint8_t* data = buffer.Lock();
        data[0] = 7;
        EXPECT_FALSE(buffer.TakeChanged()) << "a locked buffer keeps drawing its old contents";
        buffer.Unlock();
        EXPECT_TRUE(buffer.TakeChanged());
        EXPECT_EQ(buffer.Data()[0], 7);

        buffer.Unlock();
        EXPECT_FALSE(buffer.IsLocked()) << "an unlock without a lock changes nothing";
        EXPECT_FALSE(buffer.TakeChanged());
    }
    // The inner scope has destroyed the buffer by now.
    EXPECT_EQ(memory->Available(), 1000u) << "a buffer gives its memory back";
}
