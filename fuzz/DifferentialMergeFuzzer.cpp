// Feeds arbitrary bytes to the differential merge as the XML of a
// differential file, applied to a small layout of track (see SmallNetwork.h)
// made anew for every input. The zip around the XML is the zip reader's and
// has a fuzzer of its own. A merge passes over what it cannot use, so any
// crash, sanitizer report or leak is a fault. What Save Differential then
// writes of the merged layout against the one before the merge, merged into
// that layout again, must give the same layout: a differential carries
// whatever a merge changed.

#include "app/Cell.h"
#include "app/DifferentialMerge.h"
#include "app/DifferentialWriter.h"
#include "app/TrackDoc.h"
#include "common/XmlNode.h"
#include "features/Feature.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SmallNetwork.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Node.h"
#include "platform/core/Host.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

namespace
{

std::unique_ptr<cTrackDoc> SmallLayout()
{
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    document->InitNewLayout();
    LaySmallNetwork(*document);
    return document;
}

// The layout as text (nodes with their links, labels) and a line for every
// feature of every node, in an order that does not depend on the order in
// which they were made.
std::vector<std::string> LayoutText(cTrackDoc& document)
{
    std::string text;
    document.ExportCellsAsText(text);
    std::vector<std::string> blocks;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t next = text.find("\nNode\t", start);
        next = next == std::string::npos ? text.size() : next + 1;
        blocks.push_back(text.substr(start, next - start));
        start = next;
    }
    document.GetMap().ForEachCell(
        [&blocks](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
                {
                    std::string line;
                    feature->AppendListLine(line);
                    blocks.push_back(line);
                }
            }
            return true;
        });
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<cTrackDoc> merged = SmallLayout();
    ApplyDifferential(*merged, cXmlNode(std::string_view(reinterpret_cast<const char*>(data), size)));
    const std::string written = WriteDifferentialXml(*merged, *SmallLayout());

    // Read as Merge Differential File reads the file.
    cXmlNode root;
    if (root.LoadText(written) != 0)
    {
        std::abort();
    }
    const std::unique_ptr<cTrackDoc> again = SmallLayout();
    ApplyDifferential(*again, root);
    if (WriteDifferentialXml(*again, *SmallLayout()) != written || LayoutText(*again) != LayoutText(*merged))
    {
        std::abort();
    }
    return 0;
}
