// The vehicle record of layout and position files. A consist is stored as
// nested records: each vehicle's fields, a marker saying whether the next
// vehicle's record follows, and after the followers' records the vehicle's
// coupling route (head only) and parameters.

#include "trains/Train.h"

#include "app/LayoutGlobals.h"
#include "common/StatusText.h"
#include "features/Feature.h"
#include "library/LibraryEntry.h"
#include "library/ModelText.h"
#include "platform/core/Host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

// Format versions from which (or, for dropped fields, until which) a field
// of the record is present.
namespace TrainRecordVersion
{
// Version 21 is the first with these two fields; LoadRecord takes them through 32-bit locals, the
// width StoreRecord writes.
constexpr int AttachedFlags = 21;
constexpr int EndHeights = 22;
constexpr int UpDown = 31;
constexpr int Attitude = 36;
constexpr int DriveOnSightByte = 47;
constexpr int CouplingRoute = 50;
constexpr int Note = 54;
constexpr int ObsoleteByteDropped = 55;
constexpr int ObsoletePairDropped = 56;
// Speeds are stored as floats in metres per second, no longer as
// hundredths of miles per hour.
constexpr int SpeedsInMetres = 60;
constexpr int ScriptText = 66;
constexpr int Parameters = 68;
constexpr int Pantograph = 88;
constexpr int Destination = 93;
constexpr int ShuntDestination = 99;
constexpr int ParameterCountByte = 100;
// Diagram positions are line numbers, no longer character offsets.
constexpr int DiagramLineNumbers = 106;
constexpr int PantographPair = 112;
// Road vehicles may be listed in the roster.
constexpr int ShowInRoster = 113;
constexpr int WaitSignal = 125;
constexpr int Doors = 132;
} // namespace TrainRecordVersion

// Optional: LoadRecord reads one marker byte, and only when it is this one does it read the
// diagram fields and then a second marker byte that settles whether a vehicle follows.
constexpr std::uint8_t DiagramMarker = 'd';
constexpr std::uint8_t NextVehicleMarker = 'C';
constexpr std::uint8_t LastVehicleMarker = '.';
// Records from version 68 to 99 carry no count byte; ten parameters are assumed for them.
constexpr int OldParameterCount = 10;
constexpr int OldPathHistoryCoordinates = 3;
constexpr double RecordMetresPerSecondPerMph = 0.44704;
// Diagram positions of older files are character offsets stored this much
// above the line numbers.
constexpr int RecordDiagramOffsetBase = 1000;
// State codes below this (a roundhouse's hold) are not kept across a load.
constexpr std::int16_t LowestKeptState = -10;
constexpr float NoWaitSignal = -1.0f;

// The record keeps a route target's whole-metre position in 16 bits, which
// a layout outgrows past 32 767 m. Written, the position keeps its low 16
// bits (the bytes a smaller position always had); read, it is the value
// with those bits that lies nearest the vehicle, which stands on the route
// that leads there. -1 stays the mark of no target.
std::int16_t StoredRouteTarget(std::int32_t position)
{
    // Goes through the unsigned type so that the low 16 bits are kept as a bit pattern: 40000 is
    // stored as -25536, 70000 as 4464, and -1 stays -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(position & 0xFFFF));
}

// Of the positions with the stored low bits, picks the one nearest the vehicle. With 4464 stored
// and the vehicle at 69000, (69000 - 4464) / 65536 + 0.5 is about 1.48, floored to 1 wrap, which
// gives 4464 + 65536 = 70000.
std::int32_t RouteTargetNear(std::int16_t stored, float vehicle)
{
    if (stored == -1)
        return -1;
    constexpr double Span = 0x10000;
    const double low = static_cast<std::uint16_t>(stored);
    // Layout positions are never negative.
    const double wraps = std::max(0.0, std::floor((vehicle - low) / Span + 0.5));
    // The cap keeps the cast within the 32-bit range, since converting a larger double to an
    // integer is undefined in C++.
    return static_cast<std::int32_t>(std::min(low + wraps * Span, 2147483647.0));
}

// A speed in metres per second, stored by older files as hundredths of
// miles per hour.
float ReadSpeed(platform::Archive& archive, int version)
{
    if (version >= TrainRecordVersion::SpeedsInMetres)
    {
        float speed = 0.0f;
        archive >> speed;
        return speed;
    }
    // An older speed takes 16 bits: 6000 is 60 mph, or about 26.82 m/s. Reading the wrong width
    // would shift the fields after it.
    std::uint16_t hundredthsMph = 0;
    archive >> hundredthsMph;
    return static_cast<float>(hundredthsMph / 100.0 * RecordMetresPerSecondPerMph);
}

