#include "script/ScriptTokens.h"

namespace script_token
{

std::string Variable(char letter, int index)
{
    return Open + std::string(1, letter) + std::to_string(index) + Close;
}

std::string Method(char letter, int index, int code)
{
    return Open + std::string(1, letter) + std::to_string(index) + '.' + std::to_string(code) + Close;
}

std::string DocumentGetter(int code)
{
    return Open + ('D' + std::to_string(code)) + Close;
}

std::string Named(std::string_view name, std::initializer_list<std::string_view> arguments)
{
    std::string token{Open, '#'};
    token.append(name);
    for (std::string_view argument : arguments)
    {
        token += Separator;
        token.append(argument);
    }
    token += Close;
    return token;
}

std::size_t TokenClose(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at)
    {
        if (text[at] == Open)
            ++depth;
        else if (text[at] == Close && --depth == 0)
            return at;
    }
    return text.size();
}

std::size_t MatchingParenthesis(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == Open)
            at = TokenClose(text, at);
        else if (c == '"')
        {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos)
                return text.size();
            at = close;
        }
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return at;
    }
    return text.size();
}

} // namespace script_token

std::string WithoutControlCharacters(std::string text)
{
    for (char& c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
            c = ' ';
    }
    return text;
}
