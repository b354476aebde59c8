/*
 * Draws one frame of a slowly turning view of whatever is selected. DrawMiniPreview looks the name
 * up in the list of its category and sends the result down one path: linear models and tracks as a
 * curved spline, signals to the signal renderer, other models through DrawModelAndConsist. A
 * selection that matches nothing as a whole but holds '|' is split and its models are drawn in a
 * row. The turn angle and the model state are kept between frames and shared by these paths, while
 * SetUp gives the device the camera and light they start from.
 */
#include "editor/preview/MiniPreview.h"

#include "editor/WorkspaceTrees.h"
#include "editor/preview/DX.h"
#include "editor/preview/ModelPartRenderer.h"
#include "editor/preview/SignalRenderer.h"
#include "editor/preview/SplineRenderer.h"
#include "library/CompositionText.h"
#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gfx = platform::gfx;

namespace
{

constexpr int MiniSegments = 25;
// The curve covers 100 units along and 20 across, evenly about the origin, so it turns about its
// middle.
const SplinePoint CurveStart{-10, -50, 0};
const SplinePoint CurveBend1{-10, -25, 0};
const SplinePoint CurveBend2{10, 25, 0};
const SplinePoint CurveEnd{10, 50, 0};

gfx::Matrix TurnAndMove(double angle, float x, float y, float z)
{
    return gfx::Multiply(gfx::RotationY(static_cast<float>(angle)), gfx::Translation(x, y, z));
}

// The offset x is added across the curve in the model's own coordinates; the transform must
// already be set by the caller.
void DrawCurved(dxD3DApp& dx, cLibraryEntry& entry, float x, cModelState& state)
{
    for (int pass = 0; pass < 2; ++pass)
        RenderSpline(entry, dx, pass, {CurveStart[0] + x, CurveStart[1], 0},
                     {CurveBend1[0] + x, CurveBend1[1], 0}, {CurveBend2[0] + x, CurveBend2[1], 0},
                     {CurveEnd[0] + x, CurveEnd[1], 0}, MiniSegments, state);
}

// Opaque parts go first and glass second, so that the glass blends over what the first pass drew.
void DrawBoth(cLibraryEntry& entry, dxD3DApp& dx, cModelState& state, float viewAngle, bool reversed)
{
    for (int pass = 0; pass < 2; ++pass)
        RenderParts(entry, dx, pass, state, viewAngle, reversed, 0.0f);
}

} // namespace

cMiniPreview::cMiniPreview()
{
    state_.renderValue3 = 6.0f;
    state_.renderValue4 = 6.0f;
}

void cMiniPreview::SetUp(dxD3DApp& dx)
{
    const std::filesystem::path root = platform::ProgramFolder();
    const std::optional<std::filesystem::path> textures = platform::ResolveUnder(root, "textures");
    dx.SetTexturePath(textures ? *textures : root / "textures");
    dx.ready = 1;
    dx.SetRenderState(DX_SPECULARENABLE, 1);
    dx.SetRenderState(DX_COLORKEYENABLE, 1);
    dx.SetAmbient(0xCCCCCC);
    dx.background = 0x0080FF;
    dx.backgroundWord2 = 0;
    dx.farPlane = 1000.0f;
    dx.fieldOfView = 0.78525f;
    dx.SetCameraPos(0, 10, 0);
    // The view is aimed at x = 30, where DrawMiniPreview sets the turning model down.
    dx.SetLookAtPos(30, 3, 0);
    dx.ReSize();
}

cTrackType* cMiniPreview::TrackFor(const cLibraryEntry& model)
{
    if (model.isRoad != 0)
        return TrackTypeList.FindByName("Road");
    // The gauge in tenths, rounded to the nearest: 1.435 gives 14 and 0.61 gives 6, so small
    // differences in the stated gauge still reach the same case.
    const int g = static_cast<int>(std::floor(model.GetGauge() * 10.0f + 0.5f));
    switch (g)
    {
    case 10:
        return TrackTypeList.FindByName("Metre");
    case 6:
        return TrackTypeList.FindByName("TwoFoot");
    case 14:
        return TrackTypeList.FindByName("Concrete");
    default:
        // Type numbers are list places and say nothing of a gauge: the
        // track of the model's own gauge, if the library has one.
        if (cTrackType* byGauge = TrackTypeList.FindByGauge(model.GetGauge()))
            return byGauge;
        return TrackTypeList.FindByName("Concrete");
    }
}

