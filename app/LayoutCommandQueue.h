#pragma once

#include <string>
#include <utility>
#include <vector>

// Script commands that replace the layout: clear it, load a layout file in
// its place, merge one into it. Scripts run inside the simulation step and
// belong to the layout themselves, so these wait here and the document runs
// them once the step is over, when no script and no walk of the layout's
// lists is under way.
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

    void Push(Command command) { commands_.push_back(std::move(command)); }
    bool Empty() const { return commands_.empty(); }
    // The commands queued so far, oldest first; those queued while they run
    // wait for the next call.
    std::vector<Command> Take() { return std::exchange(commands_, {}); }

private:
    std::vector<Command> commands_;
};
