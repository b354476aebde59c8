/*
 * Draws placed scenery items with the models the library holds for them and adds optional position
 * markers to the view's overlay. An item's type number is turned into a name by the document's
 * table, the name into a library model and that into a drawable object, and a gap at any of these
 * steps leaves the item undrawn. What remains is tested against the camera direction, placed
 * relative to the render origin and rendered.
 */
#include "terrain/SceneryDrawing.h"

#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "platform/core/Host.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/TrackView.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{

// Items nearer than their model's radius, and never less than this, are
// drawn whichever way the camera looks.
constexpr double MinimumCullRadius = 100.0;
constexpr float MarkerHalfLength = 5.0f;
constexpr float MarkerTick = 0.5f;
constexpr std::uint32_t MarkerColour = 0x8000FFFF;
constexpr std::uint32_t MarkerTickColour = 0x80FF0000;

// Both ends must project onto the screen, or the whole line is left out; it is not clipped to the
// visible part.
void AddMarkerLine(CTrackView& view, float x1, float y1, float x2, float y2, float height,
                   std::uint32_t colour)
{
    int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
    if (view.WorldToScreen(x1, y1, height, sx1, sy1) && view.WorldToScreen(x2, y2, height, sx2, sy2))
        view.AddLabel(LineLabel(sx1, sy1, sx2, sy2, colour));
}

// A cross along and across the item's heading, with a tick across its rear.
void AddPositionCross(CTrackView& view, const cSceneryItem& item)
{
    const float x = item.GetX();
    const float y = item.GetY();
    // Angles run clockwise from the y axis, hence sine for x and cosine for y. At angle 0 the item
    // points along +y and "across" along +x, so the cross spans 5 units each way and the tick lies
    // at y - 5.
    const float along = item.GetAngle();
    const float across = along + std::numbers::pi_v<float> / 2;
    const float ax = std::sin(across), ay = std::cos(across);
    const float lx = std::sin(along), ly = std::cos(along);
    const float h = MarkerHalfLength;
    AddMarkerLine(view, x - h * ax, y - h * ay, x + h * ax, y + h * ay, item.GetZ(), MarkerColour);
    AddMarkerLine(view, x - h * lx, y - h * ly, x + h * lx, y + h * ly, item.GetZ(), MarkerColour);
    const float tickX = x - h * lx + MarkerTick * ax;
    const float tickY = y - h * ly + MarkerTick * ay;
    // The tick is one unit long: it starts MarkerTick to one side of the rear end and goes back by
    // a full unit vector. It is centred because MarkerTick is half a unit; a change to that
    // constant must change this line too.
    AddMarkerLine(view, tickX, tickY, tickX - ax, tickY - ay, item.GetZ(), MarkerTickColour);
}

// Whether an item farther than its model reaches lies behind the camera.
bool IsBehindCamera(const cSceneryItem& item, const CTrackView& view, const xDirectX& device, double radius)
{
    // The origin is in the renderer's order, x, height, y, so the item's y is paired with element
    // 2. Height plays no part in the test.
    const auto& origin = view.GetRenderOrigin();
    const double dx = item.GetX() - origin[0];
    const double dy = item.GetY() - origin[2];
    if (std::max(radius, MinimumCullRadius) >= std::hypot(dx, dy))
        return false;
    double eyeX = 0, eyeHeight = 0, eyeZ = 0, targetX = 0, targetHeight = 0, targetZ = 0;
    device.GetCameraPosition(eyeX, eyeHeight, eyeZ);
    device.GetCameraTarget(targetX, targetHeight, targetZ);
    // Both bearings lie within half a turn either way, so one correction brings their difference
    // back into that range. Bearings of 170 and -170 degrees differ by 340, which becomes -20: the
    // item is ahead, not behind.
    double difference = std::atan2(dx, dy) - std::atan2(targetX - eyeX, targetZ - eyeZ);
    if (difference > std::numbers::pi)
        difference -= 2 * std::numbers::pi;
    else if (difference < -std::numbers::pi)
        difference += 2 * std::numbers::pi;
    return std::fabs(difference) > std::numbers::pi / 2;
}

} // namespace

void RenderSceneryItem(cSceneryItem& item, CTrackView& view, xDirectX& device, bool single, bool force)
{
    // Trees are drawn from the cell's tree list; an item still flagged as
    // one should not have reached the drawing.
    if (item.IsTree())
    {
        platform::CurrentHost().Beep();
        return;
    }
    // The recursion comes before the checks on this item, so a missing model here does not keep
    // the rest of the chain from being drawn. `force` is not handed on.
    if (!single && item.GetNext() != nullptr)
        RenderSceneryItem(*item.GetNext(), view, device, false, false);

    cTrackDoc* document = view.GetDocument();
    std::string name;
    if (document == nullptr || document->GetSceneryTypeTable() == nullptr ||
        !document->GetSceneryTypeTable()->GetName(name, item.GetTypeId()))
        return;
    cLibraryEntry* model = SceneryIndex.FindModel(name);
    if (model == nullptr)
        return;
    xCachedModelMaker maker(device);
    auto* drawing = static_cast<xCachedModel*>(model->GetObject(maker));
    if (drawing == nullptr)
        return;
    xObject& object = drawing->GetRoot();
    if (IsBehindCamera(item, view, device, object.GetBoundingRadius()))
        return;

    const auto& origin = view.GetRenderOrigin();
    // Height goes second and the item's y third: an item at (105, 207, 3) with the origin (100, 1,
    // 200) is placed at (5, 2, 7). This has to precede IsOnScreen, which asks about the object
    // where it now stands.
    object.SetPosition(item.GetX() - origin[0], item.GetZ() - origin[1], item.GetY() - origin[2])
        ->SetRotation(0.0, item.GetAngle(), 0.0);
    // `force` lifts the screen test alone; an item rejected by IsBehindCamera has already
    // returned.
    if (force || object.IsOnScreen())
        object.Render(-1, nullptr, nullptr, false, 0.0f);

    // Markers do not depend on whether the model was rendered, so an item whose model is off the
    // screen can still show part of its cross.
    if (view.GetOptions().showSceneryMarkers != 0)
    {
        AddPositionCross(view, item);
        int sx = 0, sy = 0;
        if (view.WorldToScreen(item.GetX(), item.GetY(), item.GetZ(), sx, sy))
            view.AddLabel(TextLabel(sx, sy, name, MarkerTickColour));
    }
}
