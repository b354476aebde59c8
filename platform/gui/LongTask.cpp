/*
 * Counts the LongTask objects alive, so that tasks may nest: LongTaskRunning turns false when the
 * last one ends.
 */
#include "platform/gui/LongTask.h"

namespace platform
{

namespace
{

int& RunningTasks()
{
    static int running = 0;
    return running;
}

} // namespace

LongTask::LongTask()
{
    ++RunningTasks();
}

LongTask::~LongTask()
{
    --RunningTasks();
}

bool LongTaskRunning()
{
    return RunningTasks() > 0;
}

} // namespace platform
