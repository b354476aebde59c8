/*
 * Shows the cab of a driven train: buttons, dials, text read-outs and a row of sliders made to
 * suit the train's stock. The CabWindow interface carries data both ways: slider positions are
 * read into CabControls, and CabReadouts are pushed in for display. The painters draw from the
 * stored read-outs, so a change is stored first and the dial then refreshed. BuildCabSliders sets
 * the ranges and the lever layout that later slider calls rely on. Buttons act on the train or its
 * head, and most keys are passed on to the layout view.
 */
#include "trains/gui/DriveTrainDialog.h"

#include "app/LayoutGlobals.h"
#include "library/LibraryEntry.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/CabInstruments.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"
#include "trains/Train.h"
#include "trains/gui/UncoupleDialog.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{

// Sliders stand in a row to the right of the instruments.
constexpr int SliderPitch = 50;
// Two pixels less than the pitch, which leaves a gap between neighbouring sliders.
constexpr int SliderWidth = 48;
constexpr int SliderTop = 10;
// The sliders are 90 pixels high, from 10 to 100, and their labels start where they end.
constexpr int SliderBottom = 100;
constexpr int LabelHeight = 15;
constexpr int SmoothRange = 100;
// The reduced edition's window.
constexpr int CadetWidth = 150;
constexpr int CadetSliderLeft = 10;
constexpr int CadetSliderTop = 25;
constexpr int CadetSliderRight = 50;
constexpr int CadetSliderBottomMargin = 30;
// A stock with a small cab window ("SmallDriveDialog") has it at the view's
// left edge, this far below its top, and of this size.
constexpr std::uint8_t CompactCabParam = 13;
constexpr int CompactTop = 300;
constexpr int CompactWidth = 75;
constexpr int CompactHeight = 150;

// A picture drawn afresh on every paint.
class CabPicture final : public wxWindow
{
public:
    using Painter = std::function<void(platform::Canvas&)>;

    // The painter runs at paint time, not here, so it sees the state of that moment and a Refresh
    // is enough to bring a picture up to date.
    CabPicture(wxWindow* parent, int id, Painter painter)
        : wxWindow(parent, id, wxDefaultPosition,
                   wxSize(CabInstruments::DialWidth, CabInstruments::DialHeight)),
          painter_(std::move(painter))
    {
        // The toolkit then does not erase the background before a paint, which avoids flicker but
        // obliges OnPaint to cover the whole window.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CabPicture::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        // A paint handler has to create a wxPaintDC even if it draws nothing; on Windows the area
        // would otherwise stay invalid and be painted again and again.
        wxPaintDC dc(this);
        platform::Canvas canvas(CabInstruments::DialWidth, CabInstruments::DialHeight);
        painter_(canvas);
        wxImage image(canvas.GetWidth(), canvas.GetHeight());
        for (int y = 0; y < canvas.GetHeight(); ++y)
        {
            for (int x = 0; x < canvas.GetWidth(); ++x)
            {
                // A pixel for which the canvas gives no value gets the default colour.
                const platform::Colour c = canvas.GetPixel(x, y).value_or(platform::Colour{});
                image.SetRGB(x, y, c.red, c.green, c.blue);
            }
        }
        // The canvas has the fixed size of a dial, while Place sizes the control in dialog units.
        // Any part the picture does not reach is left black.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.DrawBitmap(wxBitmap(image), 0, 0);
    }

    Painter painter_;
};

// The train's hold on its window. A window is destroyed through the toolkit,
// which may still be delivering the event that closed it.
class DriveTrainWindow final : public CabWindow
{
public:
    explicit DriveTrainWindow(dDriveTrain* dialog) : dialog_(dialog) {}
    ~DriveTrainWindow() override
    {
        // The deletion is deferred, so a close handler that led here can finish inside a live
        // window. A window the toolkit has already deleted leaves the weak reference null and is
        // not destroyed twice.
        if (dialog_)
            dialog_->Destroy();
    }
    DriveTrainWindow(const DriveTrainWindow&) = delete;
    DriveTrainWindow& operator=(const DriveTrainWindow&) = delete;

