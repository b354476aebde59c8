/*
 * Works out the text that stands for an object variable, a method call on one, or a document
 * getter inside a script expression. ObjectTokenValue reads the variable's cell, turns its handle
 * into a live object of the kind the type letter names, and passes the method code to that kind's
 * value function. The codes are those of the script method table. Results are text: numbers in
 * decimal form, many strings in double quotes, objects as their handles, which a script can store
 * and pass back. Argument texts are evaluated here too, when a method needs them.
 */
#include "script/ScriptObjectValues.h"

#include "app/LayoutView.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "library/LibraryEntry.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "script/ExpressionEvaluator.h"
#include "script/Script.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "terrain/Terrain.h"
#include "trains/Train.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

using Kind = ScriptObjects::Kind;

// Returning "0" lets a caller report and supply a value in one statement, so the expression goes
// on with zero.
std::string Reported(std::string_view message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
    return "0";
}

std::string Quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

std::string Float(double value)
{
    return FormatScriptFloat(value);
}

// The argument texts of a call, split at the commas outside quotes and each
// read as a number.
std::vector<double> NumericArguments(const std::string& arguments)
{
    // The result is never empty: the last piece is added without condition, so a call without
    // arguments still gives one value. IndexArgument depends on this when it takes front(). For
    // 3,"a,b" the pieces are 3 and "a,b", the quotes staying in the text.
    std::vector<double> values;
    std::string current;
    bool quoted = false;
    for (const char c : arguments)
    {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            values.push_back(EvaluateFloatText(current));
            current.clear();
        }
        else
            current += c;
    }
    values.push_back(EvaluateFloatText(current));
    return values;
}

// The first argument as an index into a table of `size` entries; none for
// an index the table does not have.
std::optional<int> IndexArgument(const std::string& arguments, int size)
{
    const double value = NumericArguments(arguments).front();
    // Written as a negated range test so that a NaN is refused too, as it fails both comparisons.
    // The check comes before the cast, which is therefore in range: with size 4, 3.9 gives 3,
    // while 4 and -0.5 give none.
    if (!(value >= 0.0 && value < size))
        return std::nullopt;
    return static_cast<int>(value);
}

std::string Flag(bool set, int value)
{
    // A set flag shows up as the given value and not necessarily as 1, so scripts see the constant
    // the model uses for that flag.
    return std::to_string(set ? value : 0);
}

std::string StockValue(const CTrain& train, int code)
{
    cLibraryEntry* stock = train.GetLibraryEntry();
    // A vehicle without a library entry reads as zero, in the same number format its code has
    // otherwise: floating point for 29, integer for the rest.
    if (!stock)
        return code == 29 ? Float(0.0) : "0";
    switch (code)
    {
    case 29:
        return Float(stock->GetMaxSpeed());
    case 30:
        return std::to_string(stock->GetTractiveEffort());
    case 31:
        return std::to_string(stock->GetPowerKW());
    // TrainValue sends only codes 29 to 32 here, so this is 32, the mass.
    default:
        return std::to_string(stock->GetMassKG());
    }
}

