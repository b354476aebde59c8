// Feeds arbitrary bytes to the differential merge as the XML of a
// differential file, applied to a small layout of track (see SmallNetwork.h)
// made anew for every input. The zip around the XML is the zip reader's and
// has a fuzzer of its own. A merge passes over what it cannot use, so any
// crash, sanitizer report or leak is a fault.

#include "app/DifferentialMerge.h"
#include "app/TrackDoc.h"
#include "common/XmlNode.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SmallNetwork.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseScratchProgramFolder("differential-merge-fuzzer");
    platform::SetCurrentHost(&platform::QuietHost());
    // Links name their track and overhead line types.
    TrackTypeList.AddType("Concrete");
    TrackTypeList.AddType("Wood");
    OhleTypeList.AddType("--none--");
    OhleTypeList.AddType("Catenary");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    document->InitNewLayout();
    LaySmallNetwork(*document);
    const cXmlNode root(std::string_view(reinterpret_cast<const char*>(data), size));
    ApplyDifferential(*document, root);
    return 0;
}
