#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class cLibraryEntry;

// The first entry of each model name, ignoring ASCII letter case. The slots
// lie in one array and keep each name's hash, so that a lookup or insert
// reads an entry's name only when the hashes agree: loading an index of
// thousands of models then touches one slot per model instead of a heap
// node and the entry behind it.
class cModelNameTable
{
public:
    // Room for `count` names without growing.
    void Reserve(std::size_t count);
    // Forgets every name and keeps the room.
    void Clear();
    cLibraryEntry* Find(std::string_view name) const;
    // Takes the entry under its name unless that name has an entry already.
    void AddIfAbsent(cLibraryEntry* entry);

private:
    struct Slot
    {
        std::uint64_t hash = 0;
        cLibraryEntry* entry = nullptr;
    };
    static std::uint64_t HashOf(std::string_view name);
    std::size_t FirstSlotOf(std::uint64_t hash) const;
    void Rehash(std::size_t slotCount);

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
