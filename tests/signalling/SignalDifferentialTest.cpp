/*
 * Builds two layouts that start out equal, changes one, and checks that their difference is
 * written as XML holding just the changed parts and can be merged into the other. A second test
 * stores a layout and loads it into a new document. Both look signals up by position through
 * SignalAt, because a merged or loaded signal cannot be reached through a pointer into the layout
 * it came from.
 */
#include "signalling/Signal.h"

#include "app/DifferentialMerge.h"
#include "app/DifferentialWriter.h"
#include "common/XmlNode.h"
#include "library/SignalList.h"
#include "signalling/PointIndicator.h"
#include "tests/app/DifferentialFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class SignalDifferentialTest : public DifferentialFixture
{
protected:
    // The type list belongs to the whole program, so the destructor empties it; otherwise "Home"
    // would still be listed in the next test.
    SignalDifferentialTest() { SignalTypeList.AddType("Home"); }
    ~SignalDifferentialTest() override { SignalTypeList.Clear(); }

    // Takes the node within 0.01 of the point and walks its chain of features to the first signal,
    // passing over others such as a point indicator. Gives null when no node is that near or the
    // node carries no signal.
    static cSignal* SignalAt(cTrackDoc& document, float x, float y)
    {
        const cNode* node = document.FindNearestNode(x, y, 0.01f);
        for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature;
             feature = feature->GetNext())
        {
            if (feature->IsType("signal"))
                return dynamic_cast<cSignal*>(feature);
        }
        return nullptr;
    }
};

TEST_F(SignalDifferentialTest, ChangedSignalsWriteOnlyTheirChangesAndMergeBack)
{
    auto reference = NewDocument();
    auto current = NewDocument();
    for (cTrackDoc* document : {reference.get(), current.get()})
    {
        cNode* a = AddNode(*document, 1000.0f, 1000.0f);
        cNode* b = AddNode(*document, 1000.0f, 1050.0f);
        Lay(*document, a, b);
        (new cSignal(document, 1000.0f, 1000.0f))->SetName("S1");
    }
    cSignal* changed = SignalAt(*current, 1000.0f, 1000.0f);
    changed->SetName("S2");
    changed->SetControlled(true);
    auto* added = new cSignal(current.get(), 1000.0f, 1050.0f);
    added->SetTypeByName("Home");
    added->SetUpDn(1);

    const std::string xml = WriteDifferentialXml(*current, *reference);
    EXPECT_NE(xml.find("\t<Signal>\n\t\t<control>1</control>\n\t\t<id>S2</id>\n\t</Signal>\n"),
              std::string::npos);
    // The reference has no signal at this node, so the element is a full one: it carries control 0
    // and flags 192 although the test set neither.
    EXPECT_NE(xml.find("\t<Signal>\n\t\t<updn>1</updn>\n\t\t<type>Home</type>\n\t\t<control>0</control>\n"
                       "\t\t<section>1</section>\n\t\t<flags>192</flags>\n\t</Signal>\n"),
              std::string::npos);
    EXPECT_EQ(xml.find("deletefeature"), std::string::npos);

    // The XML node takes the text from the root element on. If that tag were missing, substr would
    // throw on the npos start.
    ApplyDifferential(*reference, cXmlNode(xml.substr(xml.find("<VireonDiff>"))));
    const cSignal* merged = SignalAt(*reference, 1000.0f, 1000.0f);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetName(), "S2");
    EXPECT_TRUE(merged->IsControlled());
    const cSignal* created = SignalAt(*reference, 1000.0f, 1050.0f);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetSignalTypeName(), "Home");
    EXPECT_EQ(created->GetUpDn(), 1);
    EXPECT_EQ(WriteDifferentialXml(*current, *reference).find("<Signal>"), std::string::npos);
}

TEST_F(SignalDifferentialTest, LayoutFileKeepsSignalsAndPointIndicators)
{
    auto original = NewDocument();
    cNode* a = AddNode(*original, 1000.0f, 1000.0f);
    cNode* b = AddNode(*original, 1000.0f, 1050.0f);
    Lay(*original, a, b);
    for (float y : {1000.0f, 1050.0f})
    {
        auto* signal = new cSignal(original.get(), 1000.0f, y);
        signal->SetTypeByName("Home");
        signal->SetName(y == 1000.0f ? "S1" : "S2");
    }
    new cPointIndicator(original.get(), 1000.0f, 1050.0f);

    const std::string path = StoreLayout(*original, "signals.trk3");
    auto loaded = NewDocument();
    ASSERT_TRUE(loaded->LoadFromFile(path));
    for (auto [y, id] : {std::pair{1000.0f, "S1"}, std::pair{1050.0f, "S2"}})
    {
        const cSignal* signal = SignalAt(*loaded, 1000.0f, y);
        ASSERT_NE(signal, nullptr);
        EXPECT_EQ(signal->GetName(), id);
        EXPECT_EQ(signal->GetSignalTypeName(), "Home");
        EXPECT_EQ(signal->GetDocument(), loaded.get());
    }
    int indicators = 0;
    const cNode* node = loaded->FindNearestNode(1000.0f, 1050.0f, 0.01f);
    for (const cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
        indicators += dynamic_cast<const cPointIndicator*>(feature) != nullptr ? 1 : 0;
    EXPECT_EQ(indicators, 1);
    // Two signals and the point indicator, which shares the second node with S2.
    EXPECT_EQ(loaded->GetActiveFeatureList().size(), 3u);
}

} // namespace
