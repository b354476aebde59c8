/*
 * Runs the tracing of a map picture: commands, scrolling and clicks change one digitiser state,
 * which is then shown again. Menu and tool bar commands meet in RunCommand, and left clicks in
 * ClickAt, which acts by the current tool. Changes only mark the map area for repaint; its paint
 * handler calls DrawPicture, which draws the view's track, terrain points and centre over the map.
 * Traced points are collected until Commit hands them on, while spot heights and labels enter the
 * document at the click. The view holds the open window, so closing or deleting it must withdraw
 * it there.
 */
#include "terrain/gui/DigitiseDialog.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/gui/ToolBarImages.h"
#include "network/gui/EditTextDialog.h"
#include "platform/core/ArchiveFile.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "render/gui/ViewContextMenu.h"
#include "terrain/DigitiserCommands.h"
#include "terrain/DigitiserSession.h"
#include "terrain/gui/CoastDialog.h"
#include "terrain/gui/CoordDialog.h"
#include "terrain/gui/DigitiserCommit.h"
#include "terrain/gui/ElevationDialog.h"
#include "ui/gui/TrackOptionsDialog.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace
{

namespace C = DigitiserCommand;

// Fills the command column of the separator rows. Loops over the table test the kind first, so
// neither this number nor the glyph in such a row is used.
constexpr int Separator = 0;

// Each row serves twice: CreateToolbar makes the tool from it, and UpdateToolbar later looks up
// its state by the same command. A new button also needs a case in RunCommand.
struct DigitiserButton
{
    int command;
    ToolGlyph glyph;
    const char* tip;
    // A check tool flips by itself when clicked, even if its command is then refused;
    // UpdateToolbar puts the pressed state right for this kind only.
    wxItemKind kind;
};

// The tool bar's buttons in their order; separators between the groups.
constexpr DigitiserButton Buttons[] = {
    {C::ZoomIn, ToolGlyph::ZoomIn, "Zoom in", wxITEM_NORMAL},
    {C::ZoomOut, ToolGlyph::ZoomOut, "Zoom out", wxITEM_NORMAL},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::MapDatum, ToolGlyph::Marker, "Set map datum points", wxITEM_NORMAL},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::SetElevation, ToolGlyph::Gradient, "Set Elevation", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::Contour, ToolGlyph::TerrainPoints, "Contour", wxITEM_CHECK},
    {C::Coastline, ToolGlyph::Paint, "Coastline", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::Track, ToolGlyph::Straight, "Track", wxITEM_CHECK},
    {C::DoubleTrack, ToolGlyph::Curve, "Double track", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::CommitButton, ToolGlyph::Run, "Commit", wxITEM_NORMAL},
    {C::RemoveLastPoint, ToolGlyph::Erase, "Remove the last point", wxITEM_NORMAL},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::TextTool, ToolGlyph::Label, "Text", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::TrackLayingOptions, ToolGlyph::Options, "Track Laying Options", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::ShowTrack, ToolGlyph::Chart, "Show track", wxITEM_CHECK},
    {C::ShowTerrainPoints, ToolGlyph::Grid, "Show terrain points", wxITEM_CHECK},
    {C::ShowViewCentre, ToolGlyph::Eye, "Show the view's centre", wxITEM_CHECK},
    {C::FollowView, ToolGlyph::Camera, "Follow the view", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::GeoPoints, ToolGlyph::Clock, "Set Lat/Long points", wxITEM_CHECK},
    {C::ElevationArea, ToolGlyph::Raise, "Elevation (DEM) area", wxITEM_CHECK},
    {Separator, ToolGlyph::New, "", wxITEM_SEPARATOR},
    {C::TreeArea, ToolGlyph::House, "Tree area", wxITEM_CHECK},
};

