/*
 * Gives a signalling panel its window: a frame with a menu bar around one drawing area that the
 * panel paints, scrolls and hit-tests. The panel holds a WindowHandle, the handle holds the frame,
 * and the frame points back through panel_, which is null once the handle has gone. Mouse, scroll
 * and menu events become calls on the panel. editing_ decides whether a left click goes to the
 * panel's OnClick or picks up an element to drag, and it is passed on to drawing and scroll bar
 * updates. The context menu stores its point and what lies there first, and RunCommand then works
 * on those.
 */
#include "signalling/gui/SigPanel.h"

#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "network/gui/EditTextDialog.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "signalling/Panel.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <cstring>

namespace
{

const char* const ExportedPanelFilter = "Vireon Exported Panel (*.sigpan)|*.sigpan";

platform::FileDialogRequest PanelFileRequest(const char* title)
{
    return {title, ExportedPanelFilter, "sigpan", GetProgramFolder(), ""};
}

// The panel's hold on its window: letting go closes the window.
class WindowHandle final : public PanelWindow
{
public:
    explicit WindowHandle(dSigPanel* window) : window_(window) {}
    // Runs on two paths: the panel drops the window, or the frame is already being deleted and its
    // destructor made the panel drop it.
    ~WindowHandle() override
    {
        // Detaching comes first: with panel_ null, the frame's destructor does not call
        // WindowClosed again for a window the panel has already let go.
        window_->Detach();
        // A frame already in its destructor must not be destroyed a second time.
        if (!window_->IsGoingWithParent())
            window_->Destroy();
    }
    // A copy would destroy the same window twice.
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    int GetDrawableWidth() const override { return window_->GetDrawingArea()->GetClientSize().GetWidth(); }
    int GetDrawableHeight() const override { return window_->GetDrawingArea()->GetClientSize().GetHeight(); }
    // For a range of -50 to 150 at position 0 the bar gets position 50 and range 201, so it runs
    // from 0 to 200; OnScroll adds the minimum back.
    void SetScrollBar(bool vertical, bool enabled, int minimum, int maximum, int position) override
    {
        wxWindow* area = window_->GetDrawingArea();
        const int orientation = vertical ? wxVERTICAL : wxHORIZONTAL;
        if (!enabled)
        {
            area->SetScrollbar(orientation, 0, 0, 0);
            return;
        }
        // The bar shows the scroll's offset from the minimum; the thumb is one
        // unit so that every position of the range can be reached.
        area->SetScrollbar(orientation, position - minimum, 1, maximum - minimum + 1);
    }
    // No background erase is asked for, as OnPaint covers the whole area.
    void Repaint() override { window_->GetDrawingArea()->Refresh(false); }
    void ShowWithCaption(const std::string& caption) override
    {
        window_->SetTitle(platform::ToWx(caption));
        if (window_->IsIconized())
            window_->Iconize(false);
        platform::FitToDisplay(*window_);
        window_->Show();
        window_->Raise();
    }
    bool IsEditing() const override { return window_->IsEditing(); }

private:
    // Not deleted here: the toolkit frees the frame, after Destroy or along with its parent.
    dSigPanel* window_;
};

} // namespace

// An empty name opens this panel; another name is passed down the chain of panels until one
// matches, and nothing happens when none does.
void cPanel::OpenWindow(const std::string& name)
{
    if (!name.empty() && name != name_)
    {
        if (next_)
            next_->OpenWindow(name);
        return;
    }
    // A panel has one window at most: an open one is brought back to the front instead of making
    // another.
    if (!window_)
        window_ = std::make_unique<WindowHandle>(new dSigPanel(wxTheApp->GetTopWindow(), *this));
    window_->ShowWithCaption(name_);
    ComputeExtent();
}

// The frame is a child of the main window, so it can be deleted without the panel asking for it.
// CreateMenus already reads the panel's state, so the panel must be usable by now.
dSigPanel::dSigPanel(wxWindow* parent, cPanel& panel)
    : wxFrame(parent, wxID_ANY, "Signalling Panel", wxDefaultPosition, wxSize(640, 480),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      panel_(&panel)
{
    area_ = new wxWindow(this, IdDrawingArea, wxDefaultPosition, wxDefaultSize,
                         wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE);
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    area_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    area_->AlwaysShowScrollbars(true, true);
    CreateMenus();

    area_->Bind(wxEVT_PAINT, &dSigPanel::OnPaint, this);
    area_->Bind(wxEVT_SIZE, &dSigPanel::OnSize, this);
    area_->Bind(wxEVT_SCROLLWIN_TOP, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_BOTTOM, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_LINEUP, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_LINEDOWN, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_PAGEUP, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_PAGEDOWN, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_THUMBTRACK, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &dSigPanel::OnScroll, this);
    area_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { LeftDown(event.GetX(), event.GetY()); });
    // Holding the capture is what counts as dragging, since LeftDown takes it only when an element
    // was hit in edit mode.
    area_->Bind(wxEVT_MOTION,
                [this](wxMouseEvent& event) { MouseMove(event.GetX(), event.GetY(), area_->HasCapture()); });
    area_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { LeftUp(); });
    // The toolkit insists that a window which captures the mouse handles this event. The capture
    // is already gone here, so only the held element is dropped and ReleaseMouse must not be
    // called.
    area_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { heldElement_ = nullptr; });
    area_->Bind(wxEVT_CONTEXT_MENU, &dSigPanel::OnContextMenu, this);
    Bind(wxEVT_MENU, &dSigPanel::OnCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &dSigPanel::OnClose, this);
}

