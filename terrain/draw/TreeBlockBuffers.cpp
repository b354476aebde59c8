/*
 * Takes a tree block from an empty square to a drawn one, in steps shared between drawing and the
 * worker. Render collects the trees and creates a vertex buffer, which it leaves locked; Build, on
 * the worker, writes the billboards into that memory; a later Render unlocks the buffer and draws
 * it. The flags in the block record how far it has come, so the order must be kept. The worker's
 * pass also adds blocks ahead of the camera and sets aside those no longer wanted.
 */
#include "terrain/TreeBlock.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/core/Clock.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/TreeBillboards.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int TreeTriangleList = 4;
constexpr int VerticesPerTree = TreeBillboards::FarVerticesPerTree;
// A spare pair of vertices after the last tree.
constexpr int SpareVertices = 2;

} // namespace

// A cell can also hold trees of a neighbouring block, so each tree is tested against this block's
// square. A block without trees still counts as collected, which spares it another walk over the
// cells, and never asks for a buffer.
void cTreeBlock::CollectTrees(cTrackDoc& document)
{
    trees_.clear();
    document.GetMap().ForEachCellNear({originX_, originX_ + Size, originY_, originY_ + Size},
                                      [this](cCell& cell, std::uint16_t, std::uint16_t)
                                      {
                                          for (cTreeItem* tree = cell.GetFirstTree(); tree != nullptr;
                                               tree = tree->GetNext())
                                          {
                                              if (Contains(tree->GetX(), tree->GetY()))
                                                  trees_.push_back(TreeBillboards::DrawnForm(*tree));
                                          }
                                          return true;
                                      });
    collected_ = true;
    needsBuffers_ = !trees_.empty();
}

void cTreeBlock::CreateBuffers(xDirectX& device)
{
    if (trees_.empty())
        return;
    // Without an object needsBuffers_ stays set and the next Render tries again; when the buffer
    // itself fails, the flag is cleared and there is no further attempt.
    object_.reset(device.NewObject());
    if (object_ == nullptr)
        return;
    TreeBillboards::SetAtlasTexture(*object_);
    const int count = GetTreeCount();
    void* data = nullptr;
    if (object_->CreateVertexBuffer(count * VerticesPerTree + SpareVertices, TreeBillboards::VertexStride,
                                    TreeBillboards::VertexFormat) != 0 ||
        object_->LockBuffer(data, -1) != 0)
    {
        needsBuffers_ = false;
        return;
    }
    // The buffer stays locked on purpose: the pointer is what Build writes through, and
    // ReleaseBuffers ends its use.
    vertexData_ = static_cast<float*>(data);
    capacity_ = count;
    locked_ = true;
    needsBuffers_ = false;
}

void cTreeBlock::Build()
{
    if (trees_.empty())
        return;
    if (vertexData_ != nullptr)
    {
        // Never writes more trees than the buffer was sized for. Tree i starts i times the floats
        // of one tree into the buffer, so each has its own stretch.
        const int count = std::min(GetTreeCount(), capacity_);
        for (int i = 0; i < count; ++i)
            TreeBillboards::EmitFarBillboard(trees_[i], originX_, originY_,
                                             vertexData_ +
                                                 i * VerticesPerTree * TreeBillboards::FloatsPerVertex);
    }
    // Set last, because Render takes it as leave to unlock the buffer.
    filled_ = true;
}

// Does nothing unless the buffer is locked, so a second call is harmless. Clearing the pointer
// keeps a later Build from writing into unlocked memory.
void cTreeBlock::ReleaseBuffers()
{
    if (!locked_)
        return;
    if (object_ != nullptr)
    {
        object_->UnlockBuffer(-1);
        object_->SetPrimitiveType(TreeTriangleList)->SetPrimitiveCount(capacity_ * TrianglesPerTree);
    }
    vertexData_ = nullptr;
    locked_ = false;
}

// True only when the block was drawn. Until the worker has filled the buffer it gives false, and
// the caller simply tries again in a later frame.
bool cTreeBlock::Render(cTrackDoc& document, xDirectX& device, const std::array<float, 3>& renderOrigin)
{
    if (!collected_)
        CollectTrees(document);
    if (trees_.empty())
        return false;
    if (needsBuffers_)
        CreateBuffers(device);
    if (object_ == nullptr || object_->IsReleased() || !filled_)
        return false;
    if (locked_)
        ReleaseBuffers();
    object_->SetPosition(originX_ - renderOrigin[0], -renderOrigin[1], originY_ - renderOrigin[2]);
    return object_->Render(-1, nullptr, nullptr, false, 0.0f) == 0;
}

bool cTreeBlock::CheckDiscard(float cameraX, float cameraY, float range)
{
    // A buffer that went with the device is never unlocked; the block says
    // so when the UI thread deletes it, since the worker must not beep.
    if (object_ != nullptr && object_->IsReleased())
        return true;
    // A locked buffer may still be waiting for Build or for its unlocking, so distance alone
    // doesn't remove the block.
    if (locked_)
        return false;
    return std::hypot(originX_ - cameraX, originY_ - cameraY) > range;
}

void TreeBlockList::UpdateOnWorker()
{
    const platform::Clock& clock = platform::CurrentClock();
    const std::int64_t started = clock.HighResolutionCounter();
    {
        // The lock is held for the whole pass, over the view as well as both lists.
        const std::lock_guard lock(mutex_);
        if (!view_.set)
            return;
        const double sine = std::sin(view_.heading);
        const double cosine = std::cos(view_.heading);
        // Samples a fan that widens by one block to each side per step: one point at the camera,
        // then three, then five. With heading 0, ahead 250 and across -250 give the point 250 m
        // forward and 250 m to the left. Several points can fall into one block, hence the check
        // for an active one.
        for (float ahead = 0.0f; ahead <= view_.range; ahead += cTreeBlock::Size)
        {
            for (float across = -ahead; across <= ahead; across += cTreeBlock::Size)
            {
                const auto x = static_cast<float>(view_.cameraX + ahead * sine + across * cosine);
                const auto y = static_cast<float>(view_.cameraY + ahead * cosine - across * sine);
                const float originX = cTreeBlock::OriginOf(x);
                const float originY = cTreeBlock::OriginOf(y);
                // A block beyond the range would only be taken out again.
                if (std::hypot(originX - view_.cameraX, originY - view_.cameraY) <= view_.range &&
                    !IsActiveAt(originX, originY))
                    active_.push_back(std::make_unique<cTreeBlock>(originX, originY));
            }
        }
        for (auto block = active_.begin(); block != active_.end(); ++block)
        {
            if ((*block)->CheckDiscard(view_.cameraX, view_.cameraY, view_.range))
            {
                // The splice moves the list node itself, so the iterator now belongs to discarded_
                // and the loop must end here. One block at most leaves per pass; those behind it
                // in the list are looked at in the next.
                discarded_.splice(discarded_.begin(), active_, block);
                break;
            }
            if ((*block)->NeedsBuild())
                (*block)->Build();
        }
    }
    // The time includes any wait for the lock. Relaxed order is enough for a lone figure that
    // guards no other data.
    passTicks_.store(clock.HighResolutionCounter() - started, std::memory_order_relaxed);
}
