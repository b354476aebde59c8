#include "network/NetworkPool.h"

#include "platform/core/MemoryAdvice.h"

#include <algorithm>
#include <array>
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
// Never-used slots a thread takes from a pool at once.
constexpr std::size_t Batch = 64;
// Slots a thread frees before it gives all it holds back at once.
constexpr std::size_t Gathered = 256;
// Pools whose slots threads keep: one per network class is plenty. Any
// further pool takes its lock for every slot.
constexpr std::size_t CachedPools = 16;

struct FreeSlot
{
    FreeSlot* next;
};

// A chain of free slots; its last one is known, so that whole chains pass
// from one holder to another at once.
struct SlotChain
{
    FreeSlot* first = nullptr;
    FreeSlot* last = nullptr;
    std::size_t count = 0;

    void Push(void* slot)
    {
        first = new (slot) FreeSlot{first};
        if (last == nullptr)
            last = first;
        ++count;
    }
    void* Pop()
    {
        FreeSlot* slot = first;
        first = slot->next;
        if (first == nullptr)
            last = nullptr;
        --count;
        // Freed slots lie anywhere: the next one is fetched while this one
        // is filled, which is what making many objects in a row waits for.
        if (first != nullptr)
            __builtin_prefetch(first, 1);
        return slot;
    }
    // Puts the whole of `other` in front of this chain, leaving it empty.
    void TakeAll(SlotChain& other)
    {
        if (other.first == nullptr)
            return;
        other.last->next = first;
        if (last == nullptr)
            last = other.last;
        first = other.first;
        count += other.count;
        other = {};
    }
};

// The slots one thread keeps of one pool: freed ones, and a run of slots
// never used, which is handed out in address order.
struct SlotCache
{
    SlotChain freed;
    // Slots freed since the thread last gave its slots back.
    std::size_t released = 0;
    char* unused = nullptr;
    char* unusedEnd = nullptr;
};

// Plain data without a destructor: it stays usable until the thread is gone,
// so that objects freed by other objects' destructors as a thread or the
// program ends still find their way back.
struct ThreadSlots
{
    std::array<SlotCache, CachedPools> caches;
    bool endHooked = false;
    // Once the thread has given its slots back, it takes each pool's lock.
    bool ended = false;
};

thread_local ThreadSlots threadSlots;

} // namespace

struct NetworkPool::Slots
{
    std::size_t size;
    std::size_t alignment;
    // Where threads keep this pool's slots; CachedPools when they keep none.
    std::size_t cacheIndex;
    std::mutex mutex;
    SlotChain freed;
    // The slots of the newest block never handed out.
    char* unused = nullptr;
    char* unusedEnd = nullptr;
    // Kept so that the blocks stay reachable; they are never given back.
    std::vector<char*> blocks;

    // Called with the mutex held: a run of up to `count` slots never used,
    // from a new block when the last one is used up.
    std::pair<char*, char*> TakeUnused(std::size_t count)
    {
        if (unused == unusedEnd)
        {
            auto* block = static_cast<char*>(std::aligned_alloc(BlockSize, BlockSize));
            if (block == nullptr)
                throw std::bad_alloc();
            // Only advice: without huge pages the objects still lie together.
            static_cast<void>(platform::AdviseHugePages(block, BlockSize));
            blocks.push_back(block);
            unused = block;
            unusedEnd = block + BlockSize / size * size;
        }
        char* first = unused;
        unused += std::min(count, static_cast<std::size_t>(unusedEnd - unused) / size) * size;
        return {first, unused};
    }

    // Called with the mutex held.
    void* TakeOne() { return freed.first != nullptr ? freed.Pop() : TakeUnused(1).first; }

    void GiveBack(SlotChain& chain)
    {
        const std::lock_guard lock(mutex);
        freed.TakeAll(chain);
    }
};

namespace
{

// The pools by where threads keep their slots.
std::array<NetworkPool*, CachedPools> cachedPools{};

} // namespace

struct NetworkPool::ThreadEnd
{
    // Made on the thread's first call, ended as the thread ends.
    static void Hook()
    {
        thread_local ThreadEnd end;
        threadSlots.endHooked = true;
    }

    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
    ~ThreadEnd()
    {
        threadSlots.ended = true;
        for (std::size_t index = 0; index < CachedPools; ++index)
        {
            // A thread that keeps slots of a pool has seen the pool made.
            SlotCache& cache = threadSlots.caches[index];
            if (cache.freed.first == nullptr && cache.unused == cache.unusedEnd)
                continue;
            Slots& pool = *cachedPools[index]->slots_;
            for (; cache.unused != cache.unusedEnd; cache.unused += pool.size)
                cache.freed.Push(cache.unused);
            pool.GiveBack(cache.freed);
        }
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
    {
        const std::size_t cacheIndex = std::min(pools->size() - 1, CachedPools);
        pool = new NetworkPool(slotSize, alignment, cacheIndex);
        if (cacheIndex < CachedPools)
            cachedPools[cacheIndex] = pool;
    }
    return *pool;
}

NetworkPool::NetworkPool(std::size_t slotSize, std::size_t alignment, std::size_t cacheIndex)
    : slots_(new Slots{slotSize, alignment, cacheIndex, {}, {}, nullptr, nullptr, {}})
{
}

void* NetworkPool::Allocate()
{
    if (!Pooled)
        return ::operator new (slots_->size, std::align_val_t{slots_->alignment});
    ThreadSlots& thread = threadSlots;
    if (slots_->cacheIndex == CachedPools || thread.ended)
    {
        const std::lock_guard lock(slots_->mutex);
        return slots_->TakeOne();
    }
    SlotCache& cache = thread.caches[slots_->cacheIndex];
    if (cache.freed.first == nullptr && cache.unused == cache.unusedEnd)
    {
        if (!thread.endHooked)
            ThreadEnd::Hook();
        // Every freed slot the pool holds, or else a run of new ones: a
        // thread that makes objects by the thousand, as a load does, takes
        // the lock seldom.
        const std::lock_guard lock(slots_->mutex);
        if (slots_->freed.first != nullptr)
        {
            cache.freed.TakeAll(slots_->freed);
        }
        else
        {
            const auto [first, end] = slots_->TakeUnused(Batch);
            cache.unused = first;
            cache.unusedEnd = end;
        }
    }
    if (cache.freed.first != nullptr)
        return cache.freed.Pop();
    void* slot = cache.unused;
    cache.unused += slots_->size;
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
    ThreadSlots& thread = threadSlots;
    if (slots_->cacheIndex == CachedPools || thread.ended)
    {
        const std::lock_guard lock(slots_->mutex);
        slots_->freed.Push(slot);
        return;
    }
    if (!thread.endHooked)
        ThreadEnd::Hook();
    SlotCache& cache = thread.caches[slots_->cacheIndex];
    cache.freed.Push(slot);
    if (++cache.released >= Gathered)
    {
        slots_->GiveBack(cache.freed);
        cache.released = 0;
    }
}