dSigPanel::~dSigPanel()
{
    // The area is deleted later, by the base class, so it can still be asked here; a window must
    // not go while it holds the capture.
    if (area_->HasCapture())
        area_->ReleaseMouse();
    // A parent that goes takes the window along: the panel must forget it.
    if (panel_)
    {
        // The flag has to be set before WindowClosed, because that call lets the handle go and the
        // handle's destructor reads it.
        goingWithParent_ = true;
        panel_->WindowClosed();
    }
}

void dSigPanel::CreateMenus()
{
    auto* panelMenu = new wxMenu;
    panelMenu->Append(IdDelete, "Delete");
    panelMenu->Append(IdImport, "Import");
    panelMenu->Append(IdExport, "Export");
    panelMenu->AppendSeparator();
    panelMenu->Append(IdClose, "Close");
    auto* mode = new wxMenu;
    mode->AppendCheckItem(IdAutomatic, "Automatic");
    mode->AppendCheckItem(IdEditPanel, "Edit");
    auto* settings = new wxMenu;
    settings->AppendCheckItem(IdOverlayBitmap, "Overlay Bitmap");
    settings->Append(IdEditScript, "Edit Script");
    auto* bar = new wxMenuBar;
    bar->Append(panelMenu, "Panel");
    bar->Append(mode, "Mode");
    bar->Append(settings, "Settings");
    SetMenuBar(bar);
    // The check marks can be set only once the bar is attached, as UpdateMenus finds the items
    // through GetMenuBar.
    UpdateMenus();
}

// Sets the marks from the actual state. The toolkit flips a check item by itself when it is
// chosen, so a command that may leave the state unchanged must call this too.
void dSigPanel::UpdateMenus()
{
    if (!panel_)
        return;
    wxMenuBar* bar = GetMenuBar();
    bar->Check(IdEditPanel, editing_);
    bar->Check(IdAutomatic, panel_->IsAutomatic());
    bar->Check(IdOverlayBitmap, !panel_->GetOverlayBitmap().empty());
}

