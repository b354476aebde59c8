#pragma once

#include <functional>

// What the program does each time a train halts: the main window arranges
// its tool bars again, which also gives their buttons the states of the
// stopped train's commands. The main window installs its own; without one a
// halt tells no one.
using TrainHaltHandler = std::function<void()>;
void SetTrainHaltHandler(TrainHaltHandler handler);
void TellTrainHalted();
