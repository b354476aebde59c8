#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/TextureMemory.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform::gfx
{

// A texture and its smaller levels, kept in memory as made; a back end copies
// them to the graphics card on its own thread the first time it draws with
// the texture, so textures can be made on any thread.
class Texture
{
public:
    // The texture takes its size from `memory` (when given) while it lives.
    Texture(std::vector<Image> levels, std::shared_ptr<TextureMemory> memory);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return levels_.front().width; }
    int Height() const { return levels_.front().height; }
    const std::vector<Image>& Levels() const { return levels_; }
    // What the texture takes of the texture memory.
    std::size_t ByteSize() const { return byteSize_; }

private:
    std::vector<Image> levels_;
    std::size_t byteSize_ = 0;
    std::shared_ptr<TextureMemory> memory_;
};

} // namespace platform::gfx
