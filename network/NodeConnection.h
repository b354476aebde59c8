#pragma once

#include "network/NetworkPool.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

class cLink;
class cNode;

// One occupied connection slot of a node end: the link leaving there, the
// link's control arm at this node and the points settings for trains that
// enter the node over this link. The node owns it; the link is not owned.
class cNodeConnection : public PooledInNetwork<cNodeConnection>
{
public:
    // Route conditions of the points, in stored order.
    enum Condition
    {
        OtherRoute,
        Alternate,
        FreeRoute,
        ToStock,
        ConditionCount
    };

    cNodeConnection() = default;
    explicit cNodeConnection(cLink* link) : link(link) {}

    // Plan position of the link's other node; false when the link or that node
    // is missing (the outputs are then untouched).
    bool GetFarNodePosition(const cNode* node, float& x, float& y) const;
    cNode* GetFarNode(const cNode* node) const;

    // Conditions, default slot, control arm, alternation: the record inside
    // the link record.
    void Serialize(platform::Archive& archive);

    cLink* link = nullptr;
    // Signed handle length of the link's curve at this node: positive at end
    // 0, negative at end 1.
    float controlArm = 10.0f;
    std::uint8_t alternation = 0;
    // The slot at the node's other end that a train entering over this link
    // takes when nothing else decides (the normal lie of the points).
    std::uint8_t defaultSlot = 0;
    std::array<std::string, ConditionCount> conditions;
};
