// Feeds arbitrary bytes to the track type reader as a ".stt" file, the whole
// text into one type as the list's loader does. Malformed text is read as
// far as it goes; any crash, hang, sanitizer report or leak is a fault.

#include "library/ModelText.h"
#include "library/TrackList.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes, so that a read past the end is caught.
    const std::vector<char> text(data, data + size);
    const char* const end = text.data() + text.size();
    cTrackType type;
    const char* cursor = text.data();
    while (!AtTextEnd(cursor, end))
    {
        const char* before = cursor;
        type.ReadTrackType(cursor, end);
        if (cursor < before || cursor > end)
            std::abort();
        // The reader stops only at the end of the text.
        if (!AtTextEnd(cursor, end))
            std::abort();
    }
    type.Get3DTrackType();
    return 0;
}
