#pragma once

#include <optional>
#include <string>
#include <string_view>

// The tool bar's quick converter: feet and inches ("5'6") to whole
// centimetres and back, at 30.48 cm to the foot.
std::string FeetInchesToCentimetres(std::string_view feetInches);
std::string CentimetresToFeetInches(std::string_view centimetres);

// The conversion calculator's four conversions by their names ("Ft:In > cm",
// "Ft:In > m", "cm > dFt", "m > dFt"), at the modeller's round 30 cm to the
// foot; nothing for a name that is none of them.
std::optional<std::string> ConvertUnits(std::string_view conversion, std::string_view input);
