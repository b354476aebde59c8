/*
 * Carries a signal's settings to an editable page and back. Opening copies the signal's fields
 * into the page, kind codes change options on that copy alone, and closing with ok writes the copy
 * back and applies the chosen type. The two copying lists must stay matched: a field read on
 * opening but not written on closing would lose its edit.
 */
#include "signalling/SignalPage.h"

#include "app/TrackDoc.h"
#include "library/SignalList.h"
#include "platform/core/Strings.h"
#include "signalling/Signal.h"

#include <array>

namespace
{

constexpr std::array<const char*, 4> PhaseTexts{"Phase A", "Phase B", "Phase C", "Phase D"};

bool IsSet(std::int32_t value)
{
    return value != 0;
}

// A flag comes back as exactly 1 or 0, so a field that held 2 opens as checked and closes as 1.
std::int32_t FlagBit(bool value)
{
    return value ? 1 : 0;
}

} // namespace

void ApplyKindCodes(SignalPage& page, const std::string& setKinds, const std::string& clearKinds)
{
    struct KindCode
    {
        const char* code;
        bool SignalPage::*option;
    };
    static constexpr KindCode Codes[] = {
        {"SM", &SignalPage::semaphore}, {"DS", &SignalPage::distant},    {"SH", &SignalPage::shunt},
        {"RP", &SignalPage::repeater},  {"ST", &SignalPage::stop},       {"FR", &SignalPage::fourAspect},
        {"AW", &SignalPage::awsRamp},
    };
    const auto apply = [&page](const std::string& kinds, bool value)
    {
        const std::string codes = platform::ToUpper(kinds);
        // A lone letter left at the end makes a one-letter code, which matches nothing.
        for (std::size_t at = 0; at < codes.size(); at += 2)
        {
            const std::string code = codes.substr(at, 2);
            for (const KindCode& kind : Codes)
            {
                if (code == kind.code)
                    page.*kind.option = value;
            }
            if (code == "SM" && value)
                page.controlled = true;
        }
    };
    // Clearing runs second, so a code in both lists ends cleared: setting "SMDS" and clearing "SM"
    // leaves distant and controlled checked.
    apply(setKinds, true);
    apply(clearKinds, false);
}

SignalPage cSignal::OpenPage()
{
    // A signal without a type falls back to the default before the name is chosen below. The flag
    // is set on the signal itself, so it stays even if the page is cancelled.
    if (type_ == nullptr)
        defaultType_ = 1;
    SignalPage page;
    page.controlled = IsSet(controlled_);
    page.hold = IsSet(hold_);
    page.shunt = IsSet(shuntSignal_);
    page.hidden = IsSet(hidden_);
    page.fourAspect = IsSet(fourAspect_);
    page.approachControl = IsSet(approachControl_);
    page.approachShunt = IsSet(approachShunt_);
    page.approachJunction = IsSet(approachJunction_);
    page.k3Exempt = IsSet(k3Exempt_);
    page.lockThrough = IsSet(lockThrough_);
    page.distant = IsSet(distant_);
    page.stop = IsSet(stop_);
    page.typeName = defaultType_ ? DefaultSignalTypeText : GetSignalTypeName();
    page.semaphore = IsSet(semaphore_);
    page.repeater = IsSet(repeater_);
    page.section = IsSet(section_);
    page.awsRamp = IsSet(awsRamp_);
    page.trafficLight = IsSet(trafficLight_);
    page.linkWithTrackCircuit = IsSet(linkWithTrackCircuit_);
    // A phase above 3 leaves the text empty; on closing, an empty text matches no phase and the
    // stored one stays.
    if (trafficLightPhase_ < PhaseTexts.size())
        page.phase = PhaseTexts[trafficLightPhase_];
    page.permissive = IsSet(permissive_);
    page.id = id_;
    page.blockIntermediate = IsSet(blockIntermediate_);
    page.script = ownScript_;
    page.updn = updn_;
    return page;
}

bool cSignal::ClosePage(const SignalPage& page, bool ok)
{
    // The ramp is placed again however the page was left.
    awsRampCache_[0] = -1.0f;
    if (ok)
    {
        controlled_ = FlagBit(page.controlled);
        hold_ = FlagBit(page.hold);
        shuntSignal_ = FlagBit(page.shunt);
        hidden_ = FlagBit(page.hidden);
        fourAspect_ = FlagBit(page.fourAspect);
        approachControl_ = FlagBit(page.approachControl);
        approachShunt_ = FlagBit(page.approachShunt);
        approachJunction_ = FlagBit(page.approachJunction);
        k3Exempt_ = FlagBit(page.k3Exempt);
        lockThrough_ = FlagBit(page.lockThrough);
        distant_ = FlagBit(page.distant);
        stop_ = FlagBit(page.stop);
        semaphore_ = FlagBit(page.semaphore);
        repeater_ = FlagBit(page.repeater);
        section_ = FlagBit(page.section);
        awsRamp_ = FlagBit(page.awsRamp);
        trafficLight_ = FlagBit(page.trafficLight);
        linkWithTrackCircuit_ = FlagBit(page.linkWithTrackCircuit);
        for (std::size_t phase = 0; phase < PhaseTexts.size(); ++phase)
        {
            if (page.phase == PhaseTexts[phase])
                trafficLightPhase_ = static_cast<std::uint8_t>(phase);
        }
        permissive_ = FlagBit(page.permissive);
        id_ = page.id;
        blockIntermediate_ = FlagBit(page.blockIntermediate);
        ownScript_ = page.script;
        updn_ = page.updn;
        // The options chosen on the page stand: the type's codes are not
        // applied again.
        if (platform::ToLower(page.typeName) == DefaultSignalTypeText)
        {
            // Only the flag is set here; type_ and wantedType_ keep their values up to the
            // ApplyType call.
            defaultType_ = 1;
        }
        else
        {
            defaultType_ = 0;
            wantedType_ = page.typeName;
            type_ = SignalTypeList.FindByName(page.typeName);
        }
        ApplyType();
        lastLampState_ = LampRefresh;
    }
    // The wish to remove the signal is reported with or without ok. Nothing is deleted here; that
    // is left to the caller.
    return page.remove != 0;
}
