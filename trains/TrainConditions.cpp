#include "trains/TrainConditions.h"

#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace
{

// Parentheses nested deeper than this read as 0: the texts come from layout
// files, and evaluating a group nests a call.
constexpr int MaxNesting = 32;

// Blanks and control characters; bytes from 128 on are letters in
// Windows-1252 and so never separate words.
bool IsSpacing(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EndsWordBefore(char c)
{
    return IsSpacing(c) || c == ',' || c == '.' || c == ':' || c == '>';
}

bool EndsWordAfter(char c, bool dotEndsWord)
{
    return IsSpacing(c) || c == ',' || c == ':' || c == '>' || (dotEndsWord && c == '.');
}

// The first occurrence of `word` in `text` standing as a whole word.
bool FindWord(const std::string& text, const std::string& word, bool dotEndsWord, bool arrowEndsCheck,
              std::size_t& position)
{
    if (text.size() < word.size())
        return false;
    if (text.size() == word.size())
    {
        position = 0;
        return text == word;
    }
    // An empty word would stand between any two separators.
    if (word.empty())
        return false;
    const bool checkAfter = !(arrowEndsCheck && word.back() == '>');
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    {
        const std::size_t after = at + word.size();
        if (at > 0 && !EndsWordBefore(text[at - 1]))
            continue;
        if (checkAfter && after < text.size() && !EndsWordAfter(text[after], dotEndsWord))
            continue;
        position = at;
        return true;
    }
    return false;
}

// "cc" becomes "c", pairs taken from the left: "&&&" reads "&&".
std::string CollapseDoubled(const std::string& text, char c)
{
    std::string collapsed;
    collapsed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        collapsed += text[i];
        if (text[i] == c && i + 1 < text.size() && text[i + 1] == c)
            ++i;
    }
    return collapsed;
}

// A run of digits; values beyond the int range are clamped.
int ReadDigits(const std::string& text, std::size_t first, std::size_t last)
{
    long long value = 0;
    for (std::size_t i = first; i < last; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(value);
}

int Apply(std::string_view op, int left, int right)
{
    if (op == "<>" || op == "!=")
        return left != right;
    if (op == ">")
        return left > right;
    if (op == "<")
        return left < right;
    if (op == "=")
        return left == right;
    if (op == "&")
        return left != 0 && right != 0;
    return left != 0 || right != 0;
}

int Evaluate(std::string text, int depth);

// Each group, outermost first, becomes the value of its inside. A "(" without
// partner takes the rest of the text, less its last character, as inside.
void ReduceGroups(std::string& text, int depth)
{
    for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open))
    {
        std::size_t close = text.size() - 1;
        int level = 0;
        for (std::size_t i = open + 1; i < text.size(); ++i)
        {
            if (text[i] == '(')
            {
                ++level;
            }
            else if (text[i] == ')')
            {
                if (level == 0)
                {
                    close = i;
                    break;
                }
                --level;
            }
        }
        const std::string inside = close > open ? text.substr(open + 1, close - open - 1) : std::string();
        const int value = depth < MaxNesting ? Evaluate(inside, depth + 1) : 0;
        text.replace(open, close - open + 1, std::to_string(value));
    }
}

