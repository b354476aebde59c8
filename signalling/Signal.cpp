/*
 * Keeps a signal's state: its place at a node, its type and script, its aspect, its options and
 * the positions that routes and trains ask for. Construction with a document and a change of type
 * by name both run ApplyType, which resolves the type and rebuilds the script, and then
 * ApplyTypeOptions, which lays the type's codes over the option members. The aspect is changed
 * here through SetBit, which reaches only the signal's own byte. A change of type also resets
 * lastLampState_ and awsRampCache_, so that neither keeps values of the former type.
 */
#include "signalling/Signal.h"

#include "app/TrackDoc.h"
#include "library/SignalList.h"
#include "network/LayoutTransform.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "script/ScriptObjects.h"

#include <algorithm>

const platform::RuntimeClass cSignal::Class("cSignal", 1,
                                            []() -> platform::Serializable*
                                            { return new cSignal(nullptr, 0.0f, 0.0f); });

namespace
{

constexpr float SignalNodeRadius = 2.0f;
constexpr float MetresPerSecondPerMph = 0.44704f;

} // namespace

cSignal::cSignal(cTrackDoc* document, float x, float y) : cFeature(document)
{
    typeName_ = "Signal";
    updn_ = 0;
    SetPosition(x, y);
    // The runtime class factory passes no document. Such a signal joins no node and no active
    // list, and has no type yet.
    if (!document_)
        return;
    if (cNode* node = document_->FindNearestNode(x, y, SignalNodeRadius))
        node->AddFeature(this);
    document_->AddActiveFeature(this);
    // With this flag set, ApplyType puts the layout's default in place of the type found on the
    // next line.
    defaultType_ = 1;
    type_ = SignalTypeList.FindByName("default");
    ApplyType();
    ApplyTypeOptions();
    PutOn();
    lastLampState_ = LampRefresh;
    document_->SetModifiedFlag();
}

cSignal::~cSignal()
{
    // BindScript enters the signal's address among the script objects, so the entry must go before
    // the signal does, or a script could still reach freed memory.
    TheScriptObjects().Forget(this);
    // A signal removed from its node waits in the document's list of removed
    // features; it is freed here instead.
    if (document_)
        document_->ForgetRemovedFeature(this);
}

void cSignal::LoadScript(const std::string& name, const std::string& text)
{
    // The type's script and the signal's own share one cScript: a second call keeps the object,
    // and the name, that the first one made.
    if (!script_)
    {
        script_ = std::make_unique<cScript>(name);
        script_->Reset();
    }
    script_->SetDocument(document_);
    script_->Load(text);
    // Binding follows Load so that the variable is looked up in the script as loaded.
    BindScript(*script_);
}

void cSignal::BindScript(cScript& script)
{
    const int variable = script.FindVariable("Signal");
    if (variable >= 0 && static_cast<std::size_t>(variable) < script.Values().size())
        script.Values()[variable].object = TheScriptObjects().IdOf(ScriptObjects::Kind::Signal, this);
}

void cSignal::ApplyType()
{
    // A type the library lacks keeps its name, so that saving the layout
    // does not put the default type in its place.
    std::string name = type_ ? type_->GetName() : wantedType_;
    if (name.empty())
    {
        name = "default";
        defaultType_ = 1;
    }
    script_.reset();
    if (document_ && defaultType_)
        name = document_->GetDefaultSignalType();
    type_ = SignalTypeList.FindByName(name);
    // Only a type chosen by name is remembered. The layout's default is asked for afresh on each
    // call, so a changed default takes effect the next time this runs.
    if (!defaultType_)
        wantedType_ = name;
    ClearSectionWhenDistantOnly();

    const double x = x_;
    const double y = y_;
    if (type_ && !type_->GetScriptText().empty())
        LoadScript(platform::Format("Sig @ %.0lf,%.0lf", x, y), type_->GetScriptText());
    if (!ownScript_.empty())
        LoadScript(platform::Format("Sig specific @ %.0lf,%.0lf", x, y), ownScript_);

    lastLampState_ = LampRefresh;
    awsRampCache_[0] = -1.0f;
}