template <typename Array> void ReadAll(platform::Archive& archive, Array& values)
{
    for (auto& value : values)
        archive >> value;
}

template <typename Array> void WriteAll(platform::Archive& archive, const Array& values)
{
    for (const auto& value : values)
        archive << value;
}

} // namespace

// Stores or loads this vehicle and those behind it. Records run front to rear and the trailing
// parts rear to front: three vehicles give records 1, 2, 3, then the parameters of 3 and 2, and
// last the coupling route and parameters of 1. The loading branch creates the followers itself and
// overwrites next_, so it expects a vehicle with none behind it.
void CTrain::Serialize(platform::Archive& archive)
{
    // Walked as a list, not by recursion, so that no consist is too long
    // for the stack.
    std::vector<CTrain*> consist;
    if (archive.IsStoring())
    {
        for (CTrain* vehicle = this; vehicle; vehicle = vehicle->next_)
        {
            vehicle->StoreRecord(archive);
            consist.push_back(vehicle);
        }
        for (auto vehicle = consist.rbegin(); vehicle != consist.rend(); ++vehicle)
        {
            if (!(*vehicle)->prev_)
                archive << (*vehicle)->couplingRoute_;
            // The count goes with the values, so a reader with a different ParameterCount can
            // still find the end of the list.
            archive << static_cast<std::uint8_t>(ParameterCount);
            WriteAll(archive, (*vehicle)->dynamics_.parameters);
        }
        return;
    }

    const int version = LayoutFileVersion;
    for (CTrain* vehicle = this;;)
    {
        consist.push_back(vehicle);
        const bool more = vehicle->LoadRecord(archive);
        if (!more)
            break;
        auto* next = new CTrain(nullptr, "", 0.0f, 0.0f, 0.0f);
        // Linked before its record is read: LoadRecord asks prev_ whether a path history follows,
        // and would take a follower for the head if the link came later.
        vehicle->next_ = next;
        next->prev_ = vehicle;
        vehicle = next;
    }
    for (auto it = consist.rbegin(); it != consist.rend(); ++it)
    {
        CTrain& vehicle = **it;
        if (!vehicle.prev_ && version >= TrainRecordVersion::CouplingRoute)
            archive >> vehicle.couplingRoute_;
        if (version >= TrainRecordVersion::Parameters)
        {
            std::int8_t count = OldParameterCount;
            if (version >= TrainRecordVersion::ParameterCountByte)
                archive >> count;
            // The count is read as a signed byte, so a stored value of 128 or more shows up here
            // as negative and ends the load with an exception.
            if (count < 0)
                throw platform::ArchiveError("Trains: a vehicle record claims a negative parameter count");
            if (count > ParameterCount)
                platform::ShowMessage("Error num params");
            // Runs over the stored count, not ParameterCount: surplus values are read and dropped
            // to keep the archive in step, and when fewer are stored the remaining parameters keep
            // the values they had.
            for (int n = 0; n < count; ++n)
            {
                float value = 0.0f;
                archive >> value;
                if (n < ParameterCount)
                    vehicle.dynamics_.parameters[static_cast<std::size_t>(n)] = value;
            }
        }
        vehicle.UpdateConsistTotals();
        vehicle.FindCabVehicle();
    }
}