// A chain of tests, because wxWidgets event types are run-time values that cannot be case labels.
// Thumb is the answer for both dragging and releasing the thumb.
Digitiser::Scroll RequestOf(const wxEventType type)
{
    if (type == wxEVT_SCROLL_LINEUP)
        return Digitiser::Scroll::LineBack;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return Digitiser::Scroll::LineForward;
    if (type == wxEVT_SCROLL_PAGEUP)
        return Digitiser::Scroll::PageBack;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return Digitiser::Scroll::PageForward;
    if (type == wxEVT_SCROLL_TOP)
        return Digitiser::Scroll::Start;
    if (type == wxEVT_SCROLL_BOTTOM)
        return Digitiser::Scroll::End;
    return Digitiser::Scroll::Thumb;
}

// The digitiser's texts are in code page 1252 and wxString is given UTF-8. A degree sign, the
// single byte B0, becomes C2 B0; unconverted it would be invalid UTF-8.
wxString Shown(const std::string& text)
{
    return wxString::FromUTF8(platform::Cp1252ToUtf8(text));
}

} // namespace

// Menus and tools use these shifted ids, and the event handlers add the same offset back before
// RunCommand. Both sides must change together, or commands would reach the wrong case.
int dDigitise::WindowId(int command)
{
    return command - CommandIdOffset;
}

dDigitise::dDigitise(CTrackView& view)
    : wxFrame(dynamic_cast<wxWindow*>(view.GetWindow()), wxID_ANY, "Digitise Map", wxDefaultPosition,
              wxSize(640, 520), wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      view_(view)
{
    panel_ = new wxPanel(this);
    area_ = new wxWindow(panel_, IdArea, wxPoint(5, 10), wxSize(400, 300), wxBORDER_SUNKEN);
    // Leaves the background to the paint handler, which covers the area with one finished bitmap;
    // erasing it first would flicker.
    area_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    area_->Bind(wxEVT_PAINT,
                [this](wxPaintEvent&)
                {
                    wxPaintDC dc(area_);
                    dc.DrawBitmap(wxBitmap(DrawPicture()), 0, 0);
                });
    area_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event)
                { ClickAt(static_cast<float>(event.GetX()), static_cast<float>(event.GetY())); });
    area_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event)
                { MoveAt(static_cast<float>(event.GetX()), static_cast<float>(event.GetY())); });
    area_->Bind(wxEVT_RIGHT_UP,
                [this](wxMouseEvent& event)
                {
                    // The point is kept now because the Goto command, when it arrives, carries no
                    // mouse position.
                    RememberGotoPoint(static_cast<float>(event.GetX()), static_cast<float>(event.GetY()));
                    wxMenu menu;
                    menu.Append(WindowId(C::Goto), "Goto");
                    // The menu's event climbs from the area through the panel to the frame, so
                    // Goto is handled by the same binding as the menu bar.
                    area_->PopupMenu(&menu, event.GetPosition());
                });

    horizontal_ = new wxScrollBar(panel_, IdHorizontal, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    vertical_ = new wxScrollBar(panel_, IdVertical, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    for (wxScrollBar* bar : {horizontal_, vertical_})
    {
        // Captured by value below, since the loop's variables are gone by the time a scroll event
        // arrives.
        const bool horizontal = bar == horizontal_;
        for (const auto& type :
             {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
              wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
            bar->Bind(type, [this, horizontal](wxScrollEvent& event) { OnScroll(event, horizontal); });
    }
    const auto field = [this](int id, int width) {
        return new wxTextCtrl(panel_, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
    };
    toolText_ = field(IdToolText, 130);
    prompt_ = field(IdPrompt, 140);
    cursor_ = field(IdCursor, 140);

    CreateMenus();
    CreateToolbar();
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId() + CommandIdOffset); });
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { RunCommand(event.GetId() + CommandIdOffset); });
    // Closing the window is the same as choosing the view's command again.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent&)
         {
             // Withdrawn first, because Destroy only queues a frame for deletion and the view must
             // not go on using it meanwhile.
             view_.SetDigitiser(nullptr);
             Destroy();
         });
    // Bound only after the tool bar, scroll bars and text fields exist, because LayOut moves them
    // all. Skip leaves the panel's usual size handling in place.
    panel_->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     LayOut();
                     event.Skip();
                 });
    followTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnFollowTimer(); });
    // Five looks a second at the view's centre; a tick without a change costs only the comparison
    // in OnFollowTimer.
    followTimer_.Start(200);
    LayOut();
    UpdateToolbar();
}

