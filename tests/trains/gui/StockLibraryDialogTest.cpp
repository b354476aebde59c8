#include "trains/gui/StockLibraryDialog.h"

#include "library/LibraryIndex.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/WxText.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/glcanvas.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Every item text of the tree, depth first.
void Collect(wxTreeCtrl& tree, const wxTreeItemId& parent, std::vector<std::string>& texts)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
    {
        texts.push_back(platform::FromWx(tree.GetItemText(child)));
        Collect(tree, child, texts);
    }
}

// A scenery library with a model in the root folder and two in a folder,
// one of them laid along the track.
class StockLibraryDialogTest : public LibraryFixture
{
protected:
    StockLibraryDialogTest()
    {
        folder_.Write("Scenery/loose.stc", "name Loose\n");
        folder_.Write("Scenery/Lineside/fence.stc", "name Fence\ndescription Post and rail\nlinear\n");
        folder_.Write("Scenery/Lineside/hut.stc", "name Hut\ndescription Platelayers' hut\n");
        SceneryIndex.Load();
        dialogWindow_ = std::make_unique<dStockModal>(nullptr, LibraryKind::Scenery, nullptr);
    }

    std::unique_ptr<dStockModal> dialogWindow_;
};

TEST_F(StockLibraryDialogTest, OnlyModelsInFoldersAreListed)
{
    std::vector<std::string> texts;
    Collect(*dialogWindow_->GetTree(), dialogWindow_->GetTree()->GetRootItem(), texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Lineside", "Fence", "Hut"}));
    EXPECT_EQ(platform::FromWx(dialogWindow_->GetTitle()), "Scenery Library");
}

TEST_F(StockLibraryDialogTest, ALinearModelShowsItsPictureUntilAnotherIsChosen)
{
    auto* picture = static_cast<wxStaticBitmap*>(dialogWindow_->FindWindow(dStockBase::IdLinearPicture));
    dialogWindow_->Choose("Fence");
    EXPECT_TRUE(picture->IsShown());
    EXPECT_EQ(dialogWindow_->description, "Post and rail");
    dialogWindow_->Choose("Hut");
    EXPECT_FALSE(picture->IsShown());
    EXPECT_EQ(dialogWindow_->description, "Platelayers' hut");
    dialogWindow_->Choose("Lineside");
    EXPECT_FALSE(picture->IsShown());
    EXPECT_TRUE(dialogWindow_->description.empty());
}

TEST_F(StockLibraryDialogTest, ThePaneTakesThreeHundredPixelsOrTwoThirdsOfANarrowWindow)
{
    auto* window = new dStock(nullptr, LibraryKind::Stock, nullptr);
    EXPECT_EQ(platform::FromWx(window->GetTitle()), "Rolling Stock Library");
    struct Case
    {
        int width, height;
        wxRect pane;
    } const cases[] = {
        {400, 300, {124, 50, 266, 230}},
        {900, 300, {590, 50, 300, 230}},
        // A height below 100 is laid out as 100.
        {900, 60, {590, 50, 300, 30}},
    };
    for (const Case& c : cases)
    {
        window->LayOut(c.width, c.height);
        EXPECT_EQ(window->GetPane()->Canvas()->GetRect(), c.pane) << c.width << " x " << c.height;
    }
    window->Destroy();
    platform::PumpEvents();
}

TEST_F(StockLibraryDialogTest, OkEndsTheModalWindowWithTheChoice)
{
    const platform::ScopedModalDriver driver(
        [this](wxDialog& dialog)
        {
            dialogWindow_->Choose("Hut");
            return platform::PressButton(dialog, wxID_OK);
        });
    EXPECT_EQ(platform::RunModal(*dialogWindow_), wxID_OK);
    EXPECT_EQ(dialogWindow_->currentName, "Hut");
}

} // namespace
