/*
 * Brings trains to a halt at a point worked out from the node, the train's length and the chosen
 * stop position, then holds them for a dwell time or until a departure time. OnTrain marks the
 * train as stopping here and records where it arrived; later calls measure its progress from that
 * point until HaltAtStopPoint finds it has come far enough. AdjustStopPoint is shared by arrival,
 * halting and look-ahead, so all three aim at the same place. A negative dwell_ selects headway
 * mode, in which headway_ works out the departure.
 */
#include "features/Stop.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "features/KindXmlElements.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"
#include "trains/ExtensionModule.h"
#include "trains/Train.h"

#include <algorithm>
#include <cstdint>
#include <limits>

const platform::RuntimeClass
    cStop::Class("cStop", 1, []() -> platform::Serializable* { return new cStop(nullptr, 0.0f, 0.0f); });

namespace
{

constexpr float StopNodeRadius = 2.0f;
// A front vehicle's mid point this close to the stopping point has reached it.
constexpr float ReachedDistance = 0.5f;
// In headway mode the train waits at least this many seconds, and then for
// its departure time.
constexpr int StopHeadwayWait = 10;

} // namespace

cStop::cStop(cTrackDoc* document, ReadingRecord) : cFeature(document)
{
    typeName_ = "Stop";
    doorLeft_ = 1;
}

cStop::cStop(cTrackDoc* document, float x, float y) : cStop(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (!document)
        return;
    label_ = document->GetLabelNear(x, y);
    if (cNode* node = document->FindNearestNode(x, y, StopNodeRadius))
    {
        for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        {
            // Each stop already at the node flips the direction once, so a second stop faces the
            // other way from the default and a third faces the default again.
            if (feature->IsType("stop"))
                updn_ = updn_ ? 0 : 1;
        }
    }
}

std::string cStop::GetStopPositionText() const
{
    switch (stopPosition_)
    {
    case StopFront:
        return "Front";
    case StopMid:
        return "Mid";
    case StopRear:
        return "Rear";
    default:
        return "";
    }
}

// Any text other than "Rear" or "Mid" means the front, including the empty text that
// GetStopPositionText gives for an unknown value.
void cStop::SetStopPositionText(const std::string& text)
{
    if (text == "Rear")
        stopPosition_ = StopRear;
    else if (text == "Mid")
        stopPosition_ = StopMid;
    else
        stopPosition_ = StopFront;
}

void cStop::CompleteLabel()
{
    if (label_.empty() && document_)
        label_ = document_->GetLabelNear(x_, y_);
}

void cStop::SetLinkedPosition(std::int16_t x, std::int16_t y)
{
    headway_.linkedX = x;
    headway_.linkedY = y;
}

int cStop::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (arriving)
        train->SetLocationAndDirection(label_, upDown == updn_ ? upDirection_ : !upDirection_);

    if (arriving && MatchRoute(train->GetRoute(), upDown, train))
    {
        train->ClearTargetAt(arrivalX_, arrivalY_);
        // The flag lets one matching arrival through and is used up by doing so.
        if (train->GetStopWaitFlag())
        {
            train->SetStopWaitFlag(0);
        }
        else
        {
            train->SetStoppingAt(this);
            train->GetPosition(arrivalX_, arrivalY_);
            // A train driving on sight in its mode stops here once and lets
            // the next matching arrival pass.
            if (train->GetDriveOnSight() & 2)
                train->SetStopWaitFlag(1);
            if (stopPosition_ != StopFront)
            {
                // Copies are moved, because the arrival position must stay as it is:
                // HaltAtStopPoint measures from it. The target of speed 0 makes the train brake
                // for the adjusted point.
                float x = arrivalX_;
                float y = arrivalY_;
                AdjustStopPoint(train, x, y);
                train->AddTarget(0.0f, x, y, "");
            }
        }
    }

    // Runs on calls that are not arrivals too, since a train stopping at its middle or rear
    // reaches its point only after its front has passed the node.
    CTrain* head = train->GetHead();
    if (head->GetStoppingAt() == this)
        HaltAtStopPoint(*head);
    return 0;
}