void cSignal::SetTypeByName(const std::string& name)
{
    // The flag must be cleared before ApplyType runs, or the layout's default would replace the
    // requested name.
    defaultType_ = 0;
    wantedType_ = name;
    type_ = SignalTypeList.FindByName(name);
    ApplyType();
    ApplyTypeOptions();
    lastLampState_ = LampRefresh;
}

void cSignal::ApplyTypeOptions()
{
    if (type_)
        ApplyKindCodes(type_->GetSetKinds(), type_->GetClearKinds());
}

// With "SMDS" to set and "DS" to clear, semaphore_, controlled_ and distant_ become 1 and then
// distant_ goes back to 0: a code in both lists ends cleared.
void cSignal::ApplyKindCodes(const std::string& setKinds, const std::string& clearKinds)
{
    struct KindCode
    {
        const char* code;
        std::int32_t cSignal::*member;
    };
    static constexpr KindCode Codes[] = {
        {"SM", &cSignal::semaphore_},     {"CN", &cSignal::controlled_},
        {"DS", &cSignal::distant_},       {"TF", &cSignal::trafficLight_},
        {"SH", &cSignal::shuntSignal_},   {"RP", &cSignal::repeater_},
        {"ST", &cSignal::stop_},          {"FR", &cSignal::fourAspect_},
        {"AW", &cSignal::awsRamp_},       {"AP", &cSignal::approachControl_},
        {"AS", &cSignal::approachShunt_},
    };
    // Codes stand two characters each with nothing between them: "S,M" is
    // the pairs "S," and "M", neither of them a code.
    const auto apply = [this](std::string kinds, std::int32_t value)
    {
        kinds = platform::ToUpper(kinds);
        for (std::size_t at = 0; at < kinds.size(); at += 2)
        {
            const std::string code = kinds.substr(at, 2);
            for (const KindCode& kind : Codes)
            {
                if (code == kind.code)
                    this->*kind.member = value;
            }
            // Setting the semaphore code also makes the signal controlled. Clearing "SM" leaves
            // controlled_ alone; that takes "CN" in the clear list.
            if (code == "SM" && value)
                controlled_ = 1;
        }
    };
    apply(setKinds, 1);
    apply(clearKinds, 0);
    ClearSectionWhenDistantOnly();
}

// This works one way only: section_ is not set again when the signal later becomes a stop signal.
void cSignal::ClearSectionWhenDistantOnly()
{
    if (IsDistantOnly())
        section_ = 0;
}

std::string cSignal::GetSignalTypeName() const
{
    return type_ ? type_->GetName() : wantedType_;
}

bool cSignal::HasCabType() const
{
    return type_ && type_->HasCabType();
}

// The shift drops the low byte, which copies the next signal's bits, so a bit below 0x0100 changes
// nothing. OnBit, 0x8000, becomes 0x80 in aspectHigh_.
void cSignal::SetBit(std::uint16_t bit, bool set)
{
    const auto high = static_cast<std::uint8_t>(bit >> 8);
    if (set)
        aspectHigh_ |= high;
    else
        aspectHigh_ &= static_cast<std::uint8_t>(~high);
}

// The answer is the bit itself: with CautionBit and OnBit both set it is 0x1000, because caution
// is tested before on.
int cSignal::IsRestrictive() const
{
    for (const AspectBit bit : {Caution2Bit, CautionBit, OnBit})
    {
        if (HasBit(bit))
            return bit;
    }
    return 0;
}

// The caution and junction bits stay as they were, so a signal that is on may still answer true to
// IsCaution.
void cSignal::PutOn()
{
    SetBit(OnBit, true);
    SetBit(ShuntBit, false);
    SetBit(PermissiveBit, false);
}

void cSignal::SetOn(bool on)
{
    if (on)
        PutOn();
    else
        ClearOn();
}

// Bit by bit from 0x0001.
const std::array<std::int32_t cSignal::*, 16> cSignal::FlagMembers = {
    &cSignal::linkWithTrackCircuit_,
    &cSignal::blockIntermediate_,
    &cSignal::hold_,
    &cSignal::shuntSignal_,
    &cSignal::hidden_,
    &cSignal::lockThrough_,
    &cSignal::stop_,
    &cSignal::distant_,
    &cSignal::repeater_,
    &cSignal::semaphore_,
    &cSignal::k3Exempt_,
    &cSignal::fourAspect_,
    &cSignal::frameWorked_,
    &cSignal::awsRamp_,
    &cSignal::permissive_,
    &cSignal::trafficLight_,
};

