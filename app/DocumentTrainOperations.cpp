/*
 * Carries out changes that reach across the layout: taking trains off it, setting routes, and
 * altering stock, scenery types, route names and signals in bulk. The work runs over trains_,
 * which owns the trains, and activeFeatures_, from which signals are picked by type; vehicles
 * behind a train are reached through GetNextVehicle. A train that leaves is moved out of trains_
 * first, then unregistered from the track, and at the end handed to KeepRemovedTrain or to the
 * caller. Stock and scenery changes share one text form, "old>new" entries, whose new name
 * NewTypeAt cuts out.
 */
#include "app/TrackDoc.h"

#include "features/Feature.h"
#include "platform/core/Strings.h"
#include "script/LayoutScript.h"
#include "signalling/Signal.h"
#include "terrain/SceneryTypeTable.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

#include <algorithm>

namespace
{

constexpr int QuickRouteRelease = 10;
constexpr int RouteRelease = 120;

// The new type of a stock change entry runs from just after its ">" up to a
// blank, a control character, a comma or a full stop.
std::string NewTypeAt(const std::string& changes, std::size_t start)
{
    std::size_t end = start;
    while (end < changes.size())
    {
        // As a signed char, a letter above 0x7F would be negative, pass the test against the blank
        // and cut the name short.
        const auto c = static_cast<unsigned char>(changes[end]);
        if (c <= ' ' || c == ',' || c == '.')
            break;
        ++end;
    }
    // For "37>47, 08>09" and start 3 this gives "47". A start at the end of the text gives an
    // empty string, which both callers skip.
    return changes.substr(start, end - start);
}

} // namespace

// Returns 1 when the train was removed, 0 for null or a train not in trains_. The erase
// invalidates iterators into trains_, so a caller walking that list collects its trains first and
// removes them afterwards.
int cTrackDoc::RemoveTrain(CTrain* train)
{
    const auto held = std::find_if(trains_.begin(), trains_.end(),
                                   [train](const auto& listed) { return listed.get() == train; });
    if (!train || held == trains_.end())
        return 0;
    // Ownership moves out before the erase, which would otherwise destroy the train while the
    // steps below still use it.
    std::unique_ptr<CTrain> removed = std::move(*held);
    trains_.erase(held);
    removed->UnregisterFromTrack();
    ForgetTrain(removed.get());
    removed->DropFromRosters();
    removed->NotifyViews();
    KeepRemovedTrain(std::move(removed));
    SetModifiedFlag();
    return 1;
}

// Hands the train to the caller, who then owns it. Unlike RemoveTrain, it leaves the rosters and
// the references held by other trains and features alone. The map is told to forget the train even
// when the list turns out not to hold it and null is returned.
std::unique_ptr<CTrain> cTrackDoc::UnlinkTrain(CTrain* train)
{
    if (!train)
        return nullptr;
    map_.ForgetTrain(train);
    const auto held = std::find_if(trains_.begin(), trains_.end(),
                                   [train](const auto& listed) { return listed.get() == train; });
    if (held == trains_.end())
        return nullptr;
    std::unique_ptr<CTrain> unlinked = std::move(*held);
    trains_.erase(held);
    unlinked->UnregisterFromTrack();
    unlinked->NotifyViews();
    SetModifiedFlag();
    return unlinked;
}

// The match is exact, case included, and the first train in list order wins. The document keeps
// ownership of the result.
CTrain* cTrackDoc::FindTrainByRoute(const std::string& route) const
{
    for (const std::unique_ptr<CTrain>& train : trains_)
    {
        if (train->GetRoute() == route)
            return train.get();
    }
    return nullptr;
}

// A layout without a script allows every shunt; with one, only an answer of 0 refuses it.
bool cTrackDoc::CanShunt(CTrain* train, CTrain* occupant)
{
    return !script_ || script_->OnCanShunt(train, occupant) != 0;
}

void cTrackDoc::ForgetTrain(CTrain* train)
{
    if (!train)
        return;
    for (const std::unique_ptr<CTrain>& other : trains_)
    {
        if (other.get() != train)
            other->ForgetTrain(train);
    }
    // Indexing reads the size afresh on each pass; an iterator could be left invalid if a feature
    // joined or left the list during the call.
    for (std::size_t index = 0; index < activeFeatures_.size(); ++index)
        activeFeatures_[index]->ForgetTrain(train);
}

void cTrackDoc::ReloadTrainDefinitions()
{
    for (const std::unique_ptr<CTrain>& train : trains_)
        train->RefreshStock();
}

// The text is first run as a train diagram. If that leaves the start time as it was, the
// timetable, when there is one, gets its turn with the same text.
void cTrackDoc::SetTrainRoute(CTrain& train, const std::string& text)
{
    int hourBefore = -1;
    int minuteBefore = -1;
    train.GetStartTime(hourBefore, minuteBefore);
    train.RunTrainDiagram(text);
    int hour = -1;
    int minute = -1;
    train.GetStartTime(hour, minute);
    if (hour == hourBefore && minute == minuteBefore && timetable_)
    {
        timetable_->Apply(*this, train, text);
        train.GetStartTime(hour, minute);
    }

    std::string route = train.GetRoute();
    const std::size_t placeholder = route.find("%T");
    // A negative hour or minute means no start time is known, so the placeholder stays in the
    // route.
    if (placeholder == std::string::npos || hour < 0 || minute < 0)
        return;
    // Only the first "%T" is filled in: "1A23 %T" with a start at 9 and 5 becomes "1A23 09:05".
    route.replace(placeholder, 2, platform::Format("%02d:%02d", hour, minute));
    train.SetRoute(route);
}

