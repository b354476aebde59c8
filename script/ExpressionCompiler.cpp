/*
 * Turns a script expression into token text in one pass from left to right. Run looks at what
 * stands at the current position and either copies it or hands over to a method that reads a call
 * or a name; these share the position by reference and leave it behind what they have used up.
 * Arguments are cut out and compiled by a further compiler one level deeper, and the results are
 * placed inside the outer token. Unknown names are reported without stopping the pass.
 */
#include "script/ExpressionCompiler.h"

#include "app/ScriptOutput.h"
#include "script/Script.h"
#include "script/ScriptMethodTable.h"
#include "script/ScriptTokens.h"

#include <algorithm>
#include <array>

namespace
{

// Arguments nest by compiling themselves; deeper than this they are kept as
// written, so that no text can exhaust the stack.
constexpr int MaxNesting = 32;

// `source` includes the opening parenthesis, so a match proves the whole name and its length leads
// straight to the first argument.
struct BuiltinFunction
{
    std::string_view source;
    std::string_view token;
};

constexpr std::array<BuiltinFunction, 9> BuiltinFunctions{{
    {"Left(", "strl"},
    {"Right(", "strr"},
    {"Mid(", "strm1"},
    {"Len(", "strln"},
    {"Rand(", "rand"},
    {"InputString(", "inputs"},
    // Both ask for a number; only storing it into an integer makes it whole.
    {"InputInt(", "inputf"},
    {"InputFloat(", "inputf"},
    {"InStr(", "instr"},
}};

struct DocumentGetter
{
    std::string_view name;
    int code;
};

// No getter has code 0, which DocumentCall uses for a name it does not find here.
constexpr std::array<DocumentGetter, 5> DocumentGetters{{
    {"GetLineSpacing", 10},
    {"GetHour", 11},
    {"GetMin", 12},
    {"GetSec", 13},
    {"GetTerrainHeight", 58},
}};

// These stay as written for the evaluator, which looks for the same seven names in float
// expressions. The list only keeps them from being reported as undefined variables; a script
// variable of the same name is found first and wins.
constexpr std::array<std::string_view, 7> MathsNames{"sin", "cos", "tan", "asin", "acos", "atan", "sqrt"};

void ReportExpressionError(std::string_view message, std::string_view subject)
{
    AppendScriptOutput(std::string(message) + std::string(subject));
    AppendScriptOutput("\r\n");
}

// Compares ranges directly, so the answer does not depend on the locale and bytes above 127 are
// simply not letters.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiLetterOrDigit(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

// The type letters of variables that can have a method called on them. After a variable of another
// type a "." is copied like any other character.
bool IsObjectLetter(char letter)
{
    return std::string_view("ltnpxr").find(letter) != std::string_view::npos;
}

// Each quote switches between inside and outside a literal, so `a + "b c"` becomes `a+"b c"`.
// After an unclosed quote, blanks are kept to the end.
std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    for (const char c : text)
    {
        if (c == '"')
            quoted = !quoted;
        if (quoted || (c != ' ' && c != '\t'))
            out += c;
    }
    return out;
}

// Works on one text, once. The methods pass around views into `text_`, which is the compiler's own
// copy and must not change after construction.
class ExpressionCompiler
{
public:
    ExpressionCompiler(std::string_view text, const cScript& script, int depth)
        : text_(WithoutBlanks(text)), script_(script), depth_(depth)
    {
    }

    std::string Run();

private:
    std::string Compile(std::string_view argument) const;
    // The text from the position up to the next terminator (taking at least
    // `minimum` characters first), or to the end; the position moves past the
    // terminator.
    std::string_view Argument(std::size_t& at, char terminator, std::size_t minimum = 0) const;
    void SkipPast(std::size_t& at, char terminator) const;
    std::string PlaceLookup(std::string_view name, std::size_t& at) const;
    void Deprecated(std::string_view oldName) const;
    std::string DocumentCall(std::size_t& at) const;
    std::string Identifier(std::size_t& at) const;

    std::string text_;
    const cScript& script_;
    // 0 for the whole expression, one more for each argument within an argument.
    int depth_;
};