std::uint32_t cSignal::PackFlags() const
{
    std::uint32_t flags = 0;
    for (std::size_t bit = 0; bit < FlagMembers.size(); ++bit)
    {
        if (this->*FlagMembers[bit])
            flags |= 1u << bit;
    }
    return flags;
}

// DistantFlag leaves 128 in distant_, which PackFlags turns back into the same bit. Exact values
// do not survive the round trip: a hold_ of 3 packs as one bit and comes back as 4.
void cSignal::UnpackFlags(std::uint32_t flags)
{
    for (std::size_t bit = 0; bit < FlagMembers.size(); ++bit)
        this->*FlagMembers[bit] = static_cast<std::int32_t>(flags & (1u << bit));
}

// Both choices make the signal a distant; the argument decides only whether it is a stop signal as
// well.
void cSignal::SetDistantOnly(bool distantOnly)
{
    distant_ = 1;
    stop_ = distantOnly ? 0 : 1;
    ClearSectionWhenDistantOnly();
}

void cSignal::SetAws(bool aws)
{
    awsRamp_ = aws ? 1 : 0;
    awsRampCache_[0] = -1.0f;
}

float cSignal::GetRouteLimit() const
{
    // The limit is stored in miles per hour, so 60 gives about 26.8 metres per second.
    return routeLimit_ * MetresPerSecondPerMph;
}

void cSignal::GetNextSignalPosition(float& x, float& y) const
{
    x = nextSignal_[0];
    y = nextSignal_[1];
}

void cSignal::SetNextSignalPosition(float x, float y)
{
    nextSignal_ = {x, y};
    stopTarget_ = {x, y};
}

void cSignal::GetStopTarget(float& x, float& y) const
{
    x = stopTarget_[0];
    y = stopTarget_[1];
}

void cSignal::SetJunctionMark(int index, float x, float y)
{
    if (index != 0 && index != 1)
        return;
    junctionMarkSet_[index] = 1;
    junctionMarks_[index] = {x, y};
}

cLink* cSignal::GetExitLink(bool own) const
{
    if (!document_)
        return nullptr;
    const cNode* node = document_->FindNearestNode(x_, y_, SignalNodeRadius);
    if (!node)
        return nullptr;
    // With updn_ 0 the own end is 0 and the other is 1; with updn_ 1 they change places.
    const int end = own ? updn_ : 1 - updn_;
    return node->GetLink(end != 0 ? 1 : 0, 0);
}

void cSignal::AddPanel(cPanel* panel)
{
    // A panel is listed once however often it is added, and the signal does not own it.
    if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end())
        panels_.push_back(panel);
}

void cSignal::AddRoutePoint(float x, float y)
{
    // A point is ignored as the signal's own only when both coordinates match exactly. The 128th
    // point is kept, and a 129th is dropped without notice.
    if ((x != x_ || y != y_) && routePoints_.size() < MaxRoutePoints)
        routePoints_.push_back({x, y});
}

void cSignal::SetLampOverride(int id, std::uint32_t value)
{
    if (id == 0)
        return;
    // A known ID is overwritten in place, so the list holds at most one entry for each ID.
    for (auto& [overrideId, overrideValue] : lampOverrides_)
    {
        if (overrideId == id)
        {
            overrideValue = value;
            return;
        }
    }
    lampOverrides_.emplace_back(id, value);
}

void cSignal::ClearLampOverride(int id)
{
    std::erase_if(lampOverrides_, [id](const auto& entry) { return entry.first == id; });
}

void cSignal::Transform(const LayoutTransform& transform)
{
    // Both marks move, set or not; junctionMarkSet_, not the position, tells whether a mark
    // counts.
    for (auto& mark : junctionMarks_)
    {
        transform.ApplyXY(mark[0], mark[1]);
    }
    for (auto& point : routePoints_)
    {
        transform.ApplyXY(point[0], point[1]);
    }
}
