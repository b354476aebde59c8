#pragma once

#include "platform/gfx/TextureMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx
{

// Vertex and index data live in memory the caller writes between Lock and
// Unlock, on any thread; a back end copies the data to the graphics card on
// its own thread when it next draws from a buffer that was unlocked since.
// A buffer that is still locked keeps drawing its last unlocked contents.
class Buffer
{
public:
    // The buffer takes its size from `memory` (when given) while it lives.
    Buffer(std::size_t bytes, std::shared_ptr<TextureMemory> memory);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::size_t Size() const { return bytes_.size(); }
    std::uint8_t* Lock();
    void Unlock();
    bool IsLocked() const { return locks_.load(std::memory_order_acquire) > 0; }
    // How many times the buffer was locked, for tests of lock nesting.
    int LockCalls() const { return lockCalls_.load(); }

    // Back ends only: the data, and whether it changed since the last call.
    const std::uint8_t* Data() const { return bytes_.data(); }
    bool TakeChanged();

private:
    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<TextureMemory> memory_;
    std::atomic<int> locks_{0};
    std::atomic<int> lockCalls_{0};
    std::atomic<bool> changed_{true};
};

class VertexBuffer : public Buffer
{
public:
    VertexBuffer(std::size_t bytes, std::uint32_t format, std::shared_ptr<TextureMemory> memory)
        : Buffer(bytes, std::move(memory)), format_(format)
    {
    }
    std::uint32_t Format() const { return format_; }

private:
    std::uint32_t format_;
};

// 16-bit indices.
class IndexBuffer : public Buffer
{
public:
    IndexBuffer(std::size_t count, std::shared_ptr<TextureMemory> memory)
        : Buffer(count * sizeof(std::uint16_t), std::move(memory))
    {
    }
    std::size_t Count() const { return Size() / sizeof(std::uint16_t); }
};

} // namespace platform::gfx
