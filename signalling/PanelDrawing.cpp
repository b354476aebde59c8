/*
 * Paints a signalling panel and the train texts of its describer boxes onto a canvas. Draw clears
 * the canvas, rings the chosen entry signal, lays the grid while editing and then the frame, and
 * walks the elements twice: once for the diagram, once for the describer boxes. In both walks a
 * PanelView turns panel units into pixels. Section colours and train texts come from each
 * element's GetSectionState and lamp colours from the signal, so painting changes nothing in the
 * panel.
 */
#include "signalling/Panel.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

namespace
{

using platform::Colour;

constexpr Colour Black{0, 0, 0};
constexpr Colour White{255, 255, 255};
constexpr Colour Red{255, 0, 0};
constexpr Colour Green{0, 255, 0};
constexpr Colour Yellow{255, 255, 0};
constexpr Colour Magenta{255, 0, 255};
constexpr Colour PlatformGrey{120, 120, 120};
constexpr Colour GridGrey{200, 200, 200};
constexpr Colour WaitingGrey{140, 140, 140};
constexpr Colour HeldGreen{0, 200, 0};
constexpr Colour HeldYellow{220, 220, 0};
const platform::Pen GridPen{GridGrey, 2.0};
// A state code above this is a long hold shown green rather than yellow.
constexpr int LongHoldGreenState = 9;
// "Arial Narrow" at 8.6 points on a screen of 96 pixels to the inch.
constexpr double DescriberTextPixels = 8.6 * 96.0 / 72.0;

// Panel points to window pixels.
struct PanelView
{
    int scrollX;
    int scrollY;
    int scale;

