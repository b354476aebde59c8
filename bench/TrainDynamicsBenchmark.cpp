// Steps the dynamics of a fleet of trains: the forces and the speed of each,
// and with the automatic driver working the controls first; each at the
// program's view tick of 25 ms and at a tick of 50 ms, which the valves and
// the driver's hands take as two view ticks.
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "trains/AutoDriver.h"
#include "trains/ConsistDynamics.h"
#include "trains/StockDynamics.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// With 1000 trains of 10 vehicles, one round of a timing loop steps 10 000 vehicles, the factor
// CountVehicleSteps applies to the rounds.
constexpr int TrainCount = 1000;
constexpr int VehiclesPerTrain = 10;
// The tick lengths timed, in milliseconds.
constexpr int ViewTickMs = 25;
constexpr int DoubleTickMs = 50;

// Takes the tick from the benchmark's registered argument, so an argument of 25 gives 0.025 s.
float TickSecondsOf(const benchmark::State& state)
{
    return static_cast<float>(state.range(0)) / 1000.0f;
}

StockDynamics ElectricLoco()
{
    StockDynamics stock;
    stock.maxSpeed = 44.0f;
    stock.massKg = 84000;
    stock.powerKw = 4000;
    stock.tractiveEffortKn = 280;
    return stock;
}

StockDynamics SteamLoco()
{
    StockDynamics stock;
    stock.traction = TractionKind::Steam;
    stock.maxSpeed = 35.0f;
    stock.massKg = 95000;
    stock.cylinders = 2.0f;
    stock.driverDiameter = 1.9f;
    stock.stroke = 0.66f;
    stock.superheat = 1.2f;
    stock.maxPressure = 1.5e6f;
    stock.boilerVolume = 6.0f;
    stock.grateArea = 2.8f;
    stock.pistonArea = 0.16f;
    stock.driverToStroke = 2.9f;
    stock.expansion = 0.0005f;
    stock.maxCutOff = 75.0f;
    stock.graduatedBrake = true;
    return stock;
}

StockDynamics Railcar()
{
    StockDynamics stock;
    stock.traction = TractionKind::DieselMechanical;
    stock.maxSpeed = 31.0f;
    stock.massKg = 38000;
    stock.powerKw = 300;
    stock.driverDiameter = 0.85f;
    // The count includes the zero at the front of gearRatios: five entries, four of them with a
    // ratio.
    stock.gearCount = 5.0f;
    stock.gearRatios = {0.0f, 4.0f, 2.6f, 1.7f, 1.1f};
    stock.maxRpm = 2100.0f;
    stock.idleRpm = 600.0f;
    stock.changeUpRpm = 1900.0f;
    stock.changeDownRpm = 1100.0f;
    stock.changeDwell = 0.4f;
    return stock;
}

StockDynamics Coach()
{
    StockDynamics stock;
    stock.maxSpeed = 44.0f;
    stock.massKg = 36000;
    return stock;
}

// Vehicles point into stocks, and consists points into vehicles. A copied or moved fleet would
// still point at the stocks of the old one, so each benchmark builds its fleet in place.
struct Fleet
{
    std::array<StockDynamics, 4> stocks{ElectricLoco(), SteamLoco(), Railcar(), Coach()};
    std::vector<VehicleDynamics> vehicles;
    std::vector<VehicleDynamics*> consists;
    std::vector<TrainMotion> trains;

    Fleet()
    {
        // Sized once, before any address is taken: growing vehicles later could move its elements
        // and leave the pointers in consists dangling.
        vehicles.resize(TrainCount * VehiclesPerTrain);
        trains.resize(TrainCount);
        for (int t = 0; t < TrainCount; ++t)
        {
            // Electric, steam and railcar trains take turns; the coach, entry 3, never leads.
            const StockDynamics& lead = stocks[static_cast<std::size_t>(t % 3)];
            TrainMotion& train = trains[static_cast<std::size_t>(t)];
            // Starting speeds run from 0 to 29, below the lowest maxSpeed of the three leads, 31.
            train.speed = static_cast<float>(t % 30);
            train.maxSpeed = lead.maxSpeed;
            train.controls[CabControl::Power] = static_cast<std::uint8_t>(t % 101);
            // Every seventh train starts with the brake at 40, whatever its power: train 7 has
            // power 7 as well.
            train.controls[CabControl::Brake] = static_cast<std::uint8_t>(t % 7 == 0 ? 40 : 0);
            train.controls[CabControl::GearLever] = 50;
            for (int v = 0; v < VehiclesPerTrain; ++v)
            {
                VehicleDynamics& vehicle = vehicles[static_cast<std::size_t>(t * VehiclesPerTrain + v)];
                // A railcar train has the lead's stock at places 0, 3, 6 and 9 and coaches
                // between; the other trains have one lead and nine coaches.
                vehicle.stock = v == 0 || (t % 3 == 2 && v % 3 == 0) ? &lead : &stocks[3];
                vehicle.Param(VehicleParam::Reservoir) = 100.0f;
                vehicle.Param(VehicleParam::BrakePipe) = 105.0f;
                vehicle.Param(VehicleParam::LocoBrake) = 100.0f;
                vehicle.Param(VehicleParam::Revolutions) = 80.0f;
                vehicle.Param(VehicleParam::BoilerPressure) = vehicle.stock->maxPressure;
                // Spreads the gradients over -20 to 20: vehicle 9 of train 5 gets 44 % 41 - 20 =
                // -17.
                vehicle.gradient = static_cast<std::int16_t>((t * 7 + v) % 41 - 20);
                // An electric train adds 84 000 + 9 * 36 000 = 408 000 kg here.
                train.totalMass += static_cast<std::uint32_t>(vehicle.stock->massKg);
                consists.push_back(&vehicle);
            }
        }
    }

