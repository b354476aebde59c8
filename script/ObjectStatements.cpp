/*
 * Carries out the methods a script calls on layout objects and gives those methods their common
 * tools. RunObjectMethod picks a runner by statement kind and hands it the method code and the raw
 * argument text. MethodArguments cuts such text at its top-level commas and evaluates a piece only
 * when it is asked for. Object variables and lookups are recognised from the compiled token at the
 * start of a text, and a variable's object is found through the id in its value cell. Failures are
 * reported on the script output, and the script goes on.
 */
#include "script/ObjectStatements.h"

#include "app/ScriptOutput.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "script/ObjectMethods.h"
#include "script/Script.h"
#include "script/ScriptStatement.h"
#include "script/ScriptTokens.h"
#include "signalling/Signal.h"
#include "terrain/Terrain.h"
#include "trains/Train.h"

void ReportScriptError(std::string_view message)
{
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

namespace
{

// The next comma at or after `from` that separates two arguments; the end of
// the text when there is none.
std::size_t NextSeparator(std::string_view text, std::size_t from)
{
    // Parentheses open at this point. The test below is for zero or less, so a stray ")" does not
    // hide the commas after it.
    int depth = 0;
    for (std::size_t at = from; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == script_token::Open)
            at = script_token::TokenClose(text, at);
        else if (c == '"')
        {
            // The scan jumps to the closing quote; without one, the rest of the text belongs to
            // this piece.
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos)
                return text.size();
            at = close;
        }
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth <= 0)
            return at;
    }
    return text.size();
}

} // namespace

// For "1,(2,3)" and a count of 3 the pieces are "1", "(2,3)" and an empty one: the second ends at
// 7, the text's size, so the start moves to 8, past the end.
std::vector<std::string> SplitArguments(std::string_view text, std::size_t count)
{
    std::vector<std::string> pieces;
    pieces.reserve(count);
    std::size_t start = 0;
    while (pieces.size() < count)
    {
        if (start > text.size())
        {
            pieces.emplace_back();
            continue;
        }
        const std::size_t end = NextSeparator(text, start);
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

MethodArguments::MethodArguments(cScript& script, std::string_view text, std::size_t count)
    : script_(script), alive_(script.LifeToken()), pieces_(SplitArguments(text, count))
{
}

int MethodArguments::Int(std::size_t index)
{
    // The life token is asked first because script_ is a plain reference, which must not be
    // touched once the script is gone. An index not below the constructor's count makes at()
    // throw.
    return Ended() ? 0 : script_.EvaluateInt(pieces_.at(index));
}

double MethodArguments::Float(std::size_t index)
{
    return Ended() ? 0.0 : script_.EvaluateFloat(pieces_.at(index));
}

std::string MethodArguments::Text(std::size_t index)
{
    return Ended() ? std::string{} : script_.EvaluateString(pieces_.at(index));
}

std::optional<ObjectVariableToken> ReadObjectVariableToken(std::string_view text)
{
    if (text.size() < 4 || text[0] != script_token::Open ||
        std::string_view("tlnpxr").find(text[1]) == std::string_view::npos)
        return std::nullopt;
    const auto readNumber = [&text](std::size_t& at)
    {
        // Stopping once the value reaches 100000000 keeps it at 999999999 or less, so an int
        // cannot overflow. A digit left over then fails the check for the closing mark, and the
        // text is no token.
        int value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000000)
            value = value * 10 + (text[at++] - '0');
        return value;
    };
    ObjectVariableToken token;
    token.letter = text[1];
    std::size_t at = 2;
    token.index = readNumber(at);
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        token.code = readNumber(at);
    }
    if (at >= text.size() || text[at] != script_token::Close)
        return std::nullopt;
    ++at;
    if (token.code >= 0 && at < text.size() && text[at] == '(')
    {
        // With "(5)" at position 6, the parenthesis closes at 8 and the length is 8 - 7 = 1. The
        // min keeps the unsigned subtraction from wrapping if the close is not beyond the opening
        // one.
        const std::size_t close = script_token::MatchingParenthesis(text, at);
        token.arguments = text.substr(at + 1, close - std::min(close, at + 1));
    }
    return token;
}

// The result is a view into the caller's text and lives no longer than it. With neither end mark
// present, it runs to the end of the text.
std::string_view LeadingLookupName(std::string_view text)
{
    if (text.size() < 3 || text[0] != script_token::Open || text[1] != '#')
        return {};
    // The array has no terminating zero, so the view over it needs its length of 2 given.
    constexpr char Ends[] = {script_token::Close, script_token::Separator};
    const std::size_t end = text.find_first_of(std::string_view(Ends, 2), 2);
    return text.substr(2, end == std::string_view::npos ? std::string_view::npos : end - 2);
}

void* CellObject(cScript& script, int index, ScriptObjects::Kind kind)
{
    // An index outside the cells, or any index before the first load, gives no cell and so no
    // object.
    const ScriptValue* cell = script.ValueAt(index);
    return cell != nullptr ? TheScriptObjects().Find(kind, cell->object) : nullptr;
}

LayoutView* ViewForScript(cScript& script)
{
    cTrackDoc* document = script.GetDocument();
    LayoutView* view = document ? document->GetTrackView() : nullptr;
    if (!view)
        ReportScriptError("No view of the layout to work in.");
    return view;
}

cSignal* FirstSignalAt(const cNode* node)
{
    for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
        {
            // A feature that bears the type name but is not a cSignal is passed over, and the
            // search goes on.
            if (auto* signal = dynamic_cast<cSignal*>(feature))
                return signal;
        }
    }
    return nullptr;
}

StatementResult RunTerrainPointMethod(int code, cScript& script, int point)
{
    constexpr int Delete = 12;
    if (code != Delete)
        return StatementResult::Next;
    cTrackDoc* document = script.GetDocument();
    cTerrain* terrain = document ? document->GetTerrain() : nullptr;
    // The index is the script's own number: it must name a point there is.
    if (!terrain || point < 0 || static_cast<std::size_t>(point) >= terrain->GetPointCount())
    {
        ReportScriptError("Invalid terrain point.");
        return StatementResult::Next;
    }
    // Erasing goes by the point's coordinates, not by its index.
    const auto index = static_cast<std::size_t>(point);
    document->EraseTerrainPoints(terrain->GetPointX(index), terrain->GetPointY(index));
    return StatementResult::Next;
}

// The object is cast without a check, so its real type must match the statement's kind, and it
// must not be null except for a terrain point, which uses only pointIndex.
StatementResult RunObjectMethod(const cScriptStatement& statement, cScript& script, void* object, int pointIndex)
{
    const int code = statement.methodCode;
    const std::string& argument = statement.slots[1];
    switch (statement.kind)
    {
    case StatementKind::TrainMethod:
        return RunTrainMethod(code, argument, script, *static_cast<CTrain*>(object));
    case StatementKind::SignalMethod:
        return RunSignalMethod(code, argument, script, *static_cast<cSignal*>(object));
    case StatementKind::NodeMethod:
        return RunNodeMethod(code, argument, script, *static_cast<cNode*>(object));
    case StatementKind::LinkOrPanelMethod:
        return RunLinkMethod(code, argument, script, *static_cast<cLink*>(object));
    case StatementKind::TerrainPointMethod:
        return RunTerrainPointMethod(code, script, pointIndex);
    default:
        return StatementResult::Next;
    }
}
