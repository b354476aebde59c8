/*
 * Draws one model, with any track under it, and steers the side-view capture frame by frame.
 * UpdateFrame sets the background for the capture step, then DrawScene places the camera and draws
 * in two passes; painted frames go on to CaptureStep, the texts and the overlay. Models are looked
 * up by name on each frame, so no model pointer is kept between frames. The capture advances
 * through captureStep_, moved by both DrawScene and CaptureStep, which ask for further frames
 * through redrawWanted_; the owner collects that with TakeRedrawRequest. Draw time and recursion
 * flag are static, shared by all scenes.
 */
#include "editor/preview/PreviewScene.h"

#include "editor/preview/DX.h"
#include "editor/preview/FillOutline.h"
#include "editor/preview/ModelPartRenderer.h"
#include "editor/preview/SignalRenderer.h"
#include "editor/preview/SplineRenderer.h"
#include "library/CompositionText.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx = platform::gfx;

namespace
{

constexpr float Pi = 3.141f;
constexpr int Segments = 25;
constexpr std::uint32_t Background = 0x008080;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr float CaptureStartDistance = 125.0f;
// The capture zoom aims at 15 m standing 150 pixels high.
constexpr float CaptureProbeHeight = 15.0f;
constexpr float CaptureTargetPixels = 150.0f;
// The zoom stops once its step is this small. As a step is a third of the pixel error, the probe
// then stands within 0.6 pixels of the target, 149.4 to 150.6.
constexpr float CaptureSettled = 0.2f;
// Capture steps: 0 zooms, 1 saves the picture, 2 saves the mask, 3 draws once more on the normal
// background, and reaching 4 ends the capture.
constexpr int CaptureDone = 4;
constexpr std::uint32_t TextInk = 0xFF000000u;
constexpr int TextHeight = 14;

// Runs 100 along the second axis while shifting from -10 to 10 sideways. The inner points share
// the sideways value of their nearer end, so both ends point straight along the track.
const SplinePoint SCurve[4] = {{-10, -50, 0}, {-10, -25, 0}, {10, 25, 0}, {10, 50, 0}};
const SplinePoint Straight[4] = {{0, -50, 0}, {0, -25, 0}, {0, 25, 0}, {0, 50, 0}};

void DrawAlong(cLibraryEntry& entry, dxD3DApp& dx, int pass, const SplinePoint (&curve)[4],
               cModelState& state)
{
    RenderSpline(entry, dx, pass, curve[0], curve[1], curve[2], curve[3], Segments, state);
}

// The track under a model on bogies: a piece under each bogie turned by
// the front bogie's angle, and a bent piece between them.
void DrawTrackUnderBogies(cLibraryEntry& track, dxD3DApp& dx, int pass, float wheelbase, float bogieAngle,
                          cModelState& state)
{
    const float w = wheelbase;
    const float s = std::sin(bogieAngle);
    const float c = std::cos(bogieAngle);
    // Neighbouring pieces share the points at -w/2 and w/2, and the points on either side of each
    // joint lie on one line, so the track neither gaps nor kinks there. With w = 20 and angle 0
    // the three pieces form a straight run from -45 to 45.
    const SplinePoint pieces[3][4] = {
        {{-15 * s, -1.5f * w - 15 * c, 0},
         {-10 * s, -w - 10 * c, 0},
         {-5 * s, -w / 2 - 5 * c, 0},
         {0, -w / 2, 0}},
        {{0, -w / 2, 0}, {s * w / 3, c * w / 3 - w / 2, 0}, {s * w / 3, w / 2 - c * w / 3, 0}, {0, w / 2, 0}},
        {{0, w / 2, 0},
         {-5 * s, w / 2 + 5 * c, 0},
         {-10 * s, w + 10 * c, 0},
         {-15 * s, 1.5f * w + 15 * c, 0}},
    };
    for (const auto& piece : pieces)
        DrawAlong(track, dx, pass, piece, state);
}

} // namespace

double cPreviewScene::averageDrawTime = 0.0;
int cPreviewScene::recursionWarning = 0;

