/*
 * Keeps two separate texts for scripts: a bounded print log, whose full kept text goes to an
 * installed display function after each append, and an on-screen text that is replaced whole.
 */
#include "app/ScriptOutput.h"

#include <utility>

namespace
{

std::function<void(const std::string&)>& Display()
{
    static std::function<void(const std::string&)> display;
    return display;
}

std::string& DisplayText()
{
    static std::string text;
    return text;
}

} // namespace

void ScriptOutput::Append(std::string_view text)
{
    text_.append(text);
    // Drops the excess from the front: 1990 characters plus 30 make 2020, so the oldest 20 go.
    if (text_.size() > MaxLength)
        text_.erase(0, text_.size() - MaxLength);
}

ScriptOutput& ProgramScriptOutput()
{
    static ScriptOutput output;
    return output;
}

void AppendScriptOutput(std::string_view text)
{
    ScriptOutput& output = ProgramScriptOutput();
    output.Append(text);
    // Tested first because calling an empty std::function throws.
    if (Display())
        Display()(output.Text());
}

void ClearScriptOutput()
{
    ProgramScriptOutput().Clear();
}

void SetScriptOutputDisplay(std::function<void(const std::string&)> display)
{
    Display() = std::move(display);
}

const std::string& ScriptDisplayText()
{
    return DisplayText();
}

void SetScriptDisplayText(std::string text)
{
    DisplayText() = std::move(text);
}
