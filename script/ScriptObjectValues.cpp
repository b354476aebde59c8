#include "script/ScriptObjectValues.h"

#include "app/LayoutView.h"
#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Strings.h"
#include "script/ExpressionEvaluator.h"
#include "script/Script.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

using Kind = ScriptObjects::Kind;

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

std::string TrainValue(CTrain& train, int code)
{
    switch (code)
    {
    case 1:
        return Quoted(train.GetType());
    case 2:
        return train.GetNumber();
    case 4:
        return Float(train.GetSpeed());
    case 5:
        return Quoted(train.GetRoute());
    case 6:
        return Float(train.GetSpeedLimit());
    case 13:
    {
        int count = 0;
        for (const CTrain* vehicle = &train; vehicle && count < 100000; vehicle = vehicle->GetNextVehicle())
            ++count;
        return std::to_string(count);
    }
    case 14:
        return Float(train.GetMaxSpeed());
    case 15:
        return std::to_string(train.GetDriveOnSight());
    case 20:
    {
        // Hour and minute are bytes read as signed: unset (255) counts -1.
        int hour = 0;
        int minute = 0;
        train.GetStartTime(hour, minute);
        return std::to_string(static_cast<std::int8_t>(hour) * 60 + static_cast<std::int8_t>(minute));
    }
    case 28:
        return Quoted(train.GetLocation());
    case 33:
        return Float(train.GetTrainLength());
    default:
        return std::to_string(TheScriptObjects().IdOf(Kind::Train, &train));
    }
}

std::string LinkValue(cLink& link, int code, const std::string& arguments)
{
    ScriptObjects& objects = TheScriptObjects();
    switch (code)
    {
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
        cNode* other = from == link.GetStartNode() ? link.GetEndNode()
                       : from == link.GetEndNode() ? link.GetStartNode()
                                                   : nullptr;
        return std::to_string(objects.IdOf(Kind::Node, from ? other : nullptr));
    }
    case 50:
        return std::to_string(link.GetDarkness());
    case 51:
        return std::to_string(link.GetLit());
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

std::string NodeValue(cNode& node, int code)
{
    switch (code)
    {
    case 1:
        return Float(node.GetX());
    case 2:
        return Float(node.GetY());
    case 3:
        return Float(node.GetHeading());
    case 5:
        return Float(node.GetZ());
    default:
        return std::to_string(TheScriptObjects().IdOf(Kind::Node, &node));
    }
}

std::string SignalValue(cSignal& signal, int code)
{
    switch (code)
    {
    case 4:
        return signal.IsOn() ? "128" : "0";
    case 12:
        return signal.IsOn() ? "0" : "1";
    case 22:
        return signal.GetName();
    default:
        return std::to_string(TheScriptObjects().IdOf(Kind::Signal, &signal));
    }
}

// Runs the named function of the panel's own script and reads that
// script's result value.
std::string CallPanel(cPanel& panel, const std::string& arguments)
{
    auto* script = dynamic_cast<cScript*>(panel.GetScript());
    if (!script)
        return "-1";
    const std::size_t open = arguments.find('"');
    const std::size_t close = open == std::string::npos ? std::string::npos : arguments.find('"', open + 1);
    const std::string name =
        open == std::string::npos
            ? std::string{}
            : arguments.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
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

} // namespace

std::optional<std::string> ObjectTokenValue(cScript& script, const ObjectToken& token)
{
    const ScriptValue* cell = script.ValueAt(token.index);
    const std::uint64_t id = cell ? cell->object : 0;
    ScriptObjects& objects = TheScriptObjects();
    const bool method = token.code >= 0;
    switch (token.letter)
    {
    case 't':
        if (auto* train = static_cast<CTrain*>(objects.Find(Kind::Train, id)))
            return method ? TrainValue(*train, token.code) : std::to_string(id);
        if (method)
        {
            Reported("**Invalid use of Train.");
            return std::nullopt;
        }
        return "0";
    case 'l':
        if (auto* link = static_cast<cLink*>(objects.Find(Kind::Link, id)))
            return method ? LinkValue(*link, token.code, token.arguments) : std::to_string(id);
        return Reported("Invalid use of link.");
    case 'n':
        if (auto* node = static_cast<cNode*>(objects.Find(Kind::Node, id)))
            return method ? NodeValue(*node, token.code) : std::to_string(id);
        return Reported("Invalid use of node.");
    case 'x':
        if (auto* signal = static_cast<cSignal*>(objects.Find(Kind::Signal, id)))
            return method ? SignalValue(*signal, token.code) : std::to_string(id);
        return method ? Reported("Invalid use of Signal.") : "0";
    case 'p':
        if (auto* panel = static_cast<cPanel*>(objects.Find(Kind::Panel, id)))
            return method ? PanelValue(*panel, token.code, token.arguments) : std::to_string(id);
        return method ? Reported("Invalid use of panel.") : "0";
    case 'r':
        if (!cell || cell->integer < 0)
            return Reported("Invalid use of terrain.");
        return "0";
    default:
        return "0";
    }
}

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
        return view ? Float(view->GetTrackLayingSettings().doubleLineSpacing) : std::string{};
    }
    case 11:
        return std::to_string(static_cast<std::int8_t>(hour));
    case 12:
        return std::to_string(static_cast<std::int8_t>(minute));
    case 13:
        return std::to_string(static_cast<std::int8_t>(second));
    case 58:
    {
        const std::vector<double> at = NumericArguments(arguments);
        float height = 0.0f;
        if (at.size() < 2 ||
            !document->GetTerrainHeight(static_cast<float>(at[0]), static_cast<float>(at[1]), height))
            height = 0.0f;
        return Float(height);
    }
    default:
        return "0";
    }
}