void cStop::HaltAtStopPoint(CTrain& head)
{
    float stopX = arrivalX_;
    float stopY = arrivalY_;
    AdjustStopPoint(&head, stopX, stopY);
    float midX = 0.0f;
    float midY = 0.0f;
    head.GetMidPoint(midX, midY);
    const float toStop = PlanDistance(stopX, stopY, midX, midY);
    const float midFromArrival = PlanDistance(midX, midY, arrivalX_, arrivalY_);
    const float stopFromArrival = PlanDistance(stopX, stopY, arrivalX_, arrivalY_);
    // Close enough, or already beyond it.
    if (!(toStop < ReachedDistance || stopFromArrival < midFromArrival))
        return;

    // The step through int keeps a negative coordinate well defined: it wraps, so -1 becomes
    // 65535, while a direct cast from float to an unsigned type would be undefined.
    ExtModuleTrainStop(&head, static_cast<std::uint16_t>(static_cast<int>(midX)),
                       static_cast<std::uint16_t>(static_cast<int>(midY)));
    // With a cab dialog the target and the stopping mark stay in place, and HaltForDwell leaves
    // the halting out as well.
    if (!head.HasCabDialog())
    {
        head.ClearTargetAt(stopX, stopY);
        head.SetStoppingAt(nullptr);
    }
    if (dwell_ < 0)
        HaltForHeadway(head);
    else
        HaltForDwell(head);
    ApplyCommonEffects(&head);
}

void cStop::HaltForHeadway(CTrain& head)
{
    head.Halt(StopHeadwayWait);
    if (document_)
        document_->SetTrainRoute(head, label_);
    // A train already waiting for a departure keeps the time it has; scheduling again would give
    // it another one.
    if (head.IsWaitingForDeparture() || !document_)
        return;

    std::uint8_t clockHour = 0;
    std::uint8_t clockMinute = 0;
    document_->GetClock(clockHour, clockMinute);
    // Wider copies of the clock's time, which ScheduleDeparture takes as its starting point and
    // turns into the departure time.
    int hour = clockHour;
    int minute = clockMinute;
    headway_.ScheduleDeparture(hour, minute, dwell_, *document_);
    head.SetDepartureTime(hour, minute);
    head.Halt(StopHeadwayWait);
}

void cStop::HaltForDwell(CTrain& head)
{
    // Up to a tenth more, so that trains do not all leave in step. Worked out
    // wide and held to what the train's wait count can count.
    const std::int64_t extra = platform::ProgramRandom().Next() % (dwell_ / 10 + 1);
    const auto wait =
        static_cast<int>(std::min<std::int64_t>(dwell_ + extra, std::numeric_limits<std::int16_t>::max()));
    if (document_)
        document_->SetTrainRoute(head, label_);
    if (!head.HasCabDialog())
        head.Halt(wait, true);
}

void cStop::AdjustStopPoint(CTrain* train, float& x, float& y)
{
    if (!train)
        return;
    const CTrain* head = train->GetHead();
    // Without a library entry the head counts as having no length, so no half vehicle is taken
    // off.
    AdjustStopPoint(train->GetTrainLength(), head->GetLibraryEntry() ? head->GetVehicleLength() : 0.0f, x, y);
}

void cStop::AdjustStopPoint(float trainLength, float headModelLength, float& x, float& y)
{
    cNode* node = document_ ? document_->FindNearestNode(x, y, StopNodeRadius) : nullptr;
    if (!node || stopPosition_ == StopFront)
        return;

    const float halfModel = headModelLength / 2.0f;
    // The distance is for the head vehicle's mid point, which lies half a vehicle behind the
    // train's front. For a train of 100 with a head of 20, the middle position gives 50 - 10 = 40
    // and the rear position 100 - 10 = 90, which puts the train's middle or its rear at the stop.
    const float distance = (stopPosition_ == StopMid ? trainLength / 2.0f : trainLength) - halfModel;
    float z = 0.0f;
    double heading = 0.0;
    // Moves x and y along the route in the stop's direction. Any result other than 1 ends the
    // adjustment before signals are looked at.
    if (node->AdvanceAlongRoute(distance, x, y, z, heading, updn_, true) != 1)
        return;
    // Half a vehicle short of the signal, walking back against it.
    cNode* signalNode = document_->FindNearestNode(x, y, StopNodeRadius);
    if (!signalNode)
        return;
    for (cFeature* feature = signalNode->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        const auto* signal = dynamic_cast<const cSignal*>(feature);
        // Repeaters do not hold a train, so they do not shift the point. A feature of the signal
        // type that is not a cSignal does shift it.
        if (feature->IsType("signal") && !(signal && signal->IsRepeater()))
            signalNode->AdvanceAlongRoute(halfModel, x, y, z, heading, feature->GetUpDn() ? 0 : 1, false);
    }
}

