/*
 * Turns a train's controls, speed and engine state into plain integers for plotting. The driver's
 * variant starts from the cab reading and then replaces the limit and, with a combined lever, the
 * power.
 */
#include "trains/TraceValues.h"

#include "library/LibraryEntry.h"
#include "trains/CabDisplay.h"
#include "trains/Train.h"

namespace
{
// The stock's working boiler pressure.
constexpr std::uint8_t PressureKey = 102;
constexpr int Percent = 100;

int PercentOf(double value, double whole)
{
    // The fraction is cut off, so 20 of 30 gives 66; a whole of 0 gives 0 instead of a division by
    // zero.
    return whole != 0.0 ? static_cast<int>(value * Percent / whole) : 0;
}
} // namespace

CabTraceValues PublishedCabTrace;

CabTraceValues ReadCabTrace(const CTrain& train)
{
    const CTrain& head = *train.GetHead();
    CabTraceValues values;
    values.brake = head.GetControl(CabControl::Brake);
    values.power = head.GetControl(CabControl::Power);
    const double maxSpeed = head.GetMaxSpeed();
    values.speed = PercentOf(head.GetSpeed(), maxSpeed);
    const float limit = head.GetSpeedLimit();
    // A limit of 0 stands for none and must plot at full scale, not at the bottom.
    values.limit = limit == 0.0f ? Percent : PercentOf(limit, maxSpeed);
    const CTrain* engine = SteamEngineOf(train);
    const cLibraryEntry* stock = engine != nullptr ? engine->GetLibraryEntry() : nullptr;
    values.engine = stock != nullptr
                        ? PercentOf(engine->GetParam(VehicleParam::BoilerPressure), stock->GetParam(PressureKey, 0.0f))
                        : static_cast<int>(head.GetParam(VehicleParam::Revolutions));
    return values;
}

CabTraceValues ReadDriverTrace(CTrain& train, float permitted)
{
    CabTraceValues values = ReadCabTrace(train);
    const CTrain& head = *train.GetHead();
    // Here 0 stays 0: unlike the cab's limit, a permitted speed of 0 is a real order to stand.
    values.limit = PercentOf(permitted, head.GetMaxSpeed());
    if (train.HasCombinedLever())
        values.power = head.GetControl(CabControl::CombinedLever);
    return values;
}
