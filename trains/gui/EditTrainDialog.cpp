/*
 * Lays out and runs a train's edit window. The constructor makes the controls and notes their
 * places in dialog units; LayOut turns these into pixels and widens what its text needs. The train
 * reaches the window through an EditTrainHold, whose calls do nothing once the window is gone,
 * while buttons, keys and menus act through vehicle_. The strip, its scroll bar and the menu
 * commands share two indices counted from vehicle_, selected_ and firstShown_, so SetTrain puts
 * both back to 0. ShowReadouts repeats the layout or repaints pictures only where something
 * changed.
 */
#include "trains/gui/EditTrainDialog.h"

#include "app/LayoutGlobals.h"
#include "library/LibraryEntry.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/CabInstruments.h"
#include "render/gui/PictureBitmap.h"
#include "trains/CabWindow.h"
#include "trains/Train.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace
{

constexpr int StripHeight = 32;
constexpr int SoundPictureSize = 20;
constexpr platform::Colour StripGrey{0xD0, 0xD0, 0xD0};
// Both sliders run from 0 to this. CabStepsOf returns it with a sign that tells which end is full.
constexpr int SliderSteps = 10;
// The widest texts the read-outs are meant to show whole.
constexpr const char* WidestSpeed = "888";
constexpr const char* WidestCount = "88";
constexpr const char* WidestWait = "88:88";
constexpr const char* WidestPressure = "888";
constexpr const char* WidestPower = "88888";
constexpr const char* WidestWeight = "8888";
constexpr const char* WidestGrade = "-8888";

// The image is left uncleared because the copy overwrites it whole. This relies on the canvas
// handing out three bytes per pixel, row after row without padding, as wxImage stores them.
wxBitmap ToBitmap(const platform::Canvas& canvas)
{
    const std::vector<std::uint8_t> pixels = canvas.GetRgbPixels();
    wxImage image(canvas.GetWidth(), canvas.GetHeight(), false);
    std::memcpy(image.GetData(), pixels.data(), pixels.size());
    return wxBitmap(image);
}

// A control drawn afresh on every paint.
class Picture final : public wxWindow
{
public:
    using Painter = std::function<void(platform::Canvas&)>;

    Picture(wxWindow* parent, int id, Painter painter) : wxWindow(parent, id), painter_(std::move(painter))
    {
        // Stops the toolkit erasing the background before a paint, which would flicker, since the
        // handler covers the whole client area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT,
             [this](wxPaintEvent&)
             {
                 // Made before the size check on purpose: a paint handler must create its
                 // wxPaintDC even when it draws nothing, or the area stays invalid and paint
                 // events may keep coming.
                 wxPaintDC dc(this);
                 const wxSize size = GetClientSize();
                 if (size.x <= 0 || size.y <= 0)
                     return;
                 platform::Canvas canvas(size.x, size.y);
                 painter_(canvas);
                 dc.DrawBitmap(ToBitmap(canvas), 0, 0);
             });
    }

private:
    Painter painter_;
};

// The sound button's picture of that name; a blank one when it is missing,
// since a button cannot show none.
wxBitmap SoundPicture(const std::string& name)
{
    cMaskedBitmap picture;
    picture.Load(name, "");
    const RasterImage* image = picture.GetImage();
    return image != nullptr ? ToWxBitmap(*image) : wxBitmap(SoundPictureSize, SoundPictureSize);
}

// Writes only when the text differs, so repeated updates leave the caret and selection of a box
// alone. ChangeValue sends no text event, unlike SetValue. A null window or one that is no text
// box is ignored.
void SetWindowText(wxWindow* window, const std::string& text)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window); edit && edit->GetValue() != platform::ToWx(text))
        edit->ChangeValue(platform::ToWx(text));
}

std::string Text(const wxWindow* window)
{
    const auto* edit = dynamic_cast<const wxTextCtrl*>(window);
    return edit != nullptr ? platform::FromWx(edit->GetValue()) : std::string();
}

