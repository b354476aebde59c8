#include "platform/gfx/Buffer.h"

namespace platform::gfx
{

Buffer::Buffer(std::size_t bytes, std::shared_ptr<TextureMemory> memory)
    : bytes_(bytes), memory_(std::move(memory))
{
    if (memory_)
    {
        memory_->Take(bytes_.size());
    }
}

Buffer::~Buffer()
{
    if (memory_)
    {
        memory_->Give(bytes_.size());
    }
}

std::uint8_t* Buffer::Lock()
{
    lockCalls_.fetch_add(1);
    locks_.fetch_add(1, std::memory_order_acq_rel);
    return bytes_.data();
}

void Buffer::Unlock()
{
    if (locks_.load(std::memory_order_acquire) == 0)
    {
        return;
    }
    // The writes made under the lock become visible to the drawing thread
    // together with the mark.
    changed_.store(true, std::memory_order_release);
    locks_.fetch_sub(1, std::memory_order_acq_rel);
}

bool Buffer::TakeChanged()
{
    if (IsLocked())
    {
        return false;
    }
    return changed_.exchange(false, std::memory_order_acq_rel);
}

} // namespace platform::gfx
