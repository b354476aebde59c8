/*
 * Drives the property sheets of signals, point indicators and level crossings, and the dialogs
 * their pages open, with callbacks in place of a user. A test puts a feature on the fixture's
 * node, runs the sheet through EditWith and then checks the feature. What the controls show is
 * copied into locals inside the callbacks, while the dialogs are open, and compared once the call
 * is over. The signal types come from the global SignalTypeList, which each test fills before
 * opening a sheet that needs them. The last test runs its dialog directly, without a node.
 */
#include "app/ProgramSettings.h"
#include "features/LevelCrossing.h"
#include "library/SignalList.h"
#include "library/gui/TypePickers.h"
#include "network/Link.h"
#include "platform/gui/WxText.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "signalling/gui/EditScriptDialog.h"
#include "signalling/gui/QuickSigDialog.h"
#include "tests/features/gui/FeaturePageFixture.h"
#include "tests/signalling/SignalTypeFromModel.h"

#include <wx/treectrl.h>

namespace
{

enum
{
    IdType = 1023,
    IdTypeName = 1025,
    IdScript = 1038,
    IdControlled = 1041,
    IdShunt = 1048,
    IdDistant = 1078,
    IdSemaphore = 1152,
};

class SignalPagesTest : public FeaturePageTest
{
protected:
    // The type list is global and outlives the test, so types left in it would turn up in the next
    // test's picker.
    ~SignalPagesTest() override { SignalTypeList.Clear(); }

    void AddType(const std::string& name, const std::string& model) { AddSignalTypeFromModel(name, model); }

    // Runs the node's sheet; `onPage` works the first page and answers the
    // button, `onPicker` answers each dialog the page opens.
    bool EditWith(std::function<int(platform::PropertySheet&, wxWindow&)> onPage,
                  std::function<int(wxDialog&)> onPicker = nullptr)
    {
        // The driver answers every modal dialog shown while it is in scope. A click in onPage can
        // open a second dialog before onPage has returned, so the lambda is entered again for that
        // one.
        const platform::ScopedModalDriver driver(
            [&](wxDialog& dialog)
            {
                if (auto* sheet = dynamic_cast<platform::PropertySheet*>(&dialog))
                    return onPage(*sheet, *sheet->Page(0));
                // Calling an empty std::function throws, so a test whose page opens a dialog has
                // to pass onPicker.
                return onPicker(dialog);
            });
        return node_->EditProperties(nullptr);
    }
};

TEST_F(SignalPagesTest, ChoosingATypeAppliesItsCodesButTheSameNameChangesNothing)
{
    AddType("Home", "");
    AddType("Arm", "set semaphore\nset distant\nclear shunt\n");
    auto* signal = new cSignal(document_.get(), 1000.0f, 1100.0f);
    signal->SetTypeByName("Home");
    std::string picked;
    struct Shown
    {
        bool semaphore, controlled, distant, shunt;
    };
    std::vector<Shown> shown;
    EditWith(
        [&](platform::PropertySheet& sheet, wxWindow& page)
        {
            // Both boxes are set against what "Arm" gives. Shunt still on after the first pick
            // shows that nothing was applied, and the second pick has to turn both round.
            SetCheck(page, IdShunt, true);
            SetCheck(page, IdDistant, false);
            // "Home" is the type the signal already has, so the first round is the case of the
            // same name and the second the real change.
            for (const char* name : {"Home", "Arm"})
            {
                picked = name;
                Click(page, IdType);
                shown.push_back({Checked(page, IdSemaphore), Checked(page, IdControlled), Checked(page, IdDistant),
                                 Checked(page, IdShunt)});
            }
            EXPECT_EQ(Text(page, IdTypeName), "Arm");
            return platform::PressButton(sheet, wxID_OK);
        },
        [&](wxDialog& dialog)
        {
            // The selection is written straight into the picker and its answer returned without
            // pressing a button, so only the page's handling of the result is tested here.
            dynamic_cast<dSignalType&>(dialog).selection = picked;
            return wxID_OK;
        });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].semaphore);
    EXPECT_FALSE(shown[0].distant);
    EXPECT_TRUE(shown[0].shunt) << "the same name again leaves the boxes";
    EXPECT_TRUE(shown[1].semaphore);
    EXPECT_TRUE(shown[1].controlled);
    EXPECT_TRUE(shown[1].distant);
    EXPECT_FALSE(shown[1].shunt);
    EXPECT_EQ(signal->GetSignalTypeName(), "Arm");
    EXPECT_TRUE(signal->IsSemaphore());
}