// The train's hold on its window. A window is destroyed through the toolkit,
// which may still be delivering the event that closed it.
class EditTrainHold final : public EditTrainWindow
{
public:
    explicit EditTrainHold(CDEditTrain* dialog) : dialog_(dialog) {}
    ~EditTrainHold() override
    {
        // Hidden at once: it draws its train, which may be going too.
        if (dialog_)
        {
            // Destroy puts off deleting a top-level window until pending events are done, so the
            // window would stay visible for a while without this.
            dialog_->Hide();
            dialog_->Destroy();
        }
    }
    EditTrainHold(const EditTrainHold&) = delete;
    EditTrainHold& operator=(const EditTrainHold&) = delete;

    void ShowFields(const EditTrainFields& fields) override
    {
        if (dialog_)
            dialog_->ShowFields(fields);
    }
    void ShowRoute(const std::string& route) override
    {
        if (dialog_)
            dialog_->ShowRoute(route);
    }
    // With the window gone the caller gets default fields, not the last ones typed.
    EditTrainFields ReadFields() override { return dialog_ ? dialog_->ReadFields() : EditTrainFields{}; }
    void ShowReadouts(const EditTrainReadouts& readouts) override
    {
        if (dialog_)
            dialog_->ShowReadouts(readouts);
    }
    void SetTrain(CTrain& vehicle) override
    {
        if (dialog_)
            dialog_->SetTrain(vehicle);
    }
    void BringForward() override
    {
        if (dialog_)
            dialog_->Raise();
    }

private:
    // Empties itself when the toolkit deletes the dialog, for instance together with its parent
    // window. That is why each method tests it first.
    wxWeakRef<CDEditTrain> dialog_;
};

} // namespace

