#include "script/ExpressionEvaluator.h"

#include "platform/core/Strings.h"
#include "platform/core/TruncatedInt.h"
#include "script/ScriptRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace
{

bool IsDigitOrDot(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// Expression texts are short and scanned many times over; a table lookup
// per character beats the library's search for any of several characters.
class CharacterSet
{
public:
    constexpr explicit CharacterSet(std::string_view characters)
    {
        for (const char c : characters)
            in_[static_cast<unsigned char>(c)] = true;
    }
    bool Contains(char c) const { return in_[static_cast<unsigned char>(c)]; }

    std::size_t FindIn(const std::string& text) const
    {
        for (std::size_t at = 0; at < text.size(); ++at)
        {
            if (Contains(text[at]))
                return at;
        }
        return std::string::npos;
    }

private:
    std::array<bool, 256> in_{};
};

// Each rewrite moves the rest of the text, so a pass over a long text of
// many operators takes far longer than the statements between two readings
// of the clock: the run counts the bytes of every rewrite, and a run stopped
// ends the pass. Outside a run there is no budget to count against.
bool CountBytes(std::size_t bytes)
{
    ScriptRun* run = ScriptRun::Active();
    return run == nullptr || run->CountBytes(bytes);
}

bool CountRewrite(const std::string& text)
{
    return CountBytes(text.size());
}

// Opening a group, and working its value (an evaluation of its own), each
// cost as much as moving thousands of bytes of text, however short the
// group: a text of millions of parentheses is millions of evaluations.
constexpr std::size_t GroupCost = 4096;

constexpr CharacterSet IntegerArithmetic("*/+<>%");
constexpr CharacterSet FloatArithmetic("*/+<>");

// An operand is a decimal number with an optional leading "-". A "-" that
// follows a digit is the subtraction operator, not part of a number, so
// that chained differences and a difference beside another operator split
// into their own operands.
std::size_t LeftOperandStart(const std::string& text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && IsDigitOrDot(text[start - 1]))
        --start;
    if (start > 0 && text[start - 1] == '-' && (start == 1 || !IsDigitOrDot(text[start - 2])))
        --start;
    return start;
}

std::size_t RightOperandEnd(const std::string& text, std::size_t begin)
{
    std::size_t end = begin;
    if (end < text.size() && text[end] == '-')
        ++end;
    while (end < text.size() && IsDigitOrDot(text[end]))
        ++end;
    return end;
}

// Whole numbers, the commonest operands, are read directly; a whole number
// of up to 15 digits is exact in a double, as the general reading gives it.
std::optional<double> ReadWholeNumber(std::string_view number)
{
    const bool negative = number.starts_with('-');
    std::size_t at = negative ? 1 : 0;
    std::size_t end = at;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    if (end == at || end - at > 15)
        return std::nullopt;
    if (end < number.size())
    {
        // Only a fraction of zeros may follow.
        if (number[end] != '.')
            return std::nullopt;
        for (std::size_t zero = end + 1; zero < number.size(); ++zero)
        {
            if (number[zero] != '0')
                return std::nullopt;
        }
    }
    long long value = 0;
    for (; at < end; ++at)
        value = value * 10 + (number[at] - '0');
    return static_cast<double>(negative ? -value : value);
}

double ReadNumber(const std::string& text, std::size_t begin, std::size_t end)
{
    if (begin >= end)
        return 0.0;
    const std::string_view number = std::string_view(text).substr(begin, end - begin);
    if (const std::optional<double> whole = ReadWholeNumber(number))
        return *whole;
    return platform::ParseDouble(number);
}

int ReadInt(const std::string& text, std::size_t begin, std::size_t end)
{
    return begin < end ? platform::ParseInt(std::string_view(text).substr(begin, end - begin)) : 0;
}

int Truncate(double value)
{
    return platform::TruncatedInt(value);
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

std::string FormatInt(int value)
{
    std::array<char, 16> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

struct Operation
{
    std::size_t start;
    std::size_t end;
    double left;
    double right;
};

Operation OperandsAround(const std::string& text, std::size_t at, std::size_t length)
{
    const std::size_t start = LeftOperandStart(text, at);
    const std::size_t end = RightOperandEnd(text, at + length);
    return {start, end, ReadNumber(text, start, at), ReadNumber(text, at + length, end)};
}

// Each group replaced by its value, innermost first, in one pass: a ")"
// closes the latest group still open and one without an open group stays;
// an unclosed group runs to the end of the text, the latest one first.
// Every group counts against the run as it opens and as it closes, and a
// run stopped leaves the text as it was.
template <typename Evaluate> void ResolveParentheses(std::string& text, Evaluate evaluate)
{
    if (text.find('(') == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::vector<std::size_t> open;
    const auto close = [&]
    {
        if (!CountBytes(out.size() - open.back() + GroupCost))
            return false;
        const std::string value = evaluate(out.substr(open.back() + 1));
        out.resize(open.back());
        out += value;
        open.pop_back();
        return true;
    };
    for (const char c : text)
    {
        if (c == '(')
        {
            if (!CountBytes(GroupCost))
                return;
            open.push_back(out.size());
            out += c;
        }
        else if (c == ')' && !open.empty())
        {
            if (!close())
                return;
        }
        else
            out += c;
    }
    while (!open.empty())
    {
        if (!close())
            return;
    }
    text = std::move(out);
}

void Subtract(std::string& text, std::string (*format)(double))
{
    std::size_t from = 1;
    for (std::size_t at = text.find('-', from); at != std::string::npos; at = text.find('-', from))
    {
        if (!IsDigitOrDot(text[at - 1]))
        {
            from = at + 1;
            continue;
        }
        if (!CountRewrite(text))
            return;
        const Operation operation = OperandsAround(text, at, 1);
        text.replace(operation.start, operation.end - operation.start,
                     format(operation.left - operation.right));
        from = operation.start + 1;
    }
}

std::string FormatTruncated(double value)
{
    return FormatInt(Truncate(value));
}

std::string FormatDefaultFloat(double value)
{
    return FormatScriptFloat(Finite(value));
}

double Quotient(double left, double right)
{
    return right == 0.0 ? 0.0 : left / right;
}

// "%" divides the operands as integers.
double Apply(char op, double left, double right)
{
    switch (op)
    {
    case '*':
        return left * right;
    case '/':
        return Quotient(left, right);
    case '+':
        return left + right;
    case '<':
        return left < right ? 1.0 : 0.0;
    case '>':
        return left > right ? 1.0 : 0.0;
    default:
    {
        const long long divisor = Truncate(right);
        return divisor == 0 ? 0.0 : static_cast<double>(Truncate(left) % divisor);
    }
    }
}

// The leftmost of the operators first, all of equal rank.
void Arithmetic(std::string& text, const CharacterSet& operators, std::string (*format)(double))
{
    for (std::size_t at = operators.FindIn(text); at != std::string::npos; at = operators.FindIn(text))
    {
        if (!CountRewrite(text))
            return;
        const Operation o = OperandsAround(text, at, 1);
        text.replace(o.start, o.end - o.start, format(Apply(text[at], o.left, o.right)));
    }
}

// The commonest expression, numbers joined by operators of that one rank
// ("5+1", "6*2%7"), worked out from left to right as the passes over
// the text would, each step's value taken as it would be written back
// (`written`), without writing it; none for any other text, which the
// passes then work on.
std::optional<double> ChainValue(const std::string& text, const CharacterSet& operators,
                                 double (*written)(double))
{
    std::size_t at = 0;
    const auto operand = [&text, &at](double& value)
    {
        const std::size_t begin = at;
        if (at < text.size() && text[at] == '-')
            ++at;
        const std::size_t digits = at;
        while (at < text.size() && IsDigitOrDot(text[at]))
            ++at;
        value = ReadNumber(text, begin, at);
        return at > digits;
    };
    double value = 0.0;
    if (!operand(value) || at == text.size())
        return std::nullopt;
    while (at < text.size())
    {
        const char op = text[at++];
        double right = 0.0;
        if (!operators.Contains(op) || !operand(right))
            return std::nullopt;
        value = written(Apply(op, value, right));
    }
    return value;
}

double WrittenTruncated(double value)
{
    return Truncate(value);
}

// A whole number is written and read back exactly; 0 loses its sign.
double WrittenDefaultFloat(double value)
{
    value = Finite(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return value + 0.0;
    const std::string text = FormatDefaultFloat(value);
    return ReadNumber(text, 0, text.size());
}

// Compares two quoted strings when the operator stands between closing and
// opening quotes; false when it does not.
bool CompareStrings(std::string& text, std::size_t at, bool equal)
{
    if (at < 2 || text[at - 1] != '"' || at + 2 >= text.size() || text[at + 2] != '"')
        return false;
    const std::size_t open = text.rfind('"', at - 2);
    const std::size_t close = text.find('"', at + 3);
    if (open == std::string::npos || close == std::string::npos)
        return false;
    const std::string_view view = text;
    const bool same = view.substr(open + 1, at - 1 - (open + 1)) == view.substr(at + 3, close - (at + 3));
    text.replace(open, close + 1 - open, same == equal ? "1" : "0");
    return true;
}

void Compare(std::string& text, std::string_view op, bool equal)
{
    for (std::size_t at = text.find(op); at != std::string::npos; at = text.find(op))
    {
        if (!CountRewrite(text))
            return;
        if (CompareStrings(text, at, equal))
            continue;
        const Operation operation = OperandsAround(text, at, 2);
        const bool same = operation.left == operation.right;
        text.replace(operation.start, operation.end - operation.start, same == equal ? "1" : "0");
    }
}

template <typename Test> void ReplaceBinary(std::string& text, std::string_view op, Test test)
{
    for (std::size_t at = text.find(op); at != std::string::npos; at = text.find(op))
    {
        if (!CountRewrite(text))
            return;
        const Operation operation = OperandsAround(text, at, op.size());
        text.replace(operation.start, operation.end - operation.start, test(operation, at) ? "1" : "0");
    }
}

void RemoveBlanks(std::string& text)
{
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

std::string FormatScriptFloat(double value, int decimals)
{
    if (decimals < 0)
        decimals = 6;
    if (decimals == 6 && value == std::trunc(value) && std::fabs(value) < 1e15)
    {
        std::array<char, 32> buffer{};
        char* end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<long long>(value)).ptr;
        std::string text(buffer.data(), end);
        text += ".000000";
        return text;
    }
    return platform::Format("%.*f", decimals, value);
}

int EvaluateIntText(std::string text, bool quoted)
{
    RemoveBlanks(text);
    ResolveParentheses(text, [](const std::string& inner)
                       { return FormatInt(EvaluateIntText(inner, inner.find('"') != std::string::npos)); });

    // The passes only ever write numbers, so an operator absent now stays
    // absent.
    std::array<bool, 256> present{};
    for (const char c : text)
        present[static_cast<unsigned char>(c)] = true;
    const auto has = [&present](char c) { return present[static_cast<unsigned char>(c)]; };

    // From the last one back, so that "!!0" negates twice.
    for (std::size_t at = has('!') ? text.rfind('!') : std::string::npos; at != std::string::npos;
         at = at == 0 ? std::string::npos : text.rfind('!', at - 1))
    {
        if (at + 1 < text.size() && text[at + 1] == '=')
            continue;
        if (!CountRewrite(text))
            break;
        const std::size_t end = RightOperandEnd(text, at + 1);
        text.replace(at, end - at, ReadInt(text, at + 1, end) == 0 ? "1" : "0");
    }
    if (has('=') && has('>'))
        ReplaceBinary(text, ">=", [](const Operation& o, std::size_t) { return o.left >= o.right; });
    if (has('=') && has('<'))
        ReplaceBinary(text, "<=", [](const Operation& o, std::size_t) { return o.left <= o.right; });

    if (!quoted)
    {
        if (!has('=') && !has('&') && !has('|'))
        {
            if (const std::optional<double> value = ChainValue(text, IntegerArithmetic, WrittenTruncated))
                return Truncate(*value);
        }
        Arithmetic(text, IntegerArithmetic, FormatTruncated);
        Subtract(text, FormatTruncated);
    }

    if (has('='))
    {
        Compare(text, "!=", false);
        Compare(text, "==", true);
    }
    if (has('&'))
        ReplaceBinary(text, "&&",
                      [&text](const Operation& o, std::size_t at)
                      { return ReadInt(text, o.start, at) != 0 && ReadInt(text, at + 2, o.end) != 0; });
    if (has('|'))
        ReplaceBinary(text, "||",
                      [&text](const Operation& o, std::size_t at)
                      { return ReadInt(text, o.start, at) != 0 || ReadInt(text, at + 2, o.end) != 0; });
    return platform::ParseInt(text);
}

double EvaluateFloatText(std::string text)
{
    ResolveParentheses(text, [](const std::string& inner)
                       { return FormatScriptFloat(static_cast<float>(EvaluateFloatText(inner))); });

    struct Function
    {
        std::string_view name;
        double (*apply)(double);
    };
    static constexpr std::array<Function, 7> Functions{{
        {"sin", [](double x) { return std::sin(x); }},
        {"cos", [](double x) { return std::cos(x); }},
        {"tan", [](double x) { return std::tan(x); }},
        {"asin", [](double x) { return std::asin(x); }},
        {"acos", [](double x) { return std::acos(x); }},
        {"atan", [](double x) { return std::atan(x); }},
        {"sqrt", [](double x) { return std::sqrt(x); }},
    }};
    const bool anyName = std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    for (const Function& function :
         anyName ? std::span<const Function>(Functions) : std::span<const Function>())
    {
        std::size_t from = 0;
        for (std::size_t at = text.find(function.name, from); at != std::string::npos;
             at = text.find(function.name, from))
        {
            // "sin" inside "asin" belongs to the longer name.
            if (at > 0 && text[at - 1] == 'a')
            {
                from = at + 1;
                continue;
            }
            if (!CountRewrite(text))
                break;
            const std::size_t begin = at + function.name.size();
            const std::size_t end = RightOperandEnd(text, begin);
            text.replace(at, end - at, FormatDefaultFloat(function.apply(ReadNumber(text, begin, end))));
            from = at;
        }
    }

    if (const std::optional<double> value = ChainValue(text, FloatArithmetic, WrittenDefaultFloat))
        return *value;
    Arithmetic(text, FloatArithmetic, FormatDefaultFloat);
    Subtract(text, FormatDefaultFloat);
    return platform::ParseDouble(text);
}

std::string EvaluateStringText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (const char c : text)
    {
        if (c == '"')
            inString = !inString;
        else if (inString || c != '+')
            out += c;
    }
    return out;
}