// Every branch moves `at` forward by at least one character, which is what ends the loop; a new
// branch must do so too. With a variable a, `Left(a, 2) + "b c"` loses its outer blanks, gives a
// strl token around the compiled `a,2`, and then `+"b c"` is copied.
std::string ExpressionCompiler::Run()
{
    const std::string_view text = text_;
    // Depths 0 to 32 are compiled; at 33 the text goes back without its blanks but otherwise
    // untouched.
    if (depth_ > MaxNesting)
    {
        AppendScriptOutput("Expression nested too deeply");
        AppendScriptOutput("\r\n");
        return text_;
    }
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::string_view rest = text.substr(at);
        const char c = text[at];
        // The character after "#" is copied with it, so it is never taken for the start of a name
        // or a literal. A "#" at the very end is copied alone.
        if (c == '#')
        {
            out.append(rest.substr(0, 2));
            at += std::min<std::size_t>(2, rest.size());
            continue;
        }
        // Literals are copied whole with their quotes, so names inside them are not replaced. An
        // unclosed one takes the rest of the text.
        if (c == '"')
        {
            const std::size_t close = text.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        // The fixed names have to be tried before the general identifier branch, which would
        // report them as undefined variables. Because the parenthesis is part of the match,
        // "GetSigByID(" does not pass for "GetSig(".
        if (rest.starts_with("GetSig("))
        {
            at += 7;
            out += PlaceLookup("s", at);
            continue;
        }
        if (rest.starts_with("GetNode("))
        {
            Deprecated("GetNode(");
            at += 8;
            out += PlaceLookup("n", at);
            continue;
        }
        if (rest.starts_with("GetCurrentNode("))
        {
            Deprecated("GetCurrentNode(");
            at += 15;
            SkipPast(at, ')');
            out += script_token::Named("nc", {});
            continue;
        }
        if (rest.starts_with("GetSigByID("))
        {
            Deprecated("GetSigByID(");
            at += 11;
            out += script_token::Named("si", {Compile(Argument(at, ')'))});
            continue;
        }
        // The argument list is compiled as a single text, its commas copied along, and becomes the
        // token's only argument.
        const auto builtin =
            std::find_if(BuiltinFunctions.begin(), BuiltinFunctions.end(),
                         [&](const BuiltinFunction& f) { return rest.starts_with(f.source); });
        if (builtin != BuiltinFunctions.end())
        {
            at += builtin->source.size();
            out += script_token::Named(builtin->token, {Compile(Argument(at, ')'))});
            continue;
        }
        if (rest.starts_with("Document."))
        {
            at += 9;
            out += DocumentCall(at);
            continue;
        }
        // Digits do not start a name, so numbers are copied below character by character, while
        // "x1" is read whole.
        if (IsAsciiLetter(c))
        {
            out += Identifier(at);
            continue;
        }
        out += c;
        ++at;
    }
    return out;
}

std::string ExpressionCompiler::Compile(std::string_view argument) const
{
    return ExpressionCompiler(argument, script_, depth_ + 1).Run();
}

// The start is held within the text, so a position at the end yields an empty argument. With
// "-5,7)" and ",", it returns "-5" and leaves the position on the 7. Without a terminator the rest
// of the text is returned and the pass ends there.
std::string_view ExpressionCompiler::Argument(std::size_t& at, char terminator, std::size_t minimum) const
{
    const std::string_view text = text_;
    const std::size_t start = std::min(at, text.size());
    const std::size_t end = text.find(terminator, start + minimum);
    if (end == std::string_view::npos)
    {
        at = text.size();
        return text.substr(start);
    }
    at = end + 1;
    return text.substr(start, end - start);
}

void ExpressionCompiler::SkipPast(std::size_t& at, char terminator) const
{
    Argument(at, terminator);
}

// A signal or node by plan position: two arguments, the first at least one
// character long.
std::string ExpressionCompiler::PlaceLookup(std::string_view name, std::size_t& at) const
{
    // Both reads move the position, so the first coordinate has to be taken before the second.
    const std::string x = Compile(Argument(at, ',', 1));
    const std::string y = Compile(Argument(at, ')'));
    return script_token::Named(name, {x, y});
}

// Only a notice: the caller goes on to compile the old form. The name comes with its parenthesis,
// so the advice ends in, say, "use Document.GetNode(". Inside an argument, the text quoted is that
// argument alone.
void ExpressionCompiler::Deprecated(std::string_view oldName) const
{
    std::string message = "Deprecated code: " + text_ + " -  use Document.";
    message += oldName;
    AppendScriptOutput(message);
    AppendScriptOutput("\r\n");
}

