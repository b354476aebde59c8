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
