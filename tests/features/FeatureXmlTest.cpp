/*
 * Tests the XML form of the settings shared by all features, and the comparison used on them.
 * Writing is checked against exact text, reading against a table of elements, and then the two are
 * joined in a round trip judged by IsEqual. No document is involved: the features are made without
 * one and the elements are parsed from strings.
 */
#include "features/Feature.h"

#include "common/XmlNode.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

TEST(FeatureXmlTest, WritesTheCommonLinesEscaped)
{
    NamedFeature feature("Stop");
    // Any value but 0 counts as 1, so the 5 is written as 1.
    feature.SetUpDn(5);
    feature.SetExcept(1);
    feature.SetRouteList("A & B, <x>");
    std::string output;
    feature.WriteFeatureXmlEnd(output);
    // The label is empty and gets no line.
    EXPECT_EQ(output, "\t<Feature type=\"Stop\">\n"
                      "\t\t<updn>1</updn>\n"
                      "\t\t<only>0</only>\n"
                      "\t\t<except>1</except>\n"
                      "\t\t<route>A &amp; B, &lt;x&gt;</route>\n"
                      "\t</Feature>\n");

    feature.SetUpDn(0);
    feature.SetLabel("O'Neil \"Halt\"");
    // Emptied so that the updn line found below is from the second write. WriteFeatureXml stops
    // after the label and leaves the element open, while WriteFeatureXmlEnd also closes it.
    output.clear();
    feature.WriteFeatureXml(output);
    EXPECT_NE(output.find("\t\t<updn>0</updn>\n"), std::string::npos);
    EXPECT_TRUE(output.ends_with("\t\t<label>O&apos;Neil &quot;Halt&quot;</label>\n"));
}

// An element and the values the feature must hold after reading it.
struct ReadCase
{
    const char* element;
    int updn;
    int only;
    int except;
    const char* route;
    const char* label;
};

TEST(FeatureXmlTest, ReadsTheCommonElements)
{
    // The feature starts with updn 0, only and except set, route and label
    // filled.
    const ReadCase cases[] = {
        {"<Feature type=\"stop\"></Feature>", 0, 0, 0, "", ""},
        {"<Feature type=\"stop\"><updn>1</updn><only>1</only><route>A, B</route></Feature>", 1, 1, 0, "A, B",
         ""},
        {"<Feature type=\"stop\"><updn>-1</updn><except>2</except><label>Here</label></Feature>", 0, 0, 1, "",
         "Here"},
        {"<Feature type=\"stop\"><updn>0.5</updn><only>0</only></Feature>", 1, 0, 0, "", ""},
        // Texts are read back as they were before escaping; files from before
        // escaping keep their bare ampersands.
        {"<Feature type=\"stop\"><route>A &amp; B, &lt;x&gt;</route><label>&quot;Halt&quot; &amp; Co</label>"
         "</Feature>",
         0, 0, 0, "A & B, <x>", "\"Halt\" & Co"},
        {"<Feature type=\"stop\"><route>AT&T, R&D</route><label>Mill's End</label></Feature>", 0, 0, 0,
         "AT&T, R&D", "Mill's End"},
    };
    // Elements that are missing reset only, except, route and label instead of keeping the old
    // values. Numbers become flags by their sign: -1 gives 0, while 0.5 and 2 give 1, so a
    // fraction is not cut down to 0 first.
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        NamedFeature feature("Stop");
        // Starting values chosen to differ from what most cases expect, so that a setting left
        // untouched shows up.
        feature.SetUpDn(0);
        feature.SetOnly(1);
        feature.SetExcept(1);
        feature.SetRouteList("Old");
        feature.SetLabel("Old");
        cXmlNode element(c.element);
        feature.ReadXml(element);
        EXPECT_EQ(feature.GetUpDn(), c.updn);
        EXPECT_EQ(feature.GetOnly(), c.only);
        EXPECT_EQ(feature.GetExcept(), c.except);
        EXPECT_EQ(feature.GetRouteList(), c.route);
        EXPECT_EQ(feature.GetLabel(), c.label);
    }
}

TEST(FeatureXmlTest, WrittenElementReadsBack)
{
    NamedFeature written("Stop");
    written.SetOnly(1);
    written.SetRouteList("Express & Co, <Local*>");
    written.SetLabel("O'Neil \"Halt\"");
    std::string output;
    written.WriteFeatureXmlEnd(output);

    // The merge reads its file with every line trimmed and joined.
    std::erase_if(output, [](char c) { return c == '\t' || c == '\n'; });
    // Has only the type in common with the written feature; the filter and label must come from
    // the element.
    NamedFeature read("Stop");
    cXmlNode element(output);
    read.ReadXml(element);
    EXPECT_TRUE(read.IsEqual(written));
}

TEST(FeatureXmlTest, IsEqualComparesKindFilterAndLabelOnly)
{
    // Makes features that are equal but for the type, so each variant below differs from base in
    // one respect.
    auto make = [](const char* type)
    {
        auto feature = std::make_unique<NamedFeature>(type);
        feature->SetOnly(1);
        feature->SetRouteList("Express");
        feature->SetLabel("Northfield");
        return feature;
    };
    auto base = make("Stop");
    auto same = make("STOP");
    // Doors and position are not part of the comparison, and neither is the case of the type name.
    same->SetDoors(1, 1);
    same->SetPosition(4.0f, 5.0f);
    EXPECT_TRUE(base->IsEqual(*same));
    EXPECT_EQ(base->GetTypeName(), "Stop");
    EXPECT_EQ(same->GetTypeName(), "STOP");

    auto otherKind = make("Reverse");
    EXPECT_FALSE(base->IsEqual(*otherKind));

    auto otherRoute = make("Stop");
    // Unlike the type name, the route list and the label are compared with regard to case.
    otherRoute->SetRouteList("express");
    EXPECT_FALSE(base->IsEqual(*otherRoute));
    auto otherLabel = make("Stop");
    otherLabel->SetLabel("northfield");
    EXPECT_FALSE(base->IsEqual(*otherLabel));
    auto otherMode = make("Stop");
    otherMode->SetExcept(1);
    EXPECT_FALSE(base->IsEqual(*otherMode));
    auto otherDirection = make("Stop");
    otherDirection->SetUpDn(0);
    EXPECT_FALSE(base->IsEqual(*otherDirection));
}

} // namespace
