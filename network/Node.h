#pragma once

#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

class cTrackDoc;
class cLink;
class cFeature;
class cNodeConnection;
class CTrain;

// A point of the track network. Links end at nodes; a node has two ends, and
// each end has four connection slots. Links at end 0 leave along the heading,
// links at end 1 against it. The nodes of one map cell form a chain through
// their next-in-cell pointers; each node owns the rest of its chain.
class cNode
{
public:
    static constexpr int EndCount = 2;
    static constexpr int SlotCount = 4;
    // A heading nobody has set yet.
    static constexpr double UnsetHeading = 10.0;
    // Distance from zero of a node the distance computation has not reached.
    static constexpr float DistanceNotReached = -1.0f;

    cNode(cTrackDoc* document, float x, float y);
    // Frees the connections, the chain behind and the features only while the
    // whole layout is cleared (BulkDeleteFlag); at any other time the node
    // refuses with "Node delete error" and is only detached.
    virtual ~cNode();
    cNode(const cNode&) = delete;
    cNode& operator=(const cNode&) = delete;

    // Takes the node out of the network: its links go to the document's
    // removed links, the chain behind it is freed and its features leave the
    // document's active list.
    void Detach();
    // Takes `node` out of the chain behind this node and clears its next
    // pointer; an absent node is tolerated. Every node passed, this one
    // included, is updated.
    void RemoveFromChain(cNode* node);
    cNode* GetNextInCell() const { return nextInCell_; }
    // Chain surgery for the cell: does not touch the old next node.
    void SetNextInCell(cNode* node) { nextInCell_ = node; }

    cFeature* GetFirstFeature() const { return features_; }
    // The feature becomes the head of the chain.
    void AddFeature(cFeature* feature);
    // Takes the feature out of the chain; with `destroy` a signal goes to the
    // document's removed features (panels may still refer to it) and any
    // other feature is freed.
    void RemoveFeature(cFeature* feature, bool destroy);

    // Recomputes control arms, link curves, gradient and frog after a change.
    void Update();
    // Marks the document modified unless this is the first heading given.
    void SetHeading(double angle);
    void AlignHeadingToNeighbours();
    void UpdateGradientAngle();
    void ComputeCant(float factor, float maximumDegrees);
    void SetCant(float value) { cant_ = value; }
    float GetCant() const { return cant_; }
    float CantForLink(const cLink* link) const;
    float CantAlongLink(const cLink* link, float distance) const;
    float CantToward(float x, float y, float distance) const;

    bool IsInRect(float x1, float y1, float x2, float y2) const;

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetZ() const { return z_; }
    void GetPositionXY(float& x, float& y) const;
    void GetPosition(float& x, float& y, float& z) const;
    cTrackDoc* GetDocument() const { return document_; }
    float GetHeight() const { return z_; }
    // Without an update: for loaders and moves that update afterwards.
    void SetZ(float z) { z_ = z; }
    void SetHeight(float z);
    double GetHeading() const { return heading_; }
    double GetGradientAngle() const { return gradientAngle_; }
    float GetWireHeight() const { return wireHeight_; }
    void SetWireHeight(float height) { wireHeight_ = height; }
    void SetLock(std::uint8_t lock) { lock_ = lock; }
    std::uint8_t IsHeightLocked() const { return lock_; }
    void SetSpring(bool spring) { spring_ = spring ? 1 : 0; }
    float GetDistanceFromZero() const { return distanceFromZero_; }
    void SetDistanceFromZero(float distance) { distanceFromZero_ = distance; }
    bool IsResetPending() const { return (pointFlags_ & 0x20) != 0; }
    void GetFrogPosition(float& x, float& y, float& z) const;
    void GetFrogAngles(float& a, float& b) const;
    float GetFrogGradient() const { return frogGradient_; }

    // Connection slots. Where an operation takes (end, slot), an end outside
    // 0..1 or a slot outside 0..3 is taken as 0.
    void AddConnection(cLink* link);
    void CompactConnections();
    void RemoveConnectionsTo(const cNode* node);
    void ReplaceLink(const cLink* oldLink, cLink* newLink);
    cLink* GetLink(int end, int slot) const;
    cNodeConnection* GetConnection(int end, int slot) const;
    cNodeConnection* FindConnection(const cLink* link) const;
    int EndOfLink(const cLink* link) const;
    float GetControlArm(const cLink* link) const;
    std::uint8_t GetDefaultSlot(int end, int slot) const;
    bool GetFarNodePosition(float& x, float& y, int end, int slot) const;
    void GetLinkLength(int end, int slot, float& length) const;
    bool FindConnectionTo(float x, float y, int& end, int& slot) const;
    // The first link whose far node lies closer than 0.5 to (x, y); end and
    // slot are left alone when there is none.
    cLink* ConnectionToward(float x, float y, int& end, int& slot) const;
    cLink* LinkToward(float x, float y) const;
    cLink* LinkNearPoint(float x, float y, float& along, float& length) const;
    bool IsJunction() const;
    bool IsJunctionEnd(int end) const;
    cNode* OppositeNeighbour(const cNode* neighbour) const;
    // Parts per 10000, rising towards the far node.
    float GradientOfLink(const cLink* link) const;
    float GradientAt(int end, int slot) const;
    bool SwitchGeometry(const cLink* link, bool& selected, bool& left, bool& first) const;

    // Walks over this node and the rest of its cell chain.
    void ClearChainOccupancy();
    void RemoveTrainFromChain(CTrain* train);
    void ResetDistanceChain();
    void ExportText(std::string& text) const;

    // Replaces a route name as a whole word in the conditions of the points.
    void RenameRoute(const std::string& from, const std::string& to);

    // The node record. Storing writes this node only (the cell writes the
    // continuation byte); loading also reads the continuation byte and loads
    // the following nodes of the chain, appending them behind this one.
    void Serialize(platform::Archive& archive, cTrackDoc* document);

private:
    cNodeConnection*& Slot(int end, int slot);
    void ReleaseConnections();
    void DestroyChainBehind();
    void ComputeFrogGeometry(int end);

    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    std::uint8_t lock_ = 0;
    float distanceFromZero_ = DistanceNotReached;
    float wireHeight_ = 4.5f;
    double heading_ = UnsetHeading;
    double gradientAngle_ = 0.0;
    float cant_ = 0.0f;
    cTrackDoc* document_ = nullptr;
    float linkedX_ = -1.0f;
    float linkedY_ = -1.0f;
    int spring_ = 0;
    float frogX_ = 0.0f;
    float frogY_ = 0.0f;
    float frogZ_ = 0.0f;
    float frogAngleA_ = 0.0f;
    float frogAngleB_ = 0.0f;
    float frogGradient_ = 0.0f;
    std::uint8_t pointFlags_ = 0;
    cFeature* features_ = nullptr;
    cNode* nextInCell_ = nullptr;
    std::uint8_t selectedSlot_[EndCount] = {0, 0};
    cNodeConnection* connections_[EndCount][SlotCount] = {};
};
