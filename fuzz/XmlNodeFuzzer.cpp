// Feeds arbitrary bytes to the program's XML reader, from memory and as a
// file. The reader answers an error for what it cannot read and nothing
// else: any crash, hang, sanitizer report or leak is a fault. What it reads
// must be consistent: every entry and child it lists can be asked for.

#include "common/XmlNode.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Walks everything the node holds, through every accessor.
void Walk(const cXmlNode& node)
{
    for (int i = 0; i < node.GetValueCount(); ++i)
    {
        const std::string name = node.GetNameAt(i);
        node.GetValue(name);
        node.GetNumber(name);
        node.GetValueAt(i);
    }
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const cXmlNode* child = node.GetChild(i);
        if (child == nullptr || node.FindChild(child->GetTag()) == nullptr)
        {
            std::abort();
        }
        Walk(*child);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetCurrentHost(&platform::QuietHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Parse takes elements off the front of the text one at a time, and must
    // take something each time it succeeds.
    std::string text = input;
    while (!text.empty())
    {
        cXmlNode node;
        const std::size_t before = text.size();
        const int failed = node.Parse(text);
        Walk(node);
        if (failed != 0 || text.size() >= before)
        {
            break;
        }
    }

    const std::string file = (ScratchFolder("xml-node-fuzzer") / "input.xml").string();
    WriteInput(file, data, size);
    cXmlNode loaded;
    loaded.LoadFile(file);
    Walk(loaded);
    return 0;
}
