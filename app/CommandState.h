#pragma once

#include <string>

// What a command's menu entry shows as the view stands: offered or greyed,
// checked, and a text of its own in place of the entry's text when one is
// given.
struct CommandState
{
    bool enabled = true;
    bool checked = false;
    std::string text;
};
