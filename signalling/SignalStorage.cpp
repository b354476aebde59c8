/*
 * Carries a signal between memory and three forms: the binary archive, an XML element and a line
 * of a text listing. The archive code mostly uses the same calls for storing and loading, so the
 * order of the calls is the record layout, and a value that decides whether others follow comes
 * before them. SerializeBody handles the whole record and attaches a loaded signal to its
 * document, while SerializeLinks handles the route, aspect and link fields by themselves. Type
 * names pass through a list shared by the signals of a file.
 */
#include "signalling/Signal.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "common/XmlEscape.h"
#include "common/XmlNode.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "signalling/SignalTypeNameTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

template <typename T> void Transfer(platform::Archive& archive, T& value)
{
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}

// A field that only files from `version` on hold: read when the file has it,
// always written.
template <typename T> void TransferFrom(platform::Archive& archive, int version, T& value)
{
    // For an older file nothing is read and the value stays as it was, so a default must already
    // be in place.
    if (archive.IsStoring() || LayoutFileVersion >= version)
        Transfer(archive, value);
}

const char* FlagText(int value)
{
    return value != 0 ? "1" : "0";
}

// Absent elements leave the member as it is.
void ReadXmlFlag(const cXmlNode& element, const char* name, std::int32_t& member)
{
    const double number = element.GetNumber(name);
    if (!std::isnan(number))
        member = number > 0.0 ? 1 : 0;
}

} // namespace

// The points follow their count; a file may give more than a signal holds,
// and those are read past so that the rest of the record stays in step.
void cSignal::TransferRouteState(platform::Archive& archive, bool dynamic)
{
    if (archive.IsStoring())
    {
        // When just the fixed part is saved, a count of 0 goes out instead of the points. The
        // count itself is still written, so the reader finds the same layout either way.
        const bool keep = !dynamic || !SaveFixedOnly;
        const auto count = static_cast<std::uint16_t>(keep ? routePoints_.size() : 0);
        archive << count;
        for (std::size_t i = 0; i < count; ++i)
            archive << routePoints_[i][0] << routePoints_[i][1];
        return;
    }
    std::uint16_t count = 0;
    archive >> count;
    if (count > MaxRoutePoints)
        platform::ShowMessage("ERROR");
    routePoints_.clear();
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::array<float, 2> point{};
        archive >> point[0] >> point[1];
        if (i < MaxRoutePoints)
            routePoints_.push_back(point);
    }
}

// Storing and loading add names to the list in the same order, so a place number means the same
// name on both sides. The first signal of a type writes 0 and the name; if that makes it the first
// entry, later ones write 1 and no name. Zero is kept for a new name, which is why places count
// from 1.
void cSignal::TransferType(platform::Archive& archive)
{
    std::vector<std::string>& names = SignalTypeNameTable();
    if (archive.IsStoring())
    {
        archive << static_cast<std::uint8_t>(defaultType_ ? 1 : 0);
        if (defaultType_)
            return;
        const std::string name = GetSignalTypeName();
        const auto known = std::find(names.begin(), names.end(), name);
        if (known != names.end())
        {
            archive << static_cast<std::uint16_t>(known - names.begin() + 1);
            return;
        }
        archive << std::uint16_t{0} << name;
        names.push_back(name);
        return;
    }
    std::uint8_t flag = 0;
    archive >> flag;
    defaultType_ = flag;
    if (defaultType_)
        return;
    std::uint16_t index = 0;
    archive >> index;
    std::string name;
    if (index == 0)
    {
        archive >> name;
        names.push_back(name);
    }
    else if (index <= names.size())
    {
        name = names[index - 1];
    }
    else
    {
        throw platform::ArchiveError(
            platform::Format("Signal type %u was not named before", unsigned{index}));
    }
    // The name is kept beside the lookup result, so it survives when the library has no type of
    // that name.
    wantedType_ = name;
    type_ = SignalTypeList.FindByName(name);
}

