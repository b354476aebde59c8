/*
 * Runs compiled statements by walking their linked chain. ExecuteStatement picks the action by
 * kind and goes back into ExecuteChain for the blocks of conditions and loops, so nesting in the
 * script becomes recursion here. The result steers the walk: Next goes on, while Return and End
 * pass up through the enclosing blocks and loops. Evaluating a slot may itself end the script, so
 * the helpers read the life token after evaluating and before they store or show the value. The
 * run counts statements and loop passes and can end the script by refusing one.
 */
#include "script/StatementExecutor.h"

#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "common/StatusText.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "script/ScriptObjects.h"
#include "script/ScriptRun.h"
#include "script/ScriptTokens.h"
#include "trains/Train.h"

#include <cmath>
#include <cstdint>

namespace
{

void ReportRunError(std::string_view message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

// The variable a statement slot names: its type letter and the index of its
// value cell; no letter when the slot holds no variable token.
struct VariableSlot
{
    // Zero matches no case in the switches on the letter, so a slot without a variable is passed
    // over there.
    char letter = 0;
    int index = 0;
};

VariableSlot ReadVariable(const std::string& slot)
{
    // A token needs its opening mark, the letter and at least one more character. Text behind the
    // first token is ignored.
    if (slot.size() < 3 || slot[0] != script_token::Open)
        return {};
    VariableSlot variable{slot[1], 0};
    // Digits "12" give index 12, and no digits give 0. The loop stops once the index reaches
    // 100000000, so it can grow to 999999999 at most and does not overflow an int.
    for (std::size_t at = 2;
         at < slot.size() && slot[at] >= '0' && slot[at] <= '9' && variable.index < 100000000; ++at)
        variable.index = variable.index * 10 + (slot[at] - '0');
    return variable;
}

// Stores a value just evaluated, unless evaluating it ended the script.
template <typename Value, typename Store>
StatementResult StoreInCell(ScriptExecution& execution, int index, Value value, Store store)
{
    // The value was evaluated as an argument of this call, so this check comes after anything the
    // evaluation did to the script.
    if (!*execution.alive)
        return StatementResult::End;
    // The cell is looked up after the evaluation, so no pointer to it is held while script code
    // may run. With no cell at that index the value is dropped and the script goes on.
    if (ScriptValue* cell = execution.script.ValueAt(index))
        store(*cell, std::move(value));
    return StatementResult::Next;
}

// Scripts count in 32 bits that wrap.
std::int32_t Step(std::int32_t value, int by)
{
    // Adding as unsigned avoids signed overflow, which is undefined: 2147483647 plus 1 becomes
    // -2147483648, and a step of -1 wraps around to subtract 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(by));
}

// Serves both "++" and "--", with by as 1 or -1. Numbers change by that amount; a train variable
// moves to the neighbouring vehicle, with only the sign deciding the direction. Variables of other
// types are left alone without a message.
StatementResult Increment(const cScriptStatement& statement, ScriptExecution& execution, int by)
{
    cScript& script = execution.script;
    const VariableSlot variable = ReadVariable(statement.slots[0]);
    switch (variable.letter)
    {
    case 'i':
        return StoreInCell(execution, variable.index, script.EvaluateInt(statement.slots[0]),
                           [by](ScriptValue& cell, int value) { cell.integer = Step(value, by); });
    case 'f':
        return StoreInCell(execution, variable.index, script.EvaluateFloat(statement.slots[0]),
                           [by](ScriptValue& cell, double value) { cell.real = value + by; });
    case 't':
        if (ScriptValue* cell = script.ValueAt(variable.index))
        {
            ScriptObjects& objects = TheScriptObjects();
            auto* train = static_cast<CTrain*>(objects.Find(ScriptObjects::Kind::Train, cell->object));
            // If the stored id no longer finds a train, next is null and the cell gets the id that
            // stands for no train.
            CTrain* next = !train ? nullptr : by > 0 ? train->GetNextVehicle() : train->GetPrevVehicle();
            cell->object = objects.IdOf(ScriptObjects::Kind::Train, next);
        }
        break;
    default:
        break;
    }
    return StatementResult::Next;
}

StatementResult DebugPrint(const cScriptStatement& statement, ScriptExecution& execution)
{
    cScript& script = execution.script;
    // The time form does not read the slot, and ends its line by itself.
    if (statement.printMode == PrintMode::Time)
    {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        if (cTrackDoc* document = script.GetDocument())
        {
            document->GetClockHMS(hour, minute, second);
            AppendScriptOutput(platform::Format("%02d:%02d:%02d\r\n", hour, minute, second));
        }
        else
            AppendScriptOutput("--:--:--\r\n");
        return StatementResult::Next;
    }
    // The 2 is the number of decimals handed down for float variables in the text.
    const std::string text = script.EvaluateString(statement.slots[0], 2);
    if (!*execution.alive)
        return StatementResult::End;
    AppendScriptOutput(text);
    if (statement.printMode == PrintMode::Line)
        AppendScriptOutput("\r\n");
    return StatementResult::Next;
}

StatementResult Assign(const cScriptStatement& statement, ScriptExecution& execution)
{
    cScript& script = execution.script;
    // Slot 0 is read as a token and not evaluated, as it names the place to store to. Slot 1 holds
    // the value.
    const VariableSlot target = ReadVariable(statement.slots[0]);
    switch (target.letter)
    {
    case 'i':
    case 'b':
        return StoreInCell(execution, target.index, script.EvaluateInt(statement.slots[1]),
                           [](ScriptValue& cell, int value) { cell.integer = value; });
    case 'f':
        return StoreInCell(execution, target.index, script.EvaluateFloat(statement.slots[1]),
                           [](ScriptValue& cell, double value) { cell.real = value; });
    case 's':
        return StoreInCell(execution, target.index, script.EvaluateString(statement.slots[1]),
                           [](ScriptValue& cell, std::string value) { cell.text = std::move(value); });
    case 't':
    case 'n':
    case 'l':
    case 'p':
    case 'x':
        // Object variables are handed over whole, as their value is an object and not a number or
        // text.
        return AssignObject(statement, script, target.letter, target.index);
    default:
        return StatementResult::Next;
    }
}

struct MethodFrame
{
    // The type letter the variable in slot 0 must have.
    char letter;
    ScriptObjects::Kind kind;
    const char* missing;
};

MethodFrame FrameOf(StatementKind kind)
{
    switch (kind)
    {
    case StatementKind::TrainMethod:
        return {'t', ScriptObjects::Kind::Train, "Invalid use of Train."};
    case StatementKind::SignalMethod:
        return {'x', ScriptObjects::Kind::Signal, "Invalid use of Signal."};
    case StatementKind::NodeMethod:
        return {'n', ScriptObjects::Kind::Node, "Invalid use of Node."};
    case StatementKind::LinkOrPanelMethod:
        return {'l', ScriptObjects::Kind::Link, "Invalid use of Link."};
    default:
        // Terrain points land here. Their kind is a filler: ObjectMethod takes the point from the
        // cell's integer and looks up no object.
        return {'r', ScriptObjects::Kind::Node, "Invalid terrain point."};
    }
}

// Panel methods are read in expressions only, so a panel method statement
// fails as a link method of the wrong type.
StatementResult ObjectMethod(const cScriptStatement& statement, ScriptExecution& execution)
{
    const MethodFrame frame = FrameOf(statement.kind);
    const VariableSlot variable = ReadVariable(statement.slots[0]);
    const ScriptValue* cell = execution.script.ValueAt(variable.index);
    void* object = nullptr;
    int point = -1;
    // A wrong type leaves both object and point unset, so the message for the missing object
    // follows this one.
    if (variable.letter != frame.letter)
        ReportRunError("Invalid variable type");
    else if (cell && frame.letter == 'r')
        point = cell->integer;
    else if (cell)
        object = TheScriptObjects().Find(frame.kind, cell->object);
    // Past this check either object is set or point is 0 or more. Point 0 is valid, hence -1 for
    // none. A failure skips the statement but does not end the script.
    if (!object && point < 0)
    {
        ReportRunError(frame.missing);
        return StatementResult::Next;
    }
    return RunObjectMethod(statement, execution.script, object, point);
}

StatementResult Alert(const cScriptStatement& statement, ScriptExecution& execution)
{
    const std::string text = execution.script.EvaluateString(statement.slots[0]);
    if (!*execution.alive)
        return StatementResult::End;
    {
        // The time the box stays open does not count against the run's
        // bound; the view steps no simulation from the box's message loop.
        ScriptModalPause pause;
        platform::ShowMessage(text);
    }
    // The script may have ended while the box was open, so the token is read a second time.
    return *execution.alive ? StatementResult::Next : StatementResult::End;
}

StatementResult While(const cScriptStatement& statement, ScriptExecution& execution)
{
    while (true)
    {
        const double condition = execution.script.EvaluateFloat(statement.slots[0]);
        if (!*execution.alive)
            return StatementResult::End;
        // The fraction is cut off before the test: 0.5 and -0.5 end the loop, 1.5 runs the body.
        if (std::trunc(condition) == 0.0)
            return StatementResult::Next;
        // Counted before the body, so a loop with an empty body, which counts no statements, still
        // uses up its allowance.
        if (!execution.run.CountLoopPass())
            return StatementResult::End;
        const StatementResult result = ExecuteChain(statement.body.get(), execution);
        if (result != StatementResult::Next)
            return result;
    }
}

} // namespace

// An empty chain gives Next, which is how an "if" without an else block passes.
StatementResult ExecuteChain(const cScriptStatement* chain, ScriptExecution& execution)
{
    for (const cScriptStatement* statement = chain; statement; statement = statement->next.get())
    {
        if (!execution.run.CountStatement())
            return StatementResult::End;
        const StatementResult result = ExecuteStatement(*statement, execution);
        if (result != StatementResult::Next)
            return result;
        // A statement can return Next although the script ended or the run stopped meanwhile. This
        // must be read before the loop follows the next pointer.
        if (!*execution.alive || execution.run.Stopped())
            return StatementResult::End;
    }
    return StatementResult::Next;
}

StatementResult ExecuteStatement(const cScriptStatement& statement, ScriptExecution& execution)
{
    cScript& script = execution.script;
    switch (statement.kind)
    {
    // Runs whatever block the statement carries; without one it does nothing.
    case StatementKind::None:
        return ExecuteChain(statement.body.get(), execution);
    case StatementKind::Alert:
        return Alert(statement, execution);
    case StatementKind::Status:
    {
        const std::string text = script.EvaluateString(statement.slots[0]);
        if (!*execution.alive)
            return StatementResult::End;
        ShowStatus(text);
        return StatementResult::Next;
    }
    case StatementKind::If:
    {
        const int condition = script.EvaluateInt(statement.slots[0]);
        if (!*execution.alive)
            return StatementResult::End;
        return ExecuteChain(condition != 0 ? statement.body.get() : statement.elseBody.get(), execution);
    }
    case StatementKind::While:
        return While(statement, execution);
    case StatementKind::Increment:
        return Increment(statement, execution, 1);
    case StatementKind::Decrement:
        return Increment(statement, execution, -1);
    case StatementKind::DebugPrint:
        return DebugPrint(statement, execution);
    case StatementKind::DebugClear:
        ClearScriptOutput();
        return StatementResult::Next;
    case StatementKind::Display:
    {
        std::string text = script.EvaluateString(statement.slots[0]);
        if (!*execution.alive)
            return StatementResult::End;
        SetScriptDisplayText(std::move(text));
        return StatementResult::Next;
    }
    // The variable was added to the script at compile time, so nothing is left to do.
    case StatementKind::Declaration:
        return StatementResult::Next;
    case StatementKind::Assignment:
        return Assign(statement, execution);
    case StatementKind::TrainMethod:
    case StatementKind::SignalMethod:
    case StatementKind::NodeMethod:
    case StatementKind::LinkOrPanelMethod:
    case StatementKind::TerrainPointMethod:
        return ObjectMethod(statement, execution);
    case StatementKind::DocumentMethod:
        return RunDocumentMethod(statement, script);
    case StatementKind::Call:
        // The called function's "return" ends only that function.
        script.CallFunction(statement.slots[0], nullptr, {});
        return *execution.alive && !execution.run.Stopped() ? StatementResult::Next : StatementResult::End;
    case StatementKind::Return:
    {
        const double value = script.EvaluateFloat(statement.slots[0]);
        if (!*execution.alive)
            return StatementResult::End;
        // The result is kept as a float, so whole numbers above 16777216 may be rounded: 16777217
        // becomes 16777216.
        script.SetResultValue(static_cast<float>(value));
        return StatementResult::Return;
    }
    }
    return StatementResult::Next;
}
