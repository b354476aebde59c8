// Feeds arbitrary bytes to the CSV track reader as an imported file and lays
// what it accepts on an empty layout. A refused file must lay nothing; any
// crash, hang, sanitizer report or leak is a fault.

#include "app/TrackDoc.h"
#include "network/CsvTrackImport.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<CsvTrackImport> plan = CsvTrackImport::Plan(text, error);
    if (!plan)
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    if (plan->Lay(*document, TrackLayingSettings{}) > static_cast<int>(plan->Segments().size()))
        std::abort();
    return 0;
}