// A field added, removed or moved here changes the layout of saved files, so a new one needs a
// version test like those below.
void cSignal::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    const bool storing = archive.IsStoring();
    Transfer(archive, x_);
    Transfer(archive, y_);
    TransferRouteState(archive, true);

    if (storing || LayoutFileVersion >= LayoutVersion::JunctionMarks)
    {
        for (int mark = 0; mark < 2; ++mark)
        {
            Transfer(archive, junctionMarkSet_[mark]);
            if (junctionMarkSet_[mark])
            {
                Transfer(archive, junctionMarks_[mark][0]);
                Transfer(archive, junctionMarks_[mark][1]);
            }
        }
    }
    else
    {
        // Older files hold four 32-bit numbers at this place. They are read and dropped so that
        // the options after them start at the right byte.
        std::int32_t unused = 0;
        for (int i = 0; i < 4; ++i)
            archive >> unused;
    }

    for (std::int32_t* option : {&shuntSignal_, &hidden_, &lockThrough_, &stop_, &distant_, &repeater_,
                                 &semaphore_, &k3Exempt_, &fourAspect_, &controlled_, &hold_})
        Transfer(archive, *option);
    TransferFrom(archive, LayoutVersion::ApproachControl, approachControl_);
    TransferFrom(archive, LayoutVersion::ApproachControl, approachShunt_);
    TransferFrom(archive, LayoutVersion::ApproachJunction, approachJunction_);
    Transfer(archive, holdCount_);
    // These files use the count as a yes or no, so a stored 3 becomes 1 on loading. Storing writes
    // the member unchanged.
    if (!storing && LayoutFileVersion >= LayoutVersion::HoldCountAsFlag)
        holdCount_ = holdCount_ != 0 ? 1 : 0;
    TransferFrom(archive, LayoutVersion::SignalPermissive, permissive_);
    TransferFrom(archive, LayoutVersion::SignalAwsRamp, awsRamp_);
    Transfer(archive, aspectHigh_);
    Transfer(archive, nextSignal_[0]);
    Transfer(archive, nextSignal_[1]);
    if (storing)
        archive << (SaveFixedOnly ? std::string() : routeName_);
    else
        archive >> routeName_;
    Transfer(archive, routeTimeout_);
    Transfer(archive, trainPassed_);
    Transfer(archive, stopTarget_[0]);
    Transfer(archive, stopTarget_[1]);
    Transfer(archive, reservedWord_);
    Transfer(archive, linkedSignal_[0]);
    Transfer(archive, linkedSignal_[1]);
    Transfer(archive, section_);
    Transfer(archive, updn_);
    TransferType(archive);
    if (storing || LayoutFileVersion >= LayoutVersion::TrafficLights)
    {
        Transfer(archive, trafficLight_);
        if (trafficLight_)
        {
            Transfer(archive, linkWithTrackCircuit_);
            Transfer(archive, trafficLightPhase_);
        }
    }
    TransferFrom(archive, LayoutVersion::SignalScript, ownScript_);
    TransferFrom(archive, LayoutVersion::SignalId, id_);
    TransferFrom(archive, LayoutVersion::SignalRouteLabel, routeLimit_);
    TransferFrom(archive, LayoutVersion::SignalRouteLabel, routeLabel_);
    TransferFrom(archive, LayoutVersion::SignalRouteLabel, tagMapping_);
    if (!storing && LayoutFileVersion < LayoutVersion::BlockIntermediate)
        blockIntermediate_ = 0;
    TransferFrom(archive, LayoutVersion::BlockIntermediate, blockIntermediate_);

    if (storing)
        return;
    // Attaching and finishing wait until the record is complete, because FinishLoading tests the
    // control and aspect state that was read above.
    document_ = document;
    if (document_)
        document_->AddActiveFeature(this);
    ApplyType();
    FinishLoading();
}

// A controlled signal that is on has no route to keep, so the name goes. One that is clear is
// marked instead, and the next track circuit or periodic update checks its route against the
// trains.
void cSignal::FinishLoading()
{
    if (!IsControlled())
        return;
    if (IsOn())
        routeName_.clear();
    else
        recheckAfterLoad_ = 1;
}

// Passing false sends the route points even when SaveFixedOnly is set, and routeName_ goes out in
// full too. No version is tested, so both ends must use the same layout.
void cSignal::SerializeLinks(platform::Archive& archive, cTrackDoc*)
{
    TransferRouteState(archive, false);
    Transfer(archive, holdCount_);
    Transfer(archive, aspectHigh_);
    Transfer(archive, nextSignal_[0]);
    Transfer(archive, nextSignal_[1]);
    Transfer(archive, routeName_);
    Transfer(archive, routeTimeout_);
    Transfer(archive, trainPassed_);
    Transfer(archive, stopTarget_[0]);
    Transfer(archive, stopTarget_[1]);
    Transfer(archive, reservedWord_);
    Transfer(archive, linkedSignal_[0]);
    Transfer(archive, linkedSignal_[1]);
    Transfer(archive, trafficLight_);
    if (trafficLight_)
    {
        Transfer(archive, linkWithTrackCircuit_);
        Transfer(archive, trafficLightPhase_);
    }
    if (!archive.IsStoring())
        FinishLoading();
}

