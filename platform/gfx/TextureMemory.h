#pragma once

#include <atomic>
#include <cstdint>

namespace platform::gfx
{

// GL cannot say how much texture memory is free, so a device keeps a budget
// and counts what its textures and buffers take of it.
class TextureMemory
{
public:
    explicit TextureMemory(std::uint64_t budget) : budget_(budget) {}

    std::uint64_t Available() const
    {
        const std::uint64_t used = used_.load(std::memory_order_relaxed);
        return used < budget_ ? budget_ - used : 0;
    }
    void Take(std::uint64_t bytes) { used_.fetch_add(bytes, std::memory_order_relaxed); }
    void Give(std::uint64_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

private:
    const std::uint64_t budget_;
    std::atomic<std::uint64_t> used_{0};
};

} // namespace platform::gfx
