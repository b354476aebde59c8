#pragma once

#include "script/LayoutScript.h"
#include "script/ScriptStatement.h"
#include "script/ScriptValue.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One function of a script: its full name as written before its block,
// parameter list included ("OnTimer()", "OnLever(int n)"), and its compiled
// block, null when the block is empty.
struct ScriptFunction
{
    std::string name;
    std::unique_ptr<cScriptStatement> chain;
};

// The event handlers whose chains a loaded script keeps at hand.
enum class ScriptHandler
{
    OnTimer,
    OnSignal,
    OnTrain,
    OnSetLamps,
    OnLocation,
    OnStop,
    OnFrame,
    OnReverse,
    OnUncouple,
    OnStuck,
    OnLever,
    OnBell,
    BrakeForce,
    AccelerationForce,
    DragForce,
    SetControls,
    Count
};

// A compiled script of the layout, a train vehicle, a signal, a signal type, a
// lever frame or a panel. Loading compiles the text (with its includes) into
// functions; every variable belongs to the script as a whole and has one
// value cell. A second load without a reset merges: functions of the same name
// are replaced, the others kept, variables added.
class cScript final : public LayoutScript
{
public:
    explicit cScript(std::string name);
    ~cScript() override;
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    const std::string& GetName() const { return name_; }
    void SetDocument(cTrackDoc* document) override { document_ = document; }
    cTrackDoc* GetDocument() const { return document_; }

    // Forgets the handlers and the variables and declares the built-in ones
    // again; functions and values stay until the next load.
    void Reset();
    // Problems are written to the script output and compiling goes on, except
    // for an include that cannot be expanded: then nothing of the text is
    // compiled and no handler is left.
    void Load(const std::string& text) override;

    void RunMacro(const std::string&) override {}
    void RunFunction(const std::string&, CTrain*, const std::string&) override {}
    void OnTimer() override {}
    void OnGlobalTrain(CTrain*) override {}

    // Variables: entries "name/letter"; the position of an entry is the index
    // of its value cell. The upper-case letters I, F and S mark persistent
    // variables.
    const std::vector<std::string>& GetVariables() const { return variables_; }
    // The index of the variable, with its type letter in lower case; -1 when
    // the script has no variable of that name (names are case-sensitive).
    int FindVariableEntry(std::string_view name, char& letter) const;
    int FindVariable(std::string_view name) const;
    // Adds "name/letter" and a value cell for it.
    int AddVariable(std::string_view name, char letter);
    // The object variable whose name and a "." begin the text: its type
    // letter, or 0.
    char FindObjectPrefix(std::string_view text) const;

    // One cell per variable and a spare; empty until the first load.
    std::vector<ScriptValue>& Values() { return values_; }

    const std::vector<std::unique_ptr<ScriptFunction>>& GetFunctions() const { return functions_; }
    const ScriptFunction* FindFunction(std::string_view name) const;
    const cScriptStatement* GetHandler(ScriptHandler handler) const
    {
        return handlers_[static_cast<std::size_t>(handler)];
    }

    // The value a "return" statement left.
    float GetResultValue() const { return resultValue_; }

    // The persistent-variable block: records of a marker byte 1, the entry
    // ("name/F", "name/I" or "name/S") and the value (double, int32 or
    // string), ended by a marker 0. A record is taken only by a variable the
    // script declares under the same name and letter.
    void SerializeVariables(platform::Archive& archive) override;
    // Reads past a block when there is no script to take it.
    static void SkipVariables(platform::Archive& archive);

private:
    void AddBuiltinVariables();
    std::unique_ptr<cScriptStatement> CompileBlock(std::string_view& text, int depth);
    void SetFunction(std::string name, std::unique_ptr<cScriptStatement> chain);
    void CacheHandlers();
    // Runs a compiled chain; statements are not run yet, so this does
    // nothing.
    void RunChain(const cScriptStatement* chain, CTrain* train, const std::string& location);

    float resultValue_ = 0.0f;
    std::vector<std::unique_ptr<ScriptFunction>> functions_;
    std::unordered_map<std::string, std::size_t> functionIndex_;
    std::vector<ScriptValue> values_;
    std::vector<std::string> variables_;
    std::unordered_map<std::string, int> variableIndex_;
    std::size_t longestName_ = 0;
    std::array<const cScriptStatement*, static_cast<std::size_t>(ScriptHandler::Count)> handlers_{};
    cTrackDoc* document_ = nullptr;
    std::string name_;
};