void cSignal::WriteFeatureXmlEnd(std::string& output)
{
    WriteSignalXml(output, nullptr);
}

// With a base, what differs from it is written; with none, enough to build the signal from a
// default one. The type name is an exception: it goes out for a signal with a named, non-default
// type even if the base has the same.
void cSignal::WriteSignalXml(std::string& output, const cSignal* base)
{
    const auto line = [&output](const char* tag, const std::string& value)
    { output += std::string("\t\t<") + tag + ">" + value + "</" + tag + ">\n"; };
    const std::string flags = platform::Format("%lu", static_cast<unsigned long>(PackFlags()));

    // The element is named after the kind: a point indicator or a crossing
    // gate goes as what it is, which a merge never takes for a signal.
    output += "\t<" + typeName_ + ">\n";
    if (!base || base->updn_ != updn_)
        line("updn", FlagText(updn_));
    if (base)
    {
        if (base->defaultType_ != defaultType_)
            line("deftype", FlagText(defaultType_));
        if (!defaultType_ && !GetSignalTypeName().empty())
            line("type", EscapeXml(GetSignalTypeName()));
        if (base->PackFlags() != PackFlags())
            line("flags", flags);
        if (base->controlled_ != controlled_)
            line("control", FlagText(controlled_));
        if (base->section_ != section_)
            line("section", FlagText(section_));
        if (base->id_ != id_)
            line("id", EscapeXml(id_));
    }
    else
    {
        // A type the library lacks keeps its name, as the layout file does.
        // The reader starts from a default signal, so one with neither the
        // default type nor a type's name says so.
        if (defaultType_)
            line("deftype", "1");
        else if (!GetSignalTypeName().empty())
            line("type", EscapeXml(GetSignalTypeName()));
        else
            line("deftype", "0");
        line("control", FlagText(controlled_));
        line("section", FlagText(section_));
        if (!id_.empty())
            line("id", EscapeXml(id_));
        line("flags", flags);
    }
    output += "\t</" + typeName_ + ">\n";
}

void cSignal::ReadXml(const cXmlNode& element)
{
    ReadXmlFlag(element, "updn", updn_);
    ReadXmlFlag(element, "deftype", defaultType_);
    if (const std::string type = DecodeXmlText(element.GetValue("type")); !type.empty())
        SetTypeByName(type);
    // Cut towards zero to a 64-bit whole number, held inside its range, of
    // which the flags word takes the low half.
    if (const double flags = std::trunc(element.GetNumber("flags")); !std::isnan(flags))
    {
        // This is 2 to the power 63, one more than the largest 64-bit signed value, so the upper
        // test needs >= while the lowest value itself still fits. Casting a number outside the
        // range would be undefined. Through the casts below, -1 gives 32 set bits and 4294967297
        // gives 1.
        constexpr double Limit = 9223372036854775808.0;
        const std::int64_t whole = flags >= Limit   ? std::numeric_limits<std::int64_t>::max()
                                   : flags < -Limit ? std::numeric_limits<std::int64_t>::min()
                                                    : static_cast<std::int64_t>(flags);
        UnpackFlags(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    }
    // Control and section come after UnpackFlags, so their own elements have the last word over
    // anything the flags word sets.
    ReadXmlFlag(element, "control", controlled_);
    ReadXmlFlag(element, "section", section_);
    if (const std::string id = DecodeXmlText(element.GetValue("id")); !id.empty())
        id_ = id;
}

bool cSignal::IsEqual(cFeature& other)
{
    if (!cFeature::IsEqual(other))
        return false;
    const auto* signal = dynamic_cast<const cSignal*>(&other);
    if (!signal || signal->PackFlags() != PackFlags() || signal->id_ != id_ ||
        signal->controlled_ != controlled_ || signal->section_ != section_)
        return false;
    // Two signals of the default type match whatever type names they hold; a default and a named
    // type do not match.
    if (defaultType_ && signal->defaultType_)
        return true;
    return !defaultType_ && !signal->defaultType_ && GetSignalTypeName() == signal->GetSignalTypeName();
}

void cSignal::AppendListLine(std::string& text)
{
    // Writing the list can change the signal: one with neither a type nor a wanted name becomes a
    // default one here, and is then listed as such.
    if (!type_ && wantedType_.empty())
        defaultType_ = 1;
    text += platform::Format("Signal\t%f\t%f\t%s\t%s\n", double{x_}, double{y_}, updn_ ? "A" : "B",
                             defaultType_ ? "<default>" : GetSignalTypeName().c_str());
}
