#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"

#include "platform/core/Archive.h"
#include "platform/core/Strings.h"

namespace
{

void SerializePosition(platform::Archive& archive, float& x, float& y, float& z)
{
    if (archive.IsStoring())
    {
        archive << x << y << z;
    }
    else
    {
        archive >> x >> y >> z;
    }
}

} // namespace

void cNode::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    SerializePosition(archive, x_, y_, z_);
    if (archive.IsStoring())
    {
        return;
    }
    // The following nodes are read in a loop, not by recursion: a file
    // decides how long the chain is.
    cNode* last = this;
    std::uint8_t another = 0;
    archive >> another;
    while (another != 0)
    {
        auto* node = new cNode(document, -1.0f, -1.0f);
        node->nextInCell_ = last->nextInCell_;
        last->nextInCell_ = node;
        last = node;
        SerializePosition(archive, node->x_, node->y_, node->z_);
        archive >> another;
    }
}

void cNode::ExportText(std::string& text) const
{
    for (const cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        text += platform::Format("Node\t%f\t%f\t%f\t%f\n", node->x_, node->y_, node->z_, node->heading_);
        for (const auto& end : node->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                const cNode* far = connection != nullptr ? connection->GetFarNode(node) : nullptr;
                if (far != nullptr && connection->link->StartsAt(node))
                {
                    text += platform::Format("\tLink\t%f\t%f\n", far->x_, far->y_);
                }
            }
        }
    }
}
