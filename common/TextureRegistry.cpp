/*
 * Hands out numeric ids for texture names. Writers take a mutex, while lookups by id walk a linked
 * list without locking.
 */
#include "common/TextureRegistry.h"

std::uint16_t TextureRegistry::Register(const std::string& name, const std::string& ownerPath)
{
    std::lock_guard lock(writeMutex_);
    // A known name keeps its first id and owner path; the new ownerPath is dropped.
    if (auto found = byName_.find(name); found != byName_.end())
    {
        return found->second->id;
    }
    if (entries_.size() >= Capacity)
    {
        return NoTexture;
    }
    const auto id = static_cast<std::uint16_t>(entries_.size() + 1);
    // The map and the list keep pointers to this entry, so it must never move within entries_.
    const Entry& entry =
        entries_.emplace_back(Entry{id, name, ownerPath, head_.load(std::memory_order_relaxed)});
    byName_.emplace(entry.name, &entry);
    // Published last: the release store pairs with the acquire load in Find, so readers see a
    // complete entry.
    head_.store(&entry, std::memory_order_release);
    return id;
}

std::string TextureRegistry::GetName(std::uint16_t id) const
{
    const Entry* entry = Find(id);
    return entry ? entry->name : std::string();
}

std::string TextureRegistry::GetPath(std::uint16_t id) const
{
    const Entry* entry = Find(id);
    return entry ? entry->ownerPath : std::string();
}

const TextureRegistry::Entry* TextureRegistry::Find(std::uint16_t id) const
{
    for (const Entry* entry = head_.load(std::memory_order_acquire); entry; entry = entry->next)
    {
        if (entry->id == id)
        {
            return entry;
        }
    }
    return nullptr;
}

TextureRegistry& TheTextureRegistry()
{
    static TextureRegistry registry;
    return registry;
}
