/*
 * Works panels the way a signaller does. A first click on a controlled signal makes it the pending
 * entry, and a second on an exit signal or a reverse marker asks for the route between them. A
 * route that is set shows in the reserved links and in the signals' route points and aspects,
 * while a refused one shows as a beep or message from the scripted host and links left free. The
 * other tests cover merged sections and their drawing, the describer's text colour, manual working
 * and the panel's script.
 */
#include "platform/draw2d/Canvas.h"
#include "tests/signalling/PanelFixture.h"
#include "tests/support/RecordingScript.h"
#include "trains/Train.h"

namespace
{

class PanelOperationTest : public PanelFixture
{
protected:
    // Clicks the element's point in the normal view.
    static void Click(cPanel& panel, const cPanelElement* element)
    {
        // Rect() is in panel units and OnClick takes a point of the view, so the scroll position
        // comes off. No scale is applied, which is why this does not serve edit mode.
        panel.OnClick(element->Rect().x1 - panel.GetScrollX(), element->Rect().y1 - panel.GetScrollY());
    }

    static bool ReservedFrom(const cLink* link, const cNode* signalNode)
    {
        // A reservation is known by the position of the signal that holds it, so a link reserved
        // from another signal gives false.
        return link->IsReservedBy(signalNode->GetX(), signalNode->GetY());
    }
};

TEST_F(PanelOperationTest, FirstClickNeedsAControlledSignalAndAClickBesideForgetsIt)
{
    std::vector<cNode*> nodes = Line(Base, Base, 3);
    cSignal* uncontrolled = SignalAt(nodes[0], false);
    cSignal* controlled = SignalAt(nodes[1]);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);

    Click(*panel, panel->FindSignalElement(uncontrolled));
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);
    EXPECT_EQ(host_.Beeps(), 1);

    Click(*panel, panel->FindSignalElement(controlled));
    EXPECT_EQ(panel->GetPendingEntry(), panel->FindSignalElement(controlled));
    const PanelRect at = panel->FindSignalElement(controlled)->Rect();
    // The diagram runs straight up the panel, so 30 units sideways meets neither a signal nor a
    // section. Dropping the entry is silent: the beep count stays at the 1 from the uncontrolled
    // signal.
    panel->OnClick(at.x1 + 30, at.y1);
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);
    EXPECT_EQ(host_.Beeps(), 1);
}

TEST_F(PanelOperationTest, RouteHandsItsFarPartToAnIntermediateSignal)
{
    std::vector<cNode*> nodes = Line(Base, Base, 4);
    cSignal* entry = SignalAt(nodes[0]);
    cSignal* intermediate = SignalAt(nodes[2], false);
    cSignal* exit = SignalAt(nodes[3]);
    // Both signals start at danger, so finding them off at the end shows that the route cleared
    // them.
    entry->PutOn();
    intermediate->PutOn();
    std::unique_ptr<cPanel> panel = PanelOver(nodes);

    Click(*panel, panel->FindSignalElement(entry));
    Click(*panel, panel->FindSignalElement(exit));

    EXPECT_EQ(host_.Beeps(), 0);
    EXPECT_TRUE(host_.Messages().empty());
    // The link beyond the intermediate signal is held from the entry signal too; only the route
    // points are divided between the two.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ReservedFrom(nodes[i]->GetLink(0, 0), nodes[0])) << i;
    using Points = std::vector<std::array<float, 2>>;
    // The nodes lie 50 apart. The entry signal keeps the point at 50 and stops short of the
    // intermediate signal at 100, which takes over with the exit at 150 as its one point.
    EXPECT_EQ(intermediate->GetRoutePoints(), (Points{{Base, Base + 150.0f}}));
    EXPECT_EQ(entry->GetRoutePoints(), (Points{{Base, Base + 50.0f}}));
    float x = 0.0f;
    float y = 0.0f;
    entry->GetNextSignalPosition(x, y);
    EXPECT_EQ(y, Base + 100.0f);
    intermediate->GetNextSignalPosition(x, y);
    EXPECT_EQ(y, Base + 150.0f);
    EXPECT_FALSE(entry->IsOn());
    EXPECT_FALSE(intermediate->IsOn());
    EXPECT_EQ(entry->GetRouteName(), "Manual");
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);
}