void dSigPanel::OnPaint(wxPaintEvent&)
{
    // The paint DC is made before any early return: on Windows, a paint event handled without one
    // leaves the area invalid and is sent again and again.
    wxAutoBufferedPaintDC dc(area_);
    const wxSize size = area_->GetClientSize();
    if (!panel_ || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    if (!paintedOnce_)
    {
        paintedOnce_ = true;
        panel_->UpdateScrollBars(editing_);
    }
    platform::Canvas canvas(size.GetWidth(), size.GetHeight());
    panel_->Draw(canvas, editing_);
    const std::vector<std::uint8_t> pixels = canvas.GetRgbPixels();
    // The image is left uncleared because the copy fills it. That needs width × height × 3 packed
    // bytes from the canvas, 921600 for 640 × 480.
    wxImage image(size.GetWidth(), size.GetHeight(), false);
    std::memcpy(image.GetData(), pixels.data(), pixels.size());
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

void dSigPanel::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (!panel_)
        return;
    panel_->UpdateScrollBars(editing_);
    area_->Refresh(false);
}

// Top and bottom events have no code of their own and go on as Other. With a minimum of -50, a bar
// position of 30 reaches the panel as -20.
void dSigPanel::OnScroll(wxScrollWinEvent& event)
{
    if (!panel_)
        return;
    const wxEventType type = event.GetEventType();
    PanelScroll code = PanelScroll::Other;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        code = PanelScroll::LineBack;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        code = PanelScroll::LineOn;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        code = PanelScroll::PageBack;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        code = PanelScroll::PageOn;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        code = PanelScroll::Thumb;
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    // The bar counts from the minimum of the panel's range.
    if (vertical)
        panel_->ScrollVertically(code, event.GetPosition() + panel_->GetMinY());
    else
        panel_->ScrollHorizontally(code, event.GetPosition() + panel_->GetMinX());
    // The toolkit does not move the thumb of a plain window's bar, so it is set again from the
    // panel's new scroll position.
    panel_->UpdateScrollBars(editing_);
}

void dSigPanel::LeftDown(int x, int y)
{
    if (!panel_)
        return;
    if (!editing_)
    {
        panel_->OnClick(x, y);
        return;
    }
    const PanelHit hit = panel_->HitTest(x, y);
    // Kept for the whole drag: MouseMove leaves it alone while dragging, so passing over something
    // else does not change what is being moved.
    describerHit_ = hit.describer;
    if (!hit.element)
        return;
    heldElement_ = hit.element;
    // With the capture, moves and the button's release still arrive when the pointer leaves the
    // area.
    if (!area_->HasCapture())
        area_->CaptureMouse();
    previousX_ = x;
    previousY_ = y;
}

void dSigPanel::MouseMove(int x, int y, bool dragging)
{
    if (!panel_ || !editing_)
        return;
    const PanelHit hit = panel_->HitTest(x, y);
    if (!dragging)
        describerHit_ = hit.describer;
    // Sizing cursor over a descriptor, hand over other elements, and the default cursor elsewhere.
    area_->SetCursor(hit.element ? wxCursor(hit.describer ? wxCURSOR_SIZING : wxCURSOR_HAND) : wxNullCursor);
    if (!dragging)
        return;
    if (!heldElement_)
    {
        platform::CurrentHost().Beep();
        return;
    }
    panel_->DragElementEnd(heldElement_, previousX_, previousY_, x, y, describerHit_);
    area_->Refresh(false);
}

// Also runs for clicks outside edit mode, when nothing was captured; releasing without a capture
// is an error in the toolkit, hence the test.
void dSigPanel::LeftUp()
{
    if (area_->HasCapture())
        area_->ReleaseMouse();
    heldElement_ = nullptr;
}

std::unique_ptr<wxMenu> dSigPanel::PrepareContextMenu(int x, int y)
{
    if (!panel_ || !editing_)
        return nullptr;
    // The point and the picks are kept because the commands run later and get only a menu id.
    contextX_ = x;
    contextY_ = y;
    const PanelHit hit = panel_->HitTest(x, y);
    contextElement_ = hit.element;
    describerHit_ = hit.describer;
    // Signal and section are looked up apart from the hit, so each may be null while the others
    // are not.
    contextSignal_ = panel_->FindSignalElementAt(x, y);
    contextSection_ = panel_->FindSectionAt(x, y);

    auto menu = std::make_unique<wxMenu>();
    menu->Append(IdExtendNode, "Extend/Update Node");
    menu->Append(IdExtendToNext, "Extend to next point/signal");
    menu->Append(IdMergeCircuits, "Merge Track circuits");
    menu->Append(IdDeleteNode, "Delete Node");
    menu->Append(IdInsertDescriptor, "Insert Descriptor");
    menu->Append(IdInsertTextLabel, "Insert Text Label");
    menu->Append(IdInsertPlatform, "Insert Platform");
    menu->Append(IdFringeSignal, "Fringe Signal");
    if (contextElement_)
    {
        const cPanelElement::Kind kind = contextElement_->GetKind();
        // The descriptor test comes first and wins over the element's kind, matching IdDeleteNode
        // in RunCommand, which then removes only the descriptor.
        menu->SetLabel(IdDeleteNode, describerHit_                          ? "Delete Desc"
                                     : kind == cPanelElement::ReverseMarker ? "Delete Reverse"
                                     : kind == cPanelElement::TextLabel     ? "Delete Text"
                                                                            : "Delete Node");
        menu->Enable(IdFringeSignal, contextSignal_ != nullptr);
    }
    else
    {
        for (int id : {IdExtendNode, IdExtendToNext, IdMergeCircuits, IdDeleteNode, IdFringeSignal})
            menu->Enable(id, false);
    }
    menu->Enable(IdInsertDescriptor, contextSection_ != nullptr);
    return menu;
}

void dSigPanel::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    // A menu opened from the keyboard has no position and goes to the area's top left corner;
    // otherwise the event gives screen coordinates.
    point = point == wxDefaultPosition ? wxPoint(0, 0) : area_->ScreenToClient(point);
    if (std::unique_ptr<wxMenu> menu = PrepareContextMenu(point.x, point.y))
    {
        // PopupMenu returns only after the choice was handled, so the menu outlives its handler.
        // OnCommand does not skip the event, so it does not go on to the frame's own binding and
        // the command runs once.
        menu->Bind(wxEVT_MENU, &dSigPanel::OnCommand, this);
        area_->PopupMenu(menu.get(), point);
    }
}