void cMiniPreview::DrawMiniPreview(dxD3DApp& dx, const std::string& selected, int category)
{
    // The step is per call, so the speed follows the frame rate. Past half a turn the angle drops
    // by a full one, which keeps it between about -3.141 and 3.141.
    angle_ += 0.01;
    if (angle_ > 3.141)
        angle_ -= 6.282;
    dx.SetRenderState(DX_SPECULARENABLE, 1);
    dx.SetRenderState(DX_COLORKEYENABLE, 1);
    dx.SetTexture("");

    cLibraryEntry* record = nullptr;
    cSignalType* signal = nullptr;
    cTrackType* trackRecord = nullptr;
    switch (category)
    {
    case StockCategory:
        record = StockIndex.FindModel(selected);
        break;
    case SceneryCategory:
        record = SceneryIndex.FindModel(selected);
        break;
    case SignalsCategory:
        signal = SignalTypeList.FindByName(selected);
        break;
    case TrackCategory:
        trackRecord = TrackTypeList.FindByName(selected);
        break;
    case OhleCategory:
        record = OhleTypeList.FindByName(selected);
        break;
    default:
        break;
    }

    if (category == StockCategory)
    {
        // Stands in when the selection is a list of models, which has no single gauge to go by;
        // one found model replaces it below.
        trackRecord = TrackTypeList.FindByName("Concrete");
        if (record != nullptr)
        {
            if (!record->IsLoaded())
                record->LoadModelFile(true);
            // The camera backs off with the model's length: 20 long gives q = 30, so the camera
            // stands at x = 0, 10 high, and looks at a height of 3. A length near zero is treated
            // as q = 30 as well.
            float q = 1.5f * record->Length();
            if (q < 1.0f)
                q = 30.0f;
            dx.SetCameraPos(30.0f - q, q / 3.0f, 0.0f);
            dx.SetLookAtPos(dx.lookAtPos.x, q / 10.0f, dx.lookAtPos.z);
            trackRecord = TrackFor(*record);
        }
    }

    // The drawing below changes the device's material, so the present one is put back at the end.
    const gfx::Material kept = dx.GetMaterial();
    // Serves the curved and signal paths; DrawModelAndConsist sets transforms of its own.
    dx.SetTransform(TurnAndMove(angle_, 30, 0, 0));
    if (record != nullptr)
    {
        if (!record->IsLoaded())
            record->LoadModelFile(true);
        if (record->isLinear != 0)
        {
            DrawCurved(dx, *record, 0.0f, state_);
        }
        else
        {
            std::array<float, 3> low{};
            std::array<float, 3> high{};
            GetModelBounds(*record, low, high);
            // A model reaching further than 30 from its origin is set down further away, so that
            // it does not turn into the camera's near side.
            float x = std::max({30.0f, high[0], -low[0], high[1], -low[1]});
            float h = 0.0f;
            if (category == SceneryCategory)
            {
                // Scenery is lowered by half its height and, above 10, moved back by the excess:
                // 20 high and less than 30 wide gives h = -10 and x = 40.
                h = -high[2] / 2.0f;
                if (high[2] > 10.0f)
                    x += high[2] - 10.0f;
            }
            DrawModelAndConsist(dx, x, 0.0f, h, *record, category == StockCategory ? trackRecord : nullptr);
        }
    }
    else if (signal != nullptr)
    {
        RenderModel(*signal, dx, 0, 0, NoArmAngle, {});
    }
    else if (category == TrackCategory && trackRecord != nullptr)
    {
        DrawCurved(dx, *trackRecord, 0.0f, state_);
    }
    else if (selected.find('|', 1) != std::string::npos)
    {
        std::vector<cLibraryEntry*> found;
        std::size_t start = 0;
        while (start <= selected.size())
        {
            std::size_t bar = selected.find('|', start);
            if (bar == std::string::npos)
                bar = selected.size();
            const std::string name = selected.substr(start, bar - start);
            cLibraryEntry* entry =
                category == StockCategory ? StockIndex.FindModel(name) : SceneryIndex.FindModel(name);
            if (entry != nullptr)
                found.push_back(entry);
            // After the last name this lies one past the text's size, which ends the loop.
            start = bar + 1;
        }
        // Places are 6 apart: two models stand at -3 and 3. Integer division cuts towards zero, so
        // three start at -4.
        int x = static_cast<int>(found.size()) * -3 / 2;
        for (cLibraryEntry* entry : found)
        {
            if (!entry->IsLoaded())
                entry->LoadModelFile(true);
            if (entry->isLinear != 0)
                DrawCurved(dx, *entry, static_cast<float>(x), state_);
            else
                DrawModelAndConsist(dx, 30.0f, static_cast<float>(x), 50.0f, *entry, trackRecord);
            x += 6;
        }
    }
    dx.SetMaterial(kept);
}

