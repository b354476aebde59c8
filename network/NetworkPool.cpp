#include "network/NetworkPool.h"

#include "platform/core/MemoryAdvice.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif

// One huge page.
constexpr std::size_t BlockSize = std::size_t{2} << 20;

struct FreeSlot
{
    FreeSlot* next;
};

} // namespace

struct NetworkPool::Slots
{
    std::size_t size;
    std::size_t alignment;
    std::mutex mutex;
    FreeSlot* free = nullptr;
    // Kept so that the blocks stay reachable; they are never given back.
    std::vector<char*> blocks;

    bool AddBlock()
    {
        auto* block = static_cast<char*>(std::aligned_alloc(BlockSize, BlockSize));
        if (block == nullptr)
            return false;
        // Only advice: without huge pages the objects still lie together.
        static_cast<void>(platform::AdviseHugePages(block, BlockSize));
        blocks.push_back(block);
        // Handed out from the start of the block on.
        for (std::size_t offset = BlockSize / size * size; offset > 0;)
        {
            offset -= size;
            free = new (block + offset) FreeSlot{free};
        }
        return true;
    }
};

NetworkPool& NetworkPool::For(std::size_t slotSize, std::size_t alignment)
{
    static std::mutex mutex;
    // Never destroyed: objects freed by other objects' destructors at exit
    // still come back to their pool.
    static auto* pools = new std::map<std::pair<std::size_t, std::size_t>, NetworkPool*>();
    const std::lock_guard lock(mutex);
    NetworkPool*& pool = (*pools)[{slotSize, alignment}];
    if (pool == nullptr)
        pool = new NetworkPool(slotSize, alignment);
    return *pool;
}

NetworkPool::NetworkPool(std::size_t slotSize, std::size_t alignment)
    : slots_(new Slots{slotSize, alignment, {}, nullptr, {}})
{
}

void* NetworkPool::Allocate()
{
    if (!Pooled)
        return ::operator new (slots_->size, std::align_val_t{slots_->alignment});
    const std::lock_guard lock(slots_->mutex);
    if (slots_->free == nullptr && !slots_->AddBlock())
        throw std::bad_alloc();
    FreeSlot* slot = slots_->free;
    slots_->free = slot->next;
    // Freed slots lie anywhere: the next one is fetched while this one is
    // filled, which is what making many objects in a row waits for.
    if (slots_->free != nullptr)
        __builtin_prefetch(slots_->free, 1);
    return slot;
}

void NetworkPool::Release(void* slot) noexcept
{
    if (!Pooled)
    {
        // The unsized form: the sized one is declared only where sized
        // deallocation is switched on, which not every compiler does by
        // default.
        ::operator delete (slot, std::align_val_t{slots_->alignment});
        return;
    }
    const std::lock_guard lock(slots_->mutex);
    slots_->free = new (slot) FreeSlot{slots_->free};
}
