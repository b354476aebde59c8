#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <optional>
#include <vector>

class wxDialog;
class wxTopLevelWindow;
class wxWindow;

namespace platform
{

// Fits a top-level window to the display it opens on: at least as large as
// its controls and its title need, no larger than the display's work area,
// and moved wholly inside that area. A window with a place of its own keeps
// it as far as the area allows; one without is centred on its parent first.
// Call it where the window is about to be shown.
void FitToDisplay(wxTopLevelWindow& window);

// FitToDisplay for a dialog the toolkit draws itself (a file or folder
// chooser, a message box), whose size the toolkit chooses: from the font, or
// the size a chooser last had on whatever display it was then. The dialog is
// held to the work area of the display its parent stands on, less the frame
// the window manager puts around the parent. Call it before the dialog shows.
void FitToolkitDialog(wxDialog& dialog);

// A window manager may place a window of its own accord as it maps it (a
// window opened after another of the program's closed lands in the corner,
// over the menus): the place the window has now is asked for again once it
// shows. Call it just before the window shows.
void KeepPlaceWhenMapped(wxTopLevelWindow& window);

// FitToDisplay, then shows the window there, its place kept from the window
// manager (KeepPlaceWhenMapped).
void ShowFitted(wxTopLevelWindow& window);

// FitToDisplay, then, when the window covers `covered` (a rectangle of the
// screen, such as a window it opens beside), it is moved off it: below it,
// else to its right, else to its left, else above it, whichever first has
// room on the display. Call it once the window shows: the toolkit may place
// a dialog over its parent as it first shows it.
void KeepClearOf(wxTopLevelWindow& window, const wxRect& covered);

// KeepClearOf for a window that has just been shown, and again each time it
// is moved or sized, with `covered` read afresh: a window manager may place
// the window itself, over `covered`, as it maps it.
void OpenClearOf(wxTopLevelWindow& window, const std::function<wxRect()>& covered);

// FitToDisplay, then, when the window covers `covered`, it is moved beside
// it where a side has room, else where it covers least of it, beside one of
// its sides or in a corner of the display; never over `keepClear` (such as
// the menus and tool bars over a view). Where no such place is better, it
// stays. Call it once the window shows.
void CoverLeast(wxTopLevelWindow& window, const wxRect& covered, const wxRect& keepClear);

// FitToDisplay, then, when the window covers any of `covered` (such as the
// middle of a view, its tool bars, or the points where a view shows what is
// clicked), it moves to the nearest place wholly on the display that covers
// none of them. Where the display has no such place for it, a window given a
// `leastHeight` is made as much lower as it needs, down to that height;
// failing that, it stays. Answers whether it now covers none of them. Call
// it once the window shows.
bool KeepClearOfAll(wxTopLevelWindow& window, const std::vector<wxRect>& covered, int leastHeight = 0);

// The place nearest `window` wholly inside `area` that covers none of
// `covered`. Where `area` has no such place for the window's size, the
// window is made as much lower as it needs, down to `leastHeight` when one
// is given. None where even that finds no place.
std::optional<wxRect> NearestClearPlace(const wxRect& window, const wxRect& area, const std::vector<wxRect>& covered,
                                        int leastHeight = 0);

// The work area of the display the window stands on: the display less the
// desktop's own panels.
wxRect WorkArea(const wxWindow& window);

// Moves the window, at the size it has, wholly inside that work area where
// it lies partly off it.
void MoveOntoWorkArea(wxTopLevelWindow& window);

// Calls `place` again the first time a size change takes the window off its
// display's work area: a window manager adds its caption and borders to a
// window only once it shows it, which may push the window's foot off the
// display after it was placed.
void PlaceAgainWhenFramed(wxTopLevelWindow& window, std::function<void()> place);

// The middle of a view's rectangle, a third of it each way: where the view
// draws the train it follows.
wxRect MiddleOf(const wxRect& view);

// The strip of `content`'s top-level window above `content`'s client area:
// for a program's view, the menu bar and tool bars over it; for a frame
// itself, its menu bar; empty while the window is hidden. Windows opened
// over the view keep clear of it.
wxRect StripAbove(wxWindow& content);

} // namespace platform
