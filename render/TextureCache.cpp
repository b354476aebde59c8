/*
 * Holds textures under a name and an index, with a count of the uses of each. Load and LoadImage
 * look the name up first and count one more use on a hit; otherwise both end in Insert, which
 * makes the texture and files it. Each use counted is given back by one Release, and the last one
 * removes the entry. The list is touched only under mutex_, while file reading and texture making
 * run outside it.
 */
#include "render/TextureCache.h"

#include "platform/core/Strings.h"
#include "render/Device.h"
#include "common/TextureFile.h"

#include <algorithm>

namespace
{

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// A template, so that const methods get a const iterator and the others one they can change the
// entry through. The caller must hold mutex_.
template <class Entries> auto FindName(Entries& entries, const std::string& name)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const TextureCacheEntry& entry)
                        { return platform::EqualsNoCase(entry.name, name); });
}

// An index is not a list position: entries go in at the front and may leave from anywhere.
template <class Entries> auto FindIndex(Entries& entries, int index)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const TextureCacheEntry& entry) { return entry.index == index; });
}

} // namespace

// Returns 0 for no key, so the black key of a '$' name has to carry its full alpha byte to differ
// from that.
std::uint32_t xTextureCache::ColourKeyFor(const std::string& name)
{
    if (name.empty())
    {
        return 0;
    }
    if (name[0] == '$')
    {
        return 0xFF000000u;
    }
    if (name[0] != '#')
    {
        return 0;
    }
    // Six digits push the starting FF up into the alpha byte: "#FF02FF" gives 0xFFFF02FF.
    std::uint32_t key = 0xFF;
    for (std::size_t i = 1; i <= 6 && i < name.size(); ++i)
    {
        key = key << 4 | static_cast<std::uint32_t>(HexDigit(name[i]));
    }
    return key;
}

int xTextureCache::Load(const std::string& path, const std::string& name)
{
    {
        // A hit needs neither a device nor a readable path. The lock ends with this block, because
        // Insert takes it again and other threads should not wait for the file.
        const std::lock_guard lock(mutex_);
        const auto found = FindName(entries_, name);
        if (found != entries_.end())
        {
            ++found->references;
            return found->index;
        }
    }
    platform::gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (path.find('.') == std::string::npos || !device)
    {
        return -1;
    }
    auto image = ReadTextureFile(path);
    if (!image)
    {
        return -1;
    }
    return Insert(std::move(*image), path, name);
}

int xTextureCache::LoadImage(platform::gfx::Image image, const std::string& name)
{
    {
        const std::lock_guard lock(mutex_);
        const auto found = FindName(entries_, name);
        if (found != entries_.end())
        {
            ++found->references;
            return found->index;
        }
    }
    if (!device_ || !device_->GetDevice())
    {
        return -1;
    }
    return Insert(std::move(image), std::string(), name);
}

int xTextureCache::Insert(platform::gfx::Image image, const std::string& path, const std::string& name)
{
    platform::gfx::Device* device = device_->GetDevice();
    const std::uint32_t key = ColourKeyFor(name);
    if (key != 0)
    {
        // The key goes in before the smaller levels are built, since they are made from the keyed
        // image.
        platform::gfx::ApplyColourKey(image, key);
    }
    // Keyed textures keep hard edges in their smaller levels too.
    auto texture = device->CreateTexture(platform::gfx::BuildMipChain(
        std::move(image), key != 0 ? platform::gfx::MipFilter::Point : platform::gfx::MipFilter::Box));

    const std::lock_guard lock(mutex_);
    // Another thread may have loaded the same name meanwhile; the first wins.
    const auto found = FindName(entries_, name);
    if (found != entries_.end())
    {
        ++found->references;
        return found->index;
    }
    // The count starts at 1 for the caller. Neither Release nor Clear turns nextIndex_ back, so an
    // old index finds nothing rather than another texture.
    entries_.push_front({name, path, nextIndex_++, 1, std::move(texture)});
    return entries_.front().index;
}

int xTextureCache::Find(const std::string& name) const
{
    const std::lock_guard lock(mutex_);
    const auto found = FindName(entries_, name);
    return found == entries_.end() ? -1 : found->index;
}

void xTextureCache::AddRef(int index)
{
    const std::lock_guard lock(mutex_);
    const auto found = FindIndex(entries_, index);
    if (found != entries_.end())
    {
        ++found->references;
    }
}

void xTextureCache::Release(int index)
{
    const std::lock_guard lock(mutex_);
    const auto found = FindIndex(entries_, index);
    // The end test must come first, or the decrement would go through an iterator that points at
    // no entry.
    if (found == entries_.end() || --found->references > 0)
    {
        return;
    }
    entries_.erase(found);
}

platform::gfx::Texture* xTextureCache::GetTexture(int index) const
{
    const std::lock_guard lock(mutex_);
    const auto found = FindIndex(entries_, index);
    // The cache keeps its hold on the texture, and callers should not use the pointer after giving
    // back their use of the index.
    return found == entries_.end() ? nullptr : found->texture.get();
}

std::string xTextureCache::GetName(int index) const
{
    const std::lock_guard lock(mutex_);
    const auto found = FindIndex(entries_, index);
    return found == entries_.end() ? std::string() : found->name;
}

int xTextureCache::CountLoaded() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const TextureCacheEntry& entry)
                                          { return entry.texture != nullptr; }));
}

void xTextureCache::Clear()
{
    // Declared outside the locked block so that the entries are destroyed after mutex_ is free.
    // Use counts are not looked at: every entry goes.
    std::list<TextureCacheEntry> entries;
    {
        const std::lock_guard lock(mutex_);
        entries.swap(entries_);
    }
}
