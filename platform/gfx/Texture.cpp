/*
 * Charges the bytes of a texture's levels to the shared memory count when made and gives the same
 * sum back when destroyed.
 */
#include "platform/gfx/Texture.h"

#include <stdexcept>

namespace platform::gfx
{

Texture::Texture(std::vector<Image> levels, std::shared_ptr<TextureMemory> memory)
    : levels_(std::move(levels)), memory_(std::move(memory))
{
    if (levels_.empty())
    {
        // Thrown before Take, because the destructor does not run for a constructor that throws.
        throw std::invalid_argument("a texture needs at least one level");
    }
    for (const Image& level : levels_)
    {
        byteSize_ += level.pixels.size() * sizeof(std::uint32_t);
    }
    if (memory_)
    {
        memory_->Take(byteSize_);
    }
}

Texture::~Texture()
{
    if (memory_)
    {
        memory_->Give(byteSize_);
    }
}

} // namespace platform::gfx
