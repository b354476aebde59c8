#include "library/CompositionText.h"

#include "library/ModelText.h"

std::vector<CompositionPiece> ReadComposition(std::string_view text)
{
    std::vector<CompositionPiece> pieces;
    std::string rest = TrimmedText(text);
    bool joinNext = false;
    while (!rest.empty())
    {
        CompositionPiece piece;
        if (rest.front() == '!')
        {
            piece.reversed = true;
            rest.erase(0, 1);
        }
        piece.joined = joinNext;
        joinNext = false;
        const std::size_t plus = rest.find('+');
        const std::size_t ampersand = rest.find('&');
        std::size_t separator = plus;
        if (ampersand != std::string::npos && ampersand > 0 && (plus == std::string::npos || ampersand < plus))
        {
            separator = ampersand;
            joinNext = true;
        }
        if (separator != std::string::npos && separator > 0)
        {
            piece.name = TrimmedText(std::string_view(rest).substr(0, separator));
            rest = TrimmedText(std::string_view(rest).substr(separator + 1));
        }
        else
        {
            piece.name = TrimmedText(rest);
            rest.clear();
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
