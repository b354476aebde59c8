// Feeds arbitrary bytes to the bitmap file reader as a .bmp file. The reader
// refuses what it cannot read and nothing else: any crash, sanitizer report
// or leak is a fault. A picture it reads must survive being saved and read
// again, pixel for pixel.

#include "common/BitmapFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = ScratchFolder("bitmap-file-fuzzer");
    const std::string input = (folder / "input.bmp").string();
    WriteInput(input, data, size);
    const std::optional<platform::Bitmap> picture = ReadDibFile(input);
    if (!picture)
    {
        return 0;
    }
    const std::string saved = (folder / "saved.bmp").string();
    if (!SaveBitmapFile(*picture, saved))
    {
        std::abort();
    }
    const std::optional<platform::Bitmap> again = ReadDibFile(saved);
    if (!again || again->Width() != picture->Width() || again->Height() != picture->Height() ||
        again->BitsPerPixel() != picture->BitsPerPixel() || again->Pixels() != picture->Pixels())
    {
        std::abort();
    }
    return 0;
}
