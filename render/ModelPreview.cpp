/*
 * Draws one model for a picker by aiming the device's camera, placing the model's root object and
 * rendering it at once. A model with a composition is expanded into its vehicles through
 * StockIndex, each going through the same DrawModel with its own place and turn, while one door
 * and pantograph state applies to them all.
 */
#include "render/ModelPreview.h"

#include "library/CompositionText.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "library/SignalList.h"
#include "network/TrackLayingSettings.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "render/VehicleRenderContext.h"

#include <cmath>
#include <numbers>

namespace
{

// Where the first vehicle of a composition starts, along the angle.
constexpr float CompositionStart = -10.0f;

void DrawModel(xDirectX& device, cLibraryEntry& entry, double x, double z, double turn, cModelState& state,
               bool reversed)
{
    xCachedModelMaker maker(device);
    // The cast is unchecked: GetObject has to hand back an xCachedModel or null.
    auto* drawing = static_cast<xCachedModel*>(entry.GetObject(maker));
    if (drawing == nullptr)
        return;
    VehicleRenderContext context;
    // A raised pantograph reaches up to the wire a new layout's track is
    // laid under.
    const float wire = TrackLayingSettings{}.ohleHeight;
    context.wireHeights = {wire, wire};
    context.pantographRaise = {state.level1, state.level2};
    context.doorsOpen = {state.doorSide1 != 0, state.doorSide2 != 0};
    context.length = entry.GetLength();
    context.reversed = reversed;
    xObject& root = drawing->GetRoot();
    // Placed right before rendering, since a composition may name the same vehicle several times.
    root.SetPosition(x, 0.0, z)->SetRotation(0.0, turn, 0.0);
    root.Render(-1, &context, nullptr, false, 0.0f);
}

} // namespace

void DrawStockPreview(xDirectX& device, cLibraryEntry& entry, float angle, cModelState& state)
{
    device.SetCameraPosition(0.0, 8.0, -20.0);
    device.SetCameraTarget(0.0, 0.0, 0.0);
    if (!entry.IsLoaded())
        entry.LoadModelFile(false);
    if (entry.GetComposition().empty())
    {
        DrawModel(device, entry, 0.0, 0.0, angle, state, false);
        return;
    }
    float d = CompositionStart;
    for (const CompositionPiece& piece : ReadComposition(entry.GetComposition()))
    {
        cLibraryEntry* vehicle = StockIndex.FindModel(piece.name);
        if (vehicle == nullptr)
            continue;
        // Half the length is added before and after drawing, so d is the vehicle's centre while it
        // is drawn. Lengths 20 and 10 give centres at 0 and 15, and d ends at 20.
        const float half = vehicle->GetLength() / 2.0f;
        d += half;
        // A vehicle that is not reversed gets the extra half turn; a reversed one keeps the plain
        // angle.
        const double turn = piece.reversed ? angle : angle + std::numbers::pi;
        DrawModel(device, *vehicle, std::sin(angle) * d, std::cos(angle) * d, turn, state, piece.reversed);
        d += half;
    }
}

void DrawSignalPreview(xDirectX& device, const cSignalType& type)
{
    device.SetCameraPosition(0.0, 10.0, -15.0);
    device.SetCameraTarget(0.0, 2.0, 0.0);
    xCachedModelMaker maker(device);
    auto* drawing = static_cast<xCachedModel*>(type.GetObject(maker));
    if (drawing == nullptr)
        return;
    xObject& body = drawing->GetRoot();
    body.SetPosition(0.0, 0.0, 0.0)->SetRotation(0.0, 0.0, 0.0);
    body.Render(-1, nullptr, nullptr, false, 0.0f);
}