CDEditTrain::CDEditTrain(wxWindow* parent, CTrain& vehicle)
    : wxDialog(parent, wxID_ANY, "Edit Train", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      vehicle_(&vehicle)
{
    // Place, Label and ReadOut only record where a control belongs. Nothing has its final size
    // until LayOut runs below, so a new control must be added before that call.
    Place(new wxTextCtrl(this, IdRoute, ""), 38, 7, 69, 14);
    Label("Route", 7, 9, 28);
    ReadOut(IdSpeed, 38, 22, 19, WidestSpeed);
    Label("Speed", 7, 24, 28);
    ReadOut(IdLimit, 62, 22, 19, WidestSpeed);
    ReadOut(IdLength, 111, 23, 19, WidestCount);
    Label("Length", 84, 25, 26);
    Place(new wxButton(this, IdStart, "Start"), 7, 40, 30, 14);
    Place(new wxButton(this, IdReverse, "Reverse"), 39, 40, 30, 14);
    Place(new wxButton(this, IdShunt, "Shunt"), 74, 40, 34, 14);
    // The painter reads awsBitmap_ at paint time, so ShowReadouts only has to load another picture
    // and refresh this control.
    aws_ = new Picture(this, IdAws,
                       [this](platform::Canvas& canvas) { CabInstruments::DrawAws(canvas, awsBitmap_); });
    Place(aws_, 109, 36, 21, 18);
    tile_.Load("IDB_BITMAPBUTTON", "IDB_BITMAPBUTTONM");
    Place(new wxBitmapButton(this, IdSound, SoundPicture("SOUNDOFF")), 110, 7, 18, 14);
    soundPicture_ = "SOUNDOFF";
    // As wide as the train's type, once it is shown.
    ReadOut(IdType, 155, 7, 23, "");
    Label("Type", 134, 9, 20);
    Place(new wxTextCtrl(this, IdMaxSpeed, ""), 155, 22, 24, 14, Fit::Text, WidestSpeed);
    Label("Max", 134, 24, 20);
    ReadOut(IdWait, 155, 39, 23, WidestWait);
    Label("Wait", 134, 41, 20);
    for (auto [id, x, height] : {std::tuple{IdPowerSlider, 179, 50}, std::tuple{IdBrakeSlider, 192, 49}})
    {
        auto* slider =
            new wxSlider(this, id, 0, 0, SliderSteps, wxDefaultPosition, wxDefaultSize, wxSL_VERTICAL);
        // The sliders only show the train's power and brake; the user can't move them.
        slider->Disable();
        Place(slider, x, 7, 13, height);
    }
    for (auto [id, y] : {std::pair{IdBrakePressure2, 26}, std::pair{IdBrakePressure1, 42}})
        ReadOut(id, 204, y, 23, WidestPressure);
    for (auto [id, label, y, widest] :
         {std::tuple{IdPower, "p", 7, WidestPower}, std::tuple{IdWeight, "w", 22, WidestWeight},
          std::tuple{IdGrade, "g", 39, WidestGrade}})
    {
        ReadOut(id, 242, y, 23, widest);
        Label(label, 234, y + 2, 7);
    }
    // The height given here is provisional: LayOut ends by giving the strip its height in pixels,
    // to suit tiles that are painted in pixels.
    strip_ = new Picture(this, IdStrip, [this](platform::Canvas& canvas) { PaintStrip(canvas); });
    Place(strip_, 7, 57, 15, 13, Fit::Stretch);
    scrollBar_ = new wxScrollBar(this, IdStripScroll, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    Place(scrollBar_, 7, 70, 258, 11, Fit::Stretch);
    Place(new wxTextCtrl(this, IdNote, ""), 32, 82, 174, 14);
    Label("Note", 7, 84, 22);
    Place(new wxCheckBox(this, IdShowRoster, "Show Roster"), 211, 84, 57, 10, Fit::Caption);
    LayOut();
    UpdateScrollBar();

    // These handlers look up vehicle_ and its head at the click, not now, so they keep working
    // after SetTrain has changed the vehicle.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { vehicle_->GetHead()->StartNow(); }, IdStart);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { vehicle_->GetHead()->RequestReverse(); }, IdReverse);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { vehicle_->GetHead()->SetShuntMode(true, false); }, IdShunt);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ClickSoundButton(); }, IdSound);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelectedVehicle(); }, IdDeleteVehicle);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ReverseSelectedVehicle(); }, IdReverseVehicle);
    strip_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnStripClick(event.GetX()); });
    strip_->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { OnStripClick(event.GetX()); });
    // Makes one handler per scroll code. The inner lambda copies the code, because the parameter
    // is gone by the time an event arrives. Skip lets the scroll bar do its own handling as well.
    const auto onScroll = [this](int code)
    {
        return [this, code](wxScrollEvent& event)
        {
            ScrollStrip(code, event.GetPosition());
            event.Skip();
        };
    };
    scrollBar_->Bind(wxEVT_SCROLL_LINEUP, onScroll(LineLeft));
    scrollBar_->Bind(wxEVT_SCROLL_LINEDOWN, onScroll(LineRight));
    scrollBar_->Bind(wxEVT_SCROLL_PAGEUP, onScroll(PageLeft));
    scrollBar_->Bind(wxEVT_SCROLL_PAGEDOWN, onScroll(PageRight));
    scrollBar_->Bind(wxEVT_SCROLL_THUMBTRACK, onScroll(ThumbTrack));
    scrollBar_->Bind(wxEVT_SCROLL_TOP, onScroll(LeftEnd));
    scrollBar_->Bind(wxEVT_SCROLL_BOTTOM, onScroll(RightEnd));
    // The dialog doesn't destroy itself here. The train closes it, so that its hold on the window
    // ends along with the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { vehicle_->CloseEditDialog(); });
    // The hook sees a key before the focused control does, so Enter and Escape work from within a
    // text box. Other keys must be skipped or nothing could be typed.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                 OnEnter();
             else if (event.GetKeyCode() == WXK_ESCAPE)
                 vehicle_->CloseEditDialog();
             else
                 event.Skip();
         });
}