void PreviewScrollBar::Scroll(Code code, int thumb)
{
    int wanted = pos;
    switch (code)
    {
    case Code::LineUp:
        wanted = pos - 1;
        break;
    case Code::LineDown:
        wanted = pos + 1;
        break;
    case Code::PageUp:
        wanted = pos - 10;
        break;
    case Code::PageDown:
        wanted = pos + 10;
        break;
    case Code::Top:
        // Top and Bottom ask for 31 steps either way, on the rotation bar about half a turn. The
        // clamp below cuts this to narrower ranges: the elevation bar, -18 to 18, stops at -18.
        wanted = -31;
        break;
    case Code::Bottom:
        wanted = 31;
        break;
    case Code::Thumb:
        wanted = thumb;
        break;
    case Code::Other:
        return;
    }
    // Stepping past an end stops at the end: a rotation of 38 with PageDown asks for 48 and gets
    // 40.
    pos = std::clamp(wanted, min, max);
}

cPreviewScene::cPreviewScene(std::string modelName, int kind) : modelName_(std::move(modelName)), kind_(kind)
{
}

// Defined here because the header only forward-declares Font, and destroying font_ needs the
// complete type.
cPreviewScene::~cPreviewScene() = default;

void cPreviewScene::ToggleCab(int cab)
{
    // Any number other than 1 means the second cab. The references let one path serve both, and
    // clearing the other keeps the two from being on together.
    bool& turned = cab == 1 ? cab1 : cab2;
    bool& other = cab == 1 ? cab2 : cab1;
    turned = !turned;
    if (turned)
    {
        other = false;
        // The rotation bar also turns the head in a cab view, so zero looks straight along the
        // vehicle. Turning a cab off leaves the bar where it stands.
        rotation.pos = 0;
    }
}

void cPreviewScene::StartCapture()
{
    // Starting again during a capture restarts it from the zoom. No redraw is requested here, so
    // the caller has to bring about the first frame.
    captureDistance_ = CaptureStartDistance;
    capturing_ = true;
    captureStep_ = 0;
}

bool cPreviewScene::TakeRedrawRequest()
{
    // Reads and clears in one go, so several requests made during one frame lead to a single
    // further frame.
    const bool wanted = redrawWanted_;
    redrawWanted_ = false;
    return wanted;
}

void cPreviewScene::ApplySceneSettings(dxD3DApp& dx)
{
    const std::filesystem::path root = platform::ProgramFolder();
    const std::optional<std::filesystem::path> textures = platform::ResolveUnder(root, "textures");
    dx.SetTexturePath(textures ? *textures : root / "textures");
    dx.SetAmbient(0x505050);
    dx.background = Background;
    dx.backgroundWord2 = 0;
    dx.farPlane = 1000.0f;
    dx.nearPlane = 0.5f;
    dx.fieldOfView = 0.6282f;

    gfx::Light light = D3DUtil_InitLight(1.0f, -1.0f, 0.5f);
    if (directionalLighting)
    {
        const float levels[3] = {0.05f, 0.4f, 0.9f};
        // The clamp keeps a level outside 0 to 2 from indexing past the table. Level 1 gives 0.4
        // for diffuse and specular and 0.2 for the light's ambient part.
        const float v = levels[std::clamp(lightingLevel, 0, 2)];
        light.diffuse = {v, v, v, 1.0f};
        light.specular = {v, v, v, 1.0f};
        light.ambient = {v / 2, v / 2, v / 2, 1.0f};
        // Replaces the brighter scene ambient set above; otherwise the fill light would flatten
        // the shading that directional light is meant to show.
        dx.SetAmbient(0x202020);
    }
    else
    {
        light.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
        light.specular = {0.9f, 0.9f, 0.9f, 1.0f};
        light.ambient = {0.8f, 0.8f, 0.8f, 1.0f};
    }
    // One light, always in the first slot: setting the scene again replaces
    // it rather than adding another.
    dx.SetLight(0, light);
    dx.LightEnable(0, true);
    dx.SetRenderState(DX_COLORKEYENABLE, 1);
    dx.SetRenderState(DX_SPECULARENABLE, 1);
    dx.SetWireFrame(wireframe);
}

cLibraryEntry* cPreviewScene::FindEntry() const
{
    switch (kind_)
    {
    case Stock:
        return StockIndex.FindModel(modelName_);
    case Scenery:
        return SceneryIndex.FindModel(modelName_);
    case OverheadLine:
        return OhleTypeList.FindByName(modelName_);
    // Signals and track types have their own lists and are found elsewhere, so callers must expect
    // null for them.
    default:
        return nullptr;
    }
}

