#include "signalling/LeverFrame.h"

#include "app/LayoutView.h"
#include "app/ProgramSettings.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "render/CachedModel.h"
#include "render/Device.h"
#include "render/RenderObject.h"
#include "render/TextTexture.h"
#include "render/TextureCache.h"
#include "signalling/LockingExpression.h"
#include "signalling/Panel.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace
{

// Signal box models give these angles in degrees.
constexpr double DrawnBoxDegree = 3.141 / 180.0;
// Beyond this the frame is neither drawn nor lit, unless the camera is in
// its box.
constexpr float DrawingRange = 250.0f;
// Levers stand this far apart along the frame.
constexpr double LeverSpacing = 0.15;
// Lever bases stand this far below the box's floor height; the handle's top
// is this far above the base.
constexpr float LeverBaseDrop = 1.5f;
constexpr double LeverLength = 2.8;
// A pulled lever leans over by this much, in radians.
constexpr double PulledTilt = 0.25;
// Block instruments are clicked this far in front of their place on the
// shelf; their faces rise this far above it.
constexpr double InstrumentReach = 0.2;
constexpr double InstrumentHeight = 0.4;

// Parameters of the "<signalbox>" section of a model.
enum BoxParameter : std::uint8_t
{
    Hnom = 136,
    FrameW = 138,
    FrameAngle = 139,
    DiagramWpos = 141,
    DiagramLpos = 142,
    DiagramHpos = 143,
    DiagramLen = 144,
    DiagramHgt = 145,
    DiagramAngle = 146,
    BlockShelfW = 156,
    BlockShelfL = 157,
    BlockShelfH = 158,
    BlockShelfAngle = 160,
};

float Param(const cLibraryEntry& box, BoxParameter parameter)
{
    return box.GetParam(parameter, 0.0f);
}

// The model's drawing, made from its compiled cache on first use.
xObject* ModelObject(cLibraryEntry* model, xDirectX& device)
{
    if (!model)
        return nullptr;
    xCachedModelMaker maker(device);
    auto* drawing = dynamic_cast<xCachedModel*>(model->GetObject(maker));
    return drawing ? &drawing->GetRoot() : nullptr;
}

// Places the object at the layout point (plan x, plan y, height) and draws it.
void DrawAt(xObject& object, const std::array<float, 3>& origin, double x, double y, double height,
            double tilt, double heading)
{
    object.SetPosition(x - origin[0], height - origin[1], y - origin[2])->SetRotation(tilt, heading, 0.0);
    object.Render(-1, nullptr, nullptr, false, 0.0f);
}

// The window point of a layout point, or (-1, -1) off the screen.
void Project(const LayoutView& view, double x, double y, double height, std::int32_t& screenX,
             std::int32_t& screenY)
{
    int sx = 0;
    int sy = 0;
    if (view.WorldToScreen(static_cast<float>(x), static_cast<float>(y), static_cast<float>(height), sx, sy))
    {
        screenX = sx;
        screenY = sy;
    }
    else
    {
        screenX = -1;
        screenY = -1;
    }
}

// A signal lever with indicator words stays shown normal unless the signal
// shows every indicator its flags name.
bool ShowsFlaggedIndicators(const cSignal& signal, std::string flags)
{
    for (char& c : flags)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    platform::ReplaceAll(flags, "shnt", signal.IsShunt() ? "1" : "0");
    platform::ReplaceAll(flags, "jct", signal.IsJunction() ? "1" : "0");
    platform::ReplaceAll(flags, "jc2", signal.IsJunction2() ? "1" : "0");
    return EvaluateLocking(flags);
}

} // namespace

void cLeverFrame::RenderLeverFrame(LayoutView& view, xDirectX& device)
{
    if (signalBox_)
    {
        x_ = signalBox_->GetX();
        y_ = signalBox_->GetY();
        height_ = signalBox_->GetZ();
    }
    if (!view.IsLeverFrameCamera() && !view.IsVisibleWithin(x_, y_, height_, DrawingRange))
    {
        SwitchLampOff(device);
        return;
    }
    const cLibraryEntry* box = GetSignalBoxModel();
    if (!box)
    {
        SwitchLampOff(device);
        return;
    }
    const double angle = signalBox_->GetAngle() + Param(*box, FrameAngle) + std::numbers::pi;
    PlaceLamp(device, view.GetRenderOrigin(), angle, Param(*box, Hnom));
    DrawLevers(view, device, *box);
    std::vector<std::array<int, 2>> faceTops;
    DrawBlockShelf(view, device, *box, faceTops);
    if (placeWindow_ && window_ && view.IsLeverFrameCamera())
    {
        placeWindow_ = false;
        std::vector<std::array<int, 2>> shown;
        for (const cLever& lever : levers_)
        {
            if (lever.screenX >= 0)
                shown.push_back({lever.screenX, lever.screenY});
        }
        for (const cBlockInstrument& block : blocks_)
        {
            if (block.instrument != 0 && block.screenX >= 0)
                shown.push_back({block.screenX, block.screenY});
        }
        window_->StayClearOf(shown, faceTops);
    }
}