// The type picker lists every type of the library and opens on the type
// chosen last, over the signal's own, showing it alike in its tree, its texts
// and what OK gives; with no type chosen before, it shows the signal's own.
TEST_F(SignalPagesTest, TheTypePickerShowsAndGivesOneTypeThroughout)
{
    // The list as a scan of the program's signals folder leaves it: from the
    // head the folder's opening marker, its types, its closing marker.
    SignalTypeList.AddFolder("-");
    // The names are added out of alphabetical order, so that the sorted list expected below cannot
    // come from the order of adding.
    for (const char* name : {"Ground Disc", "Home", "Distant"})
        AddType(name, "");
    SignalTypeList.AddFolder("\\signals");
    struct Case
    {
        const char* recent;
        const char* shown;
    } const cases[] = {{"Distant", "Distant"}, {"Home", "Home"}, {"", "Home"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("chosen last: ") + c.recent);
        ProgramSettings.RecentSignalTypes = {c.recent, "", "", "", ""};
        auto* signal = new cSignal(document_.get(), 1000.0f, 1100.0f);
        signal->SetTypeByName("Home");
        std::vector<std::string> listed;
        std::string inTree;
        std::string upper;
        std::string kept;
        EditWith(
            [&](platform::PropertySheet& sheet, wxWindow& page)
            {
                Click(page, IdType);
                return platform::PressButton(sheet, wxID_OK);
            },
            [&](wxDialog& dialog)
            {
                auto& picker = dynamic_cast<dSignalType&>(dialog);
                wxTreeCtrl& tree = *picker.GetTree();
                wxTreeItemIdValue cookie;
                // The cookie holds the position of the walk and must be the same variable in both
                // calls. Only direct children of the root are read, so a folder marker shown as an
                // item would appear as an extra name.
                for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
                     item = tree.GetNextChild(tree.GetRootItem(), cookie))
                    listed.push_back(platform::FromWx(tree.GetItemText(item)));
                const wxTreeItemId chosen = tree.GetSelection();
                inTree = chosen.IsOk() ? platform::FromWx(tree.GetItemText(chosen)) : std::string();
                upper = platform::FromWx(dialog.FindWindow(dPickDialog::IdDescription)->GetLabel());
                kept = picker.selection;
                // The button is really pressed here, so the picker's own closing code decides what
                // the signal gets; kept was read before that.
                return platform::PressButton(dialog, wxID_OK);
            });
        EXPECT_EQ(listed, (std::vector<std::string>{"Distant", "Ground Disc", "Home"}));
        // With no type chosen before, the tree has no selection, although the description and the
        // kept selection already show "Home".
        EXPECT_EQ(inTree, *c.recent != '\0' ? c.shown : "");
        EXPECT_EQ(upper, c.shown);
        EXPECT_EQ(kept, c.shown) << "the type the pane draws and OK keeps";
        EXPECT_EQ(signal->GetSignalTypeName(), c.shown);
        // The sheet is worked through its first page, so the signal of a finished case is taken
        // off the node before the next one is added.
        node_->RemoveFeature(signal, true);
    }
    ProgramSettings.RecentSignalTypes = {};
}