cTrackType* cPreviewScene::TrackUnderModel(cLibraryEntry* entry) const
{
    // A track type is itself the model, so it is returned whether or not track under models is
    // switched on.
    if (kind_ == TrackType)
        return TrackTypeList.FindByName(modelName_);
    if (!trackUnderModel)
        return nullptr;
    cTrackType* track = nullptr;
    if (entry != nullptr && (kind_ == Stock || kind_ == Scenery))
    {
        const float gauge = entry->GetGauge();
        if (gauge == 1.0f)
            track = TrackTypeList.FindByName("Metre");
        else if (gauge > 0.55f && gauge < 0.65f)
            track = TrackTypeList.FindByName("TwoFoot");
        else if (kind_ == Scenery)
            track = TrackTypeList.FindByGauge(gauge);
        else if (const int hundredths = static_cast<int>(gauge * 100.0f);
                 hundredths < 140 || hundredths > 150)
            track = TrackTypeList.FindByGauge(gauge);
    }
    // The default also serves signals, overhead lines and any gauge or name the list did not find.
    return track != nullptr ? track : TrackTypeList.FindByName("Concrete");
}

float cPreviewScene::CaptureLength(cLibraryEntry& entry)
{
    const std::vector<CompositionPiece> vehicles = ReadComposition(entry.GetComposition());
    // Without a composition the entry's own length counts. Otherwise only vehicles found in the
    // stock index add to the sum, just as DrawComposition skips the unknown ones.
    if (vehicles.empty())
        return entry.GetLength();
    float length = 0.0f;
    for (const CompositionPiece& piece : vehicles)
        if (cLibraryEntry* vehicle = StockIndex.FindModel(piece.name))
            length += vehicle->GetLength();
    return length;
}

void cPreviewScene::DrawComposition(dxD3DApp& dx, int pass, cLibraryEntry& entry, cModelState& state,
                                    float viewAngle)
{
    float offset = 0.0f;
    bool first = true;
    for (const CompositionPiece& piece : ReadComposition(entry.GetComposition()))
    {
        cLibraryEntry* vehicle = StockIndex.FindModel(piece.name);
        if (vehicle == nullptr)
            continue;
        // Between vehicles, offset holds the end of the last one drawn; half a length before and
        // after drawing puts them end to end. Lengths 20 and 16 give centres at -5 and 13, which
        // are 18 apart, half of each length together.
        const float length = vehicle->GetLength();
        // The train is centred on the first vehicle's front half.
        offset = first ? -length / 4.0f : offset + length / 2.0f;
        first = false;
        const gfx::Matrix place = gfx::Translation(0.0f, 0.0f, offset);
        // A vehicle not marked reversed is the one given the half turn. Its view angle is reduced
        // by the same amount, so that it stays relative to the vehicle's own direction.
        dx.SetTransform(piece.reversed ? place : gfx::Multiply(gfx::RotationY(Pi), place));
        RenderParts(*vehicle, dx, pass, state, piece.reversed ? viewAngle : viewAngle - Pi, piece.reversed,
                    0.0f);
        dx.SetTransform(gfx::Identity());
        offset += length / 2.0f;
    }
}