    void BuildCabSliders(const CabControls& controls, CTrain* train) override
    {
        if (dialog_)
            dialog_->BuildCabSliders(controls, train);
    }
    void ReadCabControls(CabControls& controls) override
    {
        // With the window gone, `controls` stays as the caller passed it.
        if (dialog_)
            dialog_->ReadCabControls(controls);
    }
    void SetSliderPercent(int n, int percent) override
    {
        if (dialog_)
            dialog_->SetSliderPercent(n, percent);
    }
    void SetSliderFraction(int n, double fraction) override
    {
        if (dialog_)
            dialog_->SetSliderFraction(n, fraction);
    }
    void ShowReadouts(const CabReadouts& readouts) override
    {
        if (dialog_)
            dialog_->ShowReadouts(readouts);
    }
    void SetTrain(CTrain& vehicle) override
    {
        if (dialog_)
            dialog_->SetTrain(vehicle);
    }

private:
    wxWeakRef<dDriveTrain> dialog_;
};

void SetText(wxWindow* window, const std::string& text)
{
    // A null window or one that is not a text box fails the cast and is ignored. Text that is
    // already shown is not written again, which spares a needless redraw, and ChangeValue sends no
    // change event.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window); edit && edit->GetValue() != platform::ToWx(text))
        edit->ChangeValue(platform::ToWx(text));
}

} // namespace

dDriveTrain::dDriveTrain(wxWindow* parent, CTrain& train, LayoutView* view)
    : wxDialog(parent, wxID_ANY, "Drive Train", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      train_(&train), view_(view)
{
    // Both the brake gauge and the speedometer draw from this picture, so it is loaded before
    // either is made.
    speedo_.Load("SPEEDO", "");
    // The frame first, so that the read-outs inside it show above it.
    Place(new wxStaticBox(this, IdReadoutFrame, ""), 7, 71, 135, 32);
    Place(new wxButton(this, IdShunt, "Shunt"), 7, 4, 32, 14);
    Place(new wxButton(this, IdReadyToStart, "TRTS"), 7, 21, 32, 14);
    Place(new wxButton(this, IdReverse, "Rev."), 7, 38, 32, 14);
    Place(new wxButton(this, IdUncouple, "Unc."), 7, 55, 32, 14);
    brakeGauge_ =
        new CabPicture(this, IdBrakeGauge,
                       [this](platform::Canvas& canvas)
                       { CabInstruments::DrawBrakeGauge(canvas, speedo_, readouts_.brakePressure1); });
    Place(brakeGauge_, 46, 4, 28, 21);
    speedometer_ = new CabPicture(this, IdSpeedometer,
                                  [this](platform::Canvas& canvas)
                                  {
                                      // The speed arrives as text. atoi takes its leading number,
                                      // so "45 mph" would point the needle at 45, and text without
                                      // one gives 0.
                                      CabInstruments::DrawSpeedometer(canvas, speedo_,
                                                                      std::atoi(readouts_.speed.c_str()),
                                                                      readouts_.maxSpeed);
                                  });
    Place(speedometer_, 77, 4, 28, 21);
    Place(new wxTextCtrl(this, IdSpeed, "", wxDefaultPosition, wxDefaultSize, wxTE_CENTRE | wxTE_READONLY),
          76, 29, 28, 12);
    aws_ = new CabPicture(this, IdAws,
                          [this](platform::Canvas& canvas) { CabInstruments::DrawAws(canvas, awsPicture_); });
    Place(aws_, 81, 50, 21, 18);
    for (auto [id, y] : {std::pair{IdBrakePressure1, 76}, std::pair{IdBrakePressure2, 90}})
        Place(new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, wxTE_CENTRE | wxTE_READONLY), 7,
              y, 28, 12);
    for (auto [id, x] :
         {std::pair{IdGrade, 43}, std::pair{IdLoad, 67}, std::pair{IdMaxSpeed, 92}, std::pair{IdLimit, 115}})
        Place(new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), x, 76, 21, 14);
    for (auto [id, text, x] : {std::tuple{IdGradeLabel, "Grade", 42}, std::tuple{IdLoadLabel, "Load", 69},
                               std::tuple{IdMaxLabel, "Max", 94}, std::tuple{IdLimitLabel, "Limit", 118}})
        Place(new wxStaticText(this, id, text), x, 92, 24, 8);
    Place(new wxButton(this, IdHorn, "Horn"), 143, 83, 30, 21);
    for (int y : {4, 12, 31, 39})
        Place(new wxStaticText(this, wxID_ANY, "_"), 165, y, 8, 8);
    // The 180 units are also the left edge of the slider row in BuildCabSliders; the two must
    // change together.
    SetClientSize(platform::DialogUnitsToPixels(*this, wxSize(180, 111)));

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnShunt(); }, IdShunt);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReadyToStart(); }, IdReadyToStart);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReverse(); }, IdReverse);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnUncouple(); }, IdUncouple);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnHorn(); }, IdHorn);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    // The hook sees a key before the focused child does, so driving keys work even while a button
    // or slider has the focus.
    Bind(wxEVT_CHAR_HOOK, &dDriveTrain::OnCharHook, this);
    // This comes last because it hides and moves controls that must already exist.
    if (CadetMode)
        LayOutReducedEdition();
}

