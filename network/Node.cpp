/*
 * Holds a track node's construction, its leaving of the network, its feature chain, and the plain
 * walks over its connection slots and its cell chain. Connections, features and the nodes behind
 * it hang off the node as raw pointers that it frees itself, so the order of teardown matters:
 * links go to the document first, then the connections, then the chain. Detach does this for a
 * single node during editing, while the destructor expects a bulk clear and otherwise falls back
 * on Detach. Walks along the cell chain start at the node they are called on and never reach nodes
 * in front of it.
 */
#include "network/Node.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "features/ReplaceWord.h"
#include "network/Link.h"
#include "network/NodeConnection.h"
#include "platform/core/Host.h"
#include "script/ScriptObjects.h"

#include <algorithm>
#include <vector>

cNode::cNode(cTrackDoc* document, float x, float y) : x_(x), y_(y), document_(document)
{
    Update();
}

// A new node without links computes a level gradient; at (-1, -1) with its
// heading unset, that is the angle of a rise of 0 over a positive run.
cNode::cNode(cTrackDoc* document, RecordFollows)
    : x_(-1.0f), y_(-1.0f), gradientAngle_(-0.0), document_(document)
{
}

cNode* cNode::MakeForRecord(cTrackDoc* document)
{
    // Skips the Update that the public constructor runs. The caller owns the result until a chain
    // takes it.
    return new cNode(document, RecordFollows{});
}

cNode::~cNode()
{
    // Comes first, while the node and its connections are still whole.
    TheScriptObjects().Forget(this);
    if (BulkDeleteFlag)
    {
        for (auto& end : connections_)
        {
            for (cNodeConnection*& connection : end)
            {
                if (connection != nullptr && connection->link != nullptr && document_ != nullptr)
                {
                    // Must precede ReleaseConnections, because the link is reached only through
                    // its connection.
                    document_->KeepRemovedLink(connection->link);
                }
            }
        }
        ReleaseConnections();
        document_ = nullptr;
        DestroyChainBehind();
    }
    else
    {
        // Something may still point at a node deleted in the middle of
        // editing; nodes leave the network through their cell instead.
        platform::CurrentHost().Beep();
        LogDiagnostic("Node delete error");
        platform::ShowMessage("Node delete error");
        Detach();
    }
    // Freed last on both paths, since Detach still walks the feature chain to unregister it.
    delete features_;
}

void cNode::ReleaseConnections()
{
    for (auto& end : connections_)
    {
        for (cNodeConnection*& connection : end)
        {
            delete connection;
            // Clearing the slot makes a second call harmless, as when a detached node is deleted
            // later.
            connection = nullptr;
        }
    }
}

void cNode::DestroyChainBehind()
{
    // One node at a time: a long chain must not recurse through destructors.
    cNode* node = nextInCell_;
    nextInCell_ = nullptr;
    while (node != nullptr)
    {
        cNode* next = node->nextInCell_;
        // With the pointer cleared, the destructor run by the delete below finds no chain of its
        // own. For A, B, C, destroying what lies behind A frees B alone, then C alone.
        node->nextInCell_ = nullptr;
        delete node;
        node = next;
    }
}

// Whatever still hangs on nextInCell_ is destroyed here, so a node whose followers must survive
// has to be unlinked first; RemoveFromChain clears that pointer.
void cNode::Detach()
{
    // Links are gathered first: unhooking one compacts the slots, and two
    // links to the same neighbour leave together.
    std::vector<cLink*> links;
    for (const auto& end : connections_)
    {
        for (const cNodeConnection* connection : end)
        {
            // The search keeps a link held in two slots from being handed over twice; with 2 ends
            // of 4 slots the list has at most 8 entries.
            if (connection != nullptr && connection->link != nullptr &&
                std::find(links.begin(), links.end(), connection->link) == links.end())
            {
                links.push_back(connection->link);
            }
        }
    }
    for (cLink* link : links)
    {
        if (document_ != nullptr)
        {
            document_->KeepRemovedLink(link);
        }
        link->Unhook();
    }
    ReleaseConnections();
    document_ = nullptr;
    DestroyChainBehind();
    // The features stay with the node, which frees them with the layout, but
    // a node off the network no longer takes part in the simulation.
    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        feature->UnregisterFromDocument();
    }
}

