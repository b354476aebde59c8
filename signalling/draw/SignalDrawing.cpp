/*
 * Draws a signal for one frame and spells out its options as a label. Render tests distance,
 * hiding, screen position and bearing before it draws the body, and leaves at the first test that
 * fails. A signal that gets past them has its lamp state worked out, its scripts run if that state
 * has changed, and then its lamps, arms and ramp drawn. Between frames the signal keeps its last
 * lamp state, its arm angles and, when the context asks for it, the ramp's place.
 */
#include "signalling/Signal.h"

#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "library/SignalList.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "signalling/SignalLampPrograms.h"
#include "signalling/draw/SignalDrawContext.h"
#include "signalling/draw/SignalLampDrawing.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float DrawnSignalNodeRadius = 2.0f;
// Beyond this, only signals in front of the camera are drawn, and no label.
constexpr double NearDistance = 500.0;
constexpr std::uint32_t LabelColour = 0xC8C8C800;

} // namespace

std::string cSignal::FlagLabel() const
{
    struct Letters
    {
        std::int32_t cSignal::*option;
        const char* text;
    };
    // The label follows the order of this table: a held signal with stop_ and section_ set and a
    // hold count of 2 reads "Stp.Sec.Hld:2".
    static constexpr Letters Order[] = {
        {&cSignal::stop_, "Stp."},
        {&cSignal::distant_, "Dst."},
        {&cSignal::controlled_, "Con."},
        {&cSignal::section_, "Sec."},
        {&cSignal::shuntSignal_, "Shnt."},
        {&cSignal::hidden_, "Hid."},
        {&cSignal::lockThrough_, "LckThrh."},
        {&cSignal::repeater_, "Rep."},
        {&cSignal::semaphore_, "Sem."},
        {&cSignal::fourAspect_, "4A."},
        {&cSignal::k3Exempt_, "K3."},
        {&cSignal::permissive_, "Per."},
        {&cSignal::trafficLight_, "Traf."},
        {&cSignal::blockIntermediate_, "BlIn."},
    };
    std::string label;
    for (const Letters& letters : Order)
    {
        if (this->*letters.option)
            label += letters.text;
    }
    if (hold_)
        label += platform::Format("Hld:%d", holdCount_);
    return label;
}

void cSignal::Render(const SignalDrawContext& context)
{
    // Every signal of the layout comes here each frame: the far ones go
    // before their node is looked up.
    const double dx = x_ - context.targetX;
    const double dy = y_ - context.targetY;
    const double distance = std::hypot(dx, dy);
    if (distance > context.viewDistance)
        return;
    double heading = 0.0;
    if (const cNode* node = document_ ? document_->FindNearestNode(x_, y_, DrawnSignalNodeRadius) : nullptr)
    {
        // Taken again from the track on each drawing; with no node within 2 units the last height
        // stands and the heading starts from 0.
        height_ = node->GetHeight();
        heading = node->GetHeading();
    }
    if (updn_)
        heading += std::numbers::pi;
    if (hidden_)
        return;
    float screenX = 0.0f;
    float screenY = 0.0f;
    if (!context.worldToScreen || !context.worldToScreen(x_, y_, height_, screenX, screenY))
        return;
    if (distance > NearDistance && !context.looksStraightDown)
    {
        // The difference of two bearings can leave the range -pi to pi: 3.0 less -3.0 is 6.0,
        // which becomes about -0.28 and so counts as in front.
        double off = std::atan2(dx, dy) - context.viewDirection;
        if (off > std::numbers::pi)
            off -= 2.0 * std::numbers::pi;
        else if (off < -std::numbers::pi)
            off += 2.0 * std::numbers::pi;
        if (off < -std::numbers::pi / 2.0 || off > std::numbers::pi / 2.0)
            return;
    }
    const double relativeX = x_ - context.originX;
    const double relativeHeight = height_ - context.originHeight;
    const double relativeZ = y_ - context.originY;
    // A body off the screen ends the drawing here, so the scripts below do not run and the ramp is
    // not drawn either.
    if (type_ && context.drawBody && !context.drawBody(*type_, relativeX, relativeHeight, relativeZ, heading))
        return;
    if (type_ && context.showSignalFlags && distance < NearDistance && context.addLabel)
        context.addLabel(FlagLabel(), screenX, screenY, LabelColour);

    // A semaphore's arm stays off while a train passes it.
    int lampState = aspectHigh_ << 8;
    if (passCountdown_)
        lampState &= ~OnBit;
    lampState += aspectLow_;
    // A state that changed while the signal was out of view is noticed at the first frame that
    // gets this far. The scripts run before the lamps are drawn, so what they change on the signal
    // shows in the same frame.
    if (lampState != lastLampState_)
    {
        if (type_)
            TheSignalLampPrograms().RunLampScript(*type_, *this, document_);
        if (script_)
            script_->RunFunction("OnSetLamps", nullptr, {});
        lastLampState_ = lampState;
    }
    if (type_)
    {
        SignalAspectDrawing drawing;
        drawing.device = context.device;
        drawing.symbols = context.symbols;
        drawing.aspect = static_cast<std::uint16_t>(lampState);
        drawing.x = relativeX;
        drawing.height = relativeHeight;
        drawing.z = relativeZ;
        drawing.heading = heading;
        drawing.overrides = &lampOverrides_;
        // The table belongs to the signal, so arm angles outlast this drawing, which is made anew
        // each frame.
        drawing.arms.table = &armAngles_;
        drawing.arms.frozen = armsFrozen_;
        drawing.tickMilliseconds = context.tickMilliseconds;
        ApplySignalAspect(*type_, drawing);
    }
    if (awsRamp_)
        DrawAwsRamp(context);
}

cSignal::AwsRampPlacement cSignal::PlaceAwsRamp() const
{
    AwsRampPlacement ramp;
    if (!document_)
        return ramp;
    ramp.x = x_;
    ramp.y = y_;
    if (const cNode* node = document_->FindNearestNode(x_, y_, DrawnSignalNodeRadius))
    {
        ramp.height = node->GetHeight();
        ramp.heading = node->GetHeading();
        node->AdvanceAlongRoute(document_->GetAwsRampDistance(), ramp.x, ramp.y, ramp.height, ramp.heading,
                                updn_, false);
    }
    ramp.model = SceneryIndex.FindModel(document_->GetAwsRampModel());
    return ramp;
}

void cSignal::DrawAwsRamp(const SignalDrawContext& context)
{
    AwsRampPlacement ramp;
    if (!context.cacheAwsRamps)
    {
        ramp = PlaceAwsRamp();
    }
    else
    {
        // A negative first value means the ramp is still to be placed; once filled, the cache
        // saves looking along the track again.
        if (awsRampCache_[0] < 0.0f)
        {
            const AwsRampPlacement placed = PlaceAwsRamp();
            awsRampCache_ = {placed.x, placed.y, placed.height, static_cast<float>(placed.heading)};
            awsRampModel_ = placed.model;
        }
        ramp = {awsRampCache_[0], awsRampCache_[1], awsRampCache_[2], awsRampCache_[3], awsRampModel_};
    }
    // The origin is taken off only here, so a cached place stays good when the origin moves.
    if (ramp.model && context.drawModel)
        context.drawModel(*ramp.model, ramp.x - context.originX, ramp.height - context.originHeight,
                          ramp.y - context.originY, ramp.heading);
}