void CDEditTrain::Place(wxWindow* control, int x, int y, int width, int height, Fit fit, std::string widest)
{
    placed_.push_back({control, wxRect(x, y, width, height), fit, std::move(widest)});
}

void CDEditTrain::Label(const char* text, int x, int y, int width)
{
    Place(new wxStaticText(this, wxID_ANY, text), x, y, width, 8, Fit::Caption);
}

void CDEditTrain::ReadOut(int id, int x, int y, int width, const char* widest)
{
    Place(new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), x, y, width, 14,
          Fit::Text, widest);
}

// Gives the width in pixels, never less than the dialog units give, so LayOut can take the
// difference as growth of zero or more. A text box adds its borders to the measured text. The cast
// requires that Fit::Text is used for text boxes only.
int CDEditTrain::NeededWidth(const Placed& placed, int unitsWidth) const
{
    switch (placed.fit)
    {
    case Fit::Caption:
        return std::max(unitsWidth, placed.control->GetBestSize().x);
    case Fit::Text:
    {
        const int text = placed.control->GetTextExtent(platform::ToWx(placed.widest)).x;
        return std::max(unitsWidth, static_cast<wxTextCtrl*>(placed.control)->GetSizeFromTextSize(text).x);
    }
    case Fit::Units:
    case Fit::Stretch:
        break;
    }
    return unitsWidth;
}

// Every control keeps its row and column; one that needs more room than its
// dialog units give grows, and whatever stands wholly to its right on its
// rows moves along by as much. Controls of one column move together; the
// window and the controls that span it widen by the most any row grew.
void CDEditTrain::LayOut()
{
    // Everything below is worked out afresh from the recorded units, not from the present sizes.
    // The layout can therefore be repeated, and a box that grew for a long text shrinks again for
    // a short one.
    const auto pixels = [this](int x, int y) { return platform::DialogUnitsToPixels(*this, wxSize(x, y)); };
    const std::size_t count = placed_.size();
    std::vector<int> grow(count, 0);
    std::vector<int> shift(count, 0);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        order[i] = i;
        const int unitsWidth = pixels(placed_[i].units.width, 0).x;
        grow[i] = NeededWidth(placed_[i], unitsWidth) - unitsWidth;
    }
    // Going from left to right means that the shift of every control further left is settled
    // before it is needed.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b)
                     { return placed_[a].units.x < placed_[b].units.x; });
    // Rows count as half-open ranges: a box at 7 with height 14 ends at 21 and shares no row with
    // one starting at 22, but it does with a caption at 9.
    const auto sharesRows = [this](const wxRect& a, const wxRect& b)
    { return a.y < b.y + b.height && b.y < a.y + a.height; };
    int widening = 0;
    for (std::size_t first = 0; first < count;)
    {
        std::size_t end = first;
        int moved = 0;
        // Collects the controls with the same x and finds the largest push any of them gets. If
        // the caption "Speed" needs 4 pixels more, the speed box at 38 moves by 4, and so does the
        // route box above it, which keeps the column straight.
        for (; end < count && placed_[order[end]].units.x == placed_[order[first]].units.x; ++end)
        {
            const wxRect& at = placed_[order[end]].units;
            for (std::size_t before = 0; before < first; ++before)
            {
                const wxRect& left = placed_[order[before]].units;
                // Passes on a neighbour's own shift plus its growth. When the type box (155 to
                // 178) grows by 30 pixels, the power slider at 179 moves by 30, and the brake
                // slider at 192 gets the same 30 from the power slider.
                if (left.x + left.width <= at.x && sharesRows(left, at))
                    moved = std::max(moved, shift[order[before]] + grow[order[before]]);
            }
        }
        for (std::size_t i = first; i < end; ++i)
        {
            shift[order[i]] = moved;
            if (placed_[order[i]].fit != Fit::Stretch)
                widening = std::max(widening, moved + grow[order[i]]);
        }
        // The group holds at least the control at first, so the loop always advances.
        first = end;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const Placed& placed = placed_[i];
        const wxSize at = pixels(placed.units.x, placed.units.y);
        const wxSize size = pixels(placed.units.width, placed.units.height);
        const int width = size.x + grow[i] + (placed.fit == Fit::Stretch ? widening : 0);
        placed.control->SetSize(at.x + shift[i], at.y, width, size.y);
    }
    const wxSize client = pixels(272, 103) + wxSize(widening, 0);
    SetClientSize(client);
    // Replaces the size the loop gave the strip: it now reaches the window's right edge and has a
    // fixed height in pixels.
    const wxPoint stripAt = strip_->GetPosition();
    strip_->SetSize(stripAt.x, stripAt.y, client.x - stripAt.x, StripHeight);
}

