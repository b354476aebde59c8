#include "trains/Train.h"

#include "app/DisplayRanges.h"
#include "app/LayoutView.h"
#include "library/LibraryEntry.h"
#include "network/Link.h"
#include "trains/SmokePuff.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// Stock keys: the chimney mark, the distance per exhaust beat, and the
// chimney's place along the body and height.
constexpr std::uint8_t ChimneyKey = 1;
constexpr std::uint8_t BeatKey = 'm';
constexpr std::uint8_t ChimneyOffsetKey = 'o';
constexpr std::uint8_t ChimneyHeightKey = 'p';
// Slipping wheels blast the exhaust straight up.
constexpr float SlippingRiseSpeed = 10.0f;
// However far a tick runs, no more puffs than this leave one chimney.
constexpr int MaxPuffsPerTick = 50;
} // namespace

void CTrain::EmitSmoke(LayoutView* view, float distance, float dt)
{
    SmokePuffs* puffs = view != nullptr ? view->GetSmokePuffList() : nullptr;
    if (puffs == nullptr)
        return;
    const int power = GetHead()->motion_.controls[CabControl::Power];
    for (CTrain* vehicle = this; vehicle != nullptr; vehicle = vehicle->next_)
    {
        vehicle->EmitVehicleSmoke(*view, *puffs, power, distance, dt);
        for (Component& part : vehicle->components_)
            part.vehicle->EmitVehicleSmoke(*view, *puffs, power, distance, dt);
    }
}

void CTrain::EmitVehicleSmoke(LayoutView& view, SmokePuffs& puffs, int power, float distance, float dt)
{
    if (stock_ == nullptr || stock_->GetParam(ChimneyKey, 0.0f) == 0.0f)
        return;
    const PlanPoint centre{(ends_[0].x + ends_[1].x) / 2.0f, (ends_[0].y + ends_[1].y) / 2.0f};
    const std::array<float, 3> eye = view.GetCameraEye();
    const float range = static_cast<float>(DisplayRangesInForce.metres[DisplayRanges::Steam]);
    // An engine that makes no smoke, out of sight included, notes where it
    // is, so that its next puffs start at its chimney and not strung out
    // from wherever it last puffed. Running ahead nothing is drawn between
    // steps, and the run's puffs would only be made to be thrown away.
    if (view.IsFastForwarding() || std::hypot(centre.x - eye[0], centre.y - eye[2]) > range ||
        smokeFlag_ == 0 || power == 0)
    {
        smokePrevious_ = centre;
        return;
    }
    const bool slipping = dynamics_.parameters[VehicleParam::SlipRatio] > 1.0f;
    const StockDynamics* stock = GetStockDynamics();
    const float driverDiameter = stock != nullptr ? stock->driverDiameter : 0.0f;
    chuffDistance_ += slipping ? driverDiameter * 3.141f / 2.2f : distance;
    if (chuffDistance_ < 0.0f)
        chuffDistance_ = 0.0f;
    // Without a beat (no driver size) the engine gives no exhaust beats.
    const float beat = stock_->GetParam(BeatKey, 0.0f);
    if (!(beat > 0.0f) || chuffDistance_ <= beat)
        return;

    const int n = static_cast<int>(std::min(chuffDistance_ / beat, static_cast<float>(MaxPuffsPerTick)));
    const float rise = slipping ? SlippingRiseSpeed : static_cast<float>(power) / 20.0f + 2.0f;
    double heading = std::atan2(ends_[0].x - ends_[1].x, ends_[0].y - ends_[1].y);
    if (IsVehicleReversed())
        heading += std::numbers::pi;
    const float offset = stock_->GetParam(ChimneyOffsetKey, 0.0f) - GetVehicleLength() / 2.0f;
    const float chimneyTop = GetZ() + stock_->GetParam(ChimneyHeightKey, 0.0f);
    const float offsetX = offset * static_cast<float>(std::sin(heading));
    const float offsetY = offset * static_cast<float>(std::cos(heading));
    cLink* heldLink = occupiedLink_ != nullptr && occupiedLink_->GetSmoke() != 0 ? occupiedLink_ : nullptr;
    const float heldDistance = heldLink != nullptr ? distance_ : 0.0f;
    for (int k = n; k >= 1; --k)
    {
        chuffDistance_ -= beat;
        const float along = static_cast<float>(k) / static_cast<float>(n);
        const float x = smokePrevious_.x + (centre.x - smokePrevious_.x) * along + offsetX;
        const float y = smokePrevious_.y + (centre.y - smokePrevious_.y) * along + offsetY;
        const float z = dt * static_cast<float>(n - k) * rise / static_cast<float>(n) + chimneyTop;
        puffs.Add(std::make_unique<cSmokePuff>(x, y, z, 0, static_cast<float>(power) / 100.0f, rise, heldLink,
                                               heldDistance));
    }
    // Beats beyond the tick's cap are lost rather than saved up.
    if (chuffDistance_ > beat)
        chuffDistance_ = std::fmod(chuffDistance_, beat);
    smokePrevious_ = centre;
}