// The height h applies to a model drawn alone; the vehicles of a composition and the track are put
// at height 0.
void cMiniPreview::DrawModelAndConsist(dxD3DApp& dx, float a, float b, float h, cLibraryEntry& record,
                                       cLibraryEntry* track)
{
    if (!record.IsLoaded())
        record.LoadModelFile(true);
    dx.SetRenderState(DX_SPECULARENABLE, 1);
    dx.SetRenderState(DX_COLORKEYENABLE, 1);
    dx.SetTransform(TurnAndMove(angle_, a, h, b));
    // The direction of view less the model's turn, which is the direction as seen from the model
    // itself.
    const float viewAngle = static_cast<float>(
        std::atan2(dx.lookAtPos.x - dx.cameraPos.x, dx.lookAtPos.z - dx.cameraPos.z) - angle_);

    float trackLength = 50.0f;
    const std::vector<CompositionPiece> vehicles = ReadComposition(record.GetComposition());
    if (vehicles.empty())
    {
        DrawBoth(record, dx, state_, viewAngle, false);
    }
    else
    {
        float runningA = a;
        float runningB = b;
        for (const CompositionPiece& piece : vehicles)
        {
            // A vehicle missing from the index is skipped before its length is added, so the row
            // closes up without a gap.
            cLibraryEntry* vehicle = StockIndex.FindModel(piece.name);
            if (vehicle == nullptr)
                continue;
            // Vehicles that are not reversed get the half turn, and their view angle is turned
            // back by the same amount to match.
            const double turn = piece.reversed ? angle_ : angle_ + 3.141;
            const float ownView = piece.reversed ? viewAngle : viewAngle - 3.141f;
            dx.SetTransform(TurnAndMove(turn, runningA, 0, runningB));
            DrawBoth(*vehicle, dx, state_, ownView, piece.reversed);
            const float length = vehicle->GetLength();
            // Moves on by one vehicle length in the direction the row points, so the row stays
            // straight while it turns.
            runningA += static_cast<float>(std::sin(angle_)) * length;
            runningB += static_cast<float>(std::cos(angle_)) * length;
            trackLength += length;
        }
    }
    if (track != nullptr)
    {
        dx.SetTransform(TurnAndMove(angle_, a, 0, b));
        // The inner points lie at thirds between -50 and trackLength, which keeps the track
        // straight and evenly divided. Two vehicles of 20 make trackLength 90 and put them at
        // about -3.3 and 43.3.
        RenderSpline(*track, dx, 0, {0, -50, 0}, {0, (trackLength - 100.0f) / 3.0f, 0},
                     {0, (2.0f * trackLength - 50.0f) / 3.0f, 0}, {0, trackLength, 0}, MiniSegments, state_);
    }
}