void CDEditTrain::ShowFields(const EditTrainFields& fields)
{
    SetWindowText(FindWindow(IdRoute), fields.route);
    SetWindowText(FindWindow(IdNote), fields.note);
    SetWindowText(FindWindow(IdMaxSpeed), fields.maxSpeed);
    auto* roster = static_cast<wxCheckBox*>(FindWindow(IdShowRoster));
    if (roster->GetValue() != fields.showInRoster)
        roster->SetValue(fields.showInRoster);
}

void CDEditTrain::ShowRoute(const std::string& route)
{
    SetWindowText(FindWindow(IdRoute), route);
    Refresh();
}

void CDEditTrain::SetTrain(CTrain& vehicle)
{
    vehicle_ = &vehicle;
    // The strip now runs from the other end of the train.
    selected_ = 0;
    // An old scroll position would hide vehicles at the start of the new order.
    firstShown_ = 0;
    UpdateScrollBar();
    Refresh();
}

EditTrainFields CDEditTrain::ReadFields() const
{
    EditTrainFields fields;
    fields.route = Text(FindWindow(IdRoute));
    fields.note = Text(FindWindow(IdNote));
    fields.maxSpeed = Text(FindWindow(IdMaxSpeed));
    fields.showInRoster = static_cast<const wxCheckBox*>(FindWindow(IdShowRoster))->GetValue();
    return fields;
}

void CDEditTrain::ShowReadouts(const EditTrainReadouts& readouts)
{
    // Compared before readouts_ is overwritten. The empty name makes the first call load a picture
    // even if the indicator equals its initial value.
    const bool awsChanged = readouts.aws != readouts_.aws || awsPicture_.empty();
    readouts_ = readouts;
    if (awsChanged)
    {
        const AwsShown shown = readouts.aws ? AwsShown::Caution : AwsShown::Clear;
        awsPicture_ = CabInstruments::AwsPictureName(shown);
        CabInstruments::LoadAwsPicture(awsBitmap_, shown);
    }
    SetWindowText(FindWindow(IdType), readouts.type);
    // The type's box is as wide as the type.
    const auto typeBox = std::find_if(placed_.begin(), placed_.end(),
                                      [](const Placed& placed) { return placed.control->GetId() == IdType; });
    // Laying out resizes every control, so it is done only when the type's text has changed.
    if (typeBox->widest != readouts.type)
    {
        typeBox->widest = readouts.type;
        LayOut();
    }
    SetWindowText(FindWindow(IdSpeed), readouts.speed);
    SetWindowText(FindWindow(IdLimit), readouts.limit);
    SetWindowText(FindWindow(IdPower), readouts.power);
    SetWindowText(FindWindow(IdWeight), readouts.weight);
    SetWindowText(FindWindow(IdWait), readouts.wait);
    SetWindowText(FindWindow(IdGrade), readouts.grade);
    SetWindowText(FindWindow(IdBrakePressure1), std::to_string(readouts.brakePressure1));
    SetWindowText(FindWindow(IdBrakePressure2), std::to_string(readouts.brakePressure2));
    // The length box itself holds the last count shown. It starts empty, so the first call also
    // sets up the scroll bar and repaints the strip.
    const std::string count = std::to_string(CountVehicles());
    if (Text(FindWindow(IdLength)) != count)
    {
        // Vehicles were coupled on: the strip shows them.
        SetWindowText(FindWindow(IdLength), count);
        UpdateScrollBar();
        strip_->Refresh(false);
    }
    for (auto [id, control, tenths] : {std::tuple{IdPowerSlider, CabControl::Power, readouts.powerTenths},
                                       std::tuple{IdBrakeSlider, CabControl::Brake, readouts.brakeTenths}})
    {
        // Tenths are passed on as hundredths, so 7 becomes 70. The sign of the steps decides which
        // end of the slider that is measured from.
        static_cast<wxSlider*>(FindWindow(id))->SetValue(SliderPosition(tenths * 10, CabStepsOf(control)));
    }
    if (awsChanged)
        aws_->Refresh(false);
}