// Writes one vehicle's own fields, always in the current format. LoadRecord has to read the same
// fields with the same widths in the same order, so a new field needs a version constant and a
// gated read at the matching place.
void CTrain::StoreRecord(platform::Archive& archive)
{
    archive << flags_ << (showInRoster_ != 0) << motion_.maxSpeed << centreX_ << centreY_ << stockName_;
    archive << static_cast<std::int32_t>(attachedToPrevious_) << static_cast<std::int32_t>(attachedToNext_);
    ShowStatus("Storing train: " + stockName_);
    archive << motion_.speed << StoredRouteTarget(routeTargetX_) << StoredRouteTarget(routeTargetY_)
            << stateCode_;
    // Only the vehicle at the front stores the path history; LoadRecord makes the same prev_ test.
    if (!prev_)
    {
        for (const PlanPoint& entry : pathHistory_)
            archive << entry.x << entry.y;
        archive << pathHistoryExtent_;
    }
    archive << route_ << note_ << destination_ << shuntDestination_;
    archive << targetPoint_.x << targetPoint_.y << secondSignal_.x << secondSignal_.y;
    // A pointer cannot be stored, so the signal is written as its position; both coordinates stay
    // -1 when the vehicle waits for none.
    float waitX = NoWaitSignal;
    float waitY = NoWaitSignal;
    if (waitSignal_)
        waitSignal_->GetPosition(waitX, waitY);
    archive << waitX << waitY << routeTargetValue_;
    archive << bogies_[0].x << bogies_[1].x << bogies_[0].y << bogies_[1].y;
    archive << ends_[0].x << ends_[1].x << ends_[0].y << ends_[1].y;
    WriteAll(archive, bogieHeights_);
    archive << bogieHeadings_[0] << bogieHeadings_[1] << cant_[0] << cant_[1];
    archive << speedLimit_ << startHour_ << startMinute_ << startWindow_ << location_;
    archive << static_cast<std::int32_t>(direction_) << dynamics_.gradient;
    archive << static_cast<std::int32_t>(pantographLowered_) << static_cast<std::int32_t>(pantographManual_);
    archive << static_cast<std::int32_t>(pantographWanted_[0])
            << static_cast<std::int32_t>(pantographWanted_[1]);
    archive << static_cast<std::int32_t>(engineOff_) << static_cast<std::int32_t>(doorSide_[0])
            << static_cast<std::int32_t>(doorSide_[1]) << (doorsOpen_ != 0) << (adviceFlag_ != 0);
    archive << nodeX_ << nodeY_ << distance_ << static_cast<std::uint8_t>(side_) << slot_;
    archive << number_ << scriptText_ << unitId_ << driveOnSight_;
    for (const SpeedTarget& target : targets_)
        archive << target.speed << target.x << target.y;
    archive << moduleId_;
    // A negative line means no diagram: the block with its marker is left out, and any text in
    // diagramText_ is not stored.
    if (diagramLine_ >= 0)
    {
        archive << DiagramMarker << diagramText_ << diagramLine_ << diagramValueA_ << diagramValueB_
                << diagramLabel_ << diagramWait_;
    }
    archive << (next_ ? NextVehicleMarker : LastVehicleMarker);
}

