/*
 * Handles press, move and release for the scenery and terrain tools, as toolMode_ selects. A press
 * sets the start point or the cursor, moves draw the fence line or edit the document while the
 * window holds the mouse capture, and a release completes a fence or adds a terrain point.
 * pressPoint_ carries a fence's start from press to release, while dragPoint_ carries the spray
 * stroke from one move to the next.
 */
#include "render/TrackView.h"

#include "app/TrackDoc.h"
#include "render/D3DLabelList.h"
#include "render/FenceToolWindow.h"
#include "render/ViewWindow.h"
#include "terrain/SceneryItem.h"

#include <cstdint>
#include <optional>

namespace
{

// A fence end this near an item joins it.
constexpr float FenceJoinReach = 1.0f;
constexpr std::uint32_t FenceLineColour = 0xFFFF00FF;

} // namespace

void CTrackView::SceneryToolPress()
{
    switch (toolMode_)
    {
    case CreateFenceTool:
        // A fence pressed on the end of another starts there.
        if (document_ != nullptr)
        {
            // Only x and y come from the item found; the height in pressPoint_[2] stays as
            // pressed.
            if (const cSceneryItem* item =
                    document_->FindSceneryNear(pressPoint_[0], pressPoint_[1], false, FenceJoinReach))
            {
                pressPoint_[0] = item->GetX();
                pressPoint_[1] = item->GetY();
            }
        }
        dragPoint_ = {pressPoint_[0], pressPoint_[1]};
        break;
    case SprayTool:
    case PaintTextureTool:
        ShowCursor(ViewCursor::Brush);
        break;
    case SceneryEraserTool:
    case TerrainEraserTool:
        ShowCursor(ViewCursor::Eraser);
        break;
    default:
        break;
    }
}

void CTrackView::SceneryToolMove(int x, int y, float gx, float gy)
{
    // Without the capture a move is mere hovering: it may change the cursor but edits nothing.
    const bool dragging = window_ != nullptr && window_->HasCapture() && document_ != nullptr;
    switch (toolMode_)
    {
    case CreateFenceTool:
        if (dragging)
        {
            pointerLabels_.clear();
            int startX = 0, startY = 0;
            // The old line is already cleared, so a start point that has no place on the screen
            // leaves no line at all.
            if (WorldToScreen(pressPoint_[0], pressPoint_[1], pressPoint_[2], startX, startY))
                AddPointerLabel(LineLabel(startX, startY, x, y, FenceLineColour));
            Redraw();
        }
        break;
    case SprayTool:
        ShowCursor(ViewCursor::Brush);
        if (dragging)
        {
            document_->PlantTreesAlongStroke(dragPoint_[0], dragPoint_[1], spraySettings_, gx, gy);
            Redraw();
            // The next stretch of the stroke starts where this one ended, so that the stretches
            // join up.
            dragPoint_ = {gx, gy};
        }
        break;
    case SceneryEraserTool:
        if (dragging)
        {
            document_->ClearSceneryInCell(gx, gy);
            Redraw();
        }
        break;
    case TerrainEraserTool:
        if (dragging)
            document_->EraseTerrainPoints(gx, gy);
        Redraw();
        break;
    case PaintTextureTool:
        if (dragging)
            document_->PaintTerrainTexture(gx, gy, terrainTexture_);
        break;
    default:
        break;
    }
}

void CTrackView::SceneryToolRelease(float px, float py)
{
    if (document_ == nullptr)
        return;
    switch (toolMode_)
    {
    case CreateFenceTool:
    {
        // A release without the capture ends no fence drag, so nothing is laid.
        if (window_ == nullptr || !window_->HasCapture())
            return;
        ReleaseCapture();
        pointerLabels_.clear();
        ReadTrackLayingOptions();
        float endX = px, endY = py;
        if (const cSceneryItem* item = document_->FindSceneryNear(px, py, false, FenceJoinReach))
        {
            endX = item->GetX();
            endY = item->GetY();
        }
        const int kind = fenceToolWindow_ != nullptr ? fenceToolWindow_->ReadOptions().kind : 0;
        document_->AddSceneryItem(pressPoint_[0], pressPoint_[1], endX, endY,
                                  static_cast<std::uint16_t>(kind));
        break;
    }
    case TerrainTool:
        AddTerrainPointAt(px, py);
        break;
    default:
        break;
    }
}

// Picks the height in order of precedence: the terrain's own with Shift held, then the fixed
// height, and otherwise the one the person is asked for. It uses document_ without a test, so the
// caller must have checked it, as SceneryToolRelease does.
void CTrackView::AddTerrainPointAt(float x, float y)
{
    float height = 0.0f;
    if (shiftHeld_)
    {
        document_->GetTerrainHeight(x, y, height);
    }
    else if (fixedTerrainHeight_)
    {
        height = newTerrainPointHeight_;
    }
    else
    {
        // No window counts as no answer, and without an answer no point is added.
        const std::optional<float> asked =
            window_ != nullptr ? window_->AskElevation(newTerrainPointHeight_) : std::nullopt;
        if (!asked)
            return;
        // Kept as the value offered at the next question.
        newTerrainPointHeight_ = *asked;
        height = *asked;
    }
    document_->AddTerrainPoint(x, y, height);
}
