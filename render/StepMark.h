#pragma once

// Marks the view's simulation step while it lives, however the step ends:
// the ticks that a box opened inside the step delivers neither step the
// simulation again nor autosave halfway through it.
class StepMark
{
public:
    explicit StepMark(int& depth) : depth_(depth) { ++depth_; }
    ~StepMark() { --depth_; }
    StepMark(const StepMark&) = delete;
    StepMark& operator=(const StepMark&) = delete;

private:
    int& depth_;
};
