/*
 * Runs nine feature kinds through the ways they are kept: layout records, whole layout files,
 * position records and differential XML. The fixture builds one of each with settings of its own,
 * and the tests compare what comes back by class, by stored bytes or with IsEqual. Comparing bytes
 * also covers settings that have no getter here. The fixture sets the global layout version and
 * program build before it makes the kinds.
 */
#include "app/LayoutGlobals.h"
#include "common/XmlNode.h"
#include "features/Alert.h"
#include "features/DrvOSght.h"
#include "features/FeatureFactory.h"
#include "features/Incline.h"
#include "features/Increment.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/RouteChange.h"
#include "features/StockChange.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

namespace
{

// The kinds that change a passing train or mark a place, each with values
// of its own that differ from its defaults.
class FeatureKindRecordsTest : public FeatureFixture
{
protected:
    // The base fixture has already made the document when this runs, so the kinds can be given a
    // pointer to it.
    FeatureKindRecordsTest()
    {
        LayoutFileVersion = CurrentLayoutFileVersion;
        ProgramBuild = 108;

        auto route = std::make_unique<cRouteChange>(&Document());
        // The line feed and the greater-than signs are there for the XML test, which needs
        // characters that must be escaped.
        route->SetRouteList("Up>Down\nEx*>Z*");
        route->SetTimeWindow(true, 22, 0, 2, 0);
        route->SetUpDn(0);
        auto stock = std::make_unique<cStockChange>(&Document());
        stock->SetChanges("Class47>!Class50");
        stock->SetOnly(1);
        stock->SetRouteList("Freight");
        auto alert = std::make_unique<cAlert>(&Document());
        alert->SetAlertText("Look out");
        alert->SetExcept(1);
        alert->SetRouteList("Local");
        auto sight = std::make_unique<cDrvOSght>(&Document());
        sight->SetWithStopsAndReverses(true);
        sight->SetUpDn(0);
        auto incline = std::make_unique<cIncline>(&Document(), 100.0f, 100.0f, 180.0f, 120.0f);
        auto increment = std::make_unique<cIncrement>(&Document());
        increment->SetCounter(false, true, false);
        increment->SetLabel("Loop");
        auto pan = std::make_unique<cPanChange>(&Document());
        pan->SetRaisesPantographs(false);
        auto reflect = std::make_unique<cReflect>(&Document(), 100.0f, 100.0f);
        reflect->SetLabel("Sidings");
        auto release = std::make_unique<cRelease>(&Document(), 300.0f, 400.0f);
        release->SetLabel("Box");

        // The order matters: EachTagMakesItsKind matches its tags to these by index, and the XML
        // test expects the route change at index 0.
        kinds_.push_back(std::move(route));
        kinds_.push_back(std::move(stock));
        kinds_.push_back(std::move(alert));
        kinds_.push_back(std::move(sight));
        kinds_.push_back(std::move(incline));
        kinds_.push_back(std::move(increment));
        kinds_.push_back(std::move(pan));
        kinds_.push_back(std::move(reflect));
        kinds_.push_back(std::move(release));
    }
    ~FeatureKindRecordsTest() override { ProgramBuild = 0; }

    // Returns borrowed pointers, valid while kinds_ holds the features. The order is that of
    // kinds_.
    std::vector<cFeature*> Kinds() const
    {
        std::vector<cFeature*> kinds;
        for (const auto& kind : kinds_)
            kinds.push_back(kind.get());
        return kinds;
    }