void dDriveTrain::Place(wxWindow* control, int x, int y, int width, int height)
{
    // Coordinates are dialog units, which follow the size of the dialog's font, so the layout
    // keeps its proportions with another font.
    const wxSize position = platform::DialogUnitsToPixels(*this, wxSize(x, y));
    control->SetSize(
        wxRect(wxPoint(position.x, position.y), platform::DialogUnitsToPixels(*this, wxSize(width, height))));
}

void dDriveTrain::LayOutReducedEdition()
{
    // The controls are hidden, not left out, because ShowReadouts goes on refreshing the dials
    // through their pointers.
    for (int id :
         {IdBrakeGauge, IdSpeedometer, IdAws, IdReadyToStart, IdUncouple, IdShunt, IdBrakePressure1,
          IdBrakePressure2, IdGrade, IdLoad, IdMaxSpeed, IdLimit, IdReadoutFrame, IdLimitLabel, IdHorn})
    {
        if (wxWindow* control = FindWindow(id))
            control->Hide();
    }
    // From here on sizes are in pixels, not dialog units. Three read-out labels are reused as
    // marks beside the single lever: full power at 30, neutral at 92 and full brake at 155. The
    // lookups are unchecked, since the constructor has made these controls.
    FindWindow(IdSpeed)->SetSize(20, 2, 60, 20);
    FindWindow(IdMaxLabel)->SetLabel("Full power");
    FindWindow(IdMaxLabel)->SetSize(50, 30, 70, 20);
    FindWindow(IdGradeLabel)->SetLabel("Neutral");
    FindWindow(IdGradeLabel)->SetSize(50, 92, 70, 20);
    FindWindow(IdLoadLabel)->SetLabel("Full brake");
    FindWindow(IdLoadLabel)->SetSize(50, 155, 70, 20);
    FindWindow(IdReverse)->SetSize(100, 120, 40, 20);
}

wxSlider* dDriveTrain::GetSlider(int n) const
{
    // Null for an index outside the array or a slider not built; the setters then do nothing.
    return n >= 0 && n < CabControl::Count ? sliders_[static_cast<std::size_t>(n)] : nullptr;
}

