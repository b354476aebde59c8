/*
 * Turns layout events into runs of script functions. Where an event concerns certain objects, its
 * method first stores their handles in script variables, then starts a handler slot through
 * RunHandler or a function found by name. These paths meet in Run, which executes the function's
 * statement chain. Query events read their answer from resultValue_ afterwards, by way of Answer
 * or ForceAnswer. A run can destroy the script itself, so members are touched after it only once a
 * copy of the life token has been checked.
 */
#include "app/ScriptOutput.h"
#include "platform/core/TruncatedInt.h"
#include "script/Script.h"
#include "script/ScriptRun.h"
#include "script/StatementExecutor.h"
#include "trains/Train.h"

#include <algorithm>

namespace
{

// Serves RunFunction alone. A name missing here, such as "OnLever", is looked up as the function
// "OnLever()" instead of through its slot.
constexpr std::array<std::pair<std::string_view, ScriptHandler>, 9> HandlersByEventName{{
    {"OnLocation", ScriptHandler::OnLocation},
    {"OnStop", ScriptHandler::OnStop},
    {"OnReverse", ScriptHandler::OnReverse},
    {"OnUncouple", ScriptHandler::OnUncouple},
    {"OnTimer", ScriptHandler::OnTimer},
    {"OnTrain", ScriptHandler::OnTrain},
    {"OnSignal", ScriptHandler::OnSignal},
    {"OnStuck", ScriptHandler::OnStuck},
    {"SetControls", ScriptHandler::SetControls},
}};

// The first vehicle of the consist: the end of the previous-vehicle links,
// which cannot run round a circle for longer than the train is.
CTrain* Head(CTrain* vehicle)
{
    CTrain* head = vehicle;
    for (int steps = 0; head && head->GetPrevVehicle() && steps < 100000; ++steps)
        head = head->GetPrevVehicle();
    return head;
}

} // namespace

int cScript::Run(std::shared_ptr<const ScriptFunction> function, CTrain* context, const std::string& location)
{
    if (!function || !function->chain)
        return 0;
    // Compared by pointer, so a different function object with the same name is not held back by
    // an older entry.
    if (std::find(switchedOff_.begin(), switchedOff_.end(), function) != switchedOff_.end())
        return 0;
    ScriptRunScope scope;
    ScriptRun& run = scope.Run();
    // A refused call still has to be paired with LeaveCall, just as a completed one is.
    if (!run.EnterCall())
    {
        run.LeaveCall();
        return 0;
    }
    // A null context leaves the "Train" variable as it stands. OnFrame relies on this: it sets the
    // variable itself and then passes null.
    if (context)
        SetObjectVariable("Train", ScriptObjects::Kind::Train, context);
    // The location is stored only when the script declares the variable as text, "Location/s". The
    // index is checked against values_ separately, as that array may be shorter than the list of
    // names.
    if (const auto found = variableIndex_.find("Location");
        found != variableIndex_.end() && variables_[found->second] == "Location/s")
    {
        if (ScriptValue* cell =
                found->second < static_cast<int>(values_.size()) ? &values_[found->second] : nullptr)
            cell->text = location;
    }
    // The run may outlive the script: it holds the function and reads the
    // life token before it touches the script again.
    ScriptExecution execution{*this, run, alive_};
    const StatementResult result = ExecuteChain(function->chain.get(), execution);
    run.LeaveCall();
    // The life token is tested last, just before the first use of a member. After a run that
    // destroyed the script, only locals are used down to the return.
    if (scope.Began() && run.Stopped() && *execution.alive)
    {
        switchedOff_.push_back(function);
        AppendScriptOutput("**" + function->name +
                           " switched off until the script is edited or the layout opened again.\r\n");
    }
    // 1 means that a return statement ended the chain, 0 that it ended in another way or never
    // ran. ForceAnswer uses this to tell whether the script gave a value.
    return result == StatementResult::Return ? 1 : 0;
}

int cScript::CallFunction(std::string_view name, CTrain* context, const std::string& location)
{
    return Run(FindFunction(name), context, location);
}

int cScript::RunHandler(ScriptHandler handler, CTrain* context, const std::string& location)
{
    return Run(handlers_[static_cast<std::size_t>(handler)], context, location);
}