int CDEditTrain::CabStepsOf(int control) const
{
    // The cab's one slider of the reduced edition has full power at the top
    // and full brake at the foot.
    if (CadetMode)
        return control == CabControl::Power ? -SliderSteps : SliderSteps;
    // Takes the head's cab part if it has one, else its cab vehicle, else the head itself.
    const CTrain* head = vehicle_->GetHead();
    const CTrain* cab = head->GetCabPart() != nullptr      ? head->GetCabPart()
                        : head->GetCabVehicle() != nullptr ? head->GetCabVehicle()
                                                           : head;
    cLibraryEntry* stock = cab->GetLibraryEntry();
    // Only the sign of the stock's range matters here: a range of -5 still gives -10. Without a
    // library entry the steps are positive.
    return stock != nullptr && stock->GetControlRange(control) < 0 ? -SliderSteps : SliderSteps;
}

// Counts from vehicle_ towards the end, the same walk that PaintStrip makes, so counts and tile
// indices agree.
int CDEditTrain::CountVehicles() const
{
    int count = 0;
    for (const CTrain* vehicle = vehicle_; vehicle; vehicle = vehicle->GetNextVehicle())
        ++count;
    return count;
}

void CDEditTrain::UpdateScrollBar()
{
    const int count = CountVehicles();
    // Keeps at least the last vehicle in view: with 5 vehicles a position of 7 becomes 4. The
    // outer max gives 0 should the count be 0.
    firstShown_ = std::max(0, std::min(firstShown_, count - 1));
    // Positions 0 .. count, one step at a time.
    scrollBar_->SetScrollbar(firstShown_, 1, count + 1, 1);
}

void CDEditTrain::ScrollStrip(int code, int thumb)
{
    switch (code)
    {
    case LineLeft:
        if (firstShown_ > 0)
            --firstShown_;
        break;
    case LineRight:
        // May run past the last vehicle; UpdateScrollBar below brings it back, as it does for a
        // dragged thumb.
        ++firstShown_;
        break;
    case PageLeft:
    case LeftEnd:
        firstShown_ = 0;
        break;
    case PageRight:
    case RightEnd:
        firstShown_ = CountVehicles() - 1;
        break;
    case ThumbTrack:
        firstShown_ = thumb;
        break;
    default:
        break;
    }
    UpdateScrollBar();
    strip_->Refresh(false);
}

void CDEditTrain::PaintStrip(platform::Canvas& canvas)
{
    const int width = canvas.GetWidth();
    canvas.Clear({0xF0, 0xF0, 0xF0});
    // This rectangle is not the window's own, so it is set to the whole canvas at every paint
    // before tiles are drawn.
    BlitRect = {0, 0, width, canvas.GetHeight()};
    int x = 0;
    int index = 0;
    for (CTrain* vehicle = vehicle_; vehicle; vehicle = vehicle->GetNextVehicle(), ++index)
    {
        // Hidden vehicles still count towards index but take no room. With firstShown_ at 2, the
        // third vehicle is drawn at x 0 and the fourth at 96.
        if (index < firstShown_)
            continue;
        DrawMaskedBitmapOnCanvas(canvas, tile_, x, 0);
        // Puts the text at a height of (22 - 9) / 2 - 1 = 5.5 within the tile.
        canvas.FaceText(x + 2, (TileHeight - TileTextSize) / 2.0 - 1.0, vehicle->GetType(), TileTextSize,
                        TileFace);
        x += TileWidth;
    }
    // Fills the rest of the row after the last tile: three tiles end at 288, and grey runs from
    // there to the right edge.
    if (x < width)
        canvas.FillRectangle(x, 1, width, TileHeight - 1, StripGrey);
}

