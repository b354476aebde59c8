/*
 * Runs one test over a table of feature kinds to check that the page of each works with its
 * feature. A row makes the feature, changes something on its page and tells whether the feature
 * took the change. The test puts the feature on the fixture's middle node and opens the node's
 * sheet three times, ending it with Cancel, OK and Remove in that order. Control ids and values
 * are in the rows, so another kind needs a row and, if its Remove button has an id of its own, a
 * branch in the test.
 */
#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/DrvOSght.h"
#include "features/GradientBoard.h"
#include "features/Incline.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/Location.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/RoundHouse.h"
#include "features/RouteChange.h"
#include "features/Shunt.h"
#include "features/Sink.h"
#include "features/Source.h"
#include "features/Speed.h"
#include "features/Splitter.h"
#include "features/StockChange.h"
#include "features/Traffic.h"
#include "features/Tunnel.h"
#include "features/TurnTable.h"
#include "features/Uncouple.h"
#include "features/Whistle.h"
#include "features/gui/FeaturePage.h"
#include "tests/features/gui/FeaturePageFixture.h"

#include <wx/radiobut.h>

#include <cctype>

namespace
{

// The position of the fixture's middle node, so that features made with coordinates lie on the
// node they are added to.
constexpr float X = 1000.0f;
constexpr float Y = 1100.0f;

// One kind: how it is made, the title of its page, what is changed on the
// page and whether the kind took it after OK.
struct KindCase
{
    const char* title;
    // Plain function pointers take only lambdas without captures, which is why the document, page
    // and feature come in as parameters.
    cFeature* (*make)(cTrackDoc& document);
    void (*edit)(wxWindow& page);
    // Has to be false for a newly made feature and true after the edit and OK; only rows titled
    // Feature are exempt from the first part.
    bool (*took)(cFeature& feature);
};

void Choose(wxWindow& page, int id)
{
    auto* button = dynamic_cast<wxRadioButton*>(page.FindWindow(id));
    // A failed assertion leaves this helper but not the test that called it, which goes on and
    // then fails at the took check as well.
    ASSERT_NE(button, nullptr);
    button->SetValue(true);
}

template <class Kind> Kind& As(cFeature& feature)
{
    // The cast is unchecked, so a row may name only the kind that its own make function creates.
    return static_cast<Kind&>(feature);
}

// Control ids have a meaning only within a page: 1023 is clicked as a button on the Sink page and
// is a text field on the Split page. The Source row types a backslash and a t, two characters, and
// expects a real tab, so the page translates the escape. Rows that read a value through OpenPage
// look at a newly opened page, not at the one that was edited. The last two rows share the generic
// page, which has no values to change: their edit does nothing and their took is true throughout.
const KindCase Kinds[] = {
    {"Tunnel Mouth", [](cTrackDoc& d) -> cFeature* { return new cTunnel(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1022, "7.5"); },
     [](cFeature& f) { return As<cTunnel>(f).GetPortalWidth() == 7.5f; }},
    {"Source", [](cTrackDoc& d) -> cFeature* { return new cSource(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1022, "08:00\\tExpress"); },
     [](cFeature& f) { return As<cSource>(f).GetDepartures() == "08:00\tExpress"; }},
    {"Sink", [](cTrackDoc& d) -> cFeature* { return new cSink(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::Click(p, 1023); }, [](cFeature& f) { return f.GetUpDn() == 0; }},
    {"Turntable", [](cTrackDoc& d) -> cFeature* { return new cTurnTable(&d); },
     [](wxWindow& p) { FeaturePageTest::Click(p, 1023); },
     [](cFeature& f) { return f.GetUpDn() == 0; }},
    {"Roundhouse", [](cTrackDoc& d) -> cFeature* { return new cRoundHouse(&d); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1285, "6"); },
     [](cFeature& f) { return As<cRoundHouse>(f).GetNumberOfRoads() == 6; }},
    {"Route Change", [](cTrackDoc& d) -> cFeature* { return new cRouteChange(&d); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1018, "up>down"); },
     [](cFeature& f) { return f.GetRouteList() == "up>down"; }},
    {"Stock Change", [](cTrackDoc& d) -> cFeature* { return new cStockChange(&d); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1022, "Coach>Van"); },
     [](cFeature& f) { return As<cStockChange>(f).GetChanges() == "Coach>Van"; }},
    {"Shunt", [](cTrackDoc& d) -> cFeature* { return new cShunt(&d); },
     [](wxWindow& p) { FeaturePageTest::SetCheck(p, 1257, true); },
     [](cFeature& f) { return As<cShunt>(f).GetPropelAfterCouple() == 1; }},
    {"Uncouple", [](cTrackDoc& d) -> cFeature* { return new cUncouple(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1022, "3"); },
     [](cFeature& f) { return As<cUncouple>(f).GetUncoupleAt() == 3; }},
    {"Speed Restriction", [](cTrackDoc& d) -> cFeature* { return new cSpeed(&d); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1053, "40"); },
     [](cFeature& f) { return As<cSpeed>(f).GetLimit() == 40.0; }},
    {"Gradient Post", [](cTrackDoc& d) -> cFeature* { return new cGradientBoard(&d); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1022, "Post"); },
     [](cFeature& f) { return As<cGradientBoard>(f).GetSignType() == "Post"; }},
    {"Whistle", [](cTrackDoc& d) -> cFeature* { return new cWhistle(&d); },
     [](wxWindow& p) { FeaturePageTest::SetCheck(p, 1041, true); },
     [](cFeature& f) { return As<cWhistle>(f).GetShowSign(); }},
    {"Drive on Sight", [](cTrackDoc& d) -> cFeature* { return new cDrvOSght(&d); },
     [](wxWindow& p) { FeaturePageTest::SetCheck(p, 1041, true); },
     [](cFeature& f) { return As<cDrvOSght>(f).GetWithStopsAndReverses(); }},
    {"Location Marker", [](cTrackDoc& d) -> cFeature* { return new cLocation(&d, X, Y, false); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1057, "Here"); },
     [](cFeature& f) { return f.GetLabel() == "Here"; }},
    {"Route Tag", [](cTrackDoc& d) -> cFeature* { return new cLocation(&d, X, Y, true); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1057, "Tag"); },
     [](cFeature& f) { return f.GetLabel() == "Tag"; }},
    {"Reflect", [](cTrackDoc& d) -> cFeature* { return new cReflect(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1057, "Back"); },
     [](cFeature& f) { return f.GetLabel() == "Back"; }},
    {"Release", [](cTrackDoc& d) -> cFeature* { return new cRelease(&d, 50.0f, 60.0f); },
     [](wxWindow& p) { Choose(p, 1017); }, [](cFeature& f) { return f.GetOnly() == 1 && f.GetExcept() == 0; }},
    {"Increment", [](cTrackDoc& d) -> cFeature* { return new cIncrement(&d); },
     [](wxWindow& p) { Choose(p, 1062); },
     [](cFeature& f) { return As<cIncrement>(f).OpenPage().reset && !As<cIncrement>(f).OpenPage().increment; }},
    {"Pantograph Change", [](cTrackDoc& d) -> cFeature* { return new cPanChange(&d); },
     [](wxWindow& p) { Choose(p, 1184); }, [](cFeature& f) { return !As<cPanChange>(f).OpenPage().raise; }},
    {"Divide", [](cTrackDoc& d) -> cFeature* { return new cDivider(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1024, "Front"); },
     [](cFeature& f) { return As<cDivider>(f).OpenPage().frontRoute == "Front"; }},
    {"Split", [](cTrackDoc& d) -> cFeature* { return new cSplitter(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1023, "Rear"); },
     [](cFeature& f) { return As<cSplitter>(f).OpenPage().rearRoute == "Rear"; }},
    {"Combine", [](cTrackDoc& d) -> cFeature* { return new cCombiner(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1096, "Joined"); },
     [](cFeature& f) { return As<cCombiner>(f).OpenPage().newRoute == "Joined"; }},
    {"Level Crossing", [](cTrackDoc& d) -> cFeature* { return new cLevelCrossing(&d, X, Y); },
     [](wxWindow& p) { FeaturePageTest::SetText(p, 1266, "5"); },
     [](cFeature& f) { return As<cLevelCrossing>(f).GetTrackSpacing() == 5.0f; }},
    {"Feature", [](cTrackDoc& d) -> cFeature* { return new cIncline(&d, X, Y, X, Y + 50.0f); },
     [](wxWindow&) {}, [](cFeature&) { return true; }},
    {"Feature", [](cTrackDoc& d) -> cFeature* { return new cTraffic(&d, X, Y + 50.0f, X, Y); },
     [](wxWindow&) {}, [](cFeature&) { return true; }},
};

