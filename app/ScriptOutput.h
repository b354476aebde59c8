#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What scripts print, as the script output window shows it: only the latest
// characters are kept, so a script that prints for hours costs no memory.
class ScriptOutput
{
public:
    static constexpr std::size_t MaxLength = 2000;

    // Callers supply their own line breaks.
    void Append(std::string_view text);
    void Clear() { text_.clear(); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The program's script output. The window that shows it is told of every
// append (not of a clear: it shows the change with the next append).
ScriptOutput& ProgramScriptOutput();
void AppendScriptOutput(std::string_view text);
void ClearScriptOutput();
// Installed by the program's window side; empty for none.
void SetScriptOutputDisplay(std::function<void(const std::string& text)> display);

// The text scripts put on the screen with Display(); emptied with the layout.
const std::string& ScriptDisplayText();
void SetScriptDisplayText(std::string text);