void cPreviewScene::DrawScene(dxD3DApp& dx)
{
    cModelState state;
    SetPreviewModelState(state, animationCounter, sliders ? &*sliders : nullptr);
    const std::uint16_t stateWord = aspects ? SignalStateWord(*aspects) : 0;

    dx.SetTransform(gfx::Identity());
    dx.SetTexture("");
    // The bars count in tenths. Their starting values 16, -5 and 250 give a turn of 1.6, a rise of
    // 0.5 and a distance of 25, placing the eye at about (25, 12, -0.7).
    float turn = static_cast<float>(rotation.pos) / 10.0f;
    float rise = -static_cast<float>(elevation.pos) / 10.0f;
    float away = static_cast<float>(distance.pos) / 10.0f;
    if (capturing_)
    {
        // A quarter turn puts the eye beside the model, whose length runs along z, at ground
        // height. The bars are left untouched, so the user's view returns when the capture ends.
        turn = 1.5705f;
        rise = 0.0f;
        away = captureDistance_;
    }

    cLibraryEntry* entry = FindEntry();
    const cSignalType* signal = kind_ == Signal ? SignalTypeList.FindByName(modelName_) : nullptr;
    // Loading happens on the first frame that needs the model and before the clock starts, so it
    // does not inflate the average draw time.
    if (entry != nullptr && !entry->IsLoaded())
        entry->LoadModelFile(true);
    cTrackType* track = TrackUnderModel(entry);
    if (track != nullptr && !track->IsLoaded())
        track->LoadModelFile(true);

    if (entry != nullptr && (cab1 || cab2))
    {
        const std::size_t slot = cab1 ? 0 : 1;
        const auto& cab = entry->cabPositions[slot];
        const float halfLength = entry->Length() / 2.0f;
        // The stored order is sideways, along, height, hence the swapped indexes. The value along
        // is measured from one end, while the model is centred: at length 20, a stored 2 becomes
        // -8.
        dx.SetCameraPos(cab[0], cab[2], cab[1] - halfLength);
        if (cab1)
            dx.SetLookAtPos(-100.0f * std::sin(turn),
                            100.0f * std::sin(entry->cabViewAngles[0] * Pi / 180.0f),
                            -100.0f * std::cos(turn));
        else
            dx.SetLookAtPos(100.0f * std::sin(turn), 0.0f, 100.0f * std::cos(turn));
    }
    else
    {
        // Only the height depends on the rise; the horizontal distance stays the same, so raising
        // the eye also takes it a little further from the model.
        dx.SetCameraPos(away * std::sin(turn), away * std::sin(rise), away * std::cos(turn));
        dx.SetLookAtPos(0.0f, 1.0f, 0.0f);
    }
    dx.FrameMove(0);
    // Compass direction from the eye to the point looked at, 0 along +z, handed on to the part
    // renderer.
    const float viewAngle =
        static_cast<float>(std::atan2(dx.lookAtPos.x - dx.cameraPos.x, dx.lookAtPos.z - dx.cameraPos.z));

    if (capturing_ && (captureStep_ < 1 || captureStep_ > CaptureDone))
    {
        const std::optional<gfx::Vector3> foot = ProjectToWindow(dx, 0, 0, 0);
        const std::optional<gfx::Vector3> head = ProjectToWindow(dx, 0, CaptureProbeHeight, 0);
        const float h = foot && head ? std::hypot(head->x - foot->x, head->y - foot->y) : 0.0f;
        // A probe standing too tall moves the eye away, one too short brings it nearer, by at most
        // 1 m a frame. At 210 pixels the raw step is 20, cut to 1; at 150.3 it is 0.1, which
        // counts as settled.
        const float v = std::clamp(h / 3.0f - CaptureTargetPixels / 3.0f, -1.0f, 1.0f);
        captureDistance_ += v;
        if (std::fabs(v) <= CaptureSettled)
            captureStep_ = 1;
        redrawWanted_ = true;
    }

    const std::int64_t started = platform::CurrentClock().HighResolutionCounter();
    for (int pass = 0; pass < 2; ++pass)
    {
        if (signal != nullptr)
        {
            RenderModel(*signal, dx, pass, stateWord, NoArmAngle, {});
            if (track != nullptr)
                DrawAlong(*track, dx, pass, Straight, state);
        }
        else if (kind_ == TrackType)
        {
            if (track != nullptr)
                DrawAlong(*track, dx, pass, SCurve, state);
        }
        else if (entry != nullptr)
        {
            if (track != nullptr)
            {
                if (entry->isLinear != 0)
                    DrawAlong(*track, dx, pass, SCurve, state);
                else if (kind_ == OverheadLine)
                    DrawTrackUnderBogies(*track, dx, pass, 20.0f, 0.0f, state);
                else
                    DrawTrackUnderBogies(*track, dx, pass, entry->Wheelbase(), state.renderValue1, state);
            }
            if (entry->isLinear != 0)
                DrawAlong(*entry, dx, pass, SCurve, state);
            else if (kind_ == Stock && !entry->GetComposition().empty())
                DrawComposition(dx, pass, *entry, state, viewAngle);
            else
                RenderParts(*entry, dx, pass, state, viewAngle, false, away);
        }
    }
    const platform::Clock& clock = platform::CurrentClock();
    // The floor of 1 keeps a clock that reports no frequency from causing a division by zero.
    const double seconds = static_cast<double>(clock.HighResolutionCounter() - started) /
                           static_cast<double>(std::max<std::int64_t>(clock.HighResolutionFrequency(), 1));
    // A running mean in which the new frame weighs one thirtieth, so no history is stored. It
    // starts from 0 and climbs: a first frame of 30 ms shows as 1 ms.
    averageDrawTime = (seconds + averageDrawTime * 29.0) / 30.0;
    recursionWarning = state.recursion;
}

