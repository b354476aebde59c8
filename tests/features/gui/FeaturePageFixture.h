/*
 * Builds a small document with a line of track and works the property sheet of its middle node
 * without a person at it. A test puts features on the node with Place and hands EditNode a
 * function, which runs while the sheet is modal and uses the static helpers to find, set, read and
 * click controls. How that function ends the sheet decides whether EditNode reports the changes as
 * taken.
 */
#pragma once

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/gui/PropertySheet.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

// A plain line of three nodes 100 m apart; features go on the middle one.
class FeaturePageTest : public ::testing::Test
{
protected:
    FeaturePageTest()
    {
        cNode* first = AddNode(1000.0f, 1000.0f);
        node_ = AddNode(1000.0f, 1100.0f);
        cNode* last = AddNode(1000.0f, 1200.0f);
        new cLink(document_.get(), TrackLayingSettings{}, first, node_);
        new cLink(document_.get(), TrackLayingSettings{}, node_, last);
    }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    template <class Kind> Kind* Place(Kind* feature)
    {
        node_->AddFeature(feature);
        return feature;
    }

    bool EditNode(std::function<int(platform::PropertySheet&)> drive)
    {
        // The driver has to be in place before EditProperties, which returns only after the dialog
        // has ended. The cast to a reference throws if a dialog of another type comes up.
        const platform::ScopedModalDriver driver(
            [&drive](wxDialog& dialog) { return drive(dynamic_cast<platform::PropertySheet&>(dialog)); });
        return node_->EditProperties(nullptr);
    }

public:
    // Public like the helpers after it, since tables of cases outside the fixture call some of
    // them. A missing title is recorded as a failure and answered with page 0, because a reference
    // must be returned; if two pages share a title, the first is taken.
    static platform::PropertyPage& PageTitled(platform::PropertySheet& sheet, const std::string& title)
    {
        for (int i = 0; i < sheet.PageCount(); ++i)
        {
            if (sheet.Page(i)->Title() == title)
                return *sheet.Page(i);
        }
        ADD_FAILURE() << "no page " << title;
        return *sheet.Page(0);
    }

    static std::vector<std::string> Titles(platform::PropertySheet& sheet)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < sheet.PageCount(); ++i)
            titles.push_back(sheet.Page(i)->Title());
        return titles;
    }

    template <class Window> static Window& Control(wxWindow& page, int id)
    {
        auto* control = dynamic_cast<Window*>(page.FindWindow(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return *control;
    }

    static void SetText(wxWindow& page, int id, const std::string& text)
    {
        Control<wxTextCtrl>(page, id).SetValue(wxString::FromUTF8(text));
    }

    static std::string Text(wxWindow& page, int id)
    {
        return Control<wxTextCtrl>(page, id).GetValue().utf8_string();
    }

    static void SetCheck(wxWindow& page, int id, bool checked) { Control<wxCheckBox>(page, id).SetValue(checked); }

    static bool Checked(wxWindow& page, int id) { return Control<wxCheckBox>(page, id).GetValue(); }

    // A click on the page's own button, as the person's would be.
    static void Click(wxWindow& page, int id)
    {
        wxWindow* button = page.FindWindow(id);
        ASSERT_NE(button, nullptr) << "button " << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        // The handler runs within this call, so its effects can be checked as soon as Click
        // returns.
        button->GetEventHandler()->ProcessEvent(click);
    }

    // The code the sheet ended with after the page's Remove, or wxID_NONE
    // while it stays open.
    static int Remove(platform::PropertySheet& sheet, wxWindow& page, int id = 1045)
    {
        Click(page, id);
        return sheet.IsModal() ? wxID_NONE : sheet.GetReturnCode();
    }

protected:
    int CountFeatures() const
    {
        int count = 0;
        for (cFeature* feature = node_->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
            ++count;
        return count;
    }

    // Declared before the document and so destroyed after it: the host is there for the document's
    // whole life.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    cNode* node_;
};
