/*
 * Finds a library entry by its model name in an open-addressed hash table. A name is hashed, the
 * hash picks a first slot, and the search steps from slot to slot, wrapping round, until it meets
 * the name or an empty slot. An insert makes room before it searches, so that an empty slot is
 * left to stop each search. The table holds plain pointers: an entry must outlive its slot and
 * keep its name meanwhile.
 */
#include "library/ModelNameTable.h"

#include "library/LibraryEntry.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <bit>

namespace
{

constexpr std::size_t FewestSlots = 16;

// At most seven filled slots in eight keep the probe runs short.
std::size_t SlotsFor(std::size_t count)
{
    // The result exceeds the count, so at least one slot stays empty: 13 names fit in 16 slots,
    // while 14 give 17, rounded up to 32.
    return std::bit_ceil(std::max(FewestSlots, count + count / 7 + 1));
}

} // namespace

std::uint64_t cModelNameTable::HashOf(std::string_view name)
{
    // FNV-1a over the lower-cased bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
    {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(lower)) * 1099511628211ull;
    }
    return hash;
}

std::size_t cModelNameTable::FirstSlotOf(std::uint64_t hash) const
{
    // FNV's low bits are weak; the multiply spreads the high ones down.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

void cModelNameTable::Reserve(std::size_t count)
{
    if (SlotsFor(count) > slots_.size())
        Rehash(SlotsFor(count));
}

void cModelNameTable::Clear()
{
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

cLibraryEntry* cModelNameTable::Find(std::string_view name) const
{
    if (slots_.empty())
        return nullptr;
    const std::uint64_t hash = HashOf(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = FirstSlotOf(hash); slots_[i].entry != nullptr; i = (i + 1) & mask)
    {
        if (slots_[i].hash == hash && platform::EqualsNoCase(slots_[i].entry->GetName(), name))
            return slots_[i].entry;
    }
    return nullptr;
}

void cModelNameTable::AddIfAbsent(cLibraryEntry* entry)
{
    Reserve(count_ + 1);
    const std::uint64_t hash = HashOf(entry->GetName());
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = FirstSlotOf(hash);
    for (; slots_[i].entry != nullptr; i = (i + 1) & mask)
    {
        if (slots_[i].hash == hash && platform::EqualsNoCase(slots_[i].entry->GetName(), entry->GetName()))
            return;
    }
    slots_[i] = Slot{hash, entry};
    ++count_;
}

void cModelNameTable::Rehash(std::size_t slotCount)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slotCount, Slot{});
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : old)
    {
        if (slot.entry == nullptr)
            continue;
        std::size_t i = FirstSlotOf(slot.hash);
        // The names moved over are already distinct, so an empty slot is all that is sought and no
        // name is read.
        while (slots_[i].entry != nullptr)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}