// The search compares next pointers only, so it cannot take out the node it is called on; the
// holder of the chain's head must do that. In a chain A, B, C, D, removing C from A updates A and
// B, then joins B to D. An absent node means every node from here on is updated.
void cNode::RemoveFromChain(cNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    cNode* previous = this;
    while (previous != nullptr)
    {
        previous->Update();
        if (previous->nextInCell_ == node)
        {
            previous->nextInCell_ = node->nextInCell_;
            node->nextInCell_ = nullptr;
            return;
        }
        previous = previous->nextInCell_;
    }
}

void cNode::AddFeature(cFeature* feature)
{
    feature->SetNext(features_);
    features_ = feature;
    if (document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

// The feature is unlinked before it is freed or handed over. Without destroy it stays alive and
// the caller has to keep or free it.
void cNode::RemoveFeature(cFeature* feature, bool destroy)
{
    if (features_ == feature)
    {
        features_ = feature->GetNext();
        feature->SetNext(nullptr);
    }
    else if (features_ != nullptr)
    {
        features_->RemoveFromChain(feature);
    }
    if (destroy)
    {
        if (feature->IsType("signal") && document_ != nullptr)
        {
            document_->KeepRemovedFeature(feature);
            feature->UnregisterFromDocument();
        }
        else
        {
            delete feature;
        }
    }
    if (document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

void cNode::GetPositionXY(float& x, float& y) const
{
    x = x_;
    y = y_;
}

void cNode::GetPosition(float& x, float& y, float& z) const
{
    x = x_;
    y = y_;
    z = z_;
}

void cNode::SetHeight(float z)
{
    z_ = z;
    Update();
    // The height is part of every neighbour's gradient, as a load of the
    // layout works it out.
    for (const auto& end : connections_)
    {
        for (const cNodeConnection* connection : end)
        {
            // A link that returns to this node is skipped, as Update has already run here. A
            // neighbour reached by two links is updated twice.
            if (cNode* far = connection != nullptr ? connection->GetFarNode(this) : nullptr; far != nullptr && far != this)
                far->Update();
        }
    }
}

void cNode::SetHeading(double angle)
{
    // Read before the assignment overwrites it. Going from 10.0 to 1.5 leaves the document
    // unmarked; going on from 1.5 to 1.6 marks it modified.
    const bool wasSet = heading_ != UnsetHeading;
    heading_ = angle;
    if (wasSet && document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
}

void cNode::GetFrogPosition(float& x, float& y, float& z) const
{
    x = frogX_;
    y = frogY_;
    z = frogZ_;
}

void cNode::GetFrogAngles(float& a, float& b) const
{
    a = frogAngleA_;
    b = frogAngleB_;
}

// Edges count as inside. The corners must come in ascending order: with x1 = 5 and x2 = 1 no node
// matches.
bool cNode::IsInRect(float x1, float y1, float x2, float y2) const
{
    return x1 <= x_ && x_ <= x2 && y1 <= y_ && y_ <= y2;
}

void cNode::ClearChainOccupancy()
{
    for (cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        for (const auto& end : node->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                if (connection != nullptr && connection->link != nullptr)
                {
                    connection->link->ClearOccupancy();
                }
            }
        }
    }
}

// A link between two nodes of the same chain is reached from both, so RemoveOccupant has to accept
// a train that has already been taken off.
void cNode::RemoveTrainFromChain(CTrain* train)
{
    for (cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        for (const auto& end : node->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                if (connection != nullptr && connection->link != nullptr)
                {
                    connection->link->RemoveOccupant(train);
                }
            }
        }
    }
}

void cNode::ResetDistanceChain()
{
    for (cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        // The mark is negative so that it cannot be confused with a node lying at distance 0.
        node->distanceFromZero_ = DistanceNotReached;
    }
}

// Covers this node alone, unlike the chain walks above, so the caller has to visit each node.
void cNode::RenameRoute(const std::string& from, const std::string& to)
{
    for (auto& end : connections_)
    {
        for (cNodeConnection* connection : end)
        {
            if (connection == nullptr)
            {
                continue;
            }
            // Taken by reference, so the stored conditions themselves are rewritten.
            for (std::string& condition : connection->conditions)
            {
                ReplaceWord(condition, from, to);
            }
        }
    }
    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        feature->RenameRoute(from, to);
    }
}
