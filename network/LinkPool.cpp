#include "network/LinkPool.h"

#include "network/Link.h"
#include "platform/core/MemoryAdvice.h"

#include <cstdlib>
#include <mutex>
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
constexpr std::size_t SlotSize = sizeof(cLink);
static_assert(SlotSize % alignof(cLink) == 0 && BlockSize % alignof(cLink) == 0);

struct FreeSlot
{
    FreeSlot* next;
};

class Pool
{
public:
    void* Take()
    {
        const std::lock_guard lock(mutex_);
        if (free_ == nullptr && !AddBlock())
        {
            return nullptr;
        }
        FreeSlot* slot = free_;
        free_ = slot->next;
        return slot;
    }

    void Give(void* slot)
    {
        const std::lock_guard lock(mutex_);
        free_ = new (slot) FreeSlot{free_};
    }

private:
    bool AddBlock()
    {
        auto* block = static_cast<char*>(std::aligned_alloc(BlockSize, BlockSize));
        if (block == nullptr)
        {
            return false;
        }
        // Only advice: without huge pages the links still lie together.
        static_cast<void>(platform::AdviseHugePages(block, BlockSize));
        blocks_.push_back(block);
        // Handed out from the start of the block on.
        for (std::size_t offset = BlockSize / SlotSize * SlotSize; offset > 0;)
        {
            offset -= SlotSize;
            free_ = new (block + offset) FreeSlot{free_};
        }
        return true;
    }

    std::mutex mutex_;
    FreeSlot* free_ = nullptr;
    // Kept so that the blocks stay reachable; they are never given back.
    std::vector<char*> blocks_;
};

Pool& LinkSlots()
{
    // Never destroyed: links freed by other objects' destructors at exit
    // still come back here.
    static Pool* pool = new Pool();
    return *pool;
}

} // namespace

void* LinkPool::Allocate(std::size_t size, std::align_val_t alignment)
{
    if (Pooled && size == SlotSize && static_cast<std::size_t>(alignment) <= alignof(cLink))
    {
        if (void* slot = LinkSlots().Take())
        {
            return slot;
        }
        throw std::bad_alloc();
    }
    return ::operator new(size, alignment);
}

void LinkPool::Release(void* slot, std::size_t size, std::align_val_t alignment) noexcept
{
    if (slot == nullptr)
    {
        return;
    }
    if (Pooled && size == SlotSize && static_cast<std::size_t>(alignment) <= alignof(cLink))
    {
        LinkSlots().Give(slot);
        return;
    }
    // The unsized form: the sized one is declared only where sized
    // deallocation is switched on, which not every compiler does by default.
    ::operator delete(slot, alignment);
}
