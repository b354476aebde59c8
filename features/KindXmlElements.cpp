/*
 * Reads and writes the XML elements that several feature kinds share: numbers held inside their
 * type's range, the place a headway is linked to, and the four arrival flags.
 */
#include "features/KindXmlElements.h"

#include "features/DepartureHeadway.h"
#include "features/Feature.h"
#include "platform/core/Strings.h"

bool ReadXmlFloat(const cXmlNode& element, std::string_view name, float& value)
{
    const double number = element.GetNumber(name);
    if (std::isnan(number))
        return false;
    const double largest = std::numeric_limits<float>::max();
    // Limited before the cast, since converting a double beyond the float range is undefined; 1e50
    // becomes the largest float.
    value = static_cast<float>(std::fmax(-largest, std::fmin(largest, number)));
    return true;
}

std::string HeadwayLinkLines(const DepartureHeadway& headway)
{
    // Both coordinates must be above 0 to count as a link, so 5 and 0 write nothing.
    if (headway.linkedX <= 0 || headway.linkedY <= 0)
        return {};
    return platform::Format("\t\t<lnkx>%d</lnkx>\n\t\t<lnky>%d</lnky>\n", headway.linkedX, headway.linkedY);
}

void ReadHeadwayLink(const cXmlNode& element, DepartureHeadway& headway)
{
    ReadXmlWholeNumber(element, "lnkx", headway.linkedX);
    ReadXmlWholeNumber(element, "lnky", headway.linkedY);
}

std::string ArrivalEffectFlagsLine(const cFeature& feature)
{
    std::string flags;
    for (const int value : {feature.GetDoorLeft(), feature.GetDoorRight(), feature.GetLowerPantograph(),
                            feature.GetRaisePantograph()})
        flags += value != 0 ? '1' : '0';
    return "\t\t<flags>" + flags + "</flags>\n";
}

void ReadArrivalEffectFlags(cFeature& feature, const cXmlNode& element)
{
    // The padding guarantees four characters to index: "1" becomes "10000", which sets the left
    // door and clears the other three.
    const std::string flags = element.GetValue("flags") + "0000";
    feature.SetDoors(flags[0] == '1', flags[1] == '1');
    feature.SetPantographChange(flags[2] == '1', flags[3] == '1');
}