void cLeverFrame::SwitchLampOff(xDirectX& device)
{
    // Light 0 is the sun: a frame without a lamp has nothing to switch off.
    if (lamp_ != 0)
        device.DisableLight(lamp_);
    lamp_ = 0;
}

void cLeverFrame::PlaceLamp(xDirectX& device, const std::array<float, 3>& origin, double angle,
                            float boxHeight)
{
    if (lamp_ == 0)
    {
        // Placed from the next frame on.
        lamp_ = device.CreateLight(platform::gfx::LightType::Spot);
        if (lamp_ != 0)
        {
            device.SetLightColours(lamp_, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f);
            device.SetLightCone(lamp_, 10.0f, static_cast<float>(std::numbers::pi), static_cast<float>(std::numbers::pi), 1.0f);
        }
        return;
    }
    device.SetLightColours(lamp_, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (device.PlaceLight(lamp_, x_ - 2.0 * c - origin[0], height_ + boxHeight + 2.0 - origin[1],
                          y_ - 2.0 * s - origin[2], 2.0 * c, -1.0, 2.0 * s) == platform::gfx::result::Fail)
        SwitchLampOff(device);
}

cLibraryEntry* cLeverFrame::LeverModel(const cLever& lever, bool& pulled) const
{
    if (const cSignal* signal = lever.signal)
    {
        if (signal->IsDistantOnly())
        {
            pulled = !signal->IsCaution();
            return models_[LeverYellow];
        }
        pulled = !signal->IsOn() || signal->GetPassCountdown() != 0;
        if (pulled && !lever.flags.empty())
            pulled = ShowsFlaggedIndicators(*signal, lever.flags);
        return models_[signal->UsesDefaultType() ? LeverRedLocked : LeverRed];
    }
    if (const cNode* points = lever.points)
    {
        const int end = points->IsJunctionEnd(0) ? 0 : 1;
        pulled = points->IsPointsNormal(end) == 0;
        return models_[LeverBlack];
    }
    pulled = false;
    // Facing point locks are named in capitals.
    return models_[lever.name.rfind("FPL", 0) == 0 ? LeverBlue : LeverWhite];
}

void cLeverFrame::DrawLevers(LayoutView& view, xDirectX& device, const cLibraryEntry& box)
{
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    const double angle = signalBox_->GetAngle() + Param(box, FrameAngle) + std::numbers::pi;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double frameW = Param(box, FrameW);
    const double baseHeight = height_ + Param(box, Hnom) - LeverBaseDrop;
    const double heading = angle + std::numbers::pi / 2.0;
    xObject* segment = ModelObject(models_[LeverFrameSegment], device);
    const int count = GetLeverCount();
    for (int index = 0; index < count; ++index)
    {
        cLever& lever = levers_[index];
        bool pulled = false;
        xObject* object = ModelObject(LeverModel(lever, pulled), device);
        if (IsWorking())
        {
            // The signalman's hand decides.
            pulled = lever.state != 0;
        }
        else if (pulled != (lever.state != 0))
        {
            lever.travel = 100.0f;
            lever.state = pulled ? 1 : 0;
            // Heard only by a signalman at the frame.
            if (window_ && ProgramSettings.TrainSoundOn != 0)
                PlayLeverSound(pulled || lever.points != nullptr);
        }

        const double along = LeverSpacing * (index - count / 2);
        const double x = x_ - along * s - frameW * c;
        const double y = y_ - along * c + frameW * s;
        double tilt = pulled ? -PulledTilt : 0.0;
        if (lever.travel > 1.0f)
            tilt = -PulledTilt * (pulled ? 100.0 - lever.travel : lever.travel) / 100.0;
        if (object)
        {
            if (lever.labelObject == -1)
            {
                std::string plate = object->CollectLabelTexts();
                platform::ReplaceAll(plate, "number", platform::Format("{%d}", index + 1));
                lever.labelObject = MakeTextTexture(device, plate);
            }
            // Texture indices below 0 mean none.
            if (lever.labelObject >= 0)
                object->SetLabelTexture(lever.labelObject);
            DrawAt(*object, origin, x, y, baseHeight, tilt, heading);
        }
        // Clicked at the top of the lever as drawn, leaning about its foot.
        const double lean = std::sin(-tilt) * LeverLength;
        Project(view, x - c * lean, y + s * lean, baseHeight + std::cos(tilt) * LeverLength, lever.screenX,
                lever.screenY);
        if (segment)
            DrawAt(*segment, origin, x, y, baseHeight, 0.0, heading);
    }
}

void cLeverFrame::DrawBlockShelf(LayoutView& view, xDirectX& device, const cLibraryEntry& box,
                                 std::vector<std::array<int, 2>>& faceTops)
{
    const std::array<float, 3>& origin = view.GetRenderOrigin();
    const double itemAngle = signalBox_->GetAngle();
    const double frameAngle = itemAngle + Param(box, FrameAngle) + std::numbers::pi;
    const double shelfAngle = Param(box, BlockShelfAngle) * DrawnBoxDegree;
    const double is = std::sin(itemAngle);
    const double ic = std::cos(itemAngle);
    // The shelf's origin in the box.
    const double shelfX = x_ + is * Param(box, BlockShelfL) + ic * Param(box, BlockShelfW);
    const double shelfY = y_ + ic * Param(box, BlockShelfL) - is * Param(box, BlockShelfW);
    const double shelfHeight = height_ + Param(box, BlockShelfH);
    xObject* bell = ModelObject(models_[BlockBell], device);
    for (cBlockInstrument& block : blocks_)
    {
        if (block.instrument == 0)
            continue;
        const double a = shelfAngle + itemAngle;
        const double x = shelfX + std::sin(a) * block.position;
        const double y = shelfY + std::cos(a) * block.position;
        if (bell)
        {
            std::string plate = bell->CollectLabelTexts();
            if (plate.empty())
            {
                bell->SetLabelTexture(-1);
            }
            else
            {
                // The face says whether line clear is given; the plate is
                // made again when that changes.
                if (block.labelObject >= 0 && block.labelLineClear != block.lineClear)
                {
                    device.GetTextureCache().Release(block.labelObject);
                    block.labelObject = -1;
                }
                if (block.labelObject < 0)
                {
                    // A face with two lines reads "LINE" over the answer,
                    // large enough to be read from the frame.
                    const std::string answer = block.lineClear != 0 ? "CLEAR" : "BLOCKED";
                    const std::size_t firstLine = plate.find("custom");
                    if (firstLine != std::string::npos && plate.find("custom", firstLine + 1) != std::string::npos)
                    {
                        plate.replace(firstLine, std::string_view("custom").size(), "{LINE}");
                        platform::ReplaceAll(plate, "custom", "{" + answer + "}");
                    }
                    else
                    {
                        platform::ReplaceAll(plate, "custom", "{LINE " + answer + "}");
                    }
                    platform::ReplaceAll(plate, "name", "{" + block.name + "}");
                    block.labelObject = MakeTextTexture(device, plate);
                    block.labelLineClear = block.lineClear;
                }
                if (block.labelObject >= 0)
                    bell->SetLabelTexture(block.labelObject);
            }
            DrawAt(*bell, origin, x, y, shelfHeight, 0.0, itemAngle + shelfAngle - std::numbers::pi / 2.0);
        }
        Project(view, x - InstrumentReach * std::cos(frameAngle), y + InstrumentReach * std::sin(frameAngle),
                shelfHeight, block.screenX, block.screenY);
        std::int32_t topX = -1;
        std::int32_t topY = -1;
        Project(view, x, y, shelfHeight + InstrumentHeight, topX, topY);
        if (topX >= 0)
            faceTops.push_back({topX, topY});
    }

    if (!panel_)
        return;
    const double boardX = shelfX + is * Param(box, DiagramLpos) + ic * Param(box, DiagramWpos);
    const double boardY = shelfY + ic * Param(box, DiagramLpos) - is * Param(box, DiagramWpos);
    const double boardHeight = shelfHeight + Param(box, DiagramHpos);
    panel_->RenderPanel3D(
        &view, &device, Param(box, DiagramLen), Param(box, DiagramHgt), static_cast<float>(boardX),
        static_cast<float>(boardY), static_cast<float>(boardHeight),
        static_cast<float>(itemAngle + Param(box, DiagramAngle) * DrawnBoxDegree + std::numbers::pi / 2.0));
}
