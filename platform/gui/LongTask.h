#pragma once

namespace platform
{

// Marks a long task on the program's thread while it lives. Such a task
// lets the toolkit's events through now and then (Host::LetEventsThrough),
// so timers and messages from outside fire in the middle of it; work that
// would change what the task works on, such as opening another layout,
// waits until no long task runs.
class LongTask
{
public:
    LongTask();
    ~LongTask();
    LongTask(const LongTask&) = delete;
    LongTask& operator=(const LongTask&) = delete;
};

bool LongTaskRunning();

} // namespace platform
