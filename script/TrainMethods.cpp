/*
 * Carries out one train method, chosen by its numeric code, on a given train. RunTrainMethod goes
 * through the code twice: the first switch evaluates the arguments into shared locals, the second
 * acts on the train. Between them it leaves if evaluating ended the script, so a method is either
 * carried out with all its values or not begun. Deleting the vehicles behind a train has its own
 * helper, because they must outlive their removal.
 */
#include "app/TrackDoc.h"
#include "script/ObjectMethods.h"
#include "script/Script.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <memory>

namespace
{

namespace TrainMethod
{
// These are case labels of the same switches, so they must stay distinct. A code without a name
// here reaches the default branch and changes nothing.
constexpr int SetType = 1;
constexpr int SetControl = 3;
constexpr int SetRoute = 5;
constexpr int SetLimit = 6;
constexpr int PlaySound = 7;
constexpr int SetPans = 9;
constexpr int SetLimitAt = 10;
constexpr int SetDOS = 15;
constexpr int SetParam = 17;
constexpr int SetDestinationIndicator = 19;
constexpr int SetStartTime = 20;
constexpr int DeleteFollowing = 21;
constexpr int Append = 22;
constexpr int PassSignalAtDanger = 23;
constexpr int Divide = 24;
constexpr int Reverse = 25;
constexpr int SetPropelStock = 26;
constexpr int SetShuntDest = 27;
constexpr int QueryTimetable = 36;
constexpr int SetNote = 37;
constexpr int SetTrainMax = 38;
constexpr int Uncouple = 39;
constexpr int StartNow = 42;
} // namespace TrainMethod

void SetCabControl(CTrain& train, int control, int value)
{
    // The open cab window's slider moves with the control, or its next
    // reading would undo it.
    train.SetCabLever(control, value);
}

// The vehicles behind this one leave the layout. Pointers to them may still
// be held by what is running now (the step's walk, this very script), so in
// a document they are kept until the layout is cleared.
void RemoveFollowingVehicles(CTrain& train)
{
    // Owns the detached vehicles from here on; null means there were none behind this one.
    std::unique_ptr<CTrain> detached(train.DetachFollowing());
    if (!detached)
        return;
    // The cab may have been among the vehicles that left.
    CTrain* head = train.GetHead();
    // Recomputed after detaching, so that the vehicles that left no longer count, and on the head,
    // since the train passed in may be further back.
    head->UpdateConsistTotals();
    head->FindCabVehicle();
    cTrackDoc* document = train.GetDocument();
    // Without a document nobody takes the vehicles over, and they are destroyed on return.
    if (!document)
        return;
    // The steps up to the views' notice use the detached pointer, so they must stay ahead of the
    // move that hands it to the document and leaves it null.
    detached->UnregisterFromTrack();
    document->ForgetTrain(detached.get());
    // Told that the vehicles left, a view following one of them lets it go.
    detached->NotifyViews();
    document->KeepRemovedTrain(std::move(detached));
    document->SetModifiedFlag();
}

} // namespace