TEST_F(PanelOperationTest, RouteAgainstTheSignalsFacingIsRefused)
{
    std::vector<cNode*> nodes = Line(Base, Base, 3);
    cSignal* entry = SignalAt(nodes[0], true, 1);
    cSignal* exit = SignalAt(nodes[2]);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);

    Click(*panel, panel->FindSignalElement(entry));
    Click(*panel, panel->FindSignalElement(exit));

    EXPECT_EQ(host_.Beeps(), 1);
    // A refused route reserves nothing, not even the first link beyond the entry signal.
    EXPECT_FALSE(nodes[0]->GetLink(0, 0)->IsReserved());
}

TEST_F(PanelOperationTest, ShuntRoutePassesOnlyAStandingTrain)
{
    for (const bool moving : {false, true})
    {
        SCOPED_TRACE(moving ? "moving" : "standing");
        // Both rounds share one document, so the second line is laid 200 to the side, clear of the
        // first round's train and reservation.
        std::vector<cNode*> nodes = Line(Base + (moving ? 200.0f : 0.0f), Base, 3);
        cSignal* shunt = SignalAt(nodes[0]);
        shunt->ApplyKindCodes("SHCN", "");
        AddFeature(nodes[2], "reverse");
        PutTrainOn(nodes[1]->GetLink(0, 0), moving);
        std::unique_ptr<cPanel> panel = PanelOver(nodes);
        host_.Clear();

        Click(*panel, panel->FindSignalElement(shunt));
        // Markers are added after sections and signals, so the reverser's is the last element. The
        // assertion guards that order before the click relies on it.
        const cPanelElement* marker = panel->Elements().back().get();
        ASSERT_EQ(marker->GetKind(), cPanelElement::ReverseMarker);
        Click(*panel, marker);

        EXPECT_EQ(ReservedFrom(nodes[0]->GetLink(0, 0), nodes[0]), !moving);
        EXPECT_EQ(host_.Beeps() + host_.Messages().size() > 0, moving);
    }
}

