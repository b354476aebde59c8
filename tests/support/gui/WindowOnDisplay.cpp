#include "tests/support/gui/WindowOnDisplay.h"

#include "platform/core/Strings.h"
#include "tests/support/gui/GuiTesting.h"
#include "tests/support/gui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>

namespace platform
{

namespace
{

std::string Text(const wxRect& rect)
{
    return Format("(%d, %d) %d x %d", rect.x, rect.y, rect.width, rect.height);
}

// The display's work area: the display less the desktop's own panels.
wxRect WorkAreaOf(const wxWindow& window)
{
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetClientArea();
}

// Where the window stands as a person sees it: under a window manager, in
// the frame the manager puts round it a moment after it maps; elsewhere where
// the toolkit has it.
wxRect ShownRect(const wxTopLevelWindow& window, const std::string& title)
{
    if (!UnderWindowManager())
        return window.GetRect();
    std::optional<FramedWindow> framed;
    WaitFor(
        [&]
        {
            framed = FramedWindowTitled(title);
            return framed && framed->frame != framed->client;
        });
    if (!framed)
    {
        ADD_FAILURE() << "the window manager shows no such window";
        return window.GetRect();
    }
    return framed->frame;
}

// Where a control lies in its top-level window's client area.
wxRect InTopLevel(const wxWindow& control)
{
    wxPoint at = control.GetPosition();
    for (const wxWindow* parent = control.GetParent(); parent != nullptr && !parent->IsTopLevel();
         parent = parent->GetParent())
        at += parent->GetPosition() + parent->GetClientAreaOrigin();
    return {at, control.GetSize()};
}

// The buttons and tool bars a person can see, and the panes that scroll to
// bring more of them in sight: hidden pages and windows of their own left
// out.
void CollectButtons(const wxWindow& window, std::vector<const wxWindow*>& found)
{
    for (const wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (dynamic_cast<const wxScrollHelper*>(child) != nullptr)
        {
            found.push_back(child);
            continue;
        }
        if (dynamic_cast<const wxAnyButton*>(child) != nullptr ||
            dynamic_cast<const wxToolBar*>(child) != nullptr ||
            dynamic_cast<const wxAuiToolBar*>(child) != nullptr)
            found.push_back(child);
        CollectButtons(*child, found);
    }
}

} // namespace

void SyncWithDisplayServer()
{
    PumpEvents();
    XSync(wxGetX11Display(), False);
    PumpEvents();
}

wxImage ImageOnScreen(const wxRect& area)
{
    Display* display = wxGetX11Display();
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                  static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    wxImage shown(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
    {
        for (int x = 0; x < area.width; ++x)
        {
            // The servers the tests run on show true colour, 8 bits a channel.
            const unsigned long pixel = XGetPixel(image, x, y);
            shown.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    return shown;
}

void ExpectWhollyOnDisplay(wxTopLevelWindow& window)
{
    const std::string title = window.GetTitle().ToStdString();
    SCOPED_TRACE(title);
    PumpEvents();
    window.Layout();
    const wxRect display = WorkAreaOf(window);
    // The window manager frames a window as it maps it, and the program
    // may place the window again once it is framed: where the window comes
    // to rest is what counts.
    wxRect rect = ShownRect(window, title);
    WaitFor(
        [&]
        {
            rect = ShownRect(window, title);
            return display.Contains(rect);
        },
        5000);
    EXPECT_TRUE(display.Contains(rect)) << Text(rect) << " on " << Text(display);
    window.InvalidateBestSize();
    // The room the controls have against the room they ask for, both
    // inside the frame: the frame the toolkit reckons with may differ from
    // the window manager's by a border until the manager has said what it
    // is.
    const wxSize frame = window.GetSize() - window.GetClientSize();
    const wxSize best = window.GetBestSize() - frame;
    const wxSize room = window.GetClientSize();
    // A window larger than the work area would be is held inside it; its
    // buttons must then still be in sight.
    if (best.x + frame.x <= display.width)
    {
        EXPECT_GE(room.x, best.x) << "controls cut off";
    }
    if (best.y + frame.y <= display.height)
    {
        EXPECT_GE(room.y, best.y) << "controls cut off";
    }
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    EXPECT_GT(rect.width, dc.GetTextExtent(window.GetTitle()).x + 90) << "no room for the title";

    const wxRect client(wxPoint(0, 0), window.GetClientSize());
    std::vector<const wxWindow*> buttons;
    CollectButtons(window, buttons);
    for (const wxWindow* button : buttons)
    {
        const wxRect place = InTopLevel(*button);
        EXPECT_FALSE(place.IsEmpty()) << button->GetLabel();
        EXPECT_TRUE(client.Contains(place))
            << "\"" << button->GetLabel() << "\" at " << Text(place) << " in " << Text(client);
    }
}

void ExpectCaptionsWhole(const wxWindow& window)
{
    for (const wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const wxString label = child->GetLabel();
        int needed = 0;
        // A button's best size keeps to the toolkit's least button width and
        // padding, which a narrow button gives up: its text must fit.
        if (dynamic_cast<const wxAnyButton*>(child) != nullptr)
            needed = child->GetTextExtent(label).x;
        else if (dynamic_cast<const wxStaticText*>(child) != nullptr ||
                 dynamic_cast<const wxCheckBox*>(child) != nullptr ||
                 dynamic_cast<const wxRadioButton*>(child) != nullptr)
            needed = child->GetBestSize().x;
        if (!label.empty())
        {
            EXPECT_GE(child->GetSize().x, needed)
                << "\"" << label << "\" shows cut in " << Text(InTopLevel(*child));
        }
        ExpectCaptionsWhole(*child);
    }
}

void ExpectTextsWhole(const wxWindow& window)
{
    for (const wxWindow* child : window.GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (const auto* box = dynamic_cast<const wxTextCtrl*>(child); box != nullptr && !box->IsMultiLine())
        {
            const wxString text = box->GetValue();
            EXPECT_GE(box->GetSize().x, box->GetSizeFromTextSize(box->GetTextExtent(text).x).x)
                << "\"" << text << "\" shows cut in " << Text(InTopLevel(*box));
        }
        ExpectTextsWhole(*child);
    }
}

std::optional<wxRect> ToolkitDialogShownBy(const std::string& title, const std::function<void()>& open)
{
    class ShownModal final : public wxModalDialogHook
    {
    public:
        ShownModal() { Register(); }
        wxDialog* dialog = nullptr;

    private:
        int Enter(wxDialog* shown) override
        {
            dialog = shown;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { dialog = nullptr; }
    } modal;
    std::optional<wxRect> shown;
    wxTimer look;
    look.Bind(wxEVT_TIMER,
              [&](wxTimerEvent&)
              {
                  if (modal.dialog == nullptr || !modal.dialog->IsModal())
                      return;
                  const std::optional<FramedWindow> framed = FramedWindowTitled(title);
                  if (!framed || (UnderWindowManager() && framed->frame == framed->client))
                      return;
                  shown = framed->frame;
                  look.Stop();
                  modal.dialog->EndModal(wxID_CANCEL);
              });
    look.Start(50);
    open();
    return shown;
}

ModalDriver CheckOnDisplayAndCancel(std::vector<std::string>& titles)
{
    return [&titles](wxDialog& dialog)
    {
        ExpectWhollyOnDisplay(dialog);
        titles.push_back(dialog.GetTitle().ToStdString());
        return wxID_CANCEL;
    };
}

} // namespace platform
