#pragma once

#include <cstddef>
#include <new>

// Storage for links. A large layout's links are made at any time during its
// life; kept side by side in large blocks, asked to lie on huge pages, the
// links that searches and trains read at random share few memory pages,
// which the processor can keep mapped. Freed slots are used again; the
// blocks stay for the rest of the run. Sizes other than a link's, and every
// link in builds with the address sanitizer (which must see each link freed),
// go to the ordinary allocator.
namespace LinkPool
{

void* Allocate(std::size_t size, std::align_val_t alignment);
void Release(void* slot, std::size_t size, std::align_val_t alignment) noexcept;

} // namespace LinkPool