TEST_F(PanelOperationTest, MergedSectionsShareTheirStateAndDrawIt)
{
    std::vector<cNode*> nodes = Line(Base, Base, 4);
    cSignal* signal = SignalAt(nodes[1]);
    signal->PutOn();
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    cPanelElement* first = panel->FindSection(nodes[0]->GetLink(0, 0));
    cPanelElement* second = panel->FindSection(nodes[1]->GetLink(0, 0));
    cPanelElement* third = panel->FindSection(nodes[2]->GetLink(0, 0));
    cPanelElement::Merge(*first, *second);
    CTrain* train = PutTrainOn(nodes[1]->GetLink(0, 0), false);
    train->SetRoute("1A23");
    // No signal stands at (1, 1). The third section only has to be reserved and empty to be drawn
    // green.
    nodes[2]->GetLink(0, 0)->Reserve(1.0f, 1.0f, 0);

    // The train stands on the second link alone, yet the first section must report the same train,
    // occupation and text because the two are merged.
    for (const cPanelElement* section : {first, second})
    {
        bool routeSet = false;
        bool occupied = false;
        std::string text;
        EXPECT_EQ(section->GetSectionState(routeSet, occupied, text), train);
        EXPECT_TRUE(occupied);
        EXPECT_EQ(text, "1A23");
    }

    // A window that shows the whole panel.
    panel->AttachWindow(std::make_unique<RecordingPanelWindow>(400, 600));
    // The scroll position depends on the window's size, so the extent is computed after the window
    // is attached and before anything is drawn.
    panel->ComputeExtent();
    platform::Canvas canvas(400, 600);
    panel->Draw(canvas, false);
    const auto colourAt = [&](int x, int y)
    {
        // A point without a pixel yields a colour that no check expects, so it fails the
        // comparison.
        return canvas.GetPixel(x - panel->GetScrollX(), y - panel->GetScrollY())
            .value_or(platform::Colour{1, 2, 3});
    };
    const auto middle = [&](const cPanelElement* section, platform::Colour colour)
    {
        const PanelRect& r = section->Rect();
        EXPECT_EQ(colourAt((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2), colour);
    };
    middle(first, (platform::Colour{255, 0, 0}));
    middle(second, (platform::Colour{255, 0, 0}));
    middle(third, (platform::Colour{0, 255, 0}));
    // The lamp of the signal at danger, at the end of its post.
    const PanelRect post = panel->FindSignalElement(signal)->Rect();
    // A signal's x2 and y2 hold a direction, not a second end. Pointing up the panel they are 0
    // and -10, which puts the lamp at x1 - 5, y1 - 10.
    EXPECT_EQ(colourAt(post.x1 + post.y2 / 2 + post.x2, post.y1 - post.x2 / 2 + post.y2),
              (platform::Colour{255, 0, 0}));
}

TEST_F(PanelOperationTest, DescriberTextShowsWhyATrainStands)
{
    struct Case
    {
        int state;
        platform::Colour colour;
    };
    const Case cases[] = {
        {7, {220, 220, 0}},
        {12, {0, 200, 0}},
        {3, {255, 255, 255}},
    };
    // The colour is asked of the train alone, without a panel, so it needs no track under it and
    // only the state code changes between cases.
    CTrain train(&Document(), "Loco", 0.0f, 0.0f, 20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        train.SetStateCode(static_cast<std::int16_t>(c.state));
        EXPECT_EQ(DescriberTextColour(train), c.colour);
    }
}

TEST_F(PanelOperationTest, ManualWorkingTakesEveryOrdinarySignalButFringeAndDistant)
{
    std::vector<cNode*> nodes = Line(Base, Base, 4);
    cSignal* ordinary = SignalAt(nodes[0]);
    cSignal* fringe = SignalAt(nodes[1]);
    cSignal* distant = SignalAt(nodes[2]);
    distant->SetDistantOnly(true);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    // Fringe is a mark on the panel element, unlike distant-only, which belongs to the signal. It
    // can therefore be set only once the panel exists.
    panel->FindSignalElement(fringe)->SetFringe(true);

    panel->SetAutomatic(false);
    EXPECT_TRUE(ordinary->IsManualControl());
    EXPECT_FALSE(fringe->IsManualControl());
    EXPECT_FALSE(distant->IsManualControl());
    panel->SetAutomatic(true);
    EXPECT_FALSE(ordinary->IsManualControl());
}

TEST_F(PanelOperationTest, ScriptOfThePanelIsConsultedByItsSignals)
{
    std::vector<cNode*> nodes = Line(Base, Base, 2);
    cSignal* signal = SignalAt(nodes[0]);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    // Without a script a panel allows everything and its signals do not ask.
    EXPECT_TRUE(panel->CanRouteTo(nullptr, signal));
    EXPECT_TRUE(panel->CanClear(nullptr, signal, nullptr));
    // Having an element on the panel is not enough: the signal counts as on a panel only while
    // that panel has a script.
    EXPECT_FALSE(signal->IsOnPanel());

    RecordingScript* made = nullptr;
    // The maker must be in place before LoadScript, which calls it with the panel's name. The
    // panel keeps the script; made only looks at it.
    Document().SetScriptMaker(
        [&made](const std::string& name)
        {
            auto script = std::make_unique<RecordingScript>(name);
            made = script.get();
            return script;
        });
    panel->LoadScript("OnTimer() {}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Box");
    EXPECT_EQ(made->GetLoadedTexts(), std::vector<std::string>{"OnTimer() {}"});
    EXPECT_TRUE(signal->IsOnPanel());
    panel->RunTimerEvent();
    EXPECT_EQ(made->GetTimerEvents(), 1);

    // An empty text takes the script away, so made must not be followed after this call.
    panel->LoadScript("");
    EXPECT_EQ(panel->GetScript(), nullptr);
}

} // namespace
