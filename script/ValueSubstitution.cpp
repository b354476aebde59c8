#include "app/ScriptOutput.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "script/ExpressionEvaluator.h"
#include "script/ObjectStatements.h"
#include "script/Script.h"
#include "script/ScriptObjectValues.h"
#include "script/ScriptRun.h"
#include "script/ScriptTokens.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using script_token::Close;
using script_token::MatchingParenthesis;
using script_token::Open;
using script_token::Separator;
using script_token::TokenClose;

// The token's parts between its frame, split at the separators that belong
// to it and not to a token nested in an argument.
std::vector<std::string_view> SplitToken(std::string_view body)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t at = 0; at < body.size(); ++at)
    {
        if (body[at] == Open)
            ++depth;
        else if (body[at] == Close)
            --depth;
        else if (body[at] == Separator && depth == 0)
        {
            parts.push_back(body.substr(start, at - start));
            start = at + 1;
        }
    }
    parts.push_back(body.substr(start));
    return parts;
}

int ReadIndex(std::string_view text, std::size_t& at)
{
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000000)
        value = value * 10 + (text[at++] - '0');
    return value;
}

std::string_view WithoutQuotes(std::string_view text)
{
    if (text.starts_with('"'))
        text.remove_prefix(1);
    if (text.ends_with('"'))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out.append(text);
    out += '"';
    return out;
}

// A number typed into an input box goes into the expression as the number
// it begins with, so that no other typed character changes the expression.
std::string TypedNumber(const std::optional<std::string>& typed)
{
    std::string_view text = typed ? std::string_view(*typed) : std::string_view{};
    text = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
    std::size_t end = text.starts_with('-') ? 1 : 0;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    const std::string_view number = text.substr(0, end);
    return number.empty() || number == "-" ? "0" : std::string(number);
}

std::optional<std::string> AskText(std::string_view prompt)
{
    ScriptModalPause pause;
    // The script's input box has OK only; closing it gives no answer.
    return platform::CurrentHost().AskText(std::string(prompt), "Script input", platform::MessageButtons::Ok,
                                           {});
}

class ValueSubstitution
{
public:
    ValueSubstitution(cScript& script, int decimals) : script_(script), decimals_(decimals) {}

    // Empty when a train method met no train.
    std::string Run(std::string_view text);

private:
    void Token(std::string_view text, std::size_t& at, std::string& out);
    std::string Variable(char letter, int index);
    std::string Named(const std::vector<std::string_view>& parts);
    std::string StringFunction(std::string_view name, std::string argument);

    cScript& script_;
    int decimals_;
    bool emptied_ = false;
};

std::string ValueSubstitution::Run(std::string_view text)
{
    const std::size_t textBytes = ScriptRun::Limits().textBytes;
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size() && !emptied_)
    {
        const std::size_t open = text.find(Open, at);
        out.append(text.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        if (open == std::string_view::npos)
            break;
        at = open;
        Token(text, at, out);
        // A value joined to itself doubles with every statement, far faster
        // than the clock is read.
        if (out.size() > textBytes)
        {
            ScriptRunScope scope;
            scope.Run().CountText(out.size());
            emptied_ = true;
        }
    }
    if (emptied_)
        out.clear();
    // Outside a run there is no budget to count against.
    if (ScriptRun* run = ScriptRun::Active())
        run->CountBytes(out.size());
    return out;
}

void ValueSubstitution::Token(std::string_view text, std::size_t& at, std::string& out)
{
    const std::size_t close = TokenClose(text, at);
    const std::string_view body = text.substr(at + 1, close - at - 1);
    at = std::min(close + 1, text.size());
    if (body.empty())
        return;
    const char letter = body[0];
    if (letter == '#')
    {
        out += Named(SplitToken(body.substr(1)));
        return;
    }

    std::size_t cursor = 1;
    const int number = ReadIndex(body, cursor);
    const bool method = cursor < body.size() && body[cursor] == '.';
    int code = -1;
    if (method)
    {
        ++cursor;
        code = ReadIndex(body, cursor);
    }
    // The argument list of a method or a document getter belongs to the
    // token.
    std::string arguments;
    if ((method || letter == 'D') && at < text.size() && text[at] == '(')
    {
        const std::size_t end = MatchingParenthesis(text, at);
        arguments = Run(text.substr(at + 1, end - at - 1));
        at = std::min(end + 1, text.size());
    }
    switch (letter)
    {
    case 'i':
    case 'f':
    case 's':
        out += Variable(letter, number);
        return;
    case 'D':
        out += DocumentGetterValue(script_, number, arguments);
        return;
    default:
        break;
    }
    // A panel's Call runs script statements, which may end this script.
    const std::shared_ptr<const bool> alive = script_.LifeToken();
    const std::optional<std::string> value =
        ObjectTokenValue(script_, ObjectToken{letter, number, code, std::move(arguments)});
    if (value && *alive)
        out += *value;
    else
        emptied_ = true;
}