StatementResult RunTrainMethod(int code, const std::string& argument, cScript& script, CTrain& train)
{
    using namespace TrainMethod;
    MethodArguments arguments(script, argument, 3);
    std::string text;
    // Integers are held here as well: a double stores any 32-bit int exactly, so whole gives the
    // same number back.
    double first = 0.0;
    double second = 0.0;
    double third = 0.0;
    // Every value is read before anything changes.
    switch (code)
    {
    case SetType:
    case SetRoute:
    case PlaySound:
    case SetDestinationIndicator:
    case Append:
    case SetShuntDest:
    case SetNote:
        text = arguments.Text(0);
        break;
    case SetLimit:
    case SetTrainMax:
        first = arguments.Float(0);
        break;
    case SetLimitAt:
        first = arguments.Float(0);
        second = arguments.Float(1);
        third = arguments.Float(2);
        break;
    case SetParam:
        first = arguments.Int(0);
        second = arguments.Float(1);
        break;
    case SetControl:
    case SetPans:
    case SetStartTime:
        first = arguments.Int(0);
        second = arguments.Int(1);
        break;
    case SetDOS:
    case Divide:
    case SetPropelStock:
    case Uncouple:
        first = arguments.Int(0);
        break;
    default:
        break;
    }
    // Leaves before the script or the train is touched again, as evaluating may have ended the
    // script.
    if (arguments.Ended())
        return StatementResult::End;

    cTrackDoc* document = script.GetDocument();
    // Stays null without a document, and goes to Divide and Uncouple that way.
    LayoutView* view = document ? document->GetTrackView() : nullptr;
    const auto whole = [](double value) { return static_cast<int>(value); };
    switch (code)
    {
    case SetType:
        train.SetType(text);
        train.SetStock(text);
        // The old numbers are cleared before a new one is assigned, and both follow the change of
        // type and stock.
        train.ClearNumbers();
        train.AssignNumber();
        train.GetHead()->UpdateConsistTotals();
        break;
    case SetControl:
        SetCabControl(train, whole(first), whole(second));
        break;
    case SetRoute:
        train.SetRoute(text);
        break;
    case SetLimit:
        train.SetSpeedLimit(static_cast<float>(first));
        break;
    case PlaySound:
        train.PlaySound(text);
        break;
    case SetPans:
        train.SetPans(whole(first), whole(second));
        break;
    case SetLimitAt:
        train.AddTarget(static_cast<float>(first), static_cast<float>(second), static_cast<float>(third), {});
        break;
    case SetDOS:
        train.SetDriveOnSight(whole(first), 0);
        break;
    case SetParam:
        // Indexes run from 0 to ParameterCount - 1; others are ignored without a message.
        if (first >= 0 && first < CTrain::ParameterCount)
            train.SetParam(whole(first), static_cast<float>(second));
        break;
    case SetDestinationIndicator:
        train.SetDestination(text);
        break;
    case SetStartTime:
        // The start time is set on the head, whichever vehicle the script named.
        train.GetHead()->SetStartTime(whole(first), whole(second), CTrain::TimeUnset);
        break;
    case DeleteFollowing:
        RemoveFollowingVehicles(train);
        break;
    case Append:
        train.AddVehicles(text, 1);
        break;
    case PassSignalAtDanger:
    {
        // Works on the argument's token instead of an evaluated value, because the method needs
        // the signal itself. The token must be a plain signal variable; a code of 0 or more means
        // a method follows it, which is refused. After the message the train is still called, with
        // a null signal.
        const std::optional<ObjectVariableToken> token = ReadObjectVariableToken(argument);
        cSignal* signal = nullptr;
        if (token && token->letter == 'x' && token->code < 0)
            signal = static_cast<cSignal*>(CellObject(script, token->index, ScriptObjects::Kind::Signal));
        else
            ReportScriptError("Invalid variable type");
        train.PassSignalAtDanger(signal);
        break;
    }
    case Divide:
    {
        // Copied, so that the text handed to Divide does not depend on the train while it is being
        // split.
        const std::string route = train.GetRoute();
        train.Divide(view, whole(first), route, route, {}, false, false, false);
        break;
    }
    case Reverse:
        train.Reverse();
        break;
    case SetPropelStock:
        // Passes the current shunting state back in, so the script changes just the second flag.
        // Any value but 0 turns it on.
        train.SetShuntMode(train.IsShunting(), whole(first) != 0);
        break;
    case SetShuntDest:
        train.SetShuntDestination(text);
        break;
    case QueryTimetable:
        // Skipped without a message while the train is moving.
        if (document && train.IsStopped())
            document->SetTrainRoute(train, train.GetLocation());
        break;
    case SetNote:
        train.SetNote(text);
        break;
    case SetTrainMax:
        train.SetMaxSpeed(static_cast<float>(first));
        break;
    case Uncouple:
        train.Uncouple(view, whole(first), false, false);
        break;
    case StartNow:
        train.StartNow();
        break;
    default:
        // Getters written as statements do nothing.
        break;
    }
    return StatementResult::Next;
}
