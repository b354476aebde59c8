/*
 * Halts an arriving train, turns it round and spaces its departure. OnTrain runs the sequence: it
 * filters by route, leaves a cab-driven train to its driver, and otherwise calls StopTrain,
 * reverses the train and tells the scripts about the new head. StopTrain branches on the sign of
 * dwell_, a negative one leading to HaltForHeadway. That method works on headway_, which the
 * saving, XML and comparison code share.
 */
#include "features/Reverse.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/KindXmlElements.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "trains/ExtensionModule.h"
#include "trains/Train.h"

const platform::RuntimeClass cReverse::Class("cReverse", 1,
                                             []() -> platform::Serializable*
                                             { return new cReverse(nullptr, 0.0f, 0.0f); });

namespace
{

// In headway mode the train waits at least this many seconds, and then for
// its departure time.
constexpr int HeadwayWait = 5;

} // namespace

cReverse::cReverse(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Reverse";
    // Stays in force for a record older than ReverseArrivalEffects, which carries no door flags to
    // overwrite it.
    doorLeft_ = 1;
}

cReverse::cReverse(cTrackDoc* document, float x, float y) : cReverse(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

void cReverse::CompleteLabel()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
}

bool cReverse::TurnsRoadVehicle(const CTrain*) const
{
    return false;
}

void cReverse::SetLinkedPosition(std::int16_t x, std::int16_t y)
{
    headway_.linkedX = x;
    headway_.linkedY = y;
}

int cReverse::OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view)
{
    if (!label_.empty())
        train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), upDown, train))
        return 0;

    // Through int first, because converting a negative float straight to an unsigned type is
    // undefined; -5.0 arrives as 65531.
    ExtModuleTrainStop(train, static_cast<std::uint16_t>(static_cast<int>(x_)),
                       static_cast<std::uint16_t>(static_cast<int>(y_)));
    if (train->HasCabDialog())
    {
        if (view)
            view->SetCabInstruction("Reverse");
        return 0;
    }

    StopTrain(train);
    train->ClearTargetAt(x_, y_);
    // Taken before the reversal, so that the new head ends with the opposite of the arrival
    // direction: 0 gives 1, anything else gives 0.
    const int direction = train->GetDirection();
    train->Reverse();
    train->SetDriveOnSight(0, 0);
    // Fetched after Reverse, since another vehicle may lead now; both scripts get this one.
    CTrain* head = train->GetHead();
    if (LayoutScript* script = head->GetScript())
        script->RunFunction("OnReverse", head, label_);
    if (LayoutScript* script = ownerDocument_ ? ownerDocument_->GetDocumentScript() : nullptr)
        script->RunFunction("OnReverse", head, label_);
    // After the scripts, so that these settings stand over whatever a script did to them.
    head->SetDirectionFlag(direction == 0 ? 1 : 0);
    head->SetDriveOnSight(0, 0);
    return 0;
}

void cReverse::StopTrain(CTrain* train)
{
    if (!label_.empty())
        train->SetLocation(label_);
    ApplyCommonEffects(train);
    // The sign picks the mode: 30 halts for thirty seconds, -10 asks for ten minutes between
    // departures.
    if (dwell_ < 0)
    {
        HaltForHeadway(*train);
        return;
    }
    train->Halt(dwell_);
    if (ownerDocument_)
        ownerDocument_->SetTrainRoute(*train, label_);
}

// Halts for the fixed minimum, then settles the departure time. Without a document there is
// neither clock nor schedule, and the minimum is all that is set.
void cReverse::HaltForHeadway(CTrain& train)
{
    train.Halt(HeadwayWait);
    if (!ownerDocument_)
        return;
    ownerDocument_->SetTrainRoute(train, label_);

    int hour = 0;
    int minute = 0;
    train.GetStartTime(hour, minute);
    // With both negative the train has no start time, and the clock stands in for it. Midnight, 0
    // and 0, is a real time and is kept.
    if (hour < 0 && minute < 0)
    {
        std::uint8_t clockHour = 0;
        std::uint8_t clockMinute = 0;
        ownerDocument_->GetClock(clockHour, clockMinute);
        hour = clockHour;
        minute = clockMinute;
        train.SetDepartureTime(hour, minute);
    }
    headway_.ScheduleDeparture(hour, minute, dwell_, *ownerDocument_);
    train.SetDepartureTime(hour, minute);
}

void cReverse::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "Reverse");
}

void cReverse::SetLastDeparture(int hour, int minute, cTrackDoc* document, bool passOn)
{
    headway_.SetLastDeparture(hour, minute, document, passOn);
}

// The record has no field names, so reading must follow the order of writing exactly. The fields
// that depend on the version come last; an older record leaves them at their defaults.
void cReverse::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << only_ << except_ << routeList_ << label_ << x_ << y_ << dwell_ << headway_.lastHour
                << headway_.lastMinute << headway_.linkedX << headway_.linkedY << updn_ << lowerPantograph_
                << doorLeft_ << raisePantograph_ << doorRight_ << engineOff_;
        return;
    }

    archive >> only_ >> except_ >> routeList_ >> label_ >> x_ >> y_ >> dwell_ >> headway_.lastHour >>
        headway_.lastMinute >> headway_.linkedX >> headway_.linkedY;
    if (LayoutFileVersion >= LayoutVersion::ReverseUpDn)
        archive >> updn_;
    AwaitPlaceNameIfUnnamed(document);
    if (LayoutFileVersion >= LayoutVersion::ReverseArrivalEffects)
        archive >> lowerPantograph_ >> doorLeft_ >> raisePantograph_ >> doorRight_;
    if (LayoutFileVersion >= LayoutVersion::EngineOff)
        archive >> engineOff_;
}

void cReverse::WriteFeatureXmlEnd(std::string& output)
{
    WriteFeatureXml(output);
    output += platform::Format("\t\t<sec>%d</sec>\n", dwell_);
    output += HeadwayLinkLines(headway_);
    output += ArrivalEffectFlagsLine(*this);
    output += "\t</Feature>\n";
}

void cReverse::ReadXml(const cXmlNode& element)
{
    ReadFeatureXml(element);
    ReadXmlWholeNumber(element, "sec", dwell_);
    ReadHeadwayLink(element, headway_);
    ReadArrivalEffectFlags(*this, element);
}

bool cReverse::IsEqual(cFeature& other)
{
    if (!cFeature::IsEqual(other))
        return false;
    // A null cast means another kind of feature. The last departure is not compared, being running
    // state and not a setting.
    const auto* reverser = dynamic_cast<const cReverse*>(&other);
    return reverser && dwell_ == reverser->dwell_ && headway_.linkedX == reverser->headway_.linkedX &&
           headway_.linkedY == reverser->headway_.linkedY && raisePantograph_ == reverser->raisePantograph_ &&
           lowerPantograph_ == reverser->lowerPantograph_ && doorLeft_ == reverser->doorLeft_ &&
           doorRight_ == reverser->doorRight_;
}
