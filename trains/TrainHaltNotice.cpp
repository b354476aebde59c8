/*
 * Keeps one halt handler for the whole program, where a newly set one replaces the last and an
 * empty one is skipped.
 */
#include "trains/TrainHaltNotice.h"

#include <utility>

namespace
{

TrainHaltHandler& InstalledHandler()
{
    static TrainHaltHandler handler;
    return handler;
}

} // namespace

void SetTrainHaltHandler(TrainHaltHandler handler)
{
    InstalledHandler() = std::move(handler);
}

void TellTrainHalted()
{
    if (const TrainHaltHandler& handler = InstalledHandler())
        handler();
}
