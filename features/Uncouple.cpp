/*
 * Stops a train at a track node, splits it and lets scripts react first. OnLookAhead gives an
 * approaching train a target here, and OnTrain clears it once the train has arrived and passed the
 * filter. OnTrain then runs the scripts, sets the halt, doors and pantographs, and splits last.
 * The page edits a copy of the settings, which ClosePage writes back on OK.
 */
#include "features/Uncouple.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/core/Random.h"
#include "script/LayoutScript.h"
#include "trains/ExtensionModule.h"
#include "trains/Train.h"

// An object made here has no document, so no place name is looked up and the methods that use
// ownerDocument_ test it first.
const platform::RuntimeClass cUncouple::Class("cUncouple", 1,
                                              []() -> platform::Serializable*
                                              { return new cUncouple(nullptr, 0.0f, 0.0f); });

namespace
{

// The train waits a random number of seconds from this base on.
constexpr int HaltStateBase = 15;
constexpr int HaltStateSpread = 15;
constexpr float DoorTime = 3.0f;
constexpr float LowerPantographDelay = 5.0f;

} // namespace

cUncouple::cUncouple(cTrackDoc* document, ReadingRecord) : ownerDocument_(document)
{
    typeName_ = "Uncouple";
    doorLeft_ = 1;
}

cUncouple::cUncouple(cTrackDoc* document, float x, float y) : cUncouple(document, ReadingRecord{})
{
    SetPosition(x, y);
    if (document)
        label_ = document->GetLabelNear(x, y);
}

std::unique_ptr<cFeature> cUncouple::CreateForRecord(cTrackDoc* document)
{
    return std::make_unique<cUncouple>(document, ReadingRecord{});
}

int cUncouple::OnTrain(CTrain* train, int arriving, int, LayoutView* view)
{
    // This comes before the filter, so a train that is leaving or is not let through still takes
    // the place name.
    if (!label_.empty())
        train->SetLocation(label_);
    if (!arriving || !MatchRoute(train->GetRoute(), train->GetUpDown(), train))
        return 0;

    // The record holds no position: the uncoupler learns it from the trains
    // it stops.
    train->GetPosition(x_, y_);
    // The step through int keeps the low 16 bits of a large coordinate: 70000 is passed on as
    // 4464.
    ExtModuleTrainStop(train, static_cast<std::uint16_t>(static_cast<int>(x_)),
                       static_cast<std::uint16_t>(static_cast<int>(y_)));
    if (train->HasCabDialog())
    {
        if (view)
            view->SetCabInstruction("Uncouple");
        return 0;
    }

    // Cleared before the test for a next vehicle, so that a lone vehicle, which cannot be split,
    // does not keep the target either. It relies on the position read from the train above.
    train->ClearTargetAt(x_, y_);
    if (!train->GetNextVehicle())
        return 0;

    CTrain* head = train->GetHead();
    if (LayoutScript* script = head->GetScript())
        script->RunFunction("OnUncouple", head, label_);
    if (LayoutScript* script = ownerDocument_ ? ownerDocument_->GetDocumentScript() : nullptr)
        script->RunFunction("OnUncouple", head, label_);

    // The remainder spreads the wait: a random number of 37 leaves 7 and gives 15 + 7 = 22.
    // Non-negative numbers give 15 to 29.
    train->Halt(HaltStateBase + platform::ProgramRandom().Next() % HaltStateSpread);
    train->SetPendingLabel(label_);
    train->SetDoors(doorLeft_, doorRight_, DoorTime);
    if (lowerPantograph_)
        train->SetPantographs(0, LowerPantographDelay, 0);
    if (raisePantograph_)
        train->SetPantographs(0, 0.0f, 1);
    // The split comes last, so the scripts, halt, doors and pantographs all deal with the train
    // while it is still whole.
    train->Uncouple(view, uncoupleAt_, rearContinues_ != 0, fromRear_ != 0);
    return 0;
}

void cUncouple::OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route)
{
    AddTrainTarget(0, x, y, train, upDown, route, "Uncouple");
}

void cUncouple::SerializeBody(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        // The fields carry no names in the record, so this order and the one used for reading
        // below must change together.
        archive << except_ << only_ << routeList_ << uncoupleAt_ << rearContinues_ << fromRear_ << label_
                << updn_ << lowerPantograph_ << doorLeft_ << raisePantograph_ << doorRight_;
        return;
    }
    archive >> except_ >> only_ >> routeList_ >> uncoupleAt_ >> rearContinues_ >> fromRear_ >> label_ >>
        updn_ >> lowerPantograph_ >> doorLeft_ >> raisePantograph_ >> doorRight_;
    AwaitPlaceNameIfUnnamed(document);
}

UncouplePage cUncouple::OpenPage()
{
    if (label_.empty() && ownerDocument_)
        label_ = ownerDocument_->GetLabelNear(x_, y_);
    UncouplePage page;
    page.filter = FilterPageFieldsOf(*this);
    page.label = label_;
    page.uncoupleAt = uncoupleAt_;
    page.rearContinues = rearContinues_;
    page.fromRear = fromRear_;
    page.lowerPantograph = lowerPantograph_;
    page.raisePantograph = raisePantograph_;
    page.doorLeft = doorLeft_;
    page.doorRight = doorRight_;
    return page;
}

int cUncouple::ClosePage(const UncouplePage& page, bool ok)
{
    if (ok)
    {
        TakeFilterPageFields(*this, page.filter);
        label_ = page.label;
        uncoupleAt_ = page.uncoupleAt;
        rearContinues_ = page.rearContinues;
        fromRear_ = page.fromRear;
        SetPantographChange(page.lowerPantograph, page.raisePantograph);
        SetDoors(page.doorLeft, page.doorRight);
        if (ownerDocument_)
            ownerDocument_->SetModifiedFlag();
    }
    return page.filter.remove;
}