// The view is asked first because deletion can come late, when a newer digitiser may already be
// registered and must stay so. The view has to outlive this window, which keeps a reference to it.
dDigitise::~dDigitise()
{
    followTimer_.Stop();
    if (view_.GetDigitiser() == this)
        view_.SetDigitiser(nullptr);
}

// Contour and Track are check items because UpdateToolbar calls Check on them. The frame owns the
// menu bar once it is set; menus_ is just a pointer to it.
void dDigitise::CreateMenus()
{
    auto* file = new wxMenu;
    file->Append(WindowId(C::OpenMap), "Open Map");
    file->Append(WindowId(C::SetMapCoordinates), "Set Map co-ordinates");
    file->Append(WindowId(C::SaveSession), "Save Session");
    file->Append(WindowId(C::LoadSession), "Load Session");
    auto* digitise = new wxMenu;
    digitise->AppendCheckItem(WindowId(C::ContourMenu), "Contour");
    digitise->AppendCheckItem(WindowId(C::TrackMenu), "Track");
    digitise->Append(WindowId(C::Commit), "Commit!");
    menus_ = new wxMenuBar;
    menus_->Append(file, "File");
    menus_->Append(digitise, "Digitise");
    SetMenuBar(menus_);
}

// The tool bar is a child of the panel and not the frame's own, so no one but LayOut places it, at
// the bottom of the window.
void dDigitise::CreateToolbar()
{
    toolbar_ = new wxToolBar(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    for (const DigitiserButton& button : Buttons)
    {
        if (button.kind == wxITEM_SEPARATOR)
            toolbar_->AddSeparator();
        else
            toolbar_->AddTool(WindowId(button.command), button.tip, DrawToolImage(button.glyph),
                              DrawDisabledToolImage(button.glyph), button.kind, button.tip);
    }
    // Must follow the last tool added: wxWidgets shows added tools only after Realize.
    toolbar_->Realize();
}

// Places everything from the panel's size, upwards from the bottom edge. A panel of 640 by 500
// gives a map area of 600 by 400 at (5, 10), the vertical bar at x 605, the horizontal one at y
// 410, the text fields at y 440 and the tool bar at y 470. The lower limit of 1 keeps sizes
// positive in a tiny window.
void dDigitise::LayOut()
{
    const wxSize client = panel_->GetClientSize();
    const int cx = client.x;
    const int cy = client.y;
    toolbar_->SetSize(10, cy - 30, std::max(cx - 20, 1), toolbar_->GetSize().y);
    toolText_->Move(10, cy - 60);
    prompt_->Move(150, cy - 60);
    cursor_->Move(300, cy - 60);
    area_->SetSize(5, 10, std::max(cx - 40, 1), std::max(cy - 100, 1));
    vertical_->SetSize(cx - 35, 10, 15, std::max(cy - 100, 1));
    horizontal_->SetSize(5, cy - 90, std::max(cx - 40, 1), 15);
    // Read after the area was resized, and without its sunken border, so that the digitiser counts
    // only pixels that can be drawn on.
    const wxSize inside = area_->GetClientSize();
    digitiser_.areaWidth = inside.x;
    digitiser_.areaHeight = inside.y;
    ApplyBars(digitiser_.UpdateScrollBars());
    area_->Refresh(false);
}

// The bars are slaves of the digitiser's state; whatever changes zoom, scroll or window size
// passes the new Bars through here.
void dDigitise::ApplyBars(const Digitiser::Bars& bars)
{
    const auto apply = [](wxScrollBar* bar, const Digitiser::Bar& state, int page)
    {
        const int range = std::max(state.range, 0);
        // With a thumb of 1 the highest position is the range less 1, so one is added: a state
        // range of 250 gives 251 and positions 0 to 250. A range of 0 or less leaves only position
        // 0.
        bar->SetScrollbar(state.position, 1, range + 1, std::max(page, 1));
    };
    apply(horizontal_, bars.horizontal, digitiser_.areaWidth);
    apply(vertical_, bars.vertical, digitiser_.areaHeight);
}

// The digitiser works out the new position from the request and may answer for both bars, so both
// are set again and not just the one that was moved.
void dDigitise::OnScroll(wxScrollEvent& event, bool horizontal)
{
    const Digitiser::Scroll request = RequestOf(event.GetEventType());
    ApplyBars(horizontal ? digitiser_.ScrollHorizontal(request, event.GetPosition())
                         : digitiser_.ScrollVertical(request, event.GetPosition()));
    RedrawMap();
}

// Only asks for a repaint. DrawPicture runs later from the paint event, so a caller may go on
// changing the digitiser after this call.
void dDigitise::RedrawMap(bool erase)
{
    area_->Refresh(erase);
}

// For changes to the document, which the track view shows as well as the map.
void dDigitise::RedrawBoth()
{
    RedrawMap();
    view_.Redraw();
}

// Makes tools, menu items and text fields agree with the digitiser. It is called after each
// command or click that may change the state, including refused ones, whose button has already
// flipped.
void dDigitise::UpdateToolbar()
{
    const bool optionsOpen = IsTrackOptionsWindowOpen(view_);
    for (const DigitiserButton& button : Buttons)
    {
        if (button.kind == wxITEM_SEPARATOR)
            continue;
        const CommandState state = DigitiserCommandState(digitiser_, button.command, optionsOpen);
        toolbar_->EnableTool(WindowId(button.command), state.enabled);
        if (button.kind == wxITEM_CHECK)
            toolbar_->ToggleTool(WindowId(button.command), state.checked);
    }
    for (const int command : {C::ContourMenu, C::TrackMenu})
    {
        const CommandState state = DigitiserCommandState(digitiser_, command, optionsOpen);
        menus_->Enable(WindowId(command), state.enabled);
        menus_->Check(WindowId(command), state.checked);
    }
    // Comes before the three fields are filled, so that they show the texts for the current tool.
    // ChangeValue sends no text event.
    digitiser_.UpdateToolText();
    toolText_->ChangeValue(Shown(digitiser_.toolText));
    prompt_->ChangeValue(Shown(digitiser_.prompt));
    cursor_->ChangeValue(Shown(digitiser_.cursorText));
}

// Cases that break end in UpdateToolbar. Those that return either refresh the tool bar in their
// own method, as OpenMap, LoadSession and Commit do, or change nothing it shows, as with
// SaveSession and Goto.
void dDigitise::RunCommand(int command)
{
    switch (command)
    {
    case C::OpenMap:
        OpenMap();
        return;
    case C::SetMapCoordinates:
    case C::MapDatum:
        digitiser_.StartDatum(command == C::SetMapCoordinates);
        break;
    case C::SaveSession:
        SaveSession();
        return;
    case C::LoadSession:
        LoadSession();
        return;
    case C::ContourMenu:
    case C::Contour:
        ToggleLineTool(DigitiserTool::Contour);
        break;
    case C::Coastline:
        ToggleCoastline();
        break;
    case C::TrackMenu:
    case C::Track:
        ToggleLineTool(DigitiserTool::Track);
        break;
    case C::DoubleTrack:
        ToggleLineTool(DigitiserTool::DoubleTrack);
        break;
    case C::TextTool:
        ToggleLineTool(DigitiserTool::Text);
        break;
    case C::TreeArea:
        ToggleLineTool(DigitiserTool::TreeArea);
        break;
    case C::ElevationArea:
        // Starting this tool needs its command to be enabled, but an active one always gets
        // through, so it can be switched off even when it could no longer be started.
        if (DigitiserCommandState(digitiser_, C::ElevationArea, false).enabled ||
            digitiser_.tool == DigitiserTool::ElevationArea)
            ToggleLineTool(DigitiserTool::ElevationArea);
        break;
    case C::Commit:
    case C::CommitButton:
        Commit();
        return;
    case C::RemoveLastPoint:
        // Popping an empty list would be undefined behaviour; with no points the command just
        // redraws.
        if (!digitiser_.points.empty())
            digitiser_.points.pop_back();
        RedrawMap();
        break;
    case C::TrackLayingOptions:
        ToggleTrackOptionsWindow(this, view_);
        break;
    case C::ShowTrack:
        digitiser_.showTrack = !digitiser_.showTrack;
        RedrawMap();
        break;
    case C::ShowTerrainPoints:
        digitiser_.showTerrainPoints = !digitiser_.showTerrainPoints;
        RedrawMap();
        break;
    case C::ShowViewCentre:
        digitiser_.showViewCentre = !digitiser_.showViewCentre;
        RedrawMap();
        break;
    case C::FollowView:
        digitiser_.followView = !digitiser_.followView;
        RedrawMap();
        break;
    case C::SetElevation:
        ToggleFixedElevation();
        break;
    case C::ZoomIn:
        ApplyBars(digitiser_.ZoomIn());
        RedrawMap(true);
        break;
    case C::ZoomOut:
        ApplyBars(digitiser_.ZoomOut());
        RedrawMap();
        break;
    case C::GeoPoints:
        digitiser_.StartGeoPoints();
        break;
    case C::Goto:
        view_.SetViewCentre(gotoX_, gotoY_, 0.0f);
        return;
    default:
        return;
    }
    UpdateToolbar();
}

void dDigitise::ToggleLineTool(DigitiserTool tool)
{
    if (digitiser_.ToggleTool(tool))
        RedrawMap();
}

// Choosing the active tool again switches it off without questions. Switching it on asks for both
// heights first, and Cancel leaves the former tool in place.
void dDigitise::ToggleCoastline()
{
    if (digitiser_.tool == DigitiserTool::Coastline)
    {
        digitiser_.tool = DigitiserTool::None;
        return;
    }
    if (!digitiser_.calibrated)
        return;
    dCoast dialog(this);
    // Proposed heights: 2 metres to the left of the line and 10 metres below zero to its right.
    dialog.left = 2.0f;
    dialog.right = -10.0f;
    if (platform::RunModal(dialog) == wxID_OK)
        digitiser_.StartCoastline(dialog.left, dialog.right);
}

// The switch decides what a contour or coastline click does: when on, clicks gather line points at
// one height; when off, each click asks for its own height. Switching it off asks nothing and
// keeps the last elevation.
void dDigitise::ToggleFixedElevation()
{
    if (!digitiser_.calibrated)
        return;
    digitiser_.fixedElevation = !digitiser_.fixedElevation;
    if (!digitiser_.fixedElevation)
        return;
    // Cancel keeps the elevation and leaves the switch on.
    if (const auto height = AskElevation(this, 0.0f))
        digitiser_.elevation = *height;
}

void dDigitise::ClickAt(float px, float py)
{
    // Both forms of the point are needed: the line, height and text tools take layout coordinates,
    // while datum and reference clicks take the window pixel, which they test against the map area
    // and convert themselves.
    float x = px;
    float y = py;
    digitiser_.WindowToLayout(x, y);
    switch (digitiser_.tool)
    {
    case DigitiserTool::FirstDatum:
    case DigitiserTool::SecondDatum:
        ClickDatum(px, py);
        break;
    case DigitiserTool::FirstGeoPoint:
    case DigitiserTool::SecondGeoPoint:
        ClickGeoPoint(px, py);
        break;
    case DigitiserTool::Contour:
    case DigitiserTool::Coastline:
        // At a fixed height the click only lengthens the line, which waits for Commit. Otherwise
        // it becomes a terrain point in the document at once, and the line gets no point.
        if (digitiser_.fixedElevation)
        {
            digitiser_.AddLinePoint(x, y);
            RedrawMap();
        }
        else
        {
            ClickSpotHeight(x, y);
        }
        break;
    case DigitiserTool::Track:
    case DigitiserTool::DoubleTrack:
    case DigitiserTool::TreeArea:
    case DigitiserTool::ElevationArea:
        digitiser_.AddLinePoint(x, y);
        RedrawMap();
        break;
    case DigitiserTool::Text:
        ClickText(x, y);
        break;
    case DigitiserTool::None:
        break;
    }
    UpdateToolbar();
}

// A datum point ties a picture pixel to layout coordinates: the click gives the pixel and the
// dialog the coordinates. Cancel changes nothing, so the same datum is still awaited.
void dDigitise::ClickDatum(float px, float py)
{
    // Only clicks on the map itself place a datum point.
    if (!digitiser_.IsInsideArea(px, py))
        return;
    float pixelX = px;
    float pixelY = py;
    digitiser_.WindowToPicture(pixelX, pixelY);
    const bool first = digitiser_.tool == DigitiserTool::FirstDatum;
    if (!first)
    {
        // Checked before the dialog opens, so that nobody types coordinates for a pixel that will
        // be refused. The reason goes into the prompt, which ClickAt's closing UpdateToolbar puts
        // on the screen.
        if (const auto refusal = digitiser_.RefuseSecondDatumPixel(pixelX, pixelY))
        {
            digitiser_.prompt = *refusal;
            return;
        }
    }
    dCoord dialog(this, false);
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    // The dialog works in double and the digitiser in float, which keeps about seven digits:
    // 123456.78 becomes 123456.78125.
    const auto x = static_cast<float>(dialog.x);
    const auto y = static_cast<float>(dialog.y);
    if (first)
        digitiser_.SetFirstDatum(pixelX, pixelY, x, y);
    else if (digitiser_.SetSecondDatum(pixelX, pixelY, x, y))
        RedrawMap();
}

void dDigitise::ClickGeoPoint(float px, float py)
{
    if (!digitiser_.IsInsideArea(px, py))
        return;
    float x = px;
    float y = py;
    digitiser_.WindowToLayout(x, y);
    dCoord dialog(this, true);
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    // The dialog holds longitude in x and latitude in y, and latitude is passed first. For 51.5
    // north and 0.1 west, the last two arguments are 51.5 and -0.1.
    digitiser_.SetGeoPoint(x, y, dialog.y, dialog.x);
}

// The accepted height is remembered and proposed at the next click, which spares typing along a
// contour. It is kept even when the view has no document to take the point.
void dDigitise::ClickSpotHeight(float x, float y)
{
    if (const auto height = AskElevation(this, digitiser_.elevation))
    {
        digitiser_.elevation = *height;
        if (cTrackDoc* document = view_.GetDocument())
            document->AddTerrainPoint(x, y, digitiser_.elevation);
    }
    RedrawBoth();
}

void dDigitise::ClickText(float x, float y)
{
    dEditText dialog(this);
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    cTrackDoc* document = view_.GetDocument();
    // Without a document, or when it returns no cell for the point, the text is dropped and only
    // the redraw follows.
    if (cCell* cell = document != nullptr ? document->GetCell(x, y, true) : nullptr)
        cell->SetLabel(dialog.text);
    RedrawBoth();
}

// Before calibration there are no metres to show, so the field keeps its text. Only this field is
// updated, as a whole UpdateToolbar for each mouse move would be wasteful. A point is shown as
// "1250.0, -37.5".
void dDigitise::MoveAt(float px, float py)
{
    if (!digitiser_.calibrated)
        return;
    float x = px;
    float y = py;
    digitiser_.WindowToMetres(x, y);
    digitiser_.cursorText = platform::Format("%.1f, %.1f", static_cast<double>(x), static_cast<double>(y));
    cursor_->ChangeValue(Shown(digitiser_.cursorText));
}

// Returns false without calibration and leaves the former point alone. The members are converted
// in place, so they hold metres and not pixels afterwards, ready for SetViewCentre.
bool dDigitise::RememberGotoPoint(float px, float py)
{
    if (!digitiser_.calibrated)
        return false;
    gotoX_ = px;
    gotoY_ = py;
    digitiser_.WindowToMetres(gotoX_, gotoY_);
    return true;
}

void dDigitise::Commit()
{
    // This local stays alive for the whole call, which matters because the DEM dialog keeps only a
    // reference to its input.
    DigitiserCommitInput input{digitiser_.tool, digitiser_.points, digitiser_.elevation,
                               digitiser_.secondElevation, digitiser_.geo};
    CommitDigitisedLines(this, view_, input);
    // The line is cleared however the call ended, so the next click starts a new one. The tool is
    // not changed here.
    digitiser_.points.clear();
    digitiser_.prompt.clear();
    UpdateToolbar();
    RedrawBoth();
}

void dDigitise::OpenMap()
{
    platform::FileDialogRequest request;
    request.title = "Open Bitmap";
    request.filter = "Bitmaps (*.bmp)|*.bmp|GIFs (*.gif)|*.gif|All Files (*.*)|*.*";
    request.defaultExtension = "bmp";
    const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request);
    if (!path || path->empty())
        return;
    // The picture is loaded before the bars are worked out. The repaint asked for in between comes
    // only later, when both are in place.
    digitiser_.OpenMap(*path);
    RedrawMap(true);
    ApplyBars(digitiser_.UpdateScrollBars());
    UpdateToolbar();
}