// The base fixture knows nothing of parameters, so the parameter interface is added beside it.
class FeatureKindPagesTest : public FeaturePageTest, public ::testing::WithParamInterface<KindCase>
{
};

// The order of the three sheets counts: Cancel comes first, while the feature still has its
// default values, and Remove last, because the feature is gone after it.
TEST_P(FeatureKindPagesTest, OkTakesThePageCancelKeepsAndRemoveDeletes)
{
    const KindCase& kind = GetParam();
    cFeature* feature = Place(kind.make(*document_));

    // Cancel: the page shows, what was changed is not taken.
    std::vector<std::string> titles;
    EXPECT_FALSE(EditNode(
        [&](platform::PropertySheet& sheet)
        {
            titles = Titles(sheet);
            // Page 0 is the feature's, as feature pages come before the node's.
            kind.edit(*sheet.Page(0));
            return platform::PressButton(sheet, wxID_CANCEL);
        }));
    EXPECT_EQ(titles, (std::vector<std::string>{kind.title, "Node"}));
    // Kept for later instead of checked here, because the two generic rows answer true whatever
    // happened and are left out of that check.
    const bool tookOnCancel = kind.took(*feature);

    EXPECT_TRUE(EditNode(
        [&](platform::PropertySheet& sheet)
        {
            // The change has to be made again, since this is a new sheet and the cancelled one
            // left nothing behind.
            kind.edit(*sheet.Page(0));
            return platform::PressButton(sheet, wxID_OK);
        }));
    EXPECT_TRUE(kind.took(*feature));
    if (std::string(kind.title) != "Feature")
    {
        EXPECT_FALSE(tookOnCancel);
    }

    // The generic page has a Remove button of its own and the pantograph page uses 1183; the other
    // rows use 1045.
    const int removeId = std::string(kind.title) == "Feature"             ? dFeaturePage::IdRemoveFeature
                         : std::string(kind.title) == "Pantograph Change" ? 1183
                                                                          : 1045;
    int ended = wxID_NONE;
    EditNode(
        [&](platform::PropertySheet& sheet)
        {
            // Remove has to end the sheet by itself. The code returned below would be the same
            // either way, so the result is kept in ended, which is wxID_NONE if the sheet stayed
            // open.
            ended = Remove(sheet, *sheet.Page(0), removeId);
            return wxID_CANCEL;
        });
    EXPECT_EQ(ended, wxID_CANCEL);
    EXPECT_EQ(CountFeatures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FeatureKindPagesTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<KindCase>& info)
                         {
                             // The index keeps names unique, as the two rows titled Feature become
                             // 23_Feature and 24_Feature. Only letters and digits are copied,
                             // because GoogleTest does not accept spaces in names: "Tunnel Mouth"
                             // becomes 0_TunnelMouth.
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* c = info.param.title; *c != 0; ++c)
                             {
                                 // Without the cast, a negative char would be undefined behaviour
                                 // in isalnum.
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             }
                             return name;
                         });

} // namespace
