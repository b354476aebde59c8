#pragma once

#include <cstddef>
#include <vector>

// A set of addresses in one table, open addressing at most half full: adding
// an address allocates nothing of its own, where a node-based set allocates
// once per address, and clearing frees the table in one go.
class AddressSet
{
public:
    // False when the address is in the set already; null always is.
    bool Insert(const void* address);
    void Clear();

private:
    void Grow();

    std::vector<const void*> slots_;
    std::size_t count_ = 0;
};