bool CDEditTrain::SelectTileAt(int x)
{
    // The train may have become shorter since the last paint, so firstShown_ is clamped before it
    // is used.
    UpdateScrollBar();
    if (x <= 0 || x >= strip_->GetClientSize().x)
        return false;
    // With firstShown_ at 2, a click at 200 gives 200 / 96 = 2, plus 2 makes 4, the fifth vehicle.
    // A click that hits no tile leaves selected_ as it was.
    const int index = x / TileWidth + firstShown_;
    if (index >= CountVehicles())
        return false;
    selected_ = index;
    return true;
}

void CDEditTrain::OnStripClick(int x)
{
    if (!SelectTileAt(x))
        return;
    wxMenu menu;
    menu.Append(IdDeleteVehicle, "Delete");
    menu.Append(IdReverseVehicle, "Reverse");
    // The chosen command reaches this dialog's menu handlers, which use selected_, so the tile has
    // to be selected before the menu opens.
    PopupMenu(&menu);
}

void CDEditTrain::DeleteSelectedVehicle()
{
    vehicle_->RemoveVehicleAt(selected_);
    UpdateScrollBar();
    // Writing the new length here means the next ShowReadouts finds it unchanged and doesn't
    // repaint the strip again.
    SetWindowText(FindWindow(IdLength), std::to_string(CountVehicles()));
    strip_->Refresh(false);
}

void CDEditTrain::ReverseSelectedVehicle()
{
    CTrain* vehicle = vehicle_;
    // The walk stops at the end of the train. If the last vehicle was selected and then deleted,
    // selected_ points past the end and the command does nothing. Tiles show only the type, so
    // turning a vehicle needs no repaint.
    for (int i = 0; vehicle && i < selected_; ++i)
        vehicle = vehicle->GetNextVehicle();
    if (vehicle != nullptr)
        vehicle->SetVehicleReversed(!vehicle->IsVehicleReversed());
}

void CDEditTrain::SetSoundPicture(const std::string& name)
{
    soundPicture_ = name;
    static_cast<wxBitmapButton*>(FindWindow(IdSound))->SetBitmap(SoundPicture(name));
}

// While the view follows the vehicle, each click flips soundOn_, so the first one shows "SOUNDON".
// Otherwise the sound state goes back to off and the button is greyed and disabled.
void CDEditTrain::ClickSoundButton()
{
    wxWindow* button = FindWindow(IdSound);
    const bool followed = vehicle_->IsFollowedByView();
    button->Enable(followed);
    if (followed)
    {
        soundOn_ = !soundOn_;
        SetSoundPicture(soundOn_ ? "SOUNDON" : "SOUNDOFF");
    }
    else
    {
        soundOn_ = false;
        SetSoundPicture("SOUNDGREY");
    }
}

void CDEditTrain::OnEnter()
{
    // Must come before the closing: the typed fields can be read only while the window exists.
    // Escape closes without this last read.
    vehicle_->ReadEditWindow();
    vehicle_->CloseEditDialog();
}

void InstallEditTrainWindow()
{
    SetEditTrainWindowMaker(
        [](CTrain& vehicle) -> std::unique_ptr<EditTrainWindow>
        {
            // A raw pointer, because the toolkit owns and deletes its windows; the returned hold
            // only refers to the dialog. Without an application the dialog gets no parent.
            auto* dialog = new CDEditTrain(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, vehicle);
            platform::FitToDisplay(*dialog);
            dialog->Show();
            return std::make_unique<EditTrainHold>(dialog);
        });
}