void dDigitise::SaveSession()
{
    platform::FileDialogRequest request;
    request.title = "Save Session";
    request.filter = "Digitiser Sessions (*.DGTS)|*.DGTS";
    request.defaultExtension = "DGTS";
    const std::optional<std::string> path = platform::CurrentHost().ChooseSaveFile(request);
    if (!path || path->empty())
        return;
    // The session is taken from the digitiser after a file was chosen, and the callback writes
    // that copy. A failed write comes back as false with the reason in error.
    const DigitiserSession session = DigitiserSession::Of(digitiser_);
    std::string error;
    if (!platform::ReplaceWithArchive(
            *path, [&session](platform::Archive& archive) { session.Write(archive); }, error))
        platform::ShowMessage(error, platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

void dDigitise::LoadSession()
{
    platform::FileDialogRequest request;
    request.title = "Open Session";
    request.filter = "Digitiser Sessions (*.DGTS)|*.DGTS|XML Sessions (*.XML)|*.XML";
    request.defaultExtension = "DGTS";
    const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request);
    if (!path || path->empty())
        return;
    if (IsXmlSessionName(*path))
    {
        auto node = std::make_unique<cXmlNode>();
        node->LoadFile(*path);
        // The digitiser takes over the XML tree, so node is empty after this line.
        digitiser_.StartTileSession(std::move(node));
    }
    else
    {
        LoadDgtsSession(*path);
    }
    // Zoom and scroll return to the start before the scroll bars are worked out from the new
    // state; the values of the former map would not fit another picture.
    digitiser_.zoom = 1.0;
    digitiser_.scrollX = 0;
    digitiser_.scrollY = 0;
    RedrawMap(true);
    ApplyBars(digitiser_.UpdateScrollBars());
    UpdateToolbar();
}

// The file is read into a local session first and applied only once it is complete, so a missing
// or damaged file leaves the digitiser as it was, after a message.
void dDigitise::LoadDgtsSession(const std::string& path)
{
    DigitiserSession session;
    try
    {
        platform::Archive archive = platform::Archive::LoadFromFile(path);
        session = DigitiserSession::Read(archive);
    }
    catch (const platform::ArchiveError&)
    {
        platform::ShowMessage(
            platform::Format("The session \"%s\" cannot be read: the file is missing or damaged.",
                             platform::FileNameInText(path).c_str()),
            platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    session.ApplyTo(digitiser_);
    std::error_code error;
    // The form with an error code does not throw, so an unreachable path counts as a missing
    // picture. The user can then point to the map, for example when the session came from another
    // computer; Cancel keeps the stored path.
    if (!std::filesystem::is_regular_file(digitiser_.mapPath, error))
    {
        platform::FileDialogRequest request;
        request.title = "Locate Bitmap";
        request.filter = "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*";
        request.fileName = digitiser_.mapPath;
        if (const auto located = platform::CurrentHost().ChooseOpenFile(request))
            digitiser_.mapPath = *located;
    }
    digitiser_.LoadPicture(digitiser_.mapPath);
}

// Builds the whole frame in memory, from the bottom layer up: map, track, terrain points, view
// centre. It also records the centre it has drawn, which OnFollowTimer compares against.
wxImage dDigitise::DrawPicture()
{
    const wxSize inside = area_->GetClientSize();
    // At least one pixel each way, so that an area squeezed to nothing still gives a valid canvas
    // and image.
    digitiser_.areaWidth = std::max(inside.x, 1);
    digitiser_.areaHeight = std::max(inside.y, 1);
    platform::Canvas canvas(digitiser_.areaWidth, digitiser_.areaHeight);
    digitiser_.DrawMap(canvas);
    const platform::ViewMapping mapping = digitiser_.GetMapping();
    if (digitiser_.showTrack)
    {
        canvas.SetPen({{255, 0, 255}, 3.0});
        view_.DrawMapWithMarkers(canvas, mapping);
    }
    if (digitiser_.showTerrainPoints)
    {
        canvas.SetPen({{255, 255, 0}, 3.0});
        view_.DrawTerrainPoints(canvas, mapping);
    }
    // Cleared for each frame and set again below only while following still moves the map, so the
    // timer's redraws stop once it has settled.
    drifting_ = false;
    if (digitiser_.showViewCentre)
    {
        const std::array<float, 3>& centre = view_.GetViewCentre();
        // Recorded even if the point cannot be drawn; otherwise the timer would see a difference
        // at each tick and redraw without end.
        drawnCentre_ = {centre[0], centre[1]};
        float x = centre[0];
        float y = centre[1];
        digitiser_.LayoutToWindow(x, y);
        // The conversion can give infinity or no number, and such a point gets no circle. A centre
        // at (200, 150) is drawn in the box from (195, 145) to (205, 155).
        if (std::isfinite(x) && std::isfinite(y))
        {
            canvas.SetPen({});
            canvas.Ellipse(x - 5.0, y - 5.0, x + 5.0, y + 5.0);
        }
        // Following comes after the drawing, so a move shows in the next frame, which drifting_
        // makes the timer request. It works only while the centre is shown.
        if (digitiser_.followView && digitiser_.FollowViewCentre(x, y))
        {
            drifting_ = true;
            ApplyBars(digitiser_.UpdateScrollBars());
        }
    }
    std::vector<std::uint8_t> rgb = canvas.GetRgbPixels();
    // The image is not cleared, as the copy fills it: three bytes a pixel, 360000 for 400 by 300.
    // The canvas must therefore return tightly packed rows of the same size.
    wxImage image(canvas.GetWidth(), canvas.GetHeight(), false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

void dDigitise::OnFollowTimer()
{
    if (!digitiser_.showViewCentre)
        return;
    const std::array<float, 3>& centre = view_.GetViewCentre();
    // Exact comparison of floats is right here, because drawnCentre_ is a plain copy of the same
    // values. The third value, not used on the flat map, is left out.
    if (drifting_ || centre[0] != drawnCentre_[0] || centre[1] != drawnCentre_[1])
        RedrawMap();
}

// The view's registered window decides the direction: an open one is withdrawn and destroyed,
// otherwise a new one is made. It lives on the heap and is freed by Destroy, never by a delete
// here.
void ToggleDigitiser(CTrackView& view, wxWindow*)
{
    if (auto* open = dynamic_cast<dDigitise*>(view.GetDigitiser()))
    {
        view.SetDigitiser(nullptr);
        open->Destroy();
        return;
    }
    auto* window = new dDigitise(view);
    view.SetDigitiser(window);
    // Fitted before it is shown, so the user does not see the window jump.
    platform::FitToDisplay(*window);
    window->Show();
}

// Goes by the registration, so the answer is already false while a closed window still waits for
// its deletion.
bool IsDigitiserOpen(const CTrackView& view)
{
    return view.GetDigitiser() != nullptr;
}
