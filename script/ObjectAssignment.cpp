#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "script/ObjectMethods.h"
#include "script/Script.h"
#include "script/ScriptStatement.h"
#include "script/ScriptTokens.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <cstdlib>
#include <unordered_set>

namespace
{

using Kind = ScriptObjects::Kind;

namespace Code
{
constexpr int TrainDivide = 24;
constexpr int TrainUncouple = 39;
constexpr int NodeGetLink = 8;
constexpr int PanelGetSig = 11;
constexpr int SignalNext = 13;
constexpr int SignalPrevious = 36;
constexpr int SignalRearLink = 29;
constexpr int SignalAdvanceLink = 30;
} // namespace Code

// A signal's identifier written as a literal: what follows the character
// taken for the opening quote, up to the next quote; empty without one. It is
// never evaluated, so a variable in it stays a name.
std::string LiteralIdentifier(const std::string& arguments)
{
    if (arguments.size() < 2)
        return {};
    const std::size_t close = arguments.find('"', 1);
    return close == std::string::npos ? std::string() : arguments.substr(1, close - 1);
}

// One object assignment: the target's cell and the value's compiled text.
class ObjectAssignment
{
public:
    ObjectAssignment(cScript& script, int target, std::string_view value)
        : script_(script), alive_(script.LifeToken()), target_(target), value_(value),
          token_(ReadObjectVariableToken(value)), lookup_(LeadingLookupName(value))
    {
    }

    StatementResult Train();
    StatementResult Node();
    StatementResult Link();
    StatementResult Panel();
    StatementResult Signal();

private:
    bool TokenIs(char letter) const { return token_ && token_->letter == letter; }
    void* Source(Kind kind) const { return CellObject(script_, token_->index, kind); }
    // The value's whole text evaluated to an object reference, stored when it
    // names an object of that kind and as none otherwise.
    StatementResult StoreLookup(Kind kind);
    StatementResult Store(Kind kind, void* object);
    cSignal* PreviousSignal(const cSignal& signal) const;

