// Feeds arbitrary bytes to the picture decoders as a picture file (JPEG, PNG,
// TGA or GIF, told apart by content), as the digitiser's map, a map tile or
// a texture are read. The decoders refuse what they cannot read, within the
// size limits and in time bounded by the file: any crash, sanitizer report,
// leak or hang is a fault, as is a picture beyond the limits or one of more
// pixels than its file can hold (a small picture aside).

#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path input = ScratchFolder("image-file-fuzzer") / "input";
    WriteInput(input, data, size);
    const std::optional<platform::gfx::Image> picture = platform::gfx::DecodeImageFile(input);
    if (!picture)
    {
        return 0;
    }
    using platform::gfx::MaxImagePixels;
    using platform::gfx::MaxImageSide;
    using platform::gfx::MostPixelsPerFileByte;
    using platform::gfx::SmallPicturePixels;
    if (picture->width <= 0 || picture->height <= 0 || picture->width > MaxImageSide ||
        picture->height > MaxImageSide ||
        static_cast<long long>(picture->width) * picture->height > MaxImagePixels ||
        picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height ||
        picture->pixels.size() > std::max<std::uint64_t>(size * MostPixelsPerFileByte, SmallPicturePixels))
    {
        std::abort();
    }
    return 0;
}
