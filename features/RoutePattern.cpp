/*
 * Builds a route from a pattern by keeping the text before its mark and appending the tail of
 * another text.
 */
#include "features/RoutePattern.h"

namespace
{

constexpr std::size_t NumberCharacters = 2;

} // namespace

std::string ExpandRouteStar(const std::string& pattern, const std::string& route)
{
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos)
        return pattern;
    // "AB*" with route "XYZ12" gives "ABZ12"; with "X" it gives "AB".
    return pattern.substr(0, star) + (star < route.size() ? route.substr(star) : std::string());
}

std::string ExpandRouteNumber(const std::string& pattern, const std::string& number)
{
    const std::size_t hash = pattern.find('#');
    if (hash == std::string::npos)
        return pattern;
    // "1A#" with "4472" gives "1A72", with "7" "1A7".
    const std::size_t from = number.size() > NumberCharacters ? number.size() - NumberCharacters : 0;
    return pattern.substr(0, hash) + number.substr(from);
}