    // The scroll comes off before scaling, so it counts in panel units: with scrollX 10 and scale
    // 2, x 60 lands at pixel 100.
    double X(int x) const { return static_cast<double>((x - scrollX) * scale); }
    double Y(int y) const { return static_cast<double>((y - scrollY) * scale); }
};

// Leaves the canvas's current point at the second end, from which a further LineTo can carry on,
// as the signal drawing does.
void Line(platform::Canvas& canvas, double x1, double y1, double x2, double y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Replaces each marker by the document's clock, so 9 and 5 give "09:05"; without a document the
// time reads "00:00".
std::string WithClock(std::string text, const cTrackDoc* document)
{
    static const std::string Marker = "<TIME>";
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    if (document)
        document->GetClock(hour, minute);
    const std::string time = platform::Format("%02d:%02d", hour, minute);
    // The search goes on behind the inserted time, so text already replaced is not scanned again.
    for (std::size_t at = text.find(Marker); at != std::string::npos;
         at = text.find(Marker, at + time.size()))
        text.replace(at, Marker.size(), time);
    return text;
}

// A signal that is distant only shows yellow or green by its caution state; any other shows red or
// green.
Colour LampColour(const cSignal& signal)
{
    if (signal.IsDistantOnly())
        return signal.IsCaution() ? Yellow : Green;
    return signal.IsOn() ? Red : Green;
}

} // namespace

// The first test that holds decides, so a train both waiting to depart and held at a signal is
// grey. A standing train that meets none of them stays white.
platform::Colour DescriberTextColour(const CTrain& train)
{
    if (!train.IsStopped())
        return White;
    if (train.IsWaitingForDeparture())
        return WaitingGrey;
    if (train.IsHeldAtSignal())
        return Red;
    if (train.IsHeldLong())
        return train.GetHead()->GetStateCode() > LongHoldGreenState ? HeldGreen : HeldYellow;
    return White;
}

void cPanel::Draw(platform::Canvas& canvas, bool editing)
{
    canvas.Clear(White);
    if (pendingEntry_)
    {
        const double x = pendingEntry_->Rect().x1 - scrollX_;
        const double y = pendingEntry_->Rect().y1 - scrollY_;
        canvas.SetPen({Black, 1.0});
        canvas.Ellipse(x - 10.0, y - 10.0, x + 10.0, y + 10.0);
    }
    // Editing doubles the size: s turns panel units into pixels here and scales the parts sized
    // directly in pixels.
    const int s = editing ? 2 : 1;
    const PanelView view{scrollX_, scrollY_, s};
    canvas.SetPen(GridPen);
    if (editing)
    {
        // Integer division puts the first line on a multiple of the grid step: 53 / 8 * 8 gives
        // 48. It rounds toward zero, so -53 gives -48.
        for (int x = minX_ / GridX * GridX; x < maxX_; x += GridX)
            Line(canvas, view.X(x), view.Y(minY_), view.X(x), view.Y(maxY_));
        for (int y = minY_ / GridY * GridY; y < maxY_; y += GridY)
            Line(canvas, view.X(minX_), view.Y(y), view.X(maxX_), view.Y(y));
    }
    // The first corner is repeated at the end to close the frame, which is drawn in both modes
    // with the grid pen.
    canvas.Polyline({{view.X(minX_), view.Y(minY_)},
                     {view.X(maxX_), view.Y(minY_)},
                     {view.X(maxX_), view.Y(maxY_)},
                     {view.X(minX_), view.Y(maxY_)},
                     {view.X(minX_), view.Y(minY_)}});

    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        const PanelRect& r = element->Rect();
        switch (element->GetKind())
        {
        case cPanelElement::TrackSection:
        case cPanelElement::TrackRun:
        {
            bool routeSet = false;
            bool occupied = false;
            std::string text;
            element->GetSectionState(routeSet, occupied, text);
            // A train on the section outranks a set route, so red hides green.
            const Colour colour = occupied ? Red : routeSet ? Green : Black;
            const bool run = element->GetKind() == cPanelElement::TrackRun;
            canvas.SetPen({colour, run && editing ? 4.0 : 2.0});
            Line(canvas, view.X(r.x1), view.Y(r.y1), view.X(r.x2), view.Y(r.y2));
            if (editing && !run)
            {
                const double half = 4 / s * s;
                canvas.SetPen({Black, 1.0});
                canvas.Ellipse(view.X(r.x1) - half, view.Y(r.y1) - half, view.X(r.x1) + half,
                               view.Y(r.y1) + half);
                canvas.Ellipse(view.X(r.x2) - half, view.Y(r.y2) - half, view.X(r.x2) + half,
                               view.Y(r.y2) + half);
                // The list leaves out the section itself, so each section of a circuit of three
                // shows 2.
                if (!element->GetMerged().empty())
                {
                    canvas.Text(view.X((r.x1 + r.x2) / 2), view.Y((r.y1 + r.y2) / 2 - 10),
                                platform::Format("%d", static_cast<int>(element->GetMerged().size())));
                }
            }
            break;
        }
        case cPanelElement::SignalElement:
        {
            const cSignal* signal = element->GetSignal();
            if (!signal)
                break;
            const double px = view.X(r.x1);
            const double py = view.Y(r.y1);
            // For a signal x2 and y2 are a direction, not a corner. The post goes half that length
            // at right angles to it, then the arm runs its full length to the lamp: from (100, 60)
            // with (8, 0) at scale 1, by (100, 56) to (108, 56).
            const double offX = px + s * r.y2 / 2;
            const double offY = py - s * r.x2 / 2;
            const double lampX = offX + s * r.x2;
            const double lampY = offY + s * r.y2;
            canvas.SetPen({Black, 1.0});
            Line(canvas, px, py, offX, offY);
            canvas.LineTo(lampX, lampY);
            const Colour lamp = LampColour(*signal);
            canvas.SetPen(element->IsFringe() ? platform::Pen{White, 2.0} : platform::Pen{lamp, 1.0});
            const double radius = 5.0 * s;
            canvas.FillEllipse(lampX - radius, lampY - radius, lampX + radius, lampY + radius, lamp);
            break;
        }
        case cPanelElement::ReverseMarker:
        {
            // The half size is 8 pixels while editing, (4 / 2 + 2) * 2, and 4 otherwise.
            const double half = editing ? (4 / s + 2) * s : 4.0;
            canvas.SetPen({Magenta, 1.0});
            canvas.FillEllipse(view.X(r.x1) - half, view.Y(r.y1) - half, view.X(r.x1) + half,
                               view.Y(r.y1) + half, Magenta);
            break;
        }
        case cPanelElement::TextLabel:
        {
            if (element->GetText().empty())
                break;
            // For a label x2 and y2 only choose the text height: a nonzero y2 gives 24 even if x2
            // is set too, a nonzero x2 alone gives 10, and neither gives 16.
            const int height = r.y2 != 0 ? 24 : r.x2 != 0 ? 10 : 16;
            canvas.SetPen({Black, 1.0});
            canvas.FaceText(view.X(r.x1), view.Y(r.y1), WithClock(element->GetText(), document_), s * height,
                            "Arial");
            break;
        }
        case cPanelElement::Platform:
            canvas.FillRectangle(view.X(r.x1 - 15), view.Y(r.y1 - 6), view.X(r.x1 + 15), view.Y(r.y1 + 6),
                                 PlatformGrey);
            break;
        }
    }

    // The boxes get their own pass after the diagram, so that no track or signal is painted over
    // them.
    for (const std::unique_ptr<cPanelElement>& element : elements_)
    {
        if (element->GetKind() != cPanelElement::TrackSection || !element->HasDescriber())
            continue;
        const int x = element->GetDescriberX();
        const int y = element->GetDescriberY();
        const double left = view.X(x - DescriberHalfWidth);
        const double top = view.Y(y - DescriberHalfHeight);
        const double right = view.X(x + DescriberHalfWidth);
        const double bottom = view.Y(y + DescriberHalfHeight);
        canvas.FillRectangle(left, top, right, bottom, Black);
        bool routeSet = false;
        bool occupied = false;
        std::string text;
        const CTrain* train = element->GetSectionState(routeSet, occupied, text);
        // An unoccupied section keeps its black box, without text.
        if (!occupied || !train)
            continue;
        const double width = canvas.FaceTextWidth(text, DescriberTextPixels, "Arial Narrow");
        canvas.SetPen({DescriberTextColour(*train), 1.0});
        // The text is centred across the box and set 2 pixels above its middle. Its size does not
        // follow the scale: about 11.5 pixels in a box 12 high normally and 24 high while editing.
        canvas.FaceText((left + right - width) / 2.0, top - 2.0 + (bottom - top - DescriberTextPixels) / 2.0,
                        text, DescriberTextPixels, "Arial Narrow");
    }
}
