/*
 * Passes the range to madvise and reports only whether it succeeded.
 */
#include "platform/core/MemoryAdvice.h"

#include <sys/mman.h>

namespace platform
{

bool AdviseHugePages(void* start, std::size_t size) noexcept
{
    return madvise(start, size, MADV_HUGEPAGE) == 0;
}

} // namespace platform