std::string ValueSubstitution::Variable(char letter, int index)
{
    static const ScriptValue Empty;
    const ScriptValue* found = script_.ValueAt(index);
    const ScriptValue& cell = found != nullptr ? *found : Empty;
    if (letter == 'i')
        return std::to_string(cell.integer);
    if (letter == 'f')
        return FormatScriptFloat(cell.real, decimals_);
    if (!cell.text)
    {
        AppendScriptOutput("**String used without initialisation.");
        AppendScriptOutput("\r\n");
        return "\"\"";
    }
    return Quoted(*cell.text);
}

std::string ValueSubstitution::Named(const std::vector<std::string_view>& parts)
{
    const std::string_view name = parts[0];
    std::vector<std::string> arguments;
    for (std::size_t index = 1; index < parts.size(); ++index)
        arguments.push_back(Run(parts[index]));
    if (emptied_)
        return {};
    static constexpr std::string_view StringFunctions[] = {"strl",   "strr",  "strm1",  "strln",
                                                           "inputs", "instr", "inputf", "rand"};
    for (const std::string_view function : StringFunctions)
    {
        if (name == function)
            return StringFunction(name, arguments.empty() ? std::string{} : std::move(arguments[0]));
    }
    return std::to_string(LookupObject(script_, name, arguments));
}

std::string ValueSubstitution::StringFunction(std::string_view name, std::string argument)
{
    if (name == "rand")
    {
        // Rand gives its number in every expression, one with quoted text
        // too: left in place it would leave the expression a text that no
        // comparison can read.
        const int range = EvaluateIntText(argument, argument.find('"') != std::string::npos);
        return std::to_string(range == 0 ? 0 : platform::ProgramRandom().Next() % range);
    }
    if (name == "inputf")
        return TypedNumber(AskText(WithoutQuotes(argument)));

    std::string_view text = argument;
    std::string_view afterComma;
    int count = 0;
    if (const std::size_t comma = text.rfind(','); comma != std::string_view::npos)
    {
        afterComma = text.substr(comma + 1);
        // The count is evaluated, as a Divide's count and a signal's position
        // are, so that arithmetic in it gives its result rather than the
        // number it starts with.
        count = EvaluateIntText(std::string(afterComma), afterComma.find('"') != std::string_view::npos);
        text = text.substr(0, comma);
    }
    text = WithoutQuotes(text);
    if (name == "strln")
        return std::to_string(text.size());
    if (name == "instr")
    {
        // The C library's search takes time linear in both texts, where
        // the string's own may compare the whole sought text at every byte.
        const std::string_view sought = WithoutQuotes(afterComma);
        // Without a comma there is no sought text, and no pointer to it: the
        // empty text is found at the start.
        if (sought.empty())
            return "0";
        const void* found = memmem(text.data(), text.size(), sought.data(), sought.size());
        return found ? std::to_string(static_cast<const char*>(found) - text.data()) : "-1";
    }
    if (name == "inputs")
        return Quoted(AskText(text).value_or(std::string{}));
    const std::size_t length = text.size();
    const std::size_t n = count < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), length);
    if (name == "strl")
        return Quoted(text.substr(0, n));
    if (name == "strr")
        return Quoted(text.substr(length - n));
    return Quoted(text.substr(n));
}

} // namespace

std::string cScript::SubstituteValues(std::string_view text, int decimals)
{
    if (text.find(Open) == std::string_view::npos)
        return std::string(text);
    return ValueSubstitution(*this, decimals).Run(text);
}

int cScript::EvaluateInt(std::string_view text)
{
    return EvaluateIntText(SubstituteValues(text, -1), text.find('"') != std::string_view::npos);
}

double cScript::EvaluateFloat(std::string_view text)
{
    return EvaluateFloatText(SubstituteValues(text, -1));
}

std::string cScript::EvaluateString(std::string_view text, int decimals)
{
    return EvaluateStringText(SubstituteValues(text, decimals));
}
