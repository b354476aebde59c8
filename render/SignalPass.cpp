/*
 * Draws the signals of one frame by filling a context with the view's values and a set of
 * callbacks, then handing it to each signal in turn. Eye, render origin, view direction and clock
 * are read once, so the signals of a frame start from the same values. The callbacks refer to
 * locals of Render and to the view, so they must not be called after Render returns. Lamp symbols
 * outlive the frame in symbols_.
 */
#include "render/SignalPass.h"

#include "app/DisplayRanges.h"
#include "library/LibraryEntry.h"
#include "library/SignalList.h"
#include "platform/core/Clock.h"
#include "render/CachedModel.h"
#include "render/D3DLabelList.h"
#include "render/Device.h"
#include "render/DiagnosticSwitches.h"
#include "render/TrackView.h"
#include "signalling/Signal.h"
#include "signalling/draw/SignalDrawContext.h"

#include <cmath>
#include <memory>

namespace
{

// Places the model's drawing and draws it when it lies on the screen; false
// when it does not. A model without a drawing counts as drawn.
bool DrawModelObject(cModelObject* object, double x, double height, double z, double heading)
{
    auto* model = dynamic_cast<xCachedModel*>(object);
    if (model == nullptr)
        return true;
    xObject& root = model->GetRoot();
    root.SetPosition(x, height, z)->SetRotation(0.0, heading, 0.0);
    // The test needs the new position and heading, so the root is placed first.
    if (!root.IsOnScreen())
        return false;
    root.Render(-1, nullptr, nullptr, false, 0.0f);
    return true;
}

} // namespace

void SignalPass::Render(CTrackView& view, const std::vector<cFeature*>& activeFeatures)
{
    xDirectX* device = view.GetDevice();
    if (device == nullptr)
        return;
    xCachedModelMaker maker(*device);
    // Checked before any signal draws, so that none meets symbols made for a list that has been
    // replaced.
    if (symbolsGeneration_ != SignalTypeList.GetGeneration())
    {
        symbols_.Clear();
        symbolsGeneration_ = SignalTypeList.GetGeneration();
    }

    SignalDrawContext context;
    context.device = device;
    context.symbols = &symbols_;
    // The view's look point lies far out along its direction, so signals
    // count their distance from the eye.
    float eyeX = 0, eyeHeight = 0, eyeY = 0;
    view.GetCameraPosition(eyeX, eyeHeight, eyeY);
    context.targetX = eyeX;
    context.targetY = eyeY;
    context.targetHeight = eyeHeight;
    const auto& origin = view.GetRenderOrigin();
    context.originX = origin[0];
    context.originHeight = origin[1];
    context.originY = origin[2];
    double fromX = 0, fromHeight = 0, fromZ = 0;
    device->GetCameraPosition(fromX, fromHeight, fromZ);
    double toX = 0, toHeight = 0, toZ = 0;
    device->GetCameraTarget(toX, toHeight, toZ);
    // The angle is in radians from the z axis towards x: looking along +z gives 0, along +x about
    // 1.571. The height difference is left out.
    context.viewDirection = std::atan2(toX - fromX, toZ - fromZ);
    context.looksStraightDown = view.LooksStraightDown();
    context.viewDistance = DisplayRangesInForce.metres[DisplayRanges::Signals];
    context.cacheAwsRamps = Diagnostics::CacheAwsRamps;
    // The view answers in whole pixels and the context takes floats; on false, screenX and screenY
    // stay as the caller set them.
    context.worldToScreen = [&view](double x, double y, double height, float& screenX, float& screenY)
    {
        int sx = 0, sy = 0;
        if (!view.WorldToScreen(static_cast<float>(x), static_cast<float>(y), static_cast<float>(height), sx,
                                sy))
            return false;
        screenX = static_cast<float>(sx);
        screenY = static_cast<float>(sy);
        return true;
    };
    context.showSignalFlags = view.GetOptions().showSignalTypeFlags != 0;
    context.addLabel = [&view](const std::string& text, float screenX, float screenY, std::uint32_t colour)
    {
        auto label = std::make_unique<cD3DLabel>();
        label->kind = cD3DLabel::Text;
        label->x1 = static_cast<int>(screenX);
        label->y1 = static_cast<int>(screenY);
        label->text = text;
        label->colour = colour;
        view.AddLabel(std::move(label));
    };
    context.tickMilliseconds = platform::CurrentClock().TickCount();
    // A type without a body skips the darkness call and reports true, since DrawModelObject counts
    // a missing model as drawn.
    context.drawBody = [&](const cSignalType& type, double x, double height, double z, double heading)
    {
        cModelObject* body = type.GetObject(maker);
        if (body != nullptr)
            device->SetDarkness(0);
        return DrawModelObject(body, x, height, z, heading);
    };
    context.drawModel = [&maker](cLibraryEntry& model, double x, double height, double z, double heading)
    { DrawModelObject(model.GetObject(maker), x, height, z, heading); };

    // By index: a signal's lamp script may add features to the list.
    for (std::size_t i = 0; i < activeFeatures.size(); ++i)
    {
        // The pointer is copied out of the list before the call, so it still holds if the list
        // grows and moves its storage. The size is read again on each pass, so appended features
        // get their turn in the same frame.
        if (auto* signal = dynamic_cast<cSignal*>(activeFeatures[i]))
            signal->Render(context);
    }
}
