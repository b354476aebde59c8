#pragma once

#include "network/NetworkPool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

class cLink;
class cNode;

// The route conditions of the points for trains entering over one link, in
// stored order. Nearly every connection of a layout has none, so the texts
// take room only once one is written to; read, a missing text is empty.
class RouteConditions
{
public:
    static constexpr std::size_t Count = 4;
    using Texts = std::array<std::string, Count>;

    RouteConditions() = default;
    RouteConditions(const RouteConditions& other) { *this = other; }
    RouteConditions& operator=(const RouteConditions& other)
    {
        texts_ = other.texts_ ? std::make_unique<Texts>(*other.texts_) : nullptr;
        return *this;
    }
    RouteConditions& operator=(const Texts& texts)
    {
        Written() = texts;
        return *this;
    }

    const std::string& operator[](std::size_t condition) const
    {
        return texts_ ? (*texts_)[condition] : Empty();
    }
    std::string& operator[](std::size_t condition) { return Written()[condition]; }
    const std::string* begin() const { return texts_ ? texts_->data() : nullptr; }
    const std::string* end() const { return texts_ ? texts_->data() + Count : nullptr; }
    std::string* begin() { return Written().data(); }
    std::string* end() { return Written().data() + Count; }
    // Absent texts count as empty ones.
    bool operator==(const RouteConditions& other) const;

private:
    static const std::string& Empty();
    Texts& Written();

    std::unique_ptr<Texts> texts_;
};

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
    RouteConditions conditions;
};
