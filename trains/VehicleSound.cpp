/*
 * Collects what a vehicle's sounds depend on into a TrainSoundInputs and hands it, with a set of
 * sound slots, to the sound_ object each vehicle has. SoundInputs builds this snapshot afresh for
 * every call that needs it, taking speed and cab controls from the head and stock, parameters and
 * position from the vehicle itself. Horn calls go to the head's sound_, the other sounds to the
 * vehicle they are called on. Slots a vehicle holds are given back through ReleaseSounds.
 */
#include "trains/Train.h"

#include "app/LayoutView.h"
#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"

#include <vector>

namespace
{

// Keys of the stock model's parameters the sound schemes read.
constexpr std::uint8_t WhistleKey = 1;
constexpr std::uint8_t SteamEngineKey = 2;
constexpr std::uint8_t AwsAcknowledgeKey = 14;
constexpr std::uint8_t BeatDistanceKey = 109;
constexpr int MasterController = 6;

LayoutView* FirstView(cTrackDoc* document)
{
    return document != nullptr && !document->GetViews().empty() ? document->GetViews().front() : nullptr;
}

// The caller's slots win; otherwise the first view of the document supplies them. The result is
// null without a document or a view, so callers must either stop there or pass the null on
// knowingly.
platform::sound::SoundSlots* SoundOrFirstView(platform::sound::SoundSlots* sound, cTrackDoc* document)
{
    if (sound != nullptr)
        return sound;
    LayoutView* view = FirstView(document);
    return view != nullptr ? view->GetSoundSlots() : nullptr;
}

} // namespace

TrainSoundInputs CTrain::SoundInputs(LayoutView* view)
{
    CTrain* head = GetHead();
    TrainSoundInputs in;
    in.programFolder = GetProgramFolder();
    in.soundOn = ProgramSettings.TrainSoundOn != 0 && ProgramSettings.MainSoundOn != 0;
    in.roadVehicle = IsRoadVehicle();
    in.hasPower = GetStockPower() > 0;
    // Without stock, the section, the three switches and the beat distance keep the defaults of
    // TrainSoundInputs.
    if (stock_ != nullptr)
    {
        in.section = stock_->GetSoundSection();
        in.whistle = stock_->GetParam(WhistleKey, 0.0f) != 0.0f;
        in.steamEngine = stock_->GetParam(SteamEngineKey, 0.0f) != 0.0f;
        in.awsAcknowledge = stock_->GetParam(AwsAcknowledgeKey, 0.0f) != 0.0f;
        in.beatDistance = stock_->GetParam(BeatDistanceKey, 0.0f);
    }
    const StockDynamics* stock = GetStockDynamics();
    in.maxSpeed = stock != nullptr ? stock->maxSpeed : 0.0f;
    in.speed = head->motion_.speed;
    in.powerControl = head->motion_.controls[CabControl::Power];
    in.masterControl = head->motion_.controls[MasterController];
    in.params = dynamics_.parameters;
    in.bogieCentre = {(bogies_[0].x + bogies_[1].x) / 2.0f, (bogies_[0].y + bogies_[1].y) / 2.0f, GetZ()};
    in.endHeading = GetHeading();
    in.bogieHeadings = bogieHeadings_;
    if (const cLink* link = GetOccupiedLink())
        in.darkness = link->GetDarkness();
    if (view != nullptr)
    {
        const std::array<float, 3> eye = view->GetCameraEye();
        // The second and third components change places, (10, 3, 40) becoming (10, 40, 3), to
        // match the order of bogieCentre, which has GetZ last.
        in.cameraEye = {eye[0], eye[2], eye[1]};
        CTrain* followed = view->GetFollowedTrain();
        in.followed = followed != nullptr && followed->GetHead() == head;
        // True for the followed vehicle alone, whereas followed above holds for its whole train.
        in.inCab = followed == this && view->IsCabCamera();
        in.runningAhead = view->IsFastForwarding();
    }
    return in;
}

void CTrain::UpdateEngineSound(float dt, LayoutView* view, platform::sound::SoundSlots* sound)
{
    if (sound == nullptr)
        return;
    // The vehicles behind first, as each one's slots are taken in turn.
    std::vector<CTrain*> vehicles;
    for (CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
        vehicles.push_back(vehicle);
    for (auto vehicle = vehicles.rbegin(); vehicle != vehicles.rend(); ++vehicle)
    {
        if ((*vehicle)->IsRoadVehicle())
            continue;
        TrainSoundInputs in = (*vehicle)->SoundInputs(view);
        (*vehicle)->sound_.Update(dt, in, sound);
    }
}

void CTrain::PlayTrainSound(platform::sound::SoundSlots* sound, TrainSoundKind kind, bool loop)
{
    sound = SoundOrFirstView(sound, document_);
    if (sound == nullptr)
        return;
    TrainSoundInputs in = SoundInputs(FirstView(document_));
    sound_.Play(kind, loop, in, *sound);
}

// The horn state lives in the head's sound_, so IsHornPending, StopHorn and IsHornSounding reach
// the same horn from whichever vehicle of the train they are called on.
void CTrain::SoundHorn(platform::sound::SoundSlots* sound)
{
    CTrain* head = GetHead();
    TrainSoundInputs in = head->SoundInputs(FirstView(document_));
    head->sound_.SoundHorn(in, sound);
}

bool CTrain::IsHornPending() const
{
    return GetHead()->sound_.IsHornRequested();
}

void CTrain::StopHorn()
{
    GetHead()->sound_.StopHorn(SoundOrFirstView(nullptr, document_));
}

bool CTrain::IsHornSounding() const
{
    return GetHead()->sound_.IsHornSounding();
}

void CTrain::AWSIndication(platform::sound::SoundSlots* sound, bool caution)
{
    sound = SoundOrFirstView(sound, document_);
    TrainSoundInputs in = SoundInputs(FirstView(document_));
    sound_.AwsIndication(caution, in, sound);
}

void CTrain::ReleaseSounds(platform::sound::SoundSlots* sound)
{
    for (CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
        vehicle->ReleaseVehicleSound(sound);
}

// A slot number of 0 or more means the slot is held; a vehicle holding none returns early. The
// numbers are reset even when no SoundSlots can be found to release them in.
void CTrain::ReleaseVehicleSound(platform::sound::SoundSlots* sound)
{
    bool holdsSlots = false;
    for (int n = 0; n < TrainSound::SlotCount; ++n)
        holdsSlots = holdsSlots || sound_.GetSlot(n) >= 0;
    if (!holdsSlots)
        return;
    sound = SoundOrFirstView(sound, document_);
    if (sound != nullptr)
        sound_.Release(*sound);
    sound_.ResetSlots();
}
