/*
 * Turns a lever's locking text into true or false in two stages. SubstituteLockingOperands puts
 * the present lever and line clear states in place of their numbers, and EvaluateLocking reduces
 * the result by rewriting the string until one value is left. Groups are reduced first by
 * recursion, then negations, then "&", then "|". Whatever cannot be reduced stays in the text and
 * makes the result false.
 */
#include "signalling/LockingExpression.h"

#include "platform/core/Strings.h"
#include "signalling/BlockInstrument.h"
#include "signalling/Lever.h"

#include <algorithm>
#include <cctype>

namespace
{

// Groups nested deeper than this are not evaluated: an expression from a
// layout file must not run the evaluation out of stack.
constexpr int DeepestGroup = 200;

// The cast matters because std::isdigit is undefined for negative char values.
bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Spaces and control characters, which operators may have about them.
bool IsSpacing(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

// Any digit but 0 makes a number true, so "10" is true and "00" is false. An empty range is false,
// which is how a missing operand counts.
bool HasNonZeroDigit(const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
    {
        if (text[i] != '0')
            return true;
    }
    return false;
}

// Reduces every "left op right" of one operator, left to right.
template <typename Combine> void ReduceOperator(std::string& text, char op, Combine combine)
{
    for (;;)
    {
        const std::size_t at = text.find(op);
        // An operator with nothing before it stays in the text, so the final comparison with "1"
        // fails.
        if (at == std::string::npos || at == 0)
            return;
        std::size_t leftDigitsEnd = at;
        while (leftDigitsEnd > 0 && IsSpacing(text[leftDigitsEnd - 1]))
            --leftDigitsEnd;
        std::size_t leftStart = leftDigitsEnd;
        while (leftStart > 0 && IsDigit(text[leftStart - 1]))
            --leftStart;
        std::size_t rightDigitsStart = at + 1;
        while (rightDigitsStart < text.size() && IsSpacing(text[rightDigitsStart]))
            ++rightDigitsStart;
        std::size_t rightEnd = rightDigitsStart;
        while (rightEnd < text.size() && IsDigit(text[rightEnd]))
            ++rightEnd;
        const bool left = HasNonZeroDigit(text, leftStart, leftDigitsEnd);
        const bool right = HasNonZeroDigit(text, rightDigitsStart, rightEnd);
        // Each pass swaps one operator and its operands for one digit, so the loop ends. "1 & 0 &
        // 1" becomes "0 & 1" and then "0".
        text.replace(leftStart, rightEnd - leftStart, combine(left, right) ? "1" : "0");
    }
}

bool Evaluate(std::string text, int depth)
{
    if (depth > DeepestGroup)
        return false;
    platform::ReplaceAll(text, "&&", "&");
    platform::ReplaceAll(text, "||", "|");
    // Done before lowering the case, so the word operators count in capitals only.
    platform::ReplaceAll(text, "AND", "&");
    platform::ReplaceAll(text, "OR", "|");
    text = platform::ToLower(text);

    for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('('))
    {
        // Finds the partner of this parenthesis. In "(1&(0|1))" the inner pair takes nesting to 1
        // and back to 0, and the last one ends the scan.
        int nesting = 0;
        std::size_t close = open + 1;
        for (; close < text.size(); ++close)
        {
            if (text[close] == '(')
                ++nesting;
            else if (text[close] == ')' && nesting-- == 0)
                break;
        }
        const bool partnered = close < text.size();
        // A group left open takes the rest of the text but its last character.
        const std::size_t insideEnd = partnered ? close : std::max(open + 1, text.size() - 1);
        const bool value = Evaluate(text.substr(open + 1, insideEnd - open - 1), depth + 1);
        text.replace(open, (partnered ? close + 1 : text.size()) - open, value ? "1" : "0");
    }

    // After the groups, so that "!(0|1)" has become "!1", and before the operators: "!0&0" must be
    // "1&0", not the negation of "0&0".
    platform::ReplaceAll(text, "!0", "1");
    platform::ReplaceAll(text, "!1", "0");
    ReduceOperator(text, '&', [](bool a, bool b) { return a && b; });
    ReduceOperator(text, '|', [](bool a, bool b) { return a || b; });
    return text == "1";
}

} // namespace

std::string SubstituteLockingOperands(const std::string& expression, const std::vector<cLever>& levers,
                                      const std::vector<cBlockInstrument>& blocks)
{
    std::string text;
    std::size_t i = 0;
    while (i < expression.size())
    {
        // Copied with its number, so that the digit is not taken for a lever. In "LC2&3" only the
        // 3 becomes a lever state, and the loop below replaces "LC2".
        if (expression.compare(i, 2, "LC") == 0 && i + 2 < expression.size())
        {
            text.append(expression, i, 3);
            i += 3;
        }
        else if (IsDigit(expression[i]))
        {
            const std::size_t start = i;
            while (i < expression.size() && IsDigit(expression[i]))
                ++i;
            // A run too long for a lever number names none.
            const std::size_t number =
                i - start > 9 ? 0 : static_cast<std::size_t>(std::stoul(expression.substr(start, i - start)));
            // A dropped number leaves its operator without an operand: "1&99" in a frame of 20
            // levers becomes, with lever 1 reversed, "1&", which evaluates to false.
            if (number >= 1 && number <= levers.size())
            {
                const cLever& lever = levers[number - 1];
                text += lever.IsMoving() ? "*" : lever.state != 0 ? "1" : "0";
            }
        }
        else
        {
            text += expression[i++];
        }
    }
    // An instrument the frame lacks is not replaced, and its letters stay in the text.
    for (std::size_t n = 1; n <= blocks.size(); ++n)
        platform::ReplaceAll(text, "LC" + std::to_string(n), blocks[n - 1].lineClear != 0 ? "1" : "0");
    return text;
}

bool EvaluateLocking(std::string text)
{
    return Evaluate(std::move(text), 0);
}
