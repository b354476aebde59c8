/*
 * Writes the fields that features have in common as a Feature element, reads them back from one,
 * and compares two features by them. WriteFeatureXml leaves the element open and
 * WriteFeatureXmlEnd closes it, so further lines can go between the two.
 */
#include "features/Feature.h"

#include "common/XmlEscape.h"
#include "common/XmlNode.h"

#include <cmath>

namespace
{

const char* Flag(int value)
{
    // Any value but 0 is written as 1, so a 2 or a -1 comes back as 1.
    return value != 0 ? "1" : "0";
}

// An element's number counts as set when it is above 0; an absent element
// reads as NaN, which is not.
int NumberFlag(const cXmlNode& element, const char* name)
{
    return element.GetNumber(name) > 0.0 ? 1 : 0;
}

} // namespace

void cFeature::WriteFeatureXmlEnd(std::string& output)
{
    WriteFeatureXml(output);
    output += "\t</Feature>\n";
}

void cFeature::WriteFeatureXml(std::string& output)
{
    output += "\t<Feature type=\"" + EscapeXml(typeName_) + "\">\n";
    output += std::string("\t\t<updn>") + Flag(updn_) + "</updn>\n";
    output += std::string("\t\t<only>") + Flag(only_) + "</only>\n";
    output += std::string("\t\t<except>") + Flag(except_) + "</except>\n";
    output += "\t\t<route>" + EscapeXml(routeList_) + "</route>\n";
    if (!label_.empty())
        output += "\t\t<label>" + EscapeXml(label_) + "</label>\n";
}

void cFeature::ReadXml(const cXmlNode& element)
{
    ReadFeatureXml(element);
}

void cFeature::ReadFeatureXml(const cXmlNode& element)
{
    const double updn = element.GetNumber("updn");
    // An absent element leaves the direction as it was, whereas an absent "only" or "except"
    // clears its flag.
    if (!std::isnan(updn))
        updn_ = updn > 0.0 ? 1 : 0;
    only_ = NumberFlag(element, "only");
    except_ = NumberFlag(element, "except");
    routeList_ = DecodeXmlText(element.GetValue("route"));
    label_ = DecodeXmlText(element.GetValue("label"));
}

bool cFeature::IsEqual(cFeature& other)
{
    // Position takes no part, so features at different places can be equal.
    return IsType(other.typeName_) && updn_ == other.updn_ && except_ == other.except_ &&
           only_ == other.only_ && label_ == other.label_ && routeList_ == other.routeList_;
}