// "=" and "!=" between two quoted texts. Answers false, leaving the text alone,
// when the operator does not stand between quotes.
bool ReduceTextComparison(std::string& text, std::size_t at, std::string_view op, std::size_t& resumeAt)
{
    std::size_t leftQuote = at;
    while (leftQuote > 0 && IsSpacing(text[leftQuote - 1]))
        --leftQuote;
    std::size_t rightQuote = at + op.size();
    while (rightQuote < text.size() && IsSpacing(text[rightQuote]))
        ++rightQuote;
    if (leftQuote == 0 || text[leftQuote - 1] != '"' || rightQuote >= text.size() || text[rightQuote] != '"')
        return false;
    --leftQuote;

    // A quote left open runs to the start or the end of the text.
    const std::size_t leftOpen = leftQuote > 0 ? text.rfind('"', leftQuote - 1) : std::string::npos;
    const std::size_t leftBegin = leftOpen == std::string::npos ? 0 : leftOpen + 1;
    const std::size_t rightClose = text.find('"', rightQuote + 1);
    const std::size_t rightEnd = rightClose == std::string::npos ? text.size() : rightClose;

    const std::string left =
        platform::ToLower(std::string_view(text).substr(leftBegin, leftQuote - leftBegin));
    const std::string right =
        platform::ToLower(std::string_view(text).substr(rightQuote + 1, rightEnd - rightQuote - 1));
    const bool equal = left == right || MatchPrefixWildcards(left, right) != 0;
    const int result = (op == "=") == equal ? 1 : 0;

    const std::size_t regionBegin = leftOpen == std::string::npos ? 0 : leftOpen;
    const std::size_t regionEnd = rightClose == std::string::npos ? text.size() : rightClose + 1;
    text.replace(regionBegin, regionEnd - regionBegin, std::to_string(result));
    resumeAt = regionBegin;
    return true;
}

// Replaces every occurrence of the operator, leftmost first, by its result.
// An occurrence at the very start ends the pass and stays in the text.
void ReduceOperator(std::string& text, std::string_view op)
{
    const bool comparesTexts = op == "=" || op == "!=";
    // Nothing before `from` holds the operator: a result is made of digits
    // only, so no replacement can form one to its left.
    std::size_t from = 0;
    for (std::size_t at = text.find(op); at != std::string::npos && at > 0; at = text.find(op, from))
    {
        if (comparesTexts && ReduceTextComparison(text, at, op, from))
            continue;

        std::size_t leftBegin = at;
        while (leftBegin > 0 && IsSpacing(text[leftBegin - 1]))
            --leftBegin;
        const std::size_t leftEnd = leftBegin;
        while (leftBegin > 0 && IsDigit(text[leftBegin - 1]))
            --leftBegin;
        std::size_t rightBegin = at + op.size();
        while (rightBegin < text.size() && IsSpacing(text[rightBegin]))
            ++rightBegin;
        std::size_t rightEnd = rightBegin;
        while (rightEnd < text.size() && IsDigit(text[rightEnd]))
            ++rightEnd;

        const int result =
            Apply(op, ReadDigits(text, leftBegin, leftEnd), ReadDigits(text, rightBegin, rightEnd));
        text.replace(leftBegin, rightEnd - leftBegin, std::to_string(result));
        from = leftBegin;
    }
}

int Evaluate(std::string text, int depth)
{
    text = CollapseDoubled(CollapseDoubled(CollapseDoubled(text, '&'), '|'), '=');
    ReduceGroups(text, depth);
    for (std::string_view op : {"<>", ">", "<", "!=", "=", "&", "|"})
        ReduceOperator(text, op);
    return platform::ParseInt(text);
}

// The block with the train's values in place of the words that stand for
// them. Text already put in is not looked at again: words inside the route
// stay as they are.
std::string SubstituteTrainValues(const std::string& block, const CTrain& train)
{
    const std::string vehicles = std::to_string(train.CountVehicles());
    const bool reversed = train.IsVehicleReversed();
    std::string expanded;
    int quotes = 0;
    const auto put = [&](std::string_view part)
    {
        expanded += part;
        quotes += static_cast<int>(std::count(part.begin(), part.end(), '"'));
    };

    std::size_t i = 0;
    while (i < block.size())
    {
        const auto standsHere = [&](std::string_view word)
        { return block.compare(i, word.size(), word) == 0; };
        if (standsHere("route"))
        {
            put("\"" + train.GetRoute() + "\"");
            i += 5;
        }
        else if (standsHere("type"))
        {
            // The two characters after the type are passed over unread.
            put("\"" + train.GetType() + "\"");
            i += 4;
            const std::size_t skipped = std::min<std::size_t>(2, block.size() - i);
            put(std::string_view(block).substr(i, skipped));
            i += skipped;
        }
        else if (standsHere("length"))
        {
            put(vehicles);
            i += 6;
        }
        else if (standsHere("len"))
        {
            put(vehicles);
            i += 3;
        }
        else if (standsHere("rev"))
        {
            put(reversed ? "2048" : "0");
            i += 3;
        }
        else if (standsHere("loco"))
        {
            put(std::to_string(train.IsLoco()));
            i += 4;
        }
        else if (standsHere("tender"))
        {
            put(std::to_string(train.IsTender()));
            i += 6;
        }
        else if (standsHere("fwd"))
        {
            put(reversed ? "0" : "1");
            i += 3;
        }
        else if (block[i] == 'l' && quotes % 2 == 0)
        {
            put(vehicles);
            i += 1;
        }
        else
        {
            put(std::string_view(block).substr(i, 1));
            i += 1;
        }
    }
    return expanded;
}

} // namespace

