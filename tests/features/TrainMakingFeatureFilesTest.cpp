/*
 * Checks that a layout with eight kinds of feature survives its layout, position and differential
 * files. The fixture fills the document once; the tests store it to memory, load the bytes into a
 * temporary document and compare the two. Mostly stored output is compared with stored output, so
 * a recorded field that loading drops shows up without a getter for it, provided its value differs
 * from a new feature's.
 */
#include "app/DifferentialWriter.h"
#include "app/LayoutGlobals.h"
#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/Shunt.h"
#include "features/Sink.h"
#include "features/Source.h"
#include "features/Splitter.h"
#include "features/Traffic.h"
#include "features/Uncouple.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The features that make, end and change trains, one on each node of a
// layout, with values that differ from new ones.
class TrainMakingFeatureFilesTest : public FeatureFixture
{
protected:
    TrainMakingFeatureFilesTest()
    {
        // These two values are not part of the document and are set before any feature is made.
        // The build outlives the fixture, so the destructor puts it back to 0.
        LayoutFileVersion = CurrentLayoutFileVersion;
        ProgramBuild = 108;
        cTrackDoc& document = Document();
        auto* source = new cSource(&document, 0.0f, 0.0f);
        source->SetDepartures("07:30\tUp\tMk2\n*:15\tDown\t!Mk2&Mk2\t50%");
        auto* traffic = new cTraffic(&document, 300.0f, 400.0f, 0.0f, 0.0f);
        auto* shunt = new cShunt(&document);
        shunt->SetPropelAfterCouple(1);
        auto* uncouple = new cUncouple(&document, 0.0f, 0.0f);
        uncouple->SetUncoupleAt(3);
        auto* divider = new cDivider(&document, 0.0f, 0.0f);
        divider->SetFrontRoute("1A*");
        divider->SetDoors(1, 1);
        auto* splitter = new cSplitter(&document, 0.0f, 0.0f);
        splitter->SetRearRoute("Down");
        auto* combiner = new cCombiner(&document, 0.0f, 0.0f);
        combiner->SetNewRoute("5#");
        const std::vector<cFeature*> features = {
            source, new cSink(&document, 0.0f, 0.0f), traffic, shunt, uncouple, divider, splitter, combiner};
        // One node every 100 units: the source stands at x = 20000 and the combiner, the eighth,
        // at 20700. The layout test finds the source by this place.
        float x = 20000.0f;
        for (cFeature* feature : features)
        {
            // A flow's record keeps no direction.
            if (feature != traffic)
                feature->SetUpDn(0);
            // On the other kinds a label would be gone after loading, and the reloaded document
            // would no longer match.
            if (Labelled(feature->GetTypeName()))
                feature->SetLabel(feature->GetTypeName() + " place");
            // The features were made at other places or with none given, so each is moved to the
            // spot where its node is added next.
            feature->SetPosition(x, 20000.0f);
            AddNode(x, 20000.0f)->AddFeature(feature);
            x += 100.0f;
        }
    }
    ~TrainMakingFeatureFilesTest() override { ProgramBuild = 0; }

    // The kinds whose layout record keeps their label.
    static bool Labelled(const std::string& type)
    {
        return type != "Source" && type != "Sink" && type != "Shunt";
    }

    static std::string StoreLayout(cTrackDoc& document)
    {
        // The same SerializeLayout stores and loads; the flag must agree with the archive's
        // direction, true here and false in Reloaded.
        platform::Archive store = platform::Archive::StoreToMemory();
        document.SerializeLayout(store, true);
        return store.Bytes();
    }

    static std::string StorePosition(cTrackDoc& document)
    {
        platform::Archive store = platform::Archive::StoreToMemory();
        document.SerializePosition(store);
        return store.Bytes();
    }

    // Goes through the stored bytes, so the new document holds just what the layout record keeps.
    // The caller owns it.
    std::unique_ptr<cTrackDoc> Reloaded()
    {
        auto loaded = cTrackDoc::MakeTemporary();
        platform::Archive load = platform::Archive::LoadFromMemory(StoreLayout(Document()));
        loaded->SerializeLayout(load, false);
        return loaded;
    }
};

TEST_F(TrainMakingFeatureFilesTest, LayoutFilesKeepEveryKindByteForByte)
{
    std::unique_ptr<cTrackDoc> loaded = Reloaded();
    EXPECT_EQ(StoreLayout(*loaded), StoreLayout(Document()));
    // The source and the flow are stepped; nothing else is.
    EXPECT_EQ(loaded->GetActiveFeatureList().size(), 2u);
    // With nodes 100 apart, a reach of 1 can only find the source's node.
    const cNode* node = loaded->FindNearestNode(20000.0f, 20000.0f, 1.0f);
    ASSERT_NE(node, nullptr);
    const auto* source = dynamic_cast<const cSource*>(node->GetFirstFeature());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDepartures(), "07:30\tUp\tMk2\n*:15\tDown\t!Mk2&Mk2\t50%");
}

TEST_F(TrainMakingFeatureFilesTest, PositionFilesStayInStepPastEveryKind)
{
    // The position is read into a document that already has the same layout, not into an empty
    // one.
    std::unique_ptr<cTrackDoc> loaded = Reloaded();
    const std::string position = StorePosition(Document());
    platform::Archive load = platform::Archive::LoadFromMemory(position);
    ASSERT_TRUE(loaded->SerializePosition(load));
    // A kind that reads fewer bytes than it wrote would put the later ones out of step or leave
    // some over here.
    EXPECT_EQ(load.BytesLeft(), 0u);
    EXPECT_EQ(StorePosition(*loaded), StorePosition(Document()));
}

TEST_F(TrainMakingFeatureFilesTest, DifferentialFilesCarryTheCommonElements)
{
    std::unique_ptr<cTrackDoc> empty = cTrackDoc::MakeTemporary();
    const std::string added = WriteDifferentialXml(Document(), *empty);
    for (const char* type :
         {"Source", "Sink", "traffic", "Shunt", "Uncouple", "Divider", "Splitter", "Combiner"})
    {
        SCOPED_TRACE(type);
        const std::string label =
            Labelled(type) ? "\t\t<label>" + std::string(type) + " place</label>\n" : "";
        // The flow was left out when the constructor set directions to 0, so it still has the 1 it
        // was made with.
        const std::string updn = std::string(type) == "traffic" ? "1" : "0";
        // The closing tag comes straight after the common elements, so the search fails if a kind
        // adds one of its own. The divider's front route 1A*, for example, must not appear, and
        // its route element stays empty.
        const std::string element = std::string("\t<Feature type=\"") + type + "\">\n\t\t<updn>" + updn +
                                    "</updn>\n\t\t<only>0</only>\n\t\t<except>0</except>\n"
                                    "\t\t<route></route>\n" +
                                    label + "\t</Feature>\n";
        EXPECT_NE(added.find(element), std::string::npos) << added;
    }

    std::unique_ptr<cTrackDoc> loaded = Reloaded();
    // Here the original is the base, so a feature element would mean that loading had changed
    // something the differential file compares.
    const std::string unchanged = WriteDifferentialXml(*loaded, Document());
    EXPECT_EQ(unchanged.find("<Feature"), std::string::npos) << unchanged;
}

} // namespace