// The coordinates are this call's own copies, so moving them does not affect the caller. The
// target has speed 0.
void cStop::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AdjustStopPoint(train, x, y);
    AddTrainTarget(0, x, y, train, upDown, route, "Stop");
}

void cStop::SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn)
{
    headway_.SetLastDeparture(hour, minute, document, passOn);
}

// Fields were added to the record over time, so each later group is read only from versions that
// hold it, in the order of writing. For older records the members keep their constructed values,
// such as doorLeft_ at 1.
void cStop::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << except_ << only_ << routeList_ << dwell_ << label_ << upDirection_ << headway_.lastHour
                << headway_.lastMinute << headway_.linkedX << headway_.linkedY << updn_ << stopPosition_
                << lowerPantograph_ << doorLeft_ << raisePantograph_ << doorRight_ << engineOff_;
        return;
    }

    archive >> except_ >> only_ >> routeList_ >> dwell_ >> label_;
    if (LayoutFileVersion >= LayoutVersion::StopUpDirection)
        archive >> upDirection_;
    archive >> headway_.lastHour >> headway_.lastMinute >> headway_.linkedX >> headway_.linkedY;
    if (LayoutFileVersion >= LayoutVersion::StopUpDn)
        archive >> updn_;
    if (LayoutFileVersion >= LayoutVersion::StopPosition)
        archive >> stopPosition_;
    // Must come after label_ has been read, as it acts on whether the stop has a name.
    AwaitPlaceNameIfUnnamed(document);
    if (LayoutFileVersion >= LayoutVersion::StopArrivalEffects)
        archive >> lowerPantograph_ >> doorLeft_ >> raisePantograph_;
    if (LayoutFileVersion >= LayoutVersion::StopRightDoors)
        archive >> doorRight_;
    if (LayoutFileVersion >= LayoutVersion::EngineOff)
        archive >> engineOff_;
}

// Adds the stop's own elements after the common ones and then closes the feature element. ReadXml
// looks for the same "pos" and "sec" names, so the two must change together.
void cStop::WriteFeatureXmlEnd(std::string& output)
{
    WriteFeatureXml(output);
    output += platform::Format("\t\t<pos>%d</pos>\n", stopPosition_);
    output += platform::Format("\t\t<sec>%d</sec>\n", dwell_);
    output += HeadwayLinkLines(headway_);
    output += ArrivalEffectFlagsLine(*this);
    output += "\t</Feature>\n";
}

void cStop::ReadXml(const cXmlNode& element)
{
    ReadFeatureXml(element);
    ReadXmlWholeNumber(element, "sec", dwell_);
    ReadXmlWholeNumber(element, "pos", stopPosition_);
    ReadHeadwayLink(element, headway_);
    ReadArrivalEffectFlags(*this, element);
}

bool cStop::IsEqual(cFeature& other)
{
    if (!cFeature::IsEqual(other))
        return false;
    // A feature of another kind gives null here and counts as different. The last departure time
    // is not compared, so stops that differ only in that are equal.
    const auto* stop = dynamic_cast<const cStop*>(&other);
    return stop && stopPosition_ == stop->stopPosition_ && dwell_ == stop->dwell_ &&
           headway_.linkedX == stop->headway_.linkedX && headway_.linkedY == stop->headway_.linkedY &&
           raisePantograph_ == stop->raisePantograph_ && lowerPantograph_ == stop->lowerPantograph_ &&
           doorLeft_ == stop->doorLeft_ && doorRight_ == stop->doorRight_;
}