// Returns 1 when a stopped train matches route and location, ignoring case, and has exactly this
// start time. A null except leaves no train out.
int cTrackDoc::IsTrainAtLocation(const std::string& route, const std::string& location, int hour, int minute,
                                 const CTrain* except) const
{
    for (const std::unique_ptr<CTrain>& train : trains_)
    {
        if (train.get() == except)
            continue;
        int startHour = -1;
        int startMinute = -1;
        train->GetStartTime(startHour, startMinute);
        if (platform::EqualsNoCase(train->GetRoute(), route) && train->IsStopped() &&
            platform::EqualsNoCase(train->GetLocation(), location) && startHour == hour &&
            startMinute == minute)
            return 1;
    }
    return 0;
}

// Each vehicle's type is looked up once per call, so entries do not chain: "37>47 47>66" turns a
// 37 into a 47, not a 66.
void cTrackDoc::GlobalStockChange(const std::string& changes)
{
    SetModifiedFlag();
    for (const std::unique_ptr<CTrain>& train : trains_)
    {
        for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
        {
            int start = 0;
            int end = 0;
            if (!FindWholeWord(changes, vehicle->GetType() + ">", start, end, true))
                continue;
            std::string type = NewTypeAt(changes, static_cast<std::size_t>(end));
            // -1 leaves the vehicle's direction alone. "37>!47" sets the reversed flag and
            // "37>^47" clears it; with "!^" both marks are stripped and the second decides.
            int reversed = -1;
            if (type.starts_with('!'))
            {
                type.erase(0, 1);
                reversed = 1;
            }
            if (type.starts_with('^'))
            {
                type.erase(0, 1);
                reversed = 0;
            }
            // An entry that names no new type would leave the vehicle without
            // any stock of its own.
            if (type.empty())
                continue;
            if (reversed >= 0)
                vehicle->SetReversedFlag(reversed);
            vehicle->SetType(type);
            vehicle->SetStock(type);
            vehicle->UpdateConsistTotals();
            vehicle->RefreshStock();
        }
    }
}

// Renames entries in the type table rather than touching scenery items. The marks "!" and "^" have
// no meaning here and stay part of the new name.
void cTrackDoc::GlobalSceneryChange(const std::string& changes)
{
    SetModifiedFlag();
    if (!sceneryTypes_)
        return;
    // Scenery looks its model up by its type's name whenever it is drawn.
    for (int number = 1; number <= sceneryTypes_->GetCount(); ++number)
    {
        std::string name;
        int start = 0;
        int end = 0;
        if (!sceneryTypes_->GetName(name, number) || name.empty() ||
            !FindWholeWord(changes, name + ">", start, end, true))
            continue;
        const std::string type = NewTypeAt(changes, static_cast<std::size_t>(end));
        if (!type.empty())
            sceneryTypes_->Rename(number, type);
    }
}

// The old name is matched without regard to case on trains, and the map and the timetable are
// renamed too so that all three keep agreeing.
void cTrackDoc::RenameRoute(const std::string& from, const std::string& to)
{
    for (const std::unique_ptr<CTrain>& train : trains_)
    {
        if (platform::EqualsNoCase(train->GetRoute(), from))
            train->SetRoute(to);
    }
    map_.RenameRoute(from, to);
    RenameTimetableRoute(from, to);
}

void cTrackDoc::ClearAllRoutes(bool quick)
{
    StartRouteReleaseCountdown(quick ? QuickRouteRelease : RouteRelease);
    for (std::size_t index = 0; index < activeFeatures_.size(); ++index)
    {
        cFeature* feature = activeFeatures_[index];
        auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
        if (signal && signal->IsControlled())
        {
            // Cancelling leaves the aspect alone; the signals go to danger
            // at once rather than at their next track circuit.
            signal->CancelRoute();
            signal->PutOn();
            signal->ResetHoldCount();
        }
    }
    // Clearing wipes the trains' own occupancy as well, so every vehicle of every train must
    // register again afterwards or its track would count as empty.
    map_.ClearOccupancy();
    for (const std::unique_ptr<CTrain>& train : trains_)
    {
        for (CTrain* vehicle = train.get(); vehicle; vehicle = vehicle->GetNextVehicle())
            vehicle->RegisterOnTrack(true);
    }
}

void cTrackDoc::SetAwsOnAllSignals(bool on)
{
    for (cFeature* feature : activeFeatures_)
    {
        if (auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr)
            signal->SetAws(on);
    }
}

void cTrackDoc::SetDefaultSignalType(const std::string& name)
{
    // Stored before the loop, so that a signal reading the default while it applies its type finds
    // the new name.
    defaultSignalType_ = name;
    for (cFeature* feature : activeFeatures_)
    {
        if (auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr)
            signal->ApplyType();
    }
}

// Compares names exactly, case included, and returns the first match in the active list, or null.
cSignal* cTrackDoc::FindSignalByName(const std::string& name)
{
    for (cFeature* feature : activeFeatures_)
    {
        auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
        if (signal && signal->GetName() == name)
            return signal;
    }
    return nullptr;
}