// Starts just behind "Document.". The name reaches to the next "(", or to the end of the text if
// there is none, and must match exactly. In `Document.GetHour()+1` the getter becomes a token with
// code 11 and Run continues at `()+1`.
std::string ExpressionCompiler::DocumentCall(std::size_t& at) const
{
    const std::string_view text = text_;
    const std::size_t paren = text.find('(', at);
    const std::string_view name =
        text.substr(at, paren == std::string_view::npos ? std::string_view::npos : paren - at);
    const std::size_t arguments = paren == std::string_view::npos ? text.size() : paren + 1;
    if (name == "GetNode" || name == "GetSig")
    {
        at = arguments;
        return PlaceLookup(name == "GetNode" ? "n" : "s", at);
    }
    // These take no arguments; whatever stands between the parentheses is dropped.
    if (name == "GetCurrentNode" || name == "GetMarker1" || name == "GetMarker2")
    {
        at = arguments;
        SkipPast(at, ')');
        return script_token::Named(name == "GetCurrentNode" ? "nc" : name == "GetMarker1" ? "nm" : "nn", {});
    }
    if (name == "GetPanel" || name == "GetSigByID")
    {
        at = arguments;
        return script_token::Named(name == "GetPanel" ? "p" : "si", {Compile(Argument(at, ')'))});
    }
    if (name == "FindLink")
    {
        at = arguments;
        // Separate statements keep the reads in the order the arguments are written, since each
        // one moves the position.
        const std::string x = Compile(Argument(at, ','));
        const std::string y = Compile(Argument(at, ','));
        const std::string height = Compile(Argument(at, ')'));
        return script_token::Named("fl", {x, y, height});
    }
    if (name == "FindTrain")
    {
        // The route runs to the next comma or the end of the expression,
        // closing parenthesis and all: the lookup reads it to its first ")".
        at = arguments;
        return script_token::Named("ft", {Compile(Argument(at, ','))});
    }
    const auto getter = std::find_if(DocumentGetters.begin(), DocumentGetters.end(),
                                     [&](const DocumentGetter& g) { return g.name == name; });
    if (getter == DocumentGetters.end())
        ReportExpressionError("Undefined document parameter: ", text);
    // The argument list stays and is compiled on as the rest of the text.
    at = paren == std::string_view::npos ? text.size() : paren;
    return script_token::DocumentGetter(getter == DocumentGetters.end() ? 0 : getter->code);
}

// Takes the longest run of letters and digits, then lets the script decide what it is: the lookup
// gives the variable's index and fills in its type letter. The letter means something only when
// the index is not negative.
std::string ExpressionCompiler::Identifier(std::size_t& at) const
{
    const std::string_view text = text_;
    const std::size_t start = at;
    ++at;
    while (at < text.size() && IsAsciiLetterOrDigit(text[at]))
        ++at;
    const std::string_view name = text.substr(start, at - start);
    char letter = 0;
    const int index = script_.FindVariableEntry(name, letter);
    if (index < 0)
    {
        if (std::find(MathsNames.begin(), MathsNames.end(), name) == MathsNames.end())
            ReportExpressionError("Undefined Variable: ", name);
        return std::string(name);
    }
    if (at < text.size() && text[at] == '.' && IsObjectLetter(letter))
    {
        // The method name ends at the next "(", which stays in the text: for `v.Name(2)` the token
        // replaces `v.Name`, and Run carries on with `(2)`, compiling the arguments in place. With
        // no parenthesis the rest of the text counts as the name.
        const std::size_t paren = text.find('(', at + 1);
        const std::string_view method =
            text.substr(at + 1, paren == std::string_view::npos ? std::string_view::npos : paren - at - 1);
        const std::size_t end = paren == std::string_view::npos ? text.size() : paren;
        if (const ScriptMethodEntry* entry = FindScriptMethod(letter, method))
        {
            at = end;
            return script_token::Method(letter, index, entry->code);
        }
        // The name stays as written after the variable, reported once.
        ReportExpressionError("Undefined method: ", method);
        at = end;
        return script_token::Variable(letter, index) + '.' + std::string(method);
    }
    return script_token::Variable(letter, index);
}

} // namespace

// The compiler lives only for this call and keeps just a reference to the script, which it uses to
// look up variables.
std::string CompileExpression(std::string_view text, const cScript& script)
{
    return ExpressionCompiler(text, script, 0).Run();
}
