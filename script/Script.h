#pragma once

#include "script/LayoutScript.h"
#include "script/ScriptObjects.h"
#include "script/ScriptStatement.h"
#include "script/ScriptValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cLink;
class cNode;
class cPanel;
class cSignal;

// One function of a script: its full name as written before its block,
// parameter list included ("OnTimer()", "OnLever(int n)"), and its compiled
// block, null when the block is empty. A run holds the function it runs, so
// the block outlives a reload or the end of the script meanwhile.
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

    // Runs the macro function whose "\doc\" entry is the reference; a
    // reference no function matches (one renamed since the popup was filled)
    // runs nothing.
    void RunMacro(const std::string& reference) override;
    void AddMacroMenu(MacroMenu& menu, MacroPathTable& paths, int& count) override;
    // The handler named without its "()" ("OnReverse"), with the train as
    // context and the location text.
    void RunFunction(const std::string& handler, CTrain* train, const std::string& location) override;
    void OnTimer() override;
    void OnGlobalTrain(CTrain* train) override;

    // Runs the function: the context, when given, goes into "Train" and the
    // location into a declared "Location" string first. 1 when a "return"
    // ended it. A function whose run was stopped for passing the run's
    // limits is switched off until the script is loaded again, so that a
    // runaway handler does not cost the whole budget at every event.
    int Run(std::shared_ptr<const ScriptFunction> function, CTrain* context, const std::string& location);
    // Runs the function of that full name; 0 when there is none.
    int CallFunction(std::string_view name, CTrain* context, const std::string& location);

    // Events. Each binds the event's objects to the script's variables of
    // the well-known names and runs its handler when the script has one.
    // Those that ask answer with the script's result value, or let the
    // thing happen when there is no handler.
    void OnTrain(CTrain* train);
    void OnSignal(cSignal* signal);
    void OnSetLamps(cSignal* signal);
    void OnStuck(CTrain* train);
    void SetControls(CTrain* train) override;
    void OnCouple(CTrain* train, CTrain* stock) override;
    int OnCanShunt(CTrain* train, CTrain* other) override;
    void OnFrame(CTrain* vehicle, float seconds) override;
    // -1.0 unless the handler ends in a "return".
    double AccelerationForce(CTrain* lead, CTrain* vehicle) override;
    double DragForce(CTrain* lead, CTrain* vehicle) override;
    double BrakeForce(CTrain* lead, CTrain* vehicle) override;
    void OnLever(int lever, int position);
    void OnLocation(CTrain* vehicle, const std::string& location) override;
    void OnStop(CTrain* vehicle, const std::string& location);
    void OnReverse(CTrain* train, const std::string& location);
    void OnUncouple(CTrain* train, const std::string& location);
    void OnGlobalLink(cLink* link) override;
    void OnGlobalNode(cNode* node) override;
    void OnGlobalSignal(cSignal* signal) override;
    void OnGlobalTerrain(int point) override;
    int OnSignalCanRouteTo(cSignal* signal, CTrain* train, cPanel* panel);
    int OnSignalCanClear(cSignal* signal, CTrain* train, cPanel* panel, cSignal* farEnd);
    void OnSignalOnTrain(cSignal* signal, CTrain* train, cPanel* panel);

    // Binders for owners; nothing happens before the first load or for a
    // variable the script does not declare.
    void SetTrain(CTrain* train);
    void SetSignal(cSignal* signal);
    void SetPanel(cPanel* panel);
    void SetObjectVariable(std::string_view name, ScriptObjects::Kind kind, void* object);
    void SetVariable(std::string_view name, double value);

    // Expression services of the statements: the text with the current
    // values put in (floats with `decimals` decimals, six when below 0), and
    // the three evaluators, which put the values in first.
    std::string SubstituteValues(std::string_view text, int decimals);
    int EvaluateInt(std::string_view text);
    double EvaluateFloat(std::string_view text);
    std::string EvaluateString(std::string_view text, int decimals = -1);

    void SetResultValue(float value) { resultValue_ = value; }
    // False from the moment the script is destroyed: a run that outlives it
    // stops without touching it.
    std::shared_ptr<const bool> LifeToken() const { return alive_; }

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
    // A variable's cell; none for an index outside them.
    ScriptValue* ValueAt(int index)
    {
        return index >= 0 && static_cast<std::size_t>(index) < values_.size() ? &values_[index] : nullptr;
    }

    const std::vector<std::shared_ptr<ScriptFunction>>& GetFunctions() const { return functions_; }
    std::shared_ptr<const ScriptFunction> FindFunction(std::string_view name) const;
    const cScriptStatement* GetHandler(ScriptHandler handler) const
    {
        const auto& function = handlers_[static_cast<std::size_t>(handler)];
        return function ? function->chain.get() : nullptr;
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
    int RunHandler(ScriptHandler handler, CTrain* context, const std::string& location = {});
    float ForceAnswer(ScriptHandler handler, CTrain* lead, CTrain* vehicle);
    int Answer(std::string_view handler, CTrain* context);

    float resultValue_ = 0.0f;
    std::vector<std::shared_ptr<ScriptFunction>> functions_;
    std::unordered_map<std::string, std::size_t> functionIndex_;
    std::vector<ScriptValue> values_;
    std::vector<std::string> variables_;
    std::unordered_map<std::string, int> variableIndex_;
    std::size_t longestName_ = 0;
    std::array<std::shared_ptr<const ScriptFunction>, static_cast<std::size_t>(ScriptHandler::Count)>
        handlers_{};
    std::vector<std::shared_ptr<const ScriptFunction>> switchedOff_;
    cTrackDoc* document_ = nullptr;
    std::string name_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