// Reads one vehicle's fields and returns whether another record follows. LayoutFileVersion must
// hold the file's version beforehand, because it decides which fields are read; a field the file
// lacks leaves its member as it was, apart from the defaults set below.
bool CTrain::LoadRecord(platform::Archive& archive)
{
    namespace gate = TrainRecordVersion;
    const int v = LayoutFileVersion;
    archive >> flags_;
    if (v < gate::ObsoleteByteDropped)
    {
        std::uint8_t obsolete = 0;
        archive >> obsolete;
    }
    if (v >= gate::ShowInRoster)
    {
        bool shown = true;
        archive >> shown;
        showInRoster_ = shown ? 1 : 0;
    }
    motion_.maxSpeed = ReadSpeed(archive, v);
    archive >> centreX_ >> centreY_ >> stockName_;
    ShowStatus("Reading train: " + stockName_);
    if (v >= gate::AttachedFlags)
    {
        std::int32_t previous = 0;
        std::int32_t next = 0;
        archive >> previous >> next;
        attachedToPrevious_ = previous;
        attachedToNext_ = next;
    }
    motion_.speed = ReadSpeed(archive, v);
    std::int16_t storedTargetX = -1;
    std::int16_t storedTargetY = -1;
    archive >> storedTargetX >> storedTargetY >> stateCode_;
    // Needs the centre read above, since the stored 16 bits are completed to the position nearest
    // the vehicle.
    routeTargetX_ = RouteTargetNear(storedTargetX, centreX_);
    routeTargetY_ = RouteTargetNear(storedTargetY, centreY_);
    if (stateCode_ < LowestKeptState)
        stateCode_ = StateRunning;
    // Older files give followers as well as the head a point count and three floats a point. They
    // are skipped: a count of 4 means 12 floats.
    if (v < LayoutVersion::TrainPathHistory)
    {
        std::uint8_t points = 0;
        archive >> points;
        for (int i = 0; i < points * OldPathHistoryCoordinates; ++i)
        {
            float ignored = 0.0f;
            archive >> ignored;
        }
    }
    else if (!prev_)
    {
        for (PlanPoint& entry : pathHistory_)
            archive >> entry.x >> entry.y;
        archive >> pathHistoryExtent_;
    }
    archive >> route_;
    if (v >= gate::Note)
        archive >> note_;
    if (v >= gate::Destination)
        archive >> destination_;
    if (v >= gate::ShuntDestination)
        archive >> shuntDestination_;
    archive >> targetPoint_.x >> targetPoint_.y >> secondSignal_.x >> secondSignal_.y;
    if (v >= gate::WaitSignal)
        archive >> waitSignalX_ >> waitSignalY_;
    archive >> routeTargetValue_;
    archive >> bogies_[0].x >> bogies_[1].x >> bogies_[0].y >> bogies_[1].y;
    archive >> ends_[0].x >> ends_[1].x >> ends_[0].y >> ends_[1].y;
    if (v >= gate::EndHeights)
        ReadAll(archive, bogieHeights_);
    if (v >= gate::Attitude)
        archive >> bogieHeadings_[0] >> bogieHeadings_[1] >> cant_[0] >> cant_[1];
    if (v >= gate::SpeedsInMetres)
    {
        archive >> speedLimit_;
    }
    else
    {
        // Older limits are whole miles per hour, not the hundredths ReadSpeed expects: 25 gives
        // 11.176 m/s.
        std::int16_t mph = 0;
        archive >> mph;
        speedLimit_ = static_cast<float>(mph * RecordMetresPerSecondPerMph);
    }
    archive >> startHour_ >> startMinute_ >> startWindow_ >> location_;
    if (v >= gate::UpDown)
    {
        std::int32_t upDown = 0;
        archive >> upDown;
        direction_ = upDown;
    }
    archive >> dynamics_.gradient;
    std::int32_t value = 0;
    if (v >= gate::Pantograph)
    {
        archive >> value;
        pantographLowered_ = value;
        archive >> value;
        pantographManual_ = value;
    }
    if (v >= gate::PantographPair)
    {
        for (int& wanted : pantographWanted_)
        {
            archive >> value;
            wanted = value;
        }
    }
    if (v >= gate::Doors)
    {
        archive >> value;
        engineOff_ = value;
        for (int& side : doorSide_)
        {
            archive >> value;
            side = value;
        }
        // Doors stored wanted open open on their own sides once loaded.
        if (doorSide_[0] != 0 || doorSide_[1] != 0)
        {
            modelState_.doorSide1 = doorSide_[0];
            modelState_.doorSide2 = doorSide_[1];
        }
        bool flag = false;
        archive >> flag;
        doorsOpen_ = flag ? 1 : 0;
        archive >> flag;
        adviceFlag_ = flag ? 1 : 0;
    }
    std::uint8_t side = 0;
    archive >> nodeX_ >> nodeY_ >> distance_ >> side >> slot_;
    // side_ is signed but travels as an unsigned byte; the cast turns 255 back into -1.
    side_ = static_cast<std::int8_t>(side);
    archive >> number_;
    number_ = TrimmedText(number_);
    if (v >= gate::ScriptText)
        archive >> scriptText_;
    if (v < gate::ObsoletePairDropped)
    {
        float ignored = 0.0f;
        archive >> ignored >> ignored;
    }
    archive >> unitId_;
    if (v >= gate::DriveOnSightByte)
    {
        archive >> driveOnSight_;
    }
    else
    {
        archive >> value;
        driveOnSight_ = static_cast<std::uint8_t>(value);
    }
    for (SpeedTarget& target : targets_)
    {
        if (v >= gate::SpeedsInMetres)
        {
            archive >> target.speed;
        }
        else
        {
            std::int16_t speed = 0;
            archive >> speed;
            target.speed = speed;
        }
        archive >> target.x >> target.y;
    }
    archive >> moduleId_;
    if (MergingLayout)
        moduleId_ = 0;

    // Has to come after stockName_ is read and before the number lookup, which goes through the
    // bound stock.
    BindStockOrReport();
    if (stock_)
        displayedNumber_ = stock_->LookupName(number_);
    if (v < gate::ShowInRoster && IsRoadVehicle())
        showInRoster_ = 0;

    std::uint8_t marker = 0;
    archive >> marker;
    if (marker == DiagramMarker)
    {
        archive >> diagramText_ >> diagramLine_ >> diagramValueA_ >> diagramValueB_ >> diagramLabel_ >>
            diagramWait_;
        // Marks an old character offset by adding 1000, so 250 becomes 1250; DiagramLineIndex
        // converts it once it has the text. Offsets near the top of the range are capped instead
        // of overflowing, and negative values, meaning no diagram, stay as they are.
        if (v < gate::DiagramLineNumbers && diagramLine_ >= 0)
            diagramLine_ = diagramLine_ > std::numeric_limits<std::int32_t>::max() - RecordDiagramOffsetBase
                               ? std::numeric_limits<std::int32_t>::max()
                               : diagramLine_ + RecordDiagramOffsetBase;
        archive >> marker;
    }
    return marker == NextVehicleMarker;
}

// Binds the stock named in the record. If that fails, the name is reported and "Default" is bound
// instead; LoadRecord still tests stock_ afterwards, as this method does not check the second
// binding.
void CTrain::BindStockOrReport()
{
    SetStock(stockName_);
    if (stock_)
        return;
    // The marks around the name keep one name from matching inside another: "##Van##" is not found
    // in "##Brake Van##", though "Van" would be.
    const std::string key = "##" + stockName_ + "##";
    if (MissingStockReported.find(key) == std::string::npos)
    {
        platform::ShowMessage("Stock \"" + stockName_ + "\" not recognised.");
        MissingStockReported += key + " ";
    }
    SetStock("Default");
}
