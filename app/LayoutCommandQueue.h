#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Script commands that replace the layout: clear it, load a layout file in
// its place, merge one into it. Scripts run inside the simulation step or a
// command and belong to the layout themselves, so these wait here and the
// document runs them once the step or the command is over, when no script
// and no walk of the layout's lists is under way.
class LayoutCommandQueue
{
public:
    enum class Kind
    {
        Clear,
        Load,
        Merge,
    };
    struct Command
    {
        Kind kind;
        std::string path;
    };

    // One command of each kind waits at a time: a script that asks again
    // before the step is over changes the one waiting, so that a loop of
    // requests costs one load after the step, not one per pass.
    void Push(Command command)
    {
        const auto waiting = std::find_if(commands_.begin(), commands_.end(),
                                          [&command](const Command& queued) { return queued.kind == command.kind; });
        if (waiting == commands_.end())
            commands_.push_back(std::move(command));
        else
            waiting->path = std::move(command.path);
    }
    bool Empty() const { return commands_.empty(); }
    // The commands queued so far, oldest first; those queued while they run
    // wait for the next call.
    std::vector<Command> Take() { return std::exchange(commands_, {}); }

private:
    std::vector<Command> commands_;
};