void cPreviewScene::UpdateFrame(dxD3DApp& dx, bool painting, const CaptureReader& reader,
                                const OverlayDrawer& overlay)
{
    const gfx::Surface* window = dx.Device().GetSurface();
    if (dx.ready == 0 || (window != nullptr && (window->Width() <= 0 || window->Height() <= 0)))
        return;
    dx.FrameMove(0);
    if (capturing_)
    {
        dx.maskMode = captureStep_ == 2;
        // Step 0 needs black as well, because the frame in which the zoom settles moves on to step
        // 1 while drawing and, if painted, is saved at once.
        if (captureStep_ == 0 || captureStep_ == 1)
            dx.background = Black;
        else if (captureStep_ == 2)
            dx.background = White;
        else
            dx.background = Background;
    }
    dx.Render3D(
        [&]
        {
            dx.BeginScene();
            DrawScene(dx);
            if (painting)
            {
                // Comes before the texts and the overlay so that neither ends up in the saved
                // picture. Frames that are not painted leave steps 1 to 3 waiting.
                if (capturing_ && captureStep_ >= 1 && captureStep_ <= 3)
                    CaptureStep(dx, reader);
                DrawTexts(dx);
                if (selectionOverlay && overlay)
                {
                    cLibraryEntry* stock = kind_ == Stock ? StockIndex.FindModel(modelName_) : nullptr;
                    dx.SetTransform(gfx::Identity());
                    overlay(dx, stock != nullptr ? stock->GetLength() : 0.0f);
                }
            }
            dx.EndScene();
        });
}

void cPreviewScene::CaptureStep(dxD3DApp& dx, const CaptureReader& reader)
{
    cLibraryEntry* entry = StockIndex.FindModel(modelName_);
    if (entry == nullptr)
        entry = SceneryIndex.FindModel(modelName_);
    if (entry == nullptr)
    {
        capturing_ = false;
        return;
    }
    const float length = CaptureLength(*entry);
    dx.SetTransform(gfx::Identity());
    const gfx::Viewport viewport = dx.Device().GetViewport();
    // Opposite corners of the side view: for a length of 20, the ground at z = 10 and a height of
    // 8 at z = -10. CaptureRectangle sorts them, so their order does not matter.
    const std::optional<gfx::Vector3> a = ProjectToWindow(dx, 0.0f, 0.0f, length / 2.0f);
    const std::optional<gfx::Vector3> b = ProjectToWindow(dx, 0.0f, 8.0f, -length / 2.0f);
    const std::optional<CaptureRect> rect =
        a && b ? CaptureRectangle(*b, *a, viewport.width, viewport.height) : std::nullopt;
    if (rect && reader && (captureStep_ == 1 || captureStep_ == 2))
    {
        if (std::optional<platform::Bitmap> picture = reader(*rect))
        {
            if (captureStep_ == 1)
                SaveCapture(*picture, CaptureImageFolder(), modelName_ + ".bmp");
            else
                SaveCapture(*picture, CaptureMaskFolder(), modelName_ + "m.bmp");
        }
    }
    // Advances even when nothing could be read or saved, so a failed picture does not hold up the
    // rest of the capture.
    ++captureStep_;
    if (captureStep_ >= CaptureDone)
    {
        capturing_ = false;
        dx.maskMode = false;
    }
    redrawWanted_ = true;
}

std::vector<cPreviewScene::OverlayText> cPreviewScene::OverlayTexts() const
{
    std::vector<OverlayText> texts;
    // Shows the bar's distance, 250 as 25.0m, which does not follow the capture zoom or a cab
    // view.
    texts.push_back({platform::Format("%.1lf mS  %.1fm", averageDrawTime * 1000.0,
                                      static_cast<double>(distance.pos) / 10.0),
                     30, 50});
    if (recursionWarning != 0)
        texts.push_back({"Recursion Warning!", 200, 50});
    if (const cLibraryEntry* entry = StockIndex.FindModel(modelName_))
        texts.push_back(
            {platform::Format("%s %d", entry->GetName().c_str(), static_cast<int>(entry->GetParts().Count())), 30,
             70});
    return texts;
}

void cPreviewScene::DrawTexts(dxD3DApp& dx)
{
    // Made on the first painted frame and kept, so later frames do not create the font again.
    if (!font_)
        font_ = std::make_unique<gfx::Font>("Arial", TextHeight, false);
    for (const OverlayText& text : OverlayTexts())
    {
        const gfx::TextRect rect = font_->Measure(text.text, text.x, text.y);
        if (rect.Width() > 0 && rect.Height() > 0)
            dx.Device().DrawScreenImage(font_->Rasterise(text.text, rect, TextInk, false, false), rect.left,
                                        rect.top);
    }
}
