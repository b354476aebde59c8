#include "platform/gui/PropertySheet.h"
#include "platform/gui/ModalRunner.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace platform
{
namespace
{

const int IdValue = 3001;

class NumberPage final : public PropertyPage
{
public:
    NumberPage(PropertySheet& sheet, const std::string& title, int start)
        : PropertyPage(sheet.PageParent(), title), value(start)
    {
        new wxTextCtrl(this, IdValue);
        Bind(IdValue, value, 0, 9);
    }

    void Enter(const char* text) { static_cast<wxTextCtrl*>(FindWindow(IdValue))->ChangeValue(text); }

    int value;
};

std::vector<std::string> Titles(const PropertySheet& sheet)
{
    std::vector<std::string> titles;
    for (int i = 0; i < sheet.PageCount(); ++i)
    {
        titles.push_back(sheet.Page(i)->Title());
    }
    return titles;
}

TEST(PropertySheet, PagesComeAndGoWhileItIsOpen)
{
    PropertySheet sheet(nullptr, "Edit Node");
    auto* node = new NumberPage(sheet, "Node", 1);
    auto* stop = new NumberPage(sheet, "Stop", 2);
    sheet.AddPage(node);
    sheet.AddPage(stop);
    NumberPage* signal = nullptr;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            sheet.RemovePage(stop);
            signal = new NumberPage(sheet, "Signal", 3);
            sheet.AddPage(signal);
            signal->Enter("8");
            node->Enter("5");
            return PressButton(shown, wxID_OK);
        });

    EXPECT_EQ(RunModal(sheet), wxID_OK);
    EXPECT_EQ(Titles(sheet), (std::vector<std::string>{"Node", "Signal"}));
    EXPECT_EQ(node->value, 5);
    EXPECT_EQ(signal->value, 8);
}

TEST(PropertySheet, RefusedEntryKeepsItsPageInFront)
{
    ScriptedHost host;
    PropertySheet sheet(nullptr, "Edit Node");
    auto* first = new NumberPage(sheet, "First", 1);
    auto* second = new NumberPage(sheet, "Second", 2);
    sheet.AddPage(first);
    sheet.AddPage(second);
    int activeAfterOk = -1;
    int activeAfterLeaving = -1;
    ScopedModalDriver driver(
        [&](wxDialog& shown)
        {
            second->Enter("12");
            EXPECT_EQ(PressButton(shown, wxID_OK), wxID_NONE);
            activeAfterOk = sheet.ActivePage();
            sheet.SetActivePage(0);
            PumpEvents();
            activeAfterLeaving = sheet.ActivePage();
            return PressButton(shown, wxID_CANCEL);
        });

    EXPECT_EQ(RunModal(sheet), wxID_CANCEL);
    EXPECT_EQ(activeAfterOk, 1);
    EXPECT_EQ(activeAfterLeaving, 1);
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Please enter an integer between 0 and 9.",
                                                         "Please enter an integer between 0 and 9."}));
    EXPECT_EQ(second->value, 2);
}

} // namespace
} // namespace platform
