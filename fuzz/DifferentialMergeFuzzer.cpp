// Feeds arbitrary bytes to the differential merge as the XML of a
// differential file, applied to a small layout of track (see SmallNetwork.h)
// made anew for every input. The zip around the XML is the zip reader's and
// has a fuzzer of its own. A merge passes over what it cannot use, so any
// crash, sanitizer report or leak is a fault. What Save Differential then
// writes of the merged layout against the one before the merge, merged into
// that layout again, must give the same layout, but for numbers the file
// writes to a few places: a differential carries whatever a merge changed.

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
#include <sstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// The words of the layout as text (nodes, links, labels) and of every
// feature of every node (its kind, and a signal's list line with its type),
// one line each, sorted: what a differential carries besides the numbers,
// which it writes to a few places.
std::vector<std::string> LayoutWords(cTrackDoc& document)
{
    std::string text;
    document.ExportCellsAsText(text);
    std::vector<std::string> lines;
    const auto addWords = [&lines](const std::string& line)
    {
        std::string words;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
        {
            char* end = nullptr;
            std::strtod(field.c_str(), &end);
            if (field.empty() || *end != '\0')
                words += field + '\t';
        }
        lines.push_back(words);
    };
    // The text gives the list line of a node's first feature only.
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        if (!line.starts_with("Signal\t"))
            addWords(line);
    }
    document.GetMap().ForEachCell(
        [&addWords](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                for (cFeature* feature = node->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
                {
                    std::string line = feature->GetTypeName() + '\t';
                    feature->AppendListLine(line);
                    addWords(line.substr(0, line.find('\n')));
                }
            }
            return true;
        });
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What Save Differential writes of the layout against the small network,
// and that merged into the small network again.
std::string Written(cTrackDoc& document)
{
    return WriteDifferentialXml(document, *SmallLayout());
}

// The elements of a differential, each with its children, sorted: nodes of
// one cell are written in the order of the cell's chain and features in the
// order of the node's, which are the orders they were made in.
std::vector<std::string> Elements(const std::string& written)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> elements;
    std::istringstream stream(written);
    for (std::string line; std::getline(stream, line);)
    {
        if (line.empty() || line[0] != '\t' || elements.empty())
            elements.push_back({line, {}});
        else
        {
            // A child begins at one tab; its own lines and end tag follow.
            std::vector<std::string>& children = elements.back().second;
            if (children.empty() || !(line.starts_with("\t\t") || line.starts_with("\t</")))
                children.emplace_back();
            children.back() += line + '\n';
        }
    }
    std::vector<std::string> sorted;
    for (auto& [head, children] : elements)
    {
        std::sort(children.begin(), children.end());
        std::string element = head + '\n';
        for (const std::string& child : children)
            element += child;
        sorted.push_back(element);
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::unique_ptr<cTrackDoc> Merged(const std::string& written)
{
    // Read as Merge Differential File reads the file.
    cXmlNode root;
    if (root.LoadText(written) != 0)
        std::abort();
    std::unique_ptr<cTrackDoc> document = SmallLayout();
    ApplyDifferential(*document, root);
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<cTrackDoc> merged = SmallLayout();
    ApplyDifferential(*merged, cXmlNode(std::string_view(reinterpret_cast<const char*>(data), size)));
    const std::unique_ptr<cTrackDoc> again = Merged(Written(*merged));
    if (LayoutWords(*again) != LayoutWords(*merged))
        std::abort();
    // Once written, the numbers are what the file holds: from then on the
    // layout and its differential stay as they are.
    const std::string written = Written(*again);
    if (Elements(Written(*Merged(written))) != Elements(written))
        std::abort();
    return 0;
}
