#pragma once

#include "common/XmlNode.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

class cFeature;
struct DepartureHeadway;

// Elements that several kinds add to their feature element of the
// differential file.

// A number of a merged feature element as a whole number of the field's type:
// cut towards zero and held inside the type's range, since the element comes
// from someone else's file. Answers false, leaving `value` as it was, when
// the element is absent.
template <typename Whole>
bool ReadXmlWholeNumber(const cXmlNode& element, std::string_view name, Whole& value)
{
    const double number = element.GetNumber(name);
    if (std::isnan(number))
        return false;
    const double lowest = static_cast<double>(std::numeric_limits<Whole>::min());
    const double highest = static_cast<double>(std::numeric_limits<Whole>::max());
    value = static_cast<Whole>(std::trunc(std::fmax(lowest, std::fmin(highest, number))));
    return true;
}

// The same for a float field; a value beyond the float range is held at its
// largest value.
bool ReadXmlFloat(const cXmlNode& element, std::string_view name, float& value);

// The "flags" line: door left, door right, lower pantograph and raise
// pantograph as '1' or '0'.
std::string ArrivalEffectFlagsLine(const cFeature& feature);
// Sets the four from the "flags" element: each is on exactly where its
// character is '1', so a short or missing element clears the rest.
void ReadArrivalEffectFlags(cFeature& feature, const cXmlNode& element);

// The "lnkx" and "lnky" lines of a headway linked to another place, written
// only when it is linked.
std::string HeadwayLinkLines(const DepartureHeadway& headway);
void ReadHeadwayLink(const cXmlNode& element, DepartureHeadway& headway);