TEST_F(SignalPagesTest, TheScriptComesBackOnlyOnOk)
{
    auto* signal = new cSignal(document_.get(), 1000.0f, 1100.0f);
    signal->SetOwnScript("old");
    // Cancel has to come first: after OK the script would be "new" already and a cancelled edit
    // could not be told from an accepted one. The sheet itself gets OK both times, so only the
    // inner dialog's answer differs.
    for (const int answer : {wxID_CANCEL, wxID_OK})
    {
        EditWith(
            [&](platform::PropertySheet& sheet, wxWindow& page)
            {
                Click(page, IdScript);
                return platform::PressButton(sheet, wxID_OK);
            },
            [&](wxDialog& dialog)
            {
                EXPECT_EQ(dialog.GetTitle(), "Script output");
                SetText(dialog, dEditScript::IdText, "new");
                return platform::PressButton(dialog, answer);
            });
        EXPECT_EQ(signal->GetOwnScript(), answer == wxID_OK ? "new" : "old");
    }
}

TEST_F(SignalPagesTest, PointIndicatorPageTakesAKnownModelAndFacesTheJunction)
{
    AddType("PILL", "");
    AddType("Disc", "");
    cNode* branch = AddNode(1020.0f, 1200.0f);
    branch->SetHeading(0.0);
    new cLink(document_.get(), TrackLayingSettings{}, node_, branch);
    auto* indicator = new cPointIndicator(document_.get(), 1000.0f, 1100.0f);
    const int facing = indicator->GetUpDn();
    // Turns the indicator away from the direction it was made with, 0 to 1 or 1 to 0, so that the
    // last check can pass only if OK turns it back.
    indicator->SetUpDn(1 - facing);
    std::vector<std::string> titles;
    EditWith(
        [&](platform::PropertySheet& sheet, wxWindow& page)
        {
            titles = Titles(sheet);
            EXPECT_EQ(Text(page, IdTypeName), "PILL");
            SetText(page, IdTypeName, "Disc");
            return platform::PressButton(sheet, wxID_OK);
        });
    EXPECT_EQ(titles.front(), "Point Indicator");
    EXPECT_EQ(indicator->GetSignalTypeName(), "Disc");
    EXPECT_EQ(indicator->GetUpDn(), facing);
}

TEST_F(SignalPagesTest, ApproachDistanceIsOfferedOnlyWithoutInterlocking)
{
    Place(new cLevelCrossing(document_.get(), 1000.0f, 1100.0f));
    std::vector<bool> enabled;
    EditWith(
        [&](platform::PropertySheet&, wxWindow& page)
        {
            wxWindow* distance = page.FindWindow(1265);
            enabled.push_back(distance->IsEnabled());
            auto& interlock = Control<wxCheckBox>(page, 1041);
            interlock.SetValue(false);
            // SetValue changes the box without sending an event, so the click is built and
            // processed by hand; the page's handler would not run otherwise.
            wxCommandEvent click(wxEVT_CHECKBOX, 1041);
            click.SetEventObject(&interlock);
            interlock.GetEventHandler()->ProcessEvent(click);
            enabled.push_back(distance->IsEnabled());
            return wxID_CANCEL;
        });
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST_F(SignalPagesTest, QuickSigPassesAnEmptyTypeName)
{
    dQuickSig dialog(nullptr, nullptr);
    // Starts with a name, so that the empty result shows the cleared field was taken over and not
    // skipped.
    dialog.typeName = "Home";
    dialog.spacing = 1000.0f;
    const platform::ScopedModalDriver driver(
        [](wxDialog& shown)
        {
            SetText(shown, dQuickSig::IdTypeName, "");
            SetText(shown, dQuickSig::IdSpacing, "750");
            return platform::PressButton(shown, dQuickSig::IdOk);
        });
    EXPECT_EQ(platform::RunModal(dialog), wxID_OK);
    EXPECT_EQ(dialog.typeName, "");
    EXPECT_FLOAT_EQ(dialog.spacing, 750.0f);
}

} // namespace