std::string TrainValue(CTrain& train, int code, const std::string& arguments)
{
    switch (code)
    {
    case 1:
        return Quoted(train.GetType());
    case 2:
        return train.GetNumber();
    case 3:
    {
        const std::optional<int> n = IndexArgument(arguments, CTrain::ControlCount);
        // An index outside the table reads as 0 and is not reported.
        return std::to_string(n ? train.GetControl(*n) : 0);
    }
    case 4:
        return Float(train.GetSpeed());
    case 5:
        return Quoted(train.GetRoute());
    case 6:
        return Float(train.GetSpeedLimit());
    case 8:
        return Flag(train.IsFollowedByView(), CTrain::FollowedByView);
    case 11:
    case 12:
    {
        const std::optional<int> n = IndexArgument(arguments, CTrain::SpeedTargetCount);
        if (!n)
            return Float(0.0);
        return Float(code == 11 ? train.GetTargetDistance(*n) : train.GetTargetSpeed(*n));
    }
    case 13:
    {
        int count = 0;
        // Counts from this vehicle towards the rear, so the whole train is counted only when
        // called on its first vehicle. The cap ends the loop should the links form a circle.
        for (const CTrain* vehicle = &train; vehicle && count < 100000; vehicle = vehicle->GetNextVehicle())
            ++count;
        return std::to_string(count);
    }
    case 14:
        return Float(train.GetMaxSpeed());
    case 15:
        return std::to_string(train.GetDriveOnSight());
    case 16:
        return Float(train.GetDriveOnSightDistance());
    case 17:
    {
        const std::optional<int> n = IndexArgument(arguments, CTrain::ParameterCount);
        return Float(n ? train.GetParam(*n) : 0.0);
    }
    case 19:
        return Quoted(train.GetDestinationIndicator());
    case 20:
    {
        // Hour and minute are bytes read as signed: unset (255) counts -1.
        int hour = 0;
        int minute = 0;
        train.GetStartTime(hour, minute);
        // Minutes since midnight: 7:30 gives 7 * 60 + 30 = 450. With both bytes unset the result
        // is -1 * 60 - 1 = -61, so a script can recognise a missing time by its negative value.
        return std::to_string(static_cast<std::int8_t>(hour) * 60 + static_cast<std::int8_t>(minute));
    }
    case 26:
        return Flag(train.IsPropelling(), CTrain::Propelling);
    case 27:
        return Quoted(train.GetShuntDestination());
    case 28:
        return Quoted(train.GetLocation());
    case 29:
    case 30:
    case 31:
    case 32:
        // These describe the stock of this one vehicle, not sums over the train.
        return StockValue(train, code);
    case 33:
        return Float(train.GetTrainLength());
    case 34:
        return Float(train.GetEndPoint(1).x);
    case 35:
        return Float(train.GetEndPoint(1).y);
    case 37:
        return Quoted(train.GetNote());
    case 40:
        return std::to_string(train.GetStoppedCount());
    case 41:
        return Flag(train.IsStuck(), 1);
    default:
        // Codes without a case, such as 10 for SetLimitAt, give the train's own handle.
        return std::to_string(TheScriptObjects().IdOf(Kind::Train, &train));
    }
}

std::string LinkValue(cLink& link, int code, const std::string& arguments)
{
    ScriptObjects& objects = TheScriptObjects();
    switch (code)
    {
    case 2:
        return Quoted(TrackTypeList.GetNameById(link.GetTrackTypeId()));
    case 5:
        return Flag(link.HasOhle(), 1);
    case 6:
        return link.GetOhleTypeName();
    case 7:
        return Float(link.GetCutWidth());
    case 8:
        return std::to_string(objects.IdOf(Kind::Node, link.GetStartNode()));
    case 9:
    {
        // A handle that names no node of the link finds no other end.
        const void* from = objects.Find(Kind::Node, std::strtoull(arguments.c_str(), nullptr, 10));
        // Compares addresses only, so a node that exists but does not belong to this link gives
        // null.
        cNode* other = from == link.GetStartNode() ? link.GetEndNode()
                       : from == link.GetEndNode() ? link.GetStartNode()
                                                   : nullptr;
        // A null handle would equal an end that the link lacks and so select the node at the
        // opposite end. Testing it here makes the answer the null object's handle instead.
        return std::to_string(objects.IdOf(Kind::Node, from ? other : nullptr));
    }
    case 50:
        return std::to_string(link.GetDarkness());
    case 51:
        return std::to_string(link.GetLit());
    case 52:
        return std::to_string(link.GetSmoke());
    case 53:
        return std::to_string(link.GetCuttingFlags());
    case 54:
        return Flag(link.IsReserved(), 1);
    case 55:
        return std::to_string(static_cast<std::int32_t>(objects.IdOf(Kind::Train, link.FirstOccupant(true))));
    case 56:
        return Float(link.GetLimit());
    case 57:
        return Float(link.GetPostSpacing());
    case 58:
        return Float(link.GetLength());
    default:
        return std::to_string(objects.IdOf(Kind::Link, &link));
    }
}

// The link at the connection the two arguments name, each taken as a byte.
cLink* ConnectionArgument(const cNode& node, const std::string& arguments)
{
    const std::vector<double> at = NumericArguments(arguments);
    // A missing argument counts as 0. The number loses its fraction and then wraps to a byte, so
    // 1.7 gives 1 and 257 also gives 1.
    const auto byte = [&at](std::size_t n)
    { return n < at.size() ? static_cast<std::uint8_t>(TruncateToInt(at[n])) : 0; };
    return node.GetLink(byte(0), byte(1));
}

std::string NodeValue(cNode& node, int code, const std::string& arguments)
{
    ScriptObjects& objects = TheScriptObjects();
    switch (code)
    {
    case 1:
        return Float(node.GetX());
    case 2:
        return Float(node.GetY());
    case 3:
        return Float(node.GetHeading());
    case 4:
    {
        const cLink* link = ConnectionArgument(node, arguments);
        // The far end is whichever end is not this node, as a link may have been laid in either
        // direction.
        cNode* other = !link                           ? nullptr
                       : link->GetStartNode() == &node ? link->GetEndNode()
                                                       : link->GetStartNode();
        return std::to_string(objects.IdOf(Kind::Node, other));
    }
    case 5:
        return Float(node.GetZ());
    case 7:
        return Float(node.GetWireHeight());
    case 8:
        return std::to_string(objects.IdOf(Kind::Link, ConnectionArgument(node, arguments)));
    default:
        return std::to_string(objects.IdOf(Kind::Node, &node));
    }
}

