#include "terrain/draw/SceneryDrawing.h"

#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/TextTexture.h"
#include "render/TrackView.h"
#include "render/VehicleRenderContext.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryItemDrawing.h"
#include "terrain/SceneryTypeTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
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
// Water is laid in cells of about this size, its texture repeated this often
// across each side, this far below the item's height.
constexpr float WaterCell = 100.0f;
constexpr float WaterRepeats = 25.0f;
constexpr float WaterDepth = 0.5f;
constexpr float WaterNormal = 10.0f;
constexpr int WaterSpareVertices = 10;
constexpr int TriangleStrip = 5;
constexpr int FittedVertexStride = 32;
// A track-fitted model follows the track from a node this near.
constexpr float FittingNodeDistance = 2.0f;
constexpr double HalfTurn = std::numbers::pi;
constexpr double QuarterTurn = std::numbers::pi / 2;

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
    const float along = item.GetAngle();
    const float across = along + std::numbers::pi_v<float> / 2;
    const float ax = std::sin(across), ay = std::cos(across);
    const float lx = std::sin(along), ly = std::cos(along);
    const float h = MarkerHalfLength;
    AddMarkerLine(view, x - h * ax, y - h * ay, x + h * ax, y + h * ay, item.GetZ(), MarkerColour);
    AddMarkerLine(view, x - h * lx, y - h * ly, x + h * lx, y + h * ly, item.GetZ(), MarkerColour);
    const float tickX = x - h * lx + MarkerTick * ax;
    const float tickY = y - h * ly + MarkerTick * ay;
    AddMarkerLine(view, tickX, tickY, tickX - ax, tickY - ay, item.GetZ(), MarkerTickColour);
}

// Whether an item farther than its model reaches lies behind the camera.
bool IsBehindCamera(const cSceneryItem& item, const CTrackView& view, const xDirectX& device, double radius)
{
    if (view.LooksStraightDown())
        return false;
    const auto& origin = view.GetRenderOrigin();
    const double dx = item.GetX() - origin[0];
    const double dy = item.GetY() - origin[2];
    if (std::max(radius, MinimumCullRadius) >= std::hypot(dx, dy))
        return false;
    double eyeX = 0, eyeHeight = 0, eyeZ = 0, targetX = 0, targetHeight = 0, targetZ = 0;
    device.GetCameraPosition(eyeX, eyeHeight, eyeZ);
    device.GetCameraTarget(targetX, targetHeight, targetZ);
    double difference = std::atan2(dx, dy) - std::atan2(targetX - eyeX, targetZ - eyeZ);
    if (difference > std::numbers::pi)
        difference -= 2 * std::numbers::pi;
    else if (difference < -std::numbers::pi)
        difference += 2 * std::numbers::pi;
    return std::fabs(difference) > std::numbers::pi / 2;
}


// The surface of a water item: a grid of cells, at least one each way, as
// one triangle strip.
xObject* BuildWaterSurface(const cSceneryItem& item, xDirectX& device)
{
    xObject* surface = device.NewObject();
    if (surface == nullptr)
        return nullptr;
    const float length = item.GetP1();
    const float width = item.GetP2();
    // A side shorter than one cell still gets one.
    const int nx = std::max(1, static_cast<int>(length / WaterCell));
    const int ny = std::max(1, static_cast<int>(width / WaterCell));
    const int written = 2 * (nx + 1) * (ny + 1);
    void* data = nullptr;
    if (surface->CreateVertexBuffer(written + WaterSpareVertices, FittedVertexStride, 0x112) != 0 ||
        surface->LockBuffer(data, -1) != 0)
    {
        delete surface;
        return nullptr;
    }
    auto* v = static_cast<float*>(data);
    const auto put = [&v](float x, float y, float u, float tv)
    {
        const float vertex[8] = {x, -WaterDepth, y, 0.0f, WaterNormal, 0.0f, u, tv};
        std::copy(vertex, vertex + 8, v);
        v += 8;
    };
    for (int r = 0; r <= nx; ++r)
    {
        for (int s = 0; s <= ny; ++s)
        {
            const float y = s * width / ny - width / 2;
            const float tv = s * WaterRepeats / ny;
            put((r + 1) * length / nx - length / 2, y, (r + 1) * WaterRepeats / nx, tv);
            put(r * length / nx - length / 2, y, r * WaterRepeats / nx, tv);
        }
    }
    surface->UnlockBuffer(-1);
    surface->SetVertexCount(written);
    surface->SetPrimitiveType(TriangleStrip)->SetPrimitiveCount(written - 2);
    surface->SetTexture(ResolveTexturePath(GetProgramFolder() + "/Textures/", "water.bmp"), "water", 0);
    return surface;
}