void dDriveTrain::BuildCabSliders(const CabControls& controls, CTrain* train)
{
    // With no train, or one without a library entry, the existing sliders stay and only their
    // positions are set again below.
    cLibraryEntry* stock = train != nullptr ? train->GetLibraryEntry() : nullptr;
    if (stock != nullptr)
    {
        combinedLever_ = train->HasCombinedLever();
        // The cap keeps the index inside the slider, label and range arrays when a stock reports
        // more controls than they hold.
        sliderCount_ =
            CadetMode ? 1 : std::min(stock->GetControlCount(), static_cast<int>(CabControl::Count));
        const int fixedWidth = platform::DialogUnitsToPixels(*this, wxSize(180, 0)).x;
        for (int n = 0; n < sliderCount_; ++n)
        {
            const auto i = static_cast<std::size_t>(n);
            delete sliders_[i];
            delete labels_[i];
            // The reduced edition makes no label, so a pointer left here would be deleted a second
            // time by the next build.
            labels_[i] = nullptr;
            wxRect rect;
            if (CadetMode)
            {
                ranges_[i] = CadetSliderRange;
                // Built from two corners, both inside the rectangle, so the slider is 50 - 10 + 1
                // = 41 pixels wide. Its height follows the client area.
                rect = wxRect(wxPoint(CadetSliderLeft, CadetSliderTop),
                              wxPoint(CadetSliderRight, GetClientSize().y - CadetSliderBottomMargin));
            }
            else
            {
                // A control without steps moves smoothly, as the keys move it.
                const int range = stock->GetControlRange(n);
                // The sign of a range is kept here, while the slider gets its magnitude: a range
                // of -8 makes a slider from 0 to 8, and the conversions still receive -8. A range
                // of 0 becomes 100.
                ranges_[i] = range == 0 ? SmoothRange : range;
                rect = wxRect(fixedWidth + SliderPitch * n, SliderTop, SliderWidth, SliderBottom - SliderTop);
            }
            sliders_[i] = new wxSlider(this, IdFirstSlider + n, 0, 0, std::abs(ranges_[i]),
                                       rect.GetPosition(), rect.GetSize(), wxSL_VERTICAL);
            if (!CadetMode)
            {
                labels_[i] = new wxStaticText(this, wxID_ANY, platform::ToWx(stock->GetControlName(n)),
                                              wxPoint(fixedWidth - 10 + SliderPitch * n, SliderBottom),
                                              wxSize(SliderWidth, LabelHeight), wxALIGN_CENTRE_HORIZONTAL);
            }
        }
        // Three sliders, for example, make the window 150 pixels wider than its fixed part.
        const int width = CadetMode ? CadetWidth : fixedWidth + SliderPitch * sliderCount_;
        // A small cab window keeps its size whatever its sliders need.
        if (!IsCompact())
            SetClientSize(width, GetClientSize().y);
    }
    // This runs after a rebuild as well as without one, so the levers show `controls` either way.
    for (int n = 0; n < sliderCount_; ++n)
    {
        const auto i = static_cast<std::size_t>(n);
        if (sliders_[i] != nullptr)
            sliders_[i]->SetValue(PlaceCabSlider(controls, n, ranges_[i], combinedLever_, CadetMode));
    }
    Refresh();
}

void dDriveTrain::ReadCabControls(CabControls& controls)
{
    CabSliders sliders;
    for (std::size_t n = 0; n < sliders.size(); ++n)
    {
        // An entry is filled in only for a slider that exists, together with the range its
        // position is measured against.
        if (sliders_[n] != nullptr)
            sliders[n] = {true, sliders_[n]->GetValue(), ranges_[n]};
    }
    // The lever layout and edition passed here are the ones used to place the sliders, so a
    // position is read by the same rules that set it.
    ReadCabSliders(controls, sliders, combinedLever_, CadetMode);
}

void dDriveTrain::SetSliderPercent(int n, int percent)
{
    // A slider is returned only for a valid index, which makes the range lookup safe to do without
    // another check.
    if (wxSlider* slider = GetSlider(n))
        slider->SetValue(SliderPosition(percent, ranges_[static_cast<std::size_t>(n)]));
}