    cScript& script_;
    std::shared_ptr<const bool> alive_;
    int target_;
    std::string_view value_;
    std::optional<ObjectVariableToken> token_;
    std::string_view lookup_;
};

StatementResult ObjectAssignment::Store(Kind kind, void* object)
{
    if (!*alive_)
        return StatementResult::End;
    if (ScriptValue* cell = script_.ValueAt(target_))
        cell->object = TheScriptObjects().IdOf(kind, object);
    return StatementResult::Next;
}

StatementResult ObjectAssignment::StoreLookup(Kind kind)
{
    const std::string reference = script_.SubstituteValues(value_, -1);
    if (!*alive_)
        return StatementResult::End;
    return Store(kind, TheScriptObjects().Find(kind, std::strtoull(reference.c_str(), nullptr, 10)));
}

StatementResult ObjectAssignment::Train()
{
    if (TokenIs('t'))
    {
        auto* source = static_cast<CTrain*>(Source(Kind::Train));
        if (source && (token_->code == Code::TrainDivide || token_->code == Code::TrainUncouple))
        {
            // The count is evaluated, so that a variable gives its value
            // rather than dividing the train at no vehicle.
            const int count = script_.EvaluateInt(token_->arguments);
            if (!*alive_)
                return StatementResult::End;
            cTrackDoc* document = script_.GetDocument();
            const std::string route = source->GetRoute();
            return Store(Kind::Train, source->Divide(document ? document->GetTrackView() : nullptr, count, route,
                                                     route, {}, false, false, false));
        }
        return Store(Kind::Train, source);
    }
    if (lookup_ == "ft")
        return StoreLookup(Kind::Train);
    ReportScriptError("Invalid train assignment.");
    return StatementResult::Next;
}

StatementResult ObjectAssignment::Node()
{
    // Any token: a node variable, a method or a variable that answers a
    // node's reference, or a node lookup. A reference of anything but a
    // node the layout holds finds none.
    if (value_.starts_with(script_token::Open))
        return StoreLookup(Kind::Node);
    ReportScriptError("Invalid use of Node.");
    return StatementResult::Next;
}

StatementResult ObjectAssignment::Link()
{
    if (TokenIs('x') && (token_->code == Code::SignalRearLink || token_->code == Code::SignalAdvanceLink))
    {
        const auto* signal = static_cast<const cSignal*>(Source(Kind::Signal));
        if (!signal)
            return StatementResult::Next;
        return Store(Kind::Link, signal->GetExitLink(token_->code == Code::SignalRearLink));
    }
    if (TokenIs('n') && token_->code == Code::NodeGetLink)
    {
        const auto* node = static_cast<const cNode*>(Source(Kind::Node));
        if (!node)
            return StatementResult::Next;
        MethodArguments arguments(script_, token_->arguments, 2);
        const int end = arguments.Int(0);
        const int slot = arguments.Int(1);
        if (arguments.Ended())
            return StatementResult::End;
        // The node may have gone while the arguments were evaluated.
        node = static_cast<const cNode*>(Source(Kind::Node));
        return Store(Kind::Link, node ? node->GetLink(end, slot) : nullptr);
    }
    if (lookup_ == "fl")
        return StoreLookup(Kind::Link);
    // A link variable cannot be copied from another.
    ReportScriptError("Invalid link assignment.");
    return StatementResult::Next;
}

StatementResult ObjectAssignment::Panel()
{
    if (lookup_ == "p")
        return StoreLookup(Kind::Panel);
    return StatementResult::Next;
}

StatementResult ObjectAssignment::Signal()
{
    if (TokenIs('p') && token_->code == Code::PanelGetSig)
    {
        const auto* panel = static_cast<const cPanel*>(Source(Kind::Panel));
        if (!panel)
            return StatementResult::Next;
        return Store(Kind::Signal, panel->FindSignalById(LiteralIdentifier(token_->arguments)));
    }
    if (lookup_ == "si" || lookup_ == "s")
        return StoreLookup(Kind::Signal);
    if (!TokenIs('x'))
    {
        ReportScriptError("Invalid use of Signal.");
        return StatementResult::Next;
    }
    auto* source = static_cast<cSignal*>(Source(Kind::Signal));
    if (!source)
    {
        ReportScriptError("Invalid use of Signal.");
        return StatementResult::Next;
    }
    cTrackDoc* document = script_.GetDocument();
    switch (token_->code)
    {
    case -1:
        return Store(Kind::Signal, source);
    case Code::SignalNext:
    {
        float x = 0.0f;
        float y = 0.0f;
        source->GetNextSignalPosition(x, y);
        cSignal* next = document ? FirstSignalAt(document->FindNearestNode(x, y, ScriptNodeRadius)) : nullptr;
        return next ? Store(Kind::Signal, next) : StatementResult::Next;
    }
    case Code::SignalPrevious:
    {
        cSignal* previous = document ? PreviousSignal(*source) : nullptr;
        return previous ? Store(Kind::Signal, previous) : StatementResult::Next;
    }
    default:
        ReportScriptError("Invalid use of Signal.");
        return StatementResult::Next;
    }
}

// Walks the track behind the signal, node by node, to the first node that
// holds a signal. The walk ends where the track does, and on a loop of track
// without a signal when it comes back to a node it has passed.
cSignal* ObjectAssignment::PreviousSignal(const cSignal& signal) const
{
    cTrackDoc& document = *script_.GetDocument();
    float x = 0.0f;
    float y = 0.0f;
    signal.GetPosition(x, y);
    const cNode* from = document.FindNearestNode(x, y, ScriptNodeRadius);
    if (!from)
        return nullptr;
    const int end = 1 - (signal.GetUpDn() != 0 ? 1 : 0);
    const int slot = from->IsPointsNormal(end) ? 0 : 1;
    if (!from->GetFarNodePosition(x, y, end, slot))
        return nullptr;
    const cNode* at = document.FindNearestNode(x, y, ScriptNodeRadius);
    std::unordered_set<const cNode*> passed{from};
    while (at && passed.insert(at).second)
    {
        if (cSignal* found = FirstSignalAt(at))
            return found;
        const cNode* next = at->OppositeNeighbour(from);
        from = at;
        at = next;
    }
    return nullptr;
}

} // namespace

StatementResult AssignObject(const cScriptStatement& statement, cScript& script, char letter, int index)
{
    ObjectAssignment assignment(script, index, statement.slots[1]);
    switch (letter)
    {
    case 't':
        return assignment.Train();
    case 'n':
        return assignment.Node();
    case 'l':
        return assignment.Link();
    case 'p':
        return assignment.Panel();
    case 'x':
        return assignment.Signal();
    default:
        return StatementResult::Next;
    }
}
