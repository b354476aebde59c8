#pragma once

#include <cstddef>
#include <new>

// Storage for the objects of the track network: links, nodes and their
// connections, and the cells and nodes of the map that files them. A large
// layout's network is made at any time during its life; kept side by side in
// large blocks, asked to lie on huge pages, the objects that searches and
// trains read at random share few memory pages, which the processor can keep
// mapped, and making them costs no call to the general allocator. Freed
// slots are used again; the blocks stay for the rest of the run. A pool that
// keeps growing has its next block made and touched on a thread of its own,
// so that the thread making the objects never waits for fresh memory. Each thread
// keeps a few slots of every pool for itself, taken and given back in
// batches, so that making or freeing an object mostly takes no lock. In
// builds with the address sanitizer (which must see each object freed)
// every object goes to the ordinary allocator.
class NetworkPool
{
public:
    // One pool per slot size and alignment, made on first use.
    static NetworkPool& For(std::size_t slotSize, std::size_t alignment);

    void* Allocate();
    void Release(void* slot) noexcept;

    NetworkPool(const NetworkPool&) = delete;
    NetworkPool& operator=(const NetworkPool&) = delete;

private:
    NetworkPool(std::size_t slotSize, std::size_t alignment, std::size_t cacheIndex);
    struct Slots;
    // Gives the slots a thread keeps back to their pools as it ends.
    struct ThreadEnd;
    class BlockMaker;
    // Like the pools themselves, never freed.
    Slots* slots_;
};

// Gives a network class its allocation from the pool of its size. Sizes
// other than the class's own (a derived class) go to the ordinary allocator.
template <typename T> struct PooledInNetwork
{
    static void* operator new(std::size_t size)
    {
        if (size != sizeof(T))
            return ::operator new (size, std::align_val_t{alignof(T)});
        return Pool().Allocate();
    }
    static void operator delete(void* object, std::size_t size) noexcept
    {
        if (object == nullptr)
            return;
        if (size != sizeof(T))
        {
            ::operator delete (object, std::align_val_t{alignof(T)});
            return;
        }
        Pool().Release(object);
    }
    static void* operator new(std::size_t size, std::align_val_t) { return operator new(size); }
    static void operator delete(void* object, std::size_t size, std::align_val_t) noexcept
    {
        operator delete(object, size);
    }

private:
    static NetworkPool& Pool()
    {
        static_assert(sizeof(T) >= sizeof(void*) && alignof(T) >= alignof(void*),
                      "a free slot holds a pointer to the next");
        static NetworkPool& pool = NetworkPool::For(sizeof(T), alignof(T));
        return pool;
    }
};