    // Relies on the constructor adding vehicles train by train: train 3 gets entries 30 to 39. The
    // range of t is not checked, and the span is valid only while the fleet lives.
    std::span<VehicleDynamics* const> Consist(int t) const
    {
        return {consists.data() + static_cast<std::size_t>(t * VehiclesPerTrain), VehiclesPerTrain};
    }
};

// A speed that is no number would mean the figures measured are not those
// of running trains.
void CountVehicleSteps(benchmark::State& state, const Fleet& fleet)
{
    for (const TrainMotion& train : fleet.trains)
    {
        if (std::isnan(train.speed))
        {
            state.SkipWithError("a train's speed became NaN");
            // Leaves before the counter is set, so a run with a NaN speed gives no rate.
            return;
        }
    }
    // kIsRate divides the total by the time measured: 100 rounds in 0.5 s make 2 million vehicle
    // steps per second.
    state.counters["vehicle_steps_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * TrainCount * VehiclesPerTrain, benchmark::Counter::kIsRate);
}

void StepForces(benchmark::State& state)
{
    const float tickSeconds = TickSecondsOf(state);
    // Built outside the timed loop. Its state carries over from round to round, so later rounds
    // step trains already changed by earlier ones.
    Fleet fleet;
    for (auto _ : state)
    {
        for (int t = 0; t < TrainCount; ++t)
            StepConsistDynamics(fleet.trains[static_cast<std::size_t>(t)], fleet.Consist(t),
                                {tickSeconds, 1});
        // Together with ClobberMemory this makes the compiler treat the stepped state as read, so
        // it cannot drop the work.
        benchmark::DoNotOptimize(fleet.trains.data());
        benchmark::ClobberMemory();
    }
    CountVehicleSteps(state, fleet);
}

void DriveAndStepForces(benchmark::State& state)
{
    const float tickSeconds = TickSecondsOf(state);
    Fleet fleet;
    for (auto _ : state)
    {
        for (int t = 0; t < TrainCount; ++t)
        {
            TrainMotion& train = fleet.trains[static_cast<std::size_t>(t)];
            // The driver goes first so that the step below works with the controls it has just
            // set. The value passed, 20 to 29, depends on the train alone and is the same in every
            // round.
            RunAutoDriver(train, fleet.Consist(t), 20.0f + static_cast<float>(t % 10), tickSeconds);
            StepConsistDynamics(train, fleet.Consist(t), {tickSeconds, 1});
        }
        benchmark::DoNotOptimize(fleet.trains.data());
        benchmark::ClobberMemory();
    }
    CountVehicleSteps(state, fleet);
}

BENCHMARK(StepForces)->ArgName("tick_ms")->Arg(ViewTickMs)->Arg(DoubleTickMs)->Unit(benchmark::kMicrosecond);
BENCHMARK(DriveAndStepForces)
    ->ArgName("tick_ms")
    ->Arg(ViewTickMs)
    ->Arg(DoubleTickMs)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // This must be the counter name that CountVehicleSteps sets.
    RateReporter reporter("vehicle_steps_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    for (const char* step : {"StepForces", "DriveAndStepForces"})
    {
        for (const int tickMs : {ViewTickMs, DoubleTickMs})
        {
            // Rebuilds the name the library gives a run, such as "StepForces/tick_ms:25". A
            // changed function or ArgName must be changed here too, or its line is not printed.
            const std::string name = std::string(step) + "/tick_ms:" + std::to_string(tickMs);
            // A benchmark without a rate is passed over. Rates become times by 1e9 / rate, so 20
            // million steps per second print as 50 ns, and the highest rate gives the lower bound.
            if (const auto rate = reporter.RateOf(name))
                std::printf("%s: %.1f ns per vehicle step [%.1f .. %.1f] (CPU)\n", name.c_str(),
                            1e9 / rate->median, 1e9 / rate->highest, 1e9 / rate->lowest);
        }
    }
    return exitCode;
}