// Places every vertex of the model along the track from the node: a
// vertex's x is its offset across the track, its third coordinate its
// distance along, both turned into positions relative to the node.
void BendAlongTrack(xObject& root, const cNode& node, const cLink& firstLink)
{
    for (xObject* part = &root; part != nullptr; part = part->GetNextPart())
    {
        platform::gfx::VertexBuffer* buffer = part->GetVertexBuffer();
        void* data = nullptr;
        if (buffer == nullptr || part->LockBuffer(data, -1) != 0)
            continue;
        const std::size_t count = buffer->Size() / FittedVertexStride;
        auto* bytes = static_cast<std::uint8_t*>(data);
        for (std::size_t i = 0; i < count; ++i)
        {
            auto* v = reinterpret_cast<float*>(bytes + i * FittedVertexStride);
            float across = v[0], up = v[1], along = v[2];
            const cLink* link = &firstLink;
            const cNode* from = &node;
            while (along > link->GetLength())
            {
                const cNode* next = link->OtherNode(from);
                const cLink* onward = next != nullptr ? next->NextLinkFrom(link) : nullptr;
                // Where the track ends the rest of the model stays at its end.
                if (onward == nullptr)
                {
                    along = link->GetLength();
                    break;
                }
                along -= link->GetLength();
                from = next;
                link = onward;
            }
            link->OffsetPointFromNodeForFeature(&node, from, across, along, up, 0.0f, 0.0f, 0.0f);
            v[0] = across;
            v[1] = up;
            v[2] = along;
        }
        part->UnlockBuffer(-1);
    }
    root.ComputeBoundingBox(true);
}

// The object of a name board's model gets the item's own label texture,
// made once with the nearest place's name.
void ApplyNameBoards(cSceneryItem& item, xObject& object, cTrackDoc& document, xDirectX& device)
{
    const std::string texts = object.CollectLabelTexts();
    if (texts.empty())
    {
        object.SetLabelTexture(-1);
        return;
    }
    SceneryItemDrawing& drawing = item.GetDrawing();
    // Index 0 is a texture like any other.
    if (drawing.labelTexture < 0)
    {
        drawing.placeName = document.GetLabelNear(item.GetX(), item.GetY());
        std::string text = texts;
        const std::string braced = "{" + drawing.placeName + "}";
        platform::ReplaceAll(text, "place", braced);
        platform::ReplaceAll(text, "location", braced);
        drawing.labelTexture = MakeTextTexture(device, text);
    }
    if (drawing.labelTexture >= 0)
        object.SetLabelTexture(drawing.labelTexture);
}

// The model of the item's type, found once and kept and read when it was
// not; one seen from afar enters the far-drawing list.
cLibraryEntry* ResolveModel(cSceneryItem& item, cTrackDoc& document)
{
    cLibraryEntry* model = item.GetModel(nullptr);
    if (model == nullptr)
    {
        // An item placed in the view knows no document yet: the far-drawing
        // list is the document's.
        if (item.GetDocument() == nullptr)
            item.SetDocument(&document);
        model = item.GetModel(document.GetSceneryTypeTable());
        if (model == nullptr)
            return nullptr;
    }
    // The visibility is read from the model file.
    if (!model->IsLoaded())
        model->LoadModelFile(false);
    item.GetVisibility();
    return model;
}

void AddModelMarker(CTrackView& view, const cSceneryItem& item, const std::string& name)
{
    AddPositionCross(view, item);
    int sx = 0, sy = 0;
    if (view.WorldToScreen(item.GetX(), item.GetY(), item.GetZ(), sx, sy))
        view.AddLabel(TextLabel(sx, sy, name, MarkerTickColour));
}

} // namespace

float GetSeenFrom(cSceneryItem& item, cTrackDoc& document)
{
    return ResolveModel(item, document) != nullptr ? item.GetVisibility() : 0.0f;
}