int ContainsWord(const std::string& word, const std::string& text)
{
    std::size_t position = 0;
    return FindWord(platform::ToLower(text), platform::ToLower(word), false, false, position) ? 1 : 0;
}

bool FindWholeWord(const std::string& text, const std::string& word, int& start, int& end, bool ignoreCase)
{
    std::size_t position = 0;
    const bool found = ignoreCase
                           ? FindWord(platform::ToLower(text), platform::ToLower(word), true, true, position)
                           : FindWord(text, word, true, true, position);
    if (found)
    {
        start = static_cast<int>(position);
        end = static_cast<int>(position + word.size());
    }
    return found;
}

int MatchPrefixWildcards(const std::string& text, const std::string& list)
{
    // Each item tried is taken out of the list, so that the next "*" begins
    // the next item.
    std::string items = list;
    for (std::size_t star = items.find('*'); star != std::string::npos; star = items.find('*'))
    {
        const std::size_t comma = star > 0 ? items.rfind(',', star - 1) : std::string::npos;
        std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        while (begin < star && IsSpacing(items[begin]))
            ++begin;
        if (std::string_view(text).starts_with(std::string_view(items).substr(begin, star - begin)))
            return 1;
        items.erase(begin, star - begin + 1);
    }
    return 0;
}

int ExpandTrainCondition(const std::string& list, const CTrain* train)
{
    for (std::size_t open = list.find('{'); open != std::string::npos;)
    {
        const std::size_t close = list.find('}', open + 1);
        const std::size_t blockEnd = close == std::string::npos ? list.size() : close;
        std::string block = platform::ToLower(std::string_view(list).substr(open + 1, blockEnd - open - 1));
        if (train)
            block = SubstituteTrainValues(block, *train);
        if (EvaluateCondition(block) != 0)
            return 1;
        if (close == std::string::npos)
            return 0;
        open = list.find('{', close);
    }
    return 0;
}

int EvaluateCondition(const std::string& text)
{
    return Evaluate(text, 0);
}

int WildcardMatch(const std::string& pattern, const std::string& text)
{
    std::size_t p = 0;
    std::size_t t = 0;
    while (t < text.size() && (p >= pattern.size() || pattern[p] != '*'))
    {
        if (p >= pattern.size() || (pattern[p] != text[t] && pattern[p] != '?'))
            return 0;
        ++p;
        ++t;
    }

    // Where to start again when the characters after the last "*" fail: the
    // pattern just after that "*", the text one character further each time.
    std::size_t retryPattern = std::string::npos;
    std::size_t retryText = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            if (++p == pattern.size())
                return 1;
            retryPattern = p;
            retryText = t + 1;
        }
        else if (p < pattern.size() && (pattern[p] == text[t] || pattern[p] == '?'))
        {
            ++p;
            ++t;
        }
        else
        {
            if (retryPattern == std::string::npos)
                return 0;
            p = retryPattern;
            t = retryText++;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size() ? 1 : 0;
}