// Centre to centre in single precision, as signals have always measured it.
std::string DistanceToTrain(const cSignal& signal, const std::string& arguments)
{
    const auto* train = static_cast<const CTrain*>(
        TheScriptObjects().Find(Kind::Train, std::strtoull(arguments.c_str(), nullptr, 10)));
    // -1 cannot be a real distance, so a script can tell an unknown train from one standing at the
    // signal.
    if (!train)
        return Float(-1.0);
    float signalX = 0.0f;
    float signalY = 0.0f;
    signal.GetPosition(signalX, signalY);
    float trainX = 0.0f;
    float trainY = 0.0f;
    train->GetMidPoint(trainX, trainY);
    const float dx = signalX - trainX;
    const float dy = signalY - trainY;
    return Float(std::sqrt(dx * dx + dy * dy));
}

std::string SignalValue(cSignal& signal, int code, const std::string& arguments)
{
    // The aspect flags are bits of the aspect word's high byte, read as
    // their value within that byte.
    const auto aspectBit = [&signal](std::uint16_t bit)
    { return std::to_string((signal.GetAspect() & bit) >> 8); };
    switch (code)
    {
    case 1:
    case 2:
    {
        float x = 0.0f;
        float y = 0.0f;
        signal.GetPosition(x, y);
        // Codes 1 and 2 share the lookup, since the signal hands out both coordinates together.
        return Float(code == 1 ? x : y);
    }
    case 3:
        return signal.GetSignalTypeName();
    case 4:
        return signal.IsOn() ? "128" : "0";
    case 5:
        return aspectBit(cSignal::CautionBit);
    case 6:
        return aspectBit(cSignal::Caution2Bit);
    case 7:
        return aspectBit(cSignal::JunctionBit);
    case 8:
        return aspectBit(cSignal::Junction2Bit);
    case 9:
        return aspectBit(cSignal::ShuntBit);
    case 12:
        // Clear means that no bit of the high byte is set; the low byte plays no part. An aspect
        // of 0x0003 gives 1, 0x0103 gives 0.
        return Flag((signal.GetAspect() >> 8) == 0, 1);
    case 14:
        return std::to_string(signal.GetLockThrough());
    case 15:
        return std::to_string(signal.GetHoldValue());
    case 22:
        return signal.GetName();
    case 28:
        return DistanceToTrain(signal, arguments);
    case 31:
        return Float(signal.GetRouteLimit());
    case 32:
        return signal.GetRouteLabel();
    case 35:
        return std::to_string(signal.GetHiddenValue());
    default:
        return std::to_string(TheScriptObjects().IdOf(Kind::Signal, &signal));
    }
}

// Runs the named function of the panel's own script and reads that
// script's result value.
std::string CallPanel(cPanel& panel, const std::string& arguments)
{
    // The cast gives null both for a panel without a script and for one whose script is of another
    // class; either way the call yields -1.
    auto* script = dynamic_cast<cScript*>(panel.GetScript());
    if (!script)
        return "-1";
    // The name is what stands between the first two quotes. Without a closing quote it runs to the
    // end of the arguments, and without quotes it is empty. It is passed on unchanged, so a
    // function known as "Foo()" must be named with its brackets: CallFunction adds none, unlike
    // cScript::RunFunction.
    const std::size_t open = arguments.find('"');
    const std::size_t close = open == std::string::npos ? std::string::npos : arguments.find('"', open + 1);
    const std::string name =
        open == std::string::npos
            ? std::string{}
            : arguments.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // The called function may destroy the panel's script, so the token is copied first and the
    // result value read only if the script still exists. CallFunction's own return value is not
    // used; the value comes from GetResultValue.
    const std::shared_ptr<const bool> alive = script->LifeToken();
    script->CallFunction(name, nullptr, {});
    return *alive ? Float(script->GetResultValue()) : "-1";
}

std::string PanelValue(cPanel& panel, int code, const std::string& arguments)
{
    switch (code)
    {
    case 10:
        return Quoted(panel.GetName());
    case 11:
        return {};
    case 12:
        return CallPanel(panel, arguments);
    default:
        return std::to_string(TheScriptObjects().IdOf(Kind::Panel, &panel));
    }
}