void dDriveTrain::SetSliderFraction(int n, double fraction)
{
    if (wxSlider* slider = GetSlider(n))
        slider->SetValue(SliderPositionFromFraction(fraction, ranges_[static_cast<std::size_t>(n)]));
}

void dDriveTrain::ShowReadouts(const CabReadouts& readouts)
{
    // Unchanged read-outs end here, so repeated calls cost no text updates or repaints.
    if (readouts == readouts_)
        return;
    // The comparisons must come before `readouts_` is overwritten, or no change would ever be
    // seen. Load, limit, grade and the second brake pressure have no dial and count for nothing
    // here.
    const bool dialsChanged = readouts.speed != readouts_.speed || readouts.maxSpeed != readouts_.maxSpeed ||
                              readouts.brakePressure1 != readouts_.brakePressure1;
    const bool awsChanged = readouts.aws != readouts_.aws;
    readouts_ = readouts;
    SetText(FindWindow(IdSpeed), readouts.speed);
    SetText(FindWindow(IdLoad), std::to_string(readouts.load));
    SetText(FindWindow(IdMaxSpeed), std::to_string(readouts.maxSpeed));
    SetText(FindWindow(IdLimit), readouts.limit);
    // The grade is rounded to a whole number: 1.6 shows as "2".
    SetText(FindWindow(IdGrade), platform::Format("%.0f", readouts.grade));
    SetText(FindWindow(IdBrakePressure1), std::to_string(readouts.brakePressure1));
    SetText(FindWindow(IdBrakePressure2), std::to_string(readouts.brakePressure2));
    if (dialsChanged)
    {
        // No background erase is asked for, as the picture paints its whole area.
        speedometer_->Refresh(false);
        brakeGauge_->Refresh(false);
    }
    if (awsChanged)
    {
        // The painter draws whatever picture is loaded, so the new one is loaded before the
        // repaint, and only when the state has changed.
        CabInstruments::LoadAwsPicture(awsPicture_, readouts.aws);
        aws_->Refresh(false);
    }
}

void dDriveTrain::OnShunt()
{
    // The head gets the request, whichever vehicle of the train this window belongs to.
    train_->GetHead()->SetShuntMode(true, false);
}

void dDriveTrain::OnReadyToStart()
{
    train_->RequestRouteAhead();
}

void dDriveTrain::OnReverse()
{
    CTrain* head = train_->GetHead();
    // A moving train is refused with a message, and no reversal is requested.
    if (!head->IsStopped())
    {
        platform::CurrentHost().ShowMessage("Stop Train first", "Reverse", platform::MessageButtons::Ok,
                                            platform::MessageIcon::Warning);
        return;
    }
    head->RequestReverse();
}

void dDriveTrain::OnUncouple()
{
    // The cast gives null for a view of another kind or no view, and the simulation is then
    // neither paused nor restarted.
    auto* view = dynamic_cast<CTrackView*>(view_);
    // True only if the simulation was running, so one the user had already paused stays paused
    // afterwards.
    const bool pausedHere = view != nullptr && !view->IsPaused();
    if (pausedHere)
        view->PauseSimulation();
    if (!train_->IsStopped())
    {
        platform::CurrentHost().ShowMessage("Stop Train first", "Uncouple", platform::MessageButtons::Ok,
                                            platform::MessageIcon::Warning);
    }
    else
    {
        dManualUncouple dialog(this);
        // When the cab is in a different vehicle from `train_`, the dialog opens with staying with
        // the rear part preselected.
        if (train_->GetCabPart() != nullptr && train_->GetCabPart() != train_)
            dialog.stayWith = dManualUncouple::StayWithRear;
        // Cancelling leaves the train coupled. The simulation has not been restarted yet, so the
        // train stands still while it is divided.
        if (platform::RunModal(dialog) == wxID_OK)
            train_->GetHead()->Uncouple(view_, dialog.count, dialog.stayWith == dManualUncouple::StayWithRear,
                                        false);
    }
    // Reached after a refusal, a cancel and an uncoupling alike, so a pause made here is undone in
    // each case.
    if (pausedHere)
        view->RunSimulation();
}