void dSigPanel::OnCommand(wxCommandEvent& event)
{
    RunCommand(event.GetId());
}

// Cases that end in break refresh the area; those that return do not.
void dSigPanel::RunCommand(int id)
{
    if (!panel_)
        return;
    cPanel& panel = *panel_;
    cTrackDoc* document = panel.GetDocument();
    switch (id)
    {
    case IdDelete:
        if (platform::ShowMessage("Delete panel: are you sure?", platform::MessageButtons::YesNo) ==
            platform::MessageAnswer::Yes)
        {
            panel.SetDeleted(true);
            if (document)
                document->SetModifiedFlag();
            // Close comes last: it runs OnClose at once, after which panel_ is null. The frame
            // itself is deleted later by the toolkit, so this handler can still return.
            Close();
        }
        return;
    case IdImport:
        if (const std::optional<std::string> path =
                platform::CurrentHost().ChooseOpenFile(PanelFileRequest("Import Panel:")))
        {
            std::string error;
            if (!panel.Import(*path, error))
                platform::ShowMessage("Can't import the panel from " + platform::FileNameInText(*path) +
                                      ": " + platform::FileNameInText(error));
            // Taken from the panel afresh, as an import may bring another name; this also runs
            // after a failed import.
            SetTitle(platform::ToWx(panel.GetName()));
        }
        return;
    case IdExport:
        if (const std::optional<std::string> path =
                platform::CurrentHost().ChooseSaveFile(PanelFileRequest("Export Panel:")))
        {
            std::string error;
            if (!panel.Export(*path, error))
                platform::ShowMessage("Can't export the panel: " + platform::FileNameInText(error));
        }
        return;
    case IdClose:
        panel.MinimiseScriptEditor();
        Close();
        return;
    case IdAutomatic:
        panel.SetAutomatic(!panel.IsAutomatic());
        editing_ = false;
        UpdateMenus();
        panel.UpdateScrollBars(editing_);
        break;
    case IdEditPanel:
        // Entering and leaving edit mode both switch the panel to automatic and mark the document
        // as modified.
        panel.SetAutomatic(true);
        if (document)
            document->SetModifiedFlag();
        editing_ = !editing_;
        UpdateMenus();
        panel.UpdateScrollBars(editing_);
        break;
    case IdOverlayBitmap:
    {
        platform::FileDialogRequest request{"Open overlay Bitmap",
                                            "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*", "", "", ""};
        if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
            panel.SetOverlayBitmap(*path);
        // Needed after a cancelled dialog too, to undo the mark the toolkit has flipped.
        UpdateMenus();
        break;
    }
    case IdEditScript:
        panel.EditScript();
        return;
    case IdExtendNode:
        if (contextElement_)
            panel.ExtendNode(contextElement_, contextX_, contextY_);
        break;
    case IdExtendToNext:
        break;
    case IdMergeCircuits:
        if (contextElement_)
            panel.MergeTrackCircuits(contextElement_, contextX_, contextY_);
        break;
    case IdDeleteNode:
        if (contextElement_)
        {
            if (describerHit_)
                panel.RemoveDescriptor(contextElement_);
            else
                panel.DeleteAtNode(contextElement_, contextX_, contextY_);
            // What was picked may be gone.
            contextElement_ = contextSignal_ = contextSection_ = nullptr;
        }
        break;
    case IdInsertDescriptor:
        if (contextSection_)
            panel.InsertDescriptor(contextX_, contextY_);
        break;
    case IdInsertTextLabel:
        AskTextLabel();
        break;
    case IdInsertPlatform:
        panel.InsertPlatform(contextX_, contextY_);
        break;
    case IdFringeSignal:
        // The signal only serves as the condition; the panel is given the point and not the
        // element.
        if (contextSignal_)
            panel.ToggleFringe(contextX_, contextY_);
        break;
    default:
        return;
    }
    area_->Refresh(false);
}

void dSigPanel::AskTextLabel()
{
    dEditText dialog(this);
    dialog.sizeChoiceEnabled = true;
    // The modal loop goes on handling events, so the panel may have let the window go meanwhile
    // and is tested again.
    if (platform::RunModal(dialog) != wxID_OK || !panel_)
        return;
    panel_->InsertTextLabel(contextX_, contextY_, dialog.text, dialog.small, dialog.large);
}

void dSigPanel::OnClose(wxCloseEvent&)
{
    if (area_->HasCapture())
        area_->ReleaseMouse();
    if (panel_)
        panel_->WindowClosed(); // lets the handle go, which destroys this window
    else
        Destroy();
}
