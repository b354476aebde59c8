#include "app/AddressSet.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{

constexpr std::size_t FirstTableSize = 64;

// Addresses are aligned and close together: their bits are mixed so that
// neighbours spread over the table.
std::size_t Spread(const void* address)
{
    std::uint64_t bits = reinterpret_cast<std::uintptr_t>(address);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits);
}

} // namespace

bool AddressSet::Insert(const void* address)
{
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Spread(address) & mask;; slot = (slot + 1) & mask)
    {
        // An empty slot holds null, which so counts as present.
        if (slots_[slot] == address)
            return false;
        if (slots_[slot] == nullptr)
        {
            slots_[slot] = address;
            ++count_;
            return true;
        }
    }
}

void AddressSet::Clear()
{
    slots_ = {};
    count_ = 0;
}

void AddressSet::Grow()
{
    std::vector<const void*> held = std::exchange(slots_, {});
    slots_.assign(std::max(FirstTableSize, held.size() * 2), nullptr);
    count_ = 0;
    for (const void* address : held)
    {
        if (address != nullptr)
            Insert(address);
    }
}