    // Owns the kinds and is destroyed before the base fixture's document, to which they hold
    // pointers. A test that chains them to a node must release them first, or they would be
    // deleted twice.
    std::vector<std::unique_ptr<cFeature>> kinds_;
};

TEST_F(FeatureKindRecordsTest, EachTagMakesItsKind)
{
    const char* tags[] = {"RouteChange", "stockchange", "ALERT",   "dos",    "Incline",
                          "increment",   "PanChange",   "reflect", "Release"};
    // Guards the loop below, which uses one index for both lists.
    ASSERT_EQ(std::size(tags), kinds_.size());
    for (std::size_t i = 0; i < kinds_.size(); ++i)
    {
        SCOPED_TRACE(tags[i]);
        FeatureCreation made = CreateFeatureForTag(tags[i], &Document());
        EXPECT_EQ(typeid(*made.feature), typeid(*kinds_[i]));
        // The tags are written in mixed case on purpose, so the names are compared without regard
        // to it.
        EXPECT_TRUE(platform::EqualsNoCase(made.feature->GetTypeName(), tags[i]));
        EXPECT_FALSE(made.dropAfterReading);
        // Made to read a record, nothing is looked up or set yet.
        EXPECT_EQ(made.feature->GetLabel(), "");
        EXPECT_EQ(made.feature->GetUpDn(), 1);
    }
}

TEST_F(FeatureKindRecordsTest, LayoutRecordsReadBackToTheSameBytes)
{
    cNode* stored = AddNode(100.0f, 100.0f);
    const std::string bytes = StoreRecords(Kinds(), stored);

    cNode* loaded = AddNode(200.0f, 200.0f);
    LoadRecords(bytes, loaded);
    // A node's chain reads back in the order it was stored.
    std::vector<cFeature*> reloaded;
    for (cFeature* feature = loaded->GetFirstFeature(); feature; feature = feature->GetNext())
        reloaded.push_back(feature);
    // Ends the test on a wrong count, since the loop below indexes both vectors with the same i.
    ASSERT_EQ(reloaded.size(), kinds_.size());
    for (std::size_t i = 0; i < kinds_.size(); ++i)
    {
        SCOPED_TRACE(kinds_[i]->GetTypeName());
        EXPECT_EQ(typeid(*reloaded[i]), typeid(*kinds_[i]));
        EXPECT_EQ(StoredBody(*reloaded[i], &Document()), StoredBody(*kinds_[i], &Document()));
    }
    // The bodies were compared one by one; this adds the tags, the order and the framing bytes
    // around them.
    EXPECT_EQ(StoreRecords(reloaded, loaded), bytes);
}

TEST_F(FeatureKindRecordsTest, ALayoutFileKeepsThemAll)
{
    cNode* node = AddNode(20000.0f, 20000.0f);
    // The node takes over each feature. What stays in kinds_ is a row of null pointers, cleared
    // next so that nothing walks them.
    for (auto& kind : kinds_)
        node->AddFeature(kind.release());
    kinds_.clear();
    platform::Archive store = platform::Archive::StoreToMemory();
    Document().SerializeLayout(store, true);

    // Each load turns a node's chain round, so two loads give the file back.
    std::string bytes = store.Bytes();
    // Each pass reads what the pass before wrote. A chain A, B, C is written as C, B, A after the
    // first and as A, B, C again after the second, which is why the comparison comes after the
    // loop.
    for (int load = 0; load < 2; ++load)
    {
        std::unique_ptr<cTrackDoc> loaded = cTrackDoc::MakeTemporary();
        platform::Archive reading = platform::Archive::LoadFromMemory(bytes);
        ASSERT_TRUE(loaded->SerializeLayout(reading, false));
        platform::Archive again = platform::Archive::StoreToMemory();
        loaded->SerializeLayout(again, true);
        bytes = again.Bytes();
    }
    EXPECT_EQ(bytes, store.Bytes());
}

TEST_F(FeatureKindRecordsTest, PositionRecordsStayInStep)
{
    cNode* node = AddNode(100.0f, 100.0f);
    platform::Archive store = platform::Archive::StoreToMemory();
    for (cFeature* kind : Kinds())
        kind->ReadWriteFeatureLinks(store, node, &Document());

    // The node has none of them: each record is read into a spare and
    // dropped.
    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes());
    cFeature reader;
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        reader.ReadWriteFeatureLinks(load, node, &Document());
    // Nothing left over means the records were consumed in full, though no feature on the node
    // could take them.
    EXPECT_EQ(load.BytesLeft(), 0u);
    EXPECT_EQ(node->GetFirstFeature(), nullptr);
}

TEST_F(FeatureKindRecordsTest, DifferentialElementsCarryTheCommonElements)
{
    std::string output;
    // The text is compared whole, so it also shows what is left out: the time window set by the
    // fixture has no line, nor has the empty label.
    kinds_[0]->WriteFeatureXmlEnd(output);
    EXPECT_EQ(output, "\t<Feature type=\"RouteChange\">\n"
                      "\t\t<updn>0</updn>\n"
                      "\t\t<only>0</only>\n"
                      "\t\t<except>0</except>\n"
                      "\t\t<route>Up&gt;Down&#10;Ex*&gt;Z*</route>\n"
                      "\t</Feature>\n");

    for (std::size_t i = 0; i < kinds_.size(); ++i)
    {
        SCOPED_TRACE(kinds_[i]->GetTypeName());
        std::string element;
        kinds_[i]->WriteFeatureXmlEnd(element);
        // Starts from the factory's defaults, so values that differ from them must come from the
        // element.
        FeatureCreation read = CreateFeatureForTag(kinds_[i]->GetTypeName(), &Document());
        // Read as the merge reads a file: lines trimmed and joined; the line
        // feed inside the route list is written as a reference.
        cXmlNode root;
        // LoadText answers 0 on success. The extra Node element makes the feature a child, and the
        // count is checked before GetChild(0) is used.
        ASSERT_EQ(root.LoadText("<Node>\n" + element + "</Node>\n"), 0);
        ASSERT_EQ(root.GetChildCount(), 1);
        read.feature->ReadXml(*root.GetChild(0));
        EXPECT_TRUE(read.feature->IsEqual(*kinds_[i]));
    }
}

} // namespace
