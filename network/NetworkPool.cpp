#include "network/NetworkPool.h"

#include "platform/core/MemoryAdvice.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolsInUse = false;
#else
constexpr bool PoolsInUse = true;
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
// The kernel gives memory a page at a time, cleared as it is first touched.
constexpr std::size_t SmallPage = 4096;

char* NewBlock()
{
    auto* block = static_cast<char*>(std::aligned_alloc(BlockSize, BlockSize));
    if (block != nullptr)
    {
        // Only advice: without huge pages the objects still lie together.
        static_cast<void>(platform::AdviseHugePages(block, BlockSize));
    }
    return block;
}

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

// Makes the next block of growing pools on a thread of its own. A fresh
// block costs more than the objects made in it: the kernel clears each page
// as it is first touched. Touched here, the clearing is done on another
// core while the thread that makes the objects fills the block before.
class NetworkPool::BlockMaker
{
public:
    // Called with the pool's mutex held. False when there is no thread to
    // make the block.
    static bool Ask(Slots& pool);

private:
    // Like the pools, it lives as long as the process: its thread waits for
    // the next block to make until the process ends.
    static BlockMaker* Instance();
    [[noreturn]] void Run();

    std::mutex mutex_;
    std::condition_variable asking_;
    std::deque<Slots*> asked_;
};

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
    // The next block, its memory touched by the block maker; asked for
    // while it is being made.
    char* readyBlock = nullptr;
    bool readyBlockAsked = false;

    // Called with the mutex held: a run of up to `count` slots never used,
    // from a new block when the last one is used up.
    std::pair<char*, char*> TakeUnused(std::size_t count)
    {
        if (unused == unusedEnd)
        {
            char* block = std::exchange(readyBlock, nullptr);
            if (block == nullptr)
                block = NewBlock();
            if (block == nullptr)
                throw std::bad_alloc();
            blocks.push_back(block);
            unused = block;
            unusedEnd = block + BlockSize / size * size;
        }
        char* first = unused;
        unused += std::min(count, static_cast<std::size_t>(unusedEnd - unused) / size) * size;
        // A pool that has handed out a quarter of its block is growing, as
        // when a load makes its objects by the thousand: its next block is
        // made ready while the rest is handed out, which leaves the block
        // maker time to clear it even where fresh memory comes slowly.
        // Asked for any sooner, it would more often be left unused where
        // the growth ends.
        if (readyBlock == nullptr && !readyBlockAsked && unusedEnd - unused < 3 * (unused - blocks.back()))
            readyBlockAsked = BlockMaker::Ask(*this);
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

bool NetworkPool::BlockMaker::Ask(Slots& pool)
{
    BlockMaker* maker = Instance();
    if (maker == nullptr)
        return false;
    {
        const std::lock_guard lock(maker->mutex_);
        maker->asked_.push_back(&pool);
    }
    maker->asking_.notify_one();
    return true;
}

NetworkPool::BlockMaker* NetworkPool::BlockMaker::Instance()
{
    static BlockMaker* const maker = []() -> BlockMaker*
    {
        auto* made = new BlockMaker();
        try
        {
            std::thread(&BlockMaker::Run, made).detach();
        }
        catch (const std::system_error&)
        {
            delete made;
            return nullptr;
        }
        return made;
    }();
    return maker;
}

void NetworkPool::BlockMaker::Run()
{
    for (;;)
    {
        Slots* pool = nullptr;
        {
            std::unique_lock lock(mutex_);
            asking_.wait(lock, [this] { return !asked_.empty(); });
            pool = asked_.front();
            asked_.pop_front();
        }
        char* block = NewBlock();
        if (block != nullptr)
        {
            for (std::size_t page = 0; page < BlockSize; page += SmallPage)
                static_cast<volatile char*>(block)[page] = 0;
        }
        const std::lock_guard lock(pool->mutex);
        pool->readyBlock = block;
        pool->readyBlockAsked = false;
    }
}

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
    if (!PoolsInUse)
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
    if (!PoolsInUse)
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