// A point the live terrain does not have reads as 0.
std::string TerrainPointValue(cScript& script, std::size_t point, int code)
{
    const cTrackDoc* document = script.GetDocument();
    // The terrain is fetched anew for each read, and the index checked against its present size,
    // because a stored point number may outlast the terrain it was taken from.
    const cTerrain* terrain = document ? document->GetTerrain() : nullptr;
    if (!terrain || point >= terrain->GetPointCount())
        return Float(0.0);
    switch (code)
    {
    case 11:
        return Float(terrain->GetPointY(point));
    case 13:
        return Float(terrain->GetPointHeight(point));
    // Reached by code 10 and by codes without a case, including the negative code of a variable
    // used without a method.
    default:
        return Float(terrain->GetPointX(point));
    }
}

} // namespace

// Null is returned in one case only, a method called on a "Train" that names no train. The other
// kinds report the misuse and carry on with "0", so callers must be ready for both.
std::optional<std::string> ObjectTokenValue(cScript& script, const ObjectToken& token)
{
    const ScriptValue* cell = script.ValueAt(token.index);
    // A variable index without a cell is treated like handle 0.
    const std::uint64_t id = cell ? cell->object : 0;
    ScriptObjects& objects = TheScriptObjects();
    // A negative code marks the bare variable, whose value is its handle.
    const bool method = token.code >= 0;
    switch (token.letter)
    {
    case 't':
        if (auto* train = static_cast<CTrain*>(objects.Find(Kind::Train, id)))
            return method ? TrainValue(*train, token.code, token.arguments) : std::to_string(id);
        // A bare train variable without a train gives "0" without any message, so a script can
        // test whether it has one. Signals and panels behave the same way.
        if (method)
        {
            Reported("**Invalid use of Train.");
            return std::nullopt;
        }
        return "0";
    case 'l':
        if (auto* link = static_cast<cLink*>(objects.Find(Kind::Link, id)))
            return method ? LinkValue(*link, token.code, token.arguments) : std::to_string(id);
        // Unlike trains, signals and panels, a link or node variable without an object is reported
        // even when no method is called on it.
        return Reported("Invalid use of link.");
    case 'n':
        if (auto* node = static_cast<cNode*>(objects.Find(Kind::Node, id)))
            return method ? NodeValue(*node, token.code, token.arguments) : std::to_string(id);
        return Reported("Invalid use of node.");
    case 'x':
        if (auto* signal = static_cast<cSignal*>(objects.Find(Kind::Signal, id)))
            return method ? SignalValue(*signal, token.code, token.arguments) : std::to_string(id);
        return method ? Reported("Invalid use of Signal.") : "0";
    case 'p':
        if (auto* panel = static_cast<cPanel*>(objects.Find(Kind::Panel, id)))
            return method ? PanelValue(*panel, token.code, token.arguments) : std::to_string(id);
        return method ? Reported("Invalid use of panel.") : "0";
    case 'r':
        // Terrain points have no handle: the cell's integer is the point number, as stored by
        // cScript::OnGlobalTerrain. Negative numbers are stopped before the cast to an unsigned
        // type, which would turn them into huge indices.
        if (!cell || cell->integer < 0)
            return Reported("Invalid use of terrain.");
        return TerrainPointValue(script, static_cast<std::size_t>(cell->integer), token.code);
    default:
        return "0";
    }
}

// Serves getters that belong to the layout and not to an object variable. A script without a
// document reads "0" for any of them.
std::string DocumentGetterValue(cScript& script, int code, const std::string& arguments)
{
    cTrackDoc* document = script.GetDocument();
    if (!document)
        return "0";
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    document->GetClockHMS(hour, minute, second);
    switch (code)
    {
    case 10:
    {
        const LayoutView* view = document->GetTrackView();
        // Without a track view there are no track laying settings, and the value is empty text
        // rather than a number.
        return view ? Float(view->GetTrackLayingSettings().doubleLineSpacing) : std::string{};
    }
    case 11:
        // The byte is read as signed, so 255 gives -1. to_string takes it as an int and prints a
        // number, not a character.
        return std::to_string(static_cast<std::int8_t>(hour));
    case 12:
        return std::to_string(static_cast<std::int8_t>(minute));
    case 13:
        return std::to_string(static_cast<std::int8_t>(second));
    case 58:
    {
        const std::vector<double> at = NumericArguments(arguments);
        float height = 0.0f;
        // The count is tested first, so at[1] is read only when it exists.
        if (at.size() < 2 ||
            !document->GetTerrainHeight(static_cast<float>(at[0]), static_cast<float>(at[1]), height))
            height = 0.0f;
        return Float(height);
    }
    default:
        return "0";
    }
}
