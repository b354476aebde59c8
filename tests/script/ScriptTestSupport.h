#pragma once

#include "app/ScriptOutput.h"
#include "platform/core/Host.h"
#include "script/Script.h"
#include "script/ScriptRun.h"

#include <functional>
#include <memory>
#include <string>

// The script output a test's scripts write, from an empty start.
class ScriptOutputCapture
{
public:
    ScriptOutputCapture() { ClearScriptOutput(); }
    ~ScriptOutputCapture() { ClearScriptOutput(); }
    ScriptOutputCapture(const ScriptOutputCapture&) = delete;
    ScriptOutputCapture& operator=(const ScriptOutputCapture&) = delete;

    std::string Text() const { return ProgramScriptOutput().Text(); }
};

// Compiled token text with the token frame shown as "{", "}" and "|", so that
// tests can spell what they expect.
inline std::string Readable(std::string text)
{
    for (char& c : text)
    {
        if (c == '\x01')
            c = '{';
        else if (c == '\x02')
            c = '}';
        else if (c == '\x03')
            c = '|';
    }
    return text;
}

// A script with one variable of every kind, from index 5 on after the
// built-in ones: a 5, f 6, s 7, tr 8, nd 9, sg 10, lk 11, pn 12, pt 13.
inline std::unique_ptr<cScript> ScriptWithVariables()
{
    auto script = std::make_unique<cScript>("test");
    script->Load(
        "Init()\n{\nint a;\nfloat f;\nstring s;\ntrain tr;\nnode nd;\nsignal sg;\nlink lk;\npanel pn;\n"
        "TerrainPoint pt;\n}");
    return script;
}

// A host that lets a test act when a script shows a box or a status line,
// as a person or the program would while the script waits.
class CallbackHost final : public platform::Host
{
public:
    CallbackHost() : previous_(platform::SetCurrentHost(this)) {}
    ~CallbackHost() override { platform::SetCurrentHost(previous_); }
    CallbackHost(const CallbackHost&) = delete;
    CallbackHost& operator=(const CallbackHost&) = delete;

    std::function<void(const std::string&)> onMessage;
    std::function<void(const std::string&)> onStatus;

    platform::MessageAnswer ShowMessage(const std::string& text, const std::string&, platform::MessageButtons,
                                        platform::MessageIcon) override
    {
        if (onMessage)
            onMessage(text);
        return platform::MessageAnswer::Ok;
    }
    void Beep() override {}
    void SetStatusText(int, const std::string& text) override
    {
        if (onStatus)
            onStatus(text);
    }
    void ShowProgress(const std::string&) override {}
    void AddProgressLine(const std::string&) override {}
    void HideProgress() override {}
    std::optional<std::string> ChooseOpenFile(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return {}; }
    void SetClipboardText(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void ShowHelp(const std::string&) override {}

private:
    platform::Host* previous_;
};

// Run limits for one test, the usual ones back afterwards.
class ScopedRunLimits
{
public:
    explicit ScopedRunLimits(const ScriptRunLimits& limits) : previous_(ScriptRun::Limits())
    {
        ScriptRun::SetLimits(limits);
    }
    ~ScopedRunLimits() { ScriptRun::SetLimits(previous_); }
    ScopedRunLimits(const ScopedRunLimits&) = delete;
    ScopedRunLimits& operator=(const ScopedRunLimits&) = delete;

private:
    ScriptRunLimits previous_;
};

// The script compiled from the text, its functions run by name.
inline std::unique_ptr<cScript> LoadedScript(const std::string& text)
{
    auto script = std::make_unique<cScript>("test");
    script->Load(text);
    return script;
}