void dDriveTrain::OnHorn()
{
    train_->SoundHorn(nullptr);
}

void dDriveTrain::OnClose()
{
    // The window does not destroy itself on closing; that happens when the DriveTrainWindow
    // holding it is deleted.
    train_->CloseCabDialog();
}

bool dDriveTrain::IsCompact() const
{
    // A train without a library entry, or a stock that does not set the parameter, counts as
    // having a full-size cab.
    const cLibraryEntry* stock = train_->GetLibraryEntry();
    return stock != nullptr && stock->GetParam(CompactCabParam, 0.0f) != 0.0f;
}

void dDriveTrain::ShowBesideView()
{
    // The general fit comes first, so that the placement relative to the view has the last word.
    platform::FitToDisplay(*this);
    Show();
    wxWindow* view = ViewWindow();
    if (IsCompact())
    {
        // The compact cab stands in the view's corner at its own size.
        const wxPoint corner = view != nullptr ? view->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0);
        // With the view's corner at (200, 100) on the screen, the window lands at (200, 400).
        // Without a view it is placed from the screen's origin.
        SetSize(corner.x, corner.y + CompactTop, CompactWidth, CompactHeight);
    }
    else if (view != nullptr)
    {
        // Clear of the train driven, drawn in the middle of the view, and of
        // the menus and tool bars.
        platform::KeepClearOfAll(*this, {platform::MiddleOf(view->GetScreenRect()), platform::StripAbove(*view)});
    }
    // The keyboard drives through the view.
    if (view != nullptr)
        view->SetFocus();
}

wxWindow* dDriveTrain::ViewWindow() const
{
    // Null when the view is not a track view or its window is not a wxWindow; callers must check.
    auto* view = dynamic_cast<CTrackView*>(view_);
    return view != nullptr ? dynamic_cast<wxWindow*>(view->GetWindow()) : nullptr;
}

void dDriveTrain::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    switch (key)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        // Close sends the close event, so these keys take the same path through OnClose as the
        // close box.
        Close();
        return;
    case WXK_TAB:
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_ALT:
        // Tab and the modifier keys keep their usual handling, so Tab can still move the focus
        // between the controls.
        event.Skip();
        return;
    default:
        break;
    }
    // The keyboard keeps driving through the view while the cab window is
    // in front.
    wxWindow* target = ViewWindow();
    if (target == nullptr)
    {
        // Without a view to drive through, the key goes on to the focused control.
        event.Skip();
        return;
    }
    wxKeyEvent forwarded(event);
    // The copy is still a char-hook event and would miss the view's key-down handlers, so its type
    // is changed, and its source and id are made those of the view.
    forwarded.SetEventType(wxEVT_KEY_DOWN);
    forwarded.SetEventObject(target);
    forwarded.SetId(target->GetId());
    // The original event is not skipped, so the focused control does not act on it too; an arrow
    // key would otherwise move a slider as well as reach the view.
    target->GetEventHandler()->ProcessEvent(forwarded);
}

void InstallCabWindow()
{
    SetCabWindowMaker(
        [](CTrain& vehicle, LayoutView* view) -> std::unique_ptr<CabWindow>
        {
            // The dialog has no sliders yet; they come with the first BuildCabSliders call that
            // has a library entry. Its title stays "Drive Train" for a vehicle with an empty
            // route.
            auto* dialog = new dDriveTrain(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, vehicle, view);
            const std::string route = vehicle.GetRoute();
            if (!route.empty())
                dialog->SetTitle(platform::ToWx(route));
            dialog->ShowBesideView();
            return std::make_unique<DriveTrainWindow>(dialog);
        });
}