void cScript::RunFunction(const std::string& handler, CTrain* train, const std::string& location)
{
    for (const auto& [name, slot] : HandlersByEventName)
    {
        // An event with a slot ends here even when the slot is empty; there is no second try by
        // name.
        if (name == handler)
        {
            RunHandler(slot, train, location);
            return;
        }
    }
    CallFunction(handler + "()", train, location);
}

void cScript::SetObjectVariable(std::string_view name, ScriptObjects::Kind kind, void* object)
{
    // A script that has no variable of this name is left unchanged, so callers need not check what
    // it declares.
    const int index = FindVariable(name);
    if (index >= 0 && static_cast<std::size_t>(index) < values_.size())
        values_[index].object = TheScriptObjects().IdOf(kind, object);
}

void cScript::SetVariable(std::string_view name, double value)
{
    const int index = FindVariable(name);
    if (index >= 0 && static_cast<std::size_t>(index) < values_.size())
        values_[index].real = value;
}

void cScript::SetTrain(CTrain* train)
{
    SetObjectVariable("Train", ScriptObjects::Kind::Train, train);
}

void cScript::SetSignal(cSignal* signal)
{
    SetObjectVariable("Signal", ScriptObjects::Kind::Signal, signal);
}

void cScript::SetPanel(cPanel* panel)
{
    SetObjectVariable("Panel", ScriptObjects::Kind::Panel, panel);
}

void cScript::OnTimer()
{
    RunHandler(ScriptHandler::OnTimer, nullptr);
}

void cScript::OnTrain(CTrain* train)
{
    RunHandler(ScriptHandler::OnTrain, train);
}

void cScript::OnSignal(cSignal* signal)
{
    // A null signal keeps the one stored before, whereas OnGlobalSignal overwrites the variable
    // with whatever it is given.
    if (signal)
        SetSignal(signal);
    RunHandler(ScriptHandler::OnSignal, nullptr);
}

void cScript::OnSetLamps(cSignal* signal)
{
    if (signal)
        SetSignal(signal);
    RunHandler(ScriptHandler::OnSetLamps, nullptr);
}

void cScript::OnStuck(CTrain* train)
{
    RunHandler(ScriptHandler::OnStuck, train);
}

void cScript::SetControls(CTrain* train)
{
    RunHandler(ScriptHandler::SetControls, train);
}

void cScript::OnCouple(CTrain* train, CTrain* stock)
{
    // Either vehicle may stand anywhere in its consist. Both are replaced by their first vehicle,
    // so "Train" and "Stock" name whole trains.
    CTrain* head = Head(train);
    SetTrain(head);
    SetObjectVariable("Stock", ScriptObjects::Kind::Train, Head(stock));
    CallFunction("OnCouple()", head, {});
}

int cScript::Answer(std::string_view handler, CTrain* context)
{
    // A script without the function raises no objection: the answer is 1. Otherwise the answer is
    // resultValue_ as an integer, whatever Run returned.
    const std::shared_ptr<const ScriptFunction> function = FindFunction(handler);
    if (!function)
        return 1;
    // Copied before the run, because alive_ is itself a member and cannot be read once the script
    // is gone. A script destroyed by its own run answers 1.
    const std::shared_ptr<const bool> alive = alive_;
    Run(function, context, {});
    return *alive ? platform::TruncatedInt(resultValue_) : 1;
}

int cScript::OnCanShunt(CTrain* train, CTrain* other)
{
    CTrain* head = Head(train);
    SetTrain(head);
    SetObjectVariable("Stock", ScriptObjects::Kind::Train, Head(other));
    return Answer("OnCanShunt()", head);
}

void cScript::OnFrame(CTrain* vehicle, float seconds)
{
    // Leaves before any variable is written, so scripts without this handler pay nothing per frame
    // and keep their "Train" value.
    if (!GetHandler(ScriptHandler::OnFrame))
        return;
    SetTrain(vehicle);
    SetVariable("Secs", seconds);
    RunHandler(ScriptHandler::OnFrame, nullptr);
}

float cScript::ForceAnswer(ScriptHandler handler, CTrain* lead, CTrain* vehicle)
{
    // -1 stands for no answer: no handler, a run that ended without a return statement, or a
    // script destroyed meanwhile. Callers must treat it as such and not as a force.
    if (!GetHandler(handler))
        return -1.0f;
    SetObjectVariable("Lead", ScriptObjects::Kind::Train, lead);
    const std::shared_ptr<const bool> alive = alive_;
    const int returned = RunHandler(handler, vehicle);
    // The order matters: resultValue_ may be read only after the token says that the script still
    // exists.
    return returned && *alive ? resultValue_ : -1.0f;
}

