#include "trains/Train.h"

#include "app/LayoutView.h"
#include "common/StatusText.h"
#include "signalling/Signal.h"

#include <cmath>

namespace
{
// The magnet lies this far on the train's side of the signal it warns of.
constexpr float MagnetBeforeSignal = 100.0f;
} // namespace

void CTrain::CheckAwsMagnet(LayoutView* view)
{
    if (motion_.speed <= 0.0f || view == nullptr)
        return;
    const CTrain* followed = view->GetFollowedTrain();
    if (followed == nullptr || followed->GetHead() != this)
        return;
    const auto distanceToMagnet = [this]
    {
        return std::hypot(centreX_ - awsPoint_.x, centreY_ - awsPoint_.y) - MagnetBeforeSignal -
               GetWheelbase() / 2.0f;
    };
    // The magnet belongs to the next signal: when that changes, the distance
    // kept was measured to another magnet and says nothing of this one.
    if (awsPoint_.x != secondSignal_.x || awsPoint_.y != secondSignal_.y)
    {
        awsPoint_ = secondSignal_;
        awsLastDistance_ = distanceToMagnet();
        return;
    }
    if (!IsSet(awsPoint_))
        return;
    const float d = distanceToMagnet();
    const bool passed = d < 0.0f && awsLastDistance_ >= 0.0f;
    awsLastDistance_ = d;
    if (!passed)
        return;
    ShowStatus("AWS");
    const cSignal* signal = FindSignalNear(awsPoint_.x, awsPoint_.y);
    if (signal == nullptr || !signal->HasAws())
        return;
    const bool caution = signal->IsOn() || signal->IsCaution() || signal->IsCaution2();
    AWSIndication(view->GetSoundSlots(), caution);
    dynamics_.parameters[VehicleParam::AwsIndicator] = caution ? 0.0f : 1.0f;
}

void CTrain::AcknowledgeAws()
{
    CTrain* head = GetHead();
    if (head->dynamics_.Param(VehicleParam::AwsCount) > 0.0f)
        head->PlayTrainSound(nullptr, TrainSoundKind::AwsCautionEnd, false);
    head->dynamics_.parameters[VehicleParam::AwsCount] = 0.0f;
}