void RenderWater(cSceneryItem& item, CTrackView& view, xDirectX& device)
{
    SceneryItemDrawing& drawing = item.GetDrawing();
    if (drawing.water && drawing.water->IsReleased())
        drawing.water.reset();
    if (!drawing.water)
        drawing.water.reset(BuildWaterSurface(item, device));
    if (!drawing.water)
        return;
    const auto& origin = view.GetRenderOrigin();
    drawing.water->SetPosition(item.GetX() - origin[0], item.GetZ() - origin[1], item.GetY() - origin[2])
        ->SetRotation(0.0, item.GetAngle(), 0.0);
    drawing.water->Render(-1, nullptr, nullptr, false, 0.0f);
}

bool BuildCurveFitted(cSceneryItem& item, cLibraryEntry& model, cTrackDoc& document, xDirectX& device)
{
    const cNode* node = document.FindNearestNode(item.GetX(), item.GetY(), FittingNodeDistance);
    if (node == nullptr)
        return false;
    const double heading = node->GetHeading();
    const double difference = heading - item.GetAngle();
    const bool reversed = difference < -QuarterTurn || difference > QuarterTurn;
    const cLink* link = node->GetLink(reversed ? 1 : 0, 0);
    if (link == nullptr)
        return false;
    item.SetAngle(static_cast<float>(reversed ? heading + HalfTurn : heading));

    std::filesystem::path cacheFile;
    const std::optional<cModelCache> compiled = model.ReadCompiledModel(&cacheFile);
    if (!compiled)
        return false;
    std::unique_ptr<xCachedModel> fitted = xCachedModel::Load(device, *compiled, cacheFile);
    if (!fitted)
        return false;
    BendAlongTrack(fitted->GetRoot(), *node, *link);
    item.GetDrawing().fitted = std::move(fitted);
    return true;
}

void RenderSceneryItem(cSceneryItem& item, CTrackView& view, xDirectX& device, bool single, bool force)
{
    // Trees are drawn from the cell's tree list; an item still flagged as
    // one should not have reached the drawing.
    if (item.IsTree())
    {
        platform::CurrentHost().Beep();
        return;
    }
    if (!single && item.GetNext() != nullptr)
        RenderSceneryItem(*item.GetNext(), view, device, false, false);
    // The signal box of the lever frame on show is drawn on its own.
    if (const cLeverFrame* frame = view.GetActiveLeverFrame();
        !single && frame != nullptr && frame->GetSignalBox() == &item)
        return;

    const bool markers = view.GetOptions().showSceneryMarkers != 0;
    if (item.IsWater())
    {
        RenderWater(item, view, device);
        if (markers)
            AddPositionCross(view, item);
        return;
    }
    cTrackDoc* document = view.GetDocument();
    if (document == nullptr)
        return;
    cLibraryEntry* model = ResolveModel(item, *document);
    if (model == nullptr)
        return;
    xCachedModelMaker maker(device);
    auto* shared = static_cast<xCachedModel*>(model->GetObject(maker));
    if (shared == nullptr)
        return;
    if (IsBehindCamera(item, view, device, shared->GetRoot().GetBoundingRadius()))
        return;

    xObject* object = &shared->GetRoot();
    const bool fitted = model->fitsGround != 0;
    if (fitted)
    {
        SceneryItemDrawing& drawing = item.GetDrawing();
        if (drawing.fitted && drawing.fitted->IsReleased())
            drawing.fitted.reset();
        if (!drawing.fitted && !BuildCurveFitted(item, *model, *document, device))
            return;
        object = &static_cast<xCachedModel&>(*drawing.fitted).GetRoot();
    }

    const auto& origin = view.GetRenderOrigin();
    object->SetPosition(item.GetX() - origin[0], item.GetZ() - origin[1], item.GetY() - origin[2])
        ->SetRotation(0.0, fitted ? 0.0 : item.GetAngle(), 0.0);
    if (force || object->IsOnScreen())
    {
        ApplyNameBoards(item, *object, *document, device);
        VehicleRenderContext parameters;
        parameters.length = model->GetLength();
        object->Render(-1, &parameters, nullptr, false, 0.0f);
    }
    if (markers)
        AddModelMarker(view, item, model->GetName());
}