double cScript::AccelerationForce(CTrain* lead, CTrain* vehicle)
{
    return ForceAnswer(ScriptHandler::AccelerationForce, lead, vehicle);
}

double cScript::DragForce(CTrain* lead, CTrain* vehicle)
{
    return ForceAnswer(ScriptHandler::DragForce, lead, vehicle);
}

double cScript::BrakeForce(CTrain* lead, CTrain* vehicle)
{
    return ForceAnswer(ScriptHandler::BrakeForce, lead, vehicle);
}

// The frame has stored the lever's number and position already.
void cScript::OnLever(int, int)
{
    RunHandler(ScriptHandler::OnLever, nullptr);
}

void cScript::OnLocation(CTrain* vehicle, const std::string& location)
{
    RunHandler(ScriptHandler::OnLocation, vehicle, location);
}

void cScript::OnStop(CTrain* vehicle, const std::string& location)
{
    RunHandler(ScriptHandler::OnStop, vehicle, location);
}

void cScript::OnReverse(CTrain* train, const std::string& location)
{
    RunHandler(ScriptHandler::OnReverse, train, location);
}

void cScript::OnUncouple(CTrain* train, const std::string& location)
{
    RunHandler(ScriptHandler::OnUncouple, train, location);
}

void cScript::OnGlobalLink(cLink* link)
{
    // The function is looked up before "Link" is written, so a script without it keeps its
    // variable. The node and signal versions below work the same way.
    if (const std::shared_ptr<const ScriptFunction> function = FindFunction("OnGlobalLink()"))
    {
        SetObjectVariable("Link", ScriptObjects::Kind::Link, link);
        Run(function, nullptr, {});
    }
}

void cScript::OnGlobalNode(cNode* node)
{
    if (const std::shared_ptr<const ScriptFunction> function = FindFunction("OnGlobalNode()"))
    {
        SetObjectVariable("Node", ScriptObjects::Kind::Node, node);
        Run(function, nullptr, {});
    }
}

void cScript::OnGlobalSignal(cSignal* signal)
{
    if (const std::shared_ptr<const ScriptFunction> function = FindFunction("OnGlobalSignal()"))
    {
        SetSignal(signal);
        Run(function, nullptr, {});
    }
}

void cScript::OnGlobalTrain(CTrain* train)
{
    CallFunction("OnGlobalTrain()", train, {});
}

void cScript::OnGlobalTerrain(int point)
{
    const std::shared_ptr<const ScriptFunction> function = FindFunction("OnGlobalTerrain()");
    if (!function)
        return;
    // The variable is created when the script has not declared it. A terrain point is no
    // registered object, so its index goes into the integer field, which is where ObjectTokenValue
    // reads type 'r', and not into the handle.
    int index = FindVariable("pt");
    if (index < 0)
        index = AddVariable("pt", 'r');
    if (static_cast<std::size_t>(index) < values_.size())
        values_[index].integer = point;
    Run(function, nullptr, {});
}

int cScript::OnSignalCanRouteTo(cSignal* signal, CTrain* train, cPanel* panel)
{
    // The variables are written before Answer looks for the function, so they change even in a
    // script that does not define it. OnSignalCanClear and OnSignalOnTrain do the same.
    SetTrain(train);
    SetSignal(signal);
    SetPanel(panel);
    return Answer("OnSignalCanRouteTo()", train);
}

int cScript::OnSignalCanClear(cSignal* signal, CTrain* train, cPanel* panel, cSignal* farEnd)
{
    SetTrain(train);
    SetSignal(signal);
    SetObjectVariable("SignalTo", ScriptObjects::Kind::Signal, farEnd);
    SetPanel(panel);
    return Answer("OnSignalCanClear()", train);
}

void cScript::OnSignalOnTrain(cSignal* signal, CTrain* train, cPanel* panel)
{
    SetTrain(train);
    SetSignal(signal);
    SetPanel(panel);
    CallFunction("OnSignalOnTrain()", train, {});
}
