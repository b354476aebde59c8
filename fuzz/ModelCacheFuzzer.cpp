// Feeds arbitrary bytes to the compiled model cache reader. The reader
// refuses what the renderer could not draw and nothing else: any crash,
// sanitizer report or leak is a fault, and so is a cache it accepts whose
// groups name vertices or primitives the group does not hold. An accepted
// cache is then made into a render object on a recording device.
//
// "model_cache_fuzzer --write-seeds=<folder>" with VIREON_HOME naming a
// program folder writes the caches of every model of its library there.

#include "fuzz/FuzzSupport.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/ModelCacheFile.h"
#include "library/ModelCompiler.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CachedModel.h"
#include "render/Device.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace
{

void WriteStarterCaches(const std::filesystem::path& folder)
{
    platform::SetProgramFolderVariable("VIREON_HOME");
    OhleTypeList.Load();
    SignalTypeList.Load();
    StockIndex.Load();
    SceneryIndex.Load();
    int written = 0;
    for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
    {
        for (const auto& entry : index->GetEntries())
        {
            cModelCompiler compiler;
            const std::optional<std::string> bytes = compiler.CompileToBytes(entry->GetPath(), entry->GetName());
            if (bytes)
                WriteInput(folder / ("starter-" + std::to_string(++written) + ".VRNS"),
                           reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
        }
    }
}

bool Drawable(const cCachedSection& section)
{
    for (const cCachedGroup& group : section.groups)
    {
        const std::size_t listed = group.indices.empty() ? group.vertices.size() : group.indices.size();
        if (group.vertices.size() != group.header.vertexCount ||
            static_cast<std::size_t>(group.header.primitiveCount) * 3 > listed)
            return false;
        for (const std::uint16_t index : group.indices)
        {
            if (index >= group.vertices.size())
                return false;
        }
    }
    return true;
}

xDirectX& RecordingDirectX()
{
    static platform::gfx::RecordingSurface window(64, 64);
    static platform::gfx::RecordingDeviceFactory factory;
    static const std::unique_ptr<xDirectX> directX = [] {
        auto made = std::make_unique<xDirectX>();
        made->Create(factory, &window);
        return made;
    }();
    return *directX;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    WriteSeedsWhenAsked(*argc, *argv, WriteStarterCaches);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past the end is
    // caught rather than landing in the fuzzer's own buffer.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<cModelCache> cache = ParseModelCache(bytes);
    if (!cache)
        return 0;
    if (!Drawable(cache->main))
        __builtin_trap();
    for (const cCachedSubModel& subModel : cache->subModels)
    {
        if (!Drawable(subModel.section) || subModel.name.size() > 127)
            __builtin_trap();
    }
    // Textures are looked for beside a cache that is not there, so only
    // names that the program's Textures folder holds are read.
    if (!xCachedModel::Load(RecordingDirectX(), *cache, "/nonexistent/model.VRNS"))
        __builtin_trap();
    return 0;
}
