/*
 * Converts lengths between text forms, with two sets of factors that must not be mixed: the quick
 * converter counts 30.48 cm to the foot, ConvertUnits a round 30. Each function parses to float,
 * computes, and formats a whole-number text.
 */
#include "editor/LengthConversions.h"

#include "platform/core/Strings.h"

#include <algorithm>

namespace
{

// "5:6" as feet: the feet are read as a whole number, inches after the
// first separator.
float FeetOf(std::string_view text, char separator)
{
    float feet = static_cast<float>(platform::ParseInt(text));
    const std::size_t mark = text.find(separator);
    // "5:6" gives 5 + 6 / 12 = 5.5; without the separator the feet stand alone.
    if (mark != std::string_view::npos)
        feet += static_cast<float>(platform::ParseInt(text.substr(mark + 1))) / 12.0f;
    return feet;
}

} // namespace

std::string FeetInchesToCentimetres(std::string_view feetInches)
{
    float feet = static_cast<float>(platform::ParseDouble(feetInches));
    const std::size_t mark = feetInches.find('\'');
    // "5'6" gives 5.5 feet, 167.64 cm, and so "168". A mark at the very start adds no inches.
    if (mark != std::string_view::npos && mark > 0)
        feet += static_cast<float>(platform::ParseDouble(feetInches.substr(mark + 1))) / 12.0f;
    return platform::Format("%.0f", feet * 30.48f);
}

std::string CentimetresToFeetInches(std::string_view centimetres)
{
    // Beyond the whole feet an int holds, the most it holds: the largest
    // float below 2^31 and -2^31.
    const float feet = std::clamp(static_cast<float>(platform::ParseDouble(centimetres)) / 30.48f,
                                  -2147483648.0f, 2147483520.0f);
    // Both casts cut off rather than round: 170 cm is 5.577 feet, so 5 feet and 6.9 inches, shown
    // as "5'6".
    const int wholeFeet = static_cast<int>(feet);
    const int inches = static_cast<int>((feet - static_cast<float>(wholeFeet)) * 12.0f);
    return platform::Format("%d'%d", wholeFeet, inches);
}

std::optional<std::string> ConvertUnits(std::string_view conversion, std::string_view input)
{
    // The names must match to the letter. "90" under "cm > dFt" gives "30", and "3" under "m >
    // dFt" gives "100".
    float result = 0.0f;
    if (conversion == "cm > dFt")
        result = static_cast<float>(platform::ParseDouble(input)) / 3.0f;
    else if (conversion == "Ft:In > cm")
        result = FeetOf(input, ':') * 30.0f;
    else if (conversion == "Ft:In > m")
        result = FeetOf(input, ':') * 0.3f;
    else if (conversion == "m > dFt")
        result = static_cast<float>(platform::ParseDouble(input)) * 100.0f / 3.0f;
    else
        return std::nullopt;
    return platform::Format("%.0f", result);
}
