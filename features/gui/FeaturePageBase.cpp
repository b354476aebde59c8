/*
 * Builds feature pages from rows of controls and moves values between those controls and the
 * caller's variables. The Add methods append to one vertical sizer, and those that edit a value
 * register its transfer, either through Bind(id, value) or as a pair of functions in exchanges_.
 * TransferDataToWindow and TransferDataFromWindow run the base class's part first and those pairs
 * after it. Variables are held by reference, so they must live as long as the page uses them.
 * Finish has to come last, as it hands the sizer to the window.
 */
#include "features/gui/FeaturePageBase.h"

#include "features/Feature.h"
#include "platform/draw2d/Canvas.h"
#include "library/LibraryIndex.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"
#include "render/NodePreview.h"
#include "render/TrackView.h"
#include "render/gui/PreviewPane.h"
#include "trains/gui/StockLibraryDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

namespace
{

// Shared by the captions of AddRow, so that the controls of successive rows start at the same x.
constexpr int CaptionWidth = 130;
const wxSize FlatPreviewSize(220, 150);

} // namespace

ArrivalEffectFields ArrivalEffectFieldsOf(const cFeature& feature)
{
    // Filled by position: the getters must stay in the member order of ArrivalEffectFields, whose
    // five members share one type, so a swapped pair could go unnoticed.
    return {feature.GetLowerPantograph(), feature.GetRaisePantograph(), feature.GetDoorLeft(),
            feature.GetDoorRight(), feature.GetEngineOff()};
}

void TakeArrivalEffectFields(cFeature& feature, const ArrivalEffectFields& fields)
{
    // Both pantograph flags are set in one call, and so are both doors: to change one of a pair,
    // the caller must also supply the present value of the other.
    feature.SetPantographChange(fields.lowerPantograph, fields.raisePantograph);
    feature.SetDoors(fields.doorLeft, fields.doorRight);
    feature.SetEngineOff(fields.engineOff);
}

// The place is copied, but it holds a reference to the node and a pointer to the view, so both
// must outlive the page. The sizer belongs to no window until Finish.
dFeaturePageBase::dFeaturePageBase(wxWindow* parent, const std::string& title, const FeaturePagePlace& place)
    : PropertyPage(parent, title), place_(place), rows_(new wxBoxSizer(wxVERTICAL))
{
}

// Defined here, where PreviewPane is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
dFeaturePageBase::~dFeaturePageBase() = default;

void dFeaturePageBase::AddRow(const char* caption, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition,
                              wxSize(CaptionWidth, -1)),
             0, wxALIGN_CENTRE_VERTICAL);
    // Proportion 1 gives the control whatever width the caption leaves.
    row->Add(control, 1, wxEXPAND);
    rows_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
}

void dFeaturePageBase::AddText(int id, const char* caption, std::string& value, long style)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(200, -1), style));
    Bind(id, value);
}

void dFeaturePageBase::AddNote(const char* text)
{
    rows_->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), 0, wxLEFT | wxRIGHT | wxTOP, 6);
}

void dFeaturePageBase::AddMultiLineText(int id, const char* caption, std::string& value)
{
    auto* text = new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(260, 80), wxTE_MULTILINE);
    AddRow(caption, text);
    Bind(id, value);
}

void dFeaturePageBase::AddWholeNumber(int id, const char* caption, int& value, int min, int max)
{
    // The control itself sets no limits; min and max go with the binding.
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value, min, max);
}

void dFeaturePageBase::AddWholeNumber(int id, const char* caption, int& value)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value);
}

void dFeaturePageBase::AddNumber(int id, const char* caption, float& value)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value);
}

void dFeaturePageBase::AddNumber(int id, const char* caption, float& value, float min, float max)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value, min, max);
}

void dFeaturePageBase::AddNumber(int id, const char* caption, double& value)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value);
}

void dFeaturePageBase::AddNumber(int id, const char* caption, double& value, double min, double max)
{
    AddRow(caption, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(100, -1)));
    Bind(id, value, min, max);
}

void dFeaturePageBase::AddCheck(int id, const char* caption, bool& value)
{
    rows_->Add(new wxCheckBox(this, id, wxString::FromUTF8(caption)), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    Bind(id, value);
}

void dFeaturePageBase::AddCheck(int id, const char* caption, std::int32_t& value)
{
    auto* check = new wxCheckBox(this, id, wxString::FromUTF8(caption));
    rows_->Add(check, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    // The flag is an integer, so it is exchanged by hand. Any non-zero value checks the box, and
    // reading back normalises it: a stored 5 becomes 1 even if the user never touched the box.
    exchanges_.push_back({[check, &value] { check->SetValue(value != 0); },
                          [check, &value] { value = check->GetValue() ? 1 : 0; }});
}

void dFeaturePageBase::AddChoice(int id, const char* caption, std::initializer_list<const char*> items,
                             std::string& value)
{
    auto* choice = new wxChoice(this, id);
    for (const char* item : items)
        choice->Append(wxString::FromUTF8(item));
    AddRow(caption, choice);
    exchanges_.push_back({[choice, &value]
                          {
                              // The search is case-sensitive. A text that is not in the list gives
                              // wxNOT_FOUND, which clears the selection, and the next read from
                              // the window then stores an empty text.
                              const int index = choice->FindString(platform::ToWx(value), true);
                              choice->SetSelection(index);
                          },
                          [choice, &value] { value = platform::FromWx(choice->GetStringSelection()); }});
}

void dFeaturePageBase::AddRadioGroup(const char* caption, std::initializer_list<RadioChoice> choices)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(caption));
    // Only the first button carries wxRB_GROUP; those after it join its group. With the style on
    // each button, every one would be a group of its own and choosing one would not release the
    // others.
    long style = wxRB_GROUP;
    for (const RadioChoice& choice : choices)
    {
        auto* button = new wxRadioButton(group->GetStaticBox(), choice.id, wxString::FromUTF8(choice.caption),
                                         wxDefaultPosition, wxDefaultSize, style);
        style = 0;
        group->Add(button);
        // The flag's pointer is copied into the functions, because `choice` refers to an element
        // of an initializer list that is gone by the time they run. Each button writes its own
        // flag, so a read clears the flags of the buttons not chosen.
        exchanges_.push_back({[button, chosen = choice.chosen] { button->SetValue(*chosen); },
                              [button, chosen = choice.chosen] { *chosen = button->GetValue(); }});
    }
    rows_->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
}

void dFeaturePageBase::AddButton(int id, const char* caption, std::function<void()> onClick)
{
    rows_->Add(new wxButton(this, id, wxString::FromUTF8(caption)), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    // This is the event binding of wxWidgets, not the value binding of the same name. The page
    // receives the click because command events travel up from the button to its parent.
    Bind(
        wxEVT_BUTTON,
        [this, onClick = std::move(onClick)](wxCommandEvent&)
        {
            // The work must see what the user has typed, so the controls are read first; if that
            // fails, the click does nothing.
            if (!TransferDataFromWindow())
                return;
            onClick();
            // Shows what the work changed, and runs the OnFilled functions again.
            TransferDataToWindow();
        },
        id);
}

void dFeaturePageBase::AddRouteFilter(std::int32_t& only, std::int32_t& except, std::string& routeList)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    wxWindow* box = group->GetStaticBox();
    auto* all = new wxRadioButton(box, IdAllTrains, "All Trains", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* onlyButton = new wxRadioButton(box, IdOnly, "Only routes listed");
    auto* exceptButton = new wxRadioButton(box, IdExcept, "Except routes listed");
    group->Add(all);
    group->Add(onlyButton);
    group->Add(exceptButton);
    auto* list = new wxTextCtrl(box, IdRouteList, "", wxDefaultPosition, wxSize(260, 60), wxTE_MULTILINE);
    group->Add(list, 0, wxEXPAND | wxTOP, 4);
    rows_->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    Bind(IdRouteList, routeList);
    // "All Trains" has no variable of its own: it stands for both flags being 0. If both are set,
    // `only` wins, so 1 and 1 shows "Only routes listed" and reads back as 1 and 0.
    exchanges_.push_back({[=, &only, &except]
                          {
                              onlyButton->SetValue(only != 0);
                              exceptButton->SetValue(only == 0 && except != 0);
                              all->SetValue(only == 0 && except == 0);
                          },
                          [=, &only, &except]
                          {
                              only = onlyButton->GetValue() ? 1 : 0;
                              except = exceptButton->GetValue() ? 1 : 0;
                          }});
}

void dFeaturePageBase::AddArrivalEffects(ArrivalEffectFields& fields, const char* engineCaption)
{
    AddCheck(IdLowerPantograph, "Lower Pantograph", fields.lowerPantograph);
    AddCheck(IdRaisePantograph, "Raise Pantograph", fields.raisePantograph);
    AddDoors(fields.doorLeft, fields.doorRight);
    AddCheck(IdEngineOff, engineCaption, fields.engineOff);
}

// The two boxes share one row, which AddCheck cannot do as it gives each box its own; hence one
// exchange pair made by hand for both.
void dFeaturePageBase::AddDoors(std::int32_t& doorLeft, std::int32_t& doorRight)
{
    auto* doors = new wxBoxSizer(wxHORIZONTAL);
    doors->Add(new wxStaticText(this, wxID_ANY, "Doors:"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    auto* left = new wxCheckBox(this, IdDoorLeft, "Left");
    auto* right = new wxCheckBox(this, IdDoorRight, "Right");
    doors->Add(left);
    doors->Add(right, 0, wxLEFT, 6);
    rows_->Add(doors, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    exchanges_.push_back({[=, &doorLeft, &doorRight]
                          {
                              left->SetValue(doorLeft != 0);
                              right->SetValue(doorRight != 0);
                          },
                          [=, &doorLeft, &doorRight]
                          {
                              doorLeft = left->GetValue() ? 1 : 0;
                              doorRight = right->GetValue() ? 1 : 0;
                          }});
}

void dFeaturePageBase::AddNodePreview(std::int32_t& direction, int changeId)
{
    // The direction is captured by reference and read at each drawing, so the "Change" button only
    // has to flip it and repaint. RenderPreview gets true when the direction is 0.
    AddPreview(direction, changeId,
               [this, &direction](CTrackView& view) { RenderPreview(place_.node, view, direction == 0, nullptr); });
}

void dFeaturePageBase::AddPane(wxWindow* pane)
{
    rows_->Add(pane, 0, wxLEFT | wxRIGHT | wxTOP, 6);
}

void dFeaturePageBase::AddPreview(std::function<void(CTrackView&)> draw)
{
    // There is one preview_ per page, so a page should add a 3D preview only once. The view may be
    // null here.
    preview_ = std::make_unique<PreviewPane>(this, IdPreview, place_.view, std::move(draw));
    AddPane(preview_->Window());
}

void dFeaturePageBase::AddPreview(std::int32_t& direction, int changeId, std::function<void(CTrackView&)> draw)
{
    AddPreview(std::move(draw));
    rows_->Add(new wxButton(this, changeId, "Change"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    Bind(
        wxEVT_BUTTON,
        [this, &direction](wxCommandEvent&)
        {
            // Any non-zero direction becomes 0, and 0 becomes 1. Unlike the buttons of AddButton,
            // this one leaves the other controls unread, so a half-typed entry does not block it.
            direction = direction != 0 ? 0 : 1;
            RepaintPreview();
        },
        changeId);
}

void dFeaturePageBase::AddFlatPreview(std::int32_t& direction, int changeId,
                                  std::function<void(platform::Canvas&, const CTrackView&)> draw)
{
    // The page owns this pane as its child window; flatPane_ only points to it, for painting and
    // RepaintPreview.
    flatPane_ = new wxWindow(this, IdPreview, wxDefaultPosition, FlatPreviewSize, wxBORDER_SIMPLE);
    flatPane_->Bind(wxEVT_PAINT,
                    [this, draw = std::move(draw)](wxPaintEvent&)
                    {
                        // The paint DC has to be created even when nothing is drawn, so it comes
                        // before the early return: on Windows the area would otherwise stay
                        // invalid and be painted again and again.
                        wxPaintDC dc(flatPane_);
                        const wxSize size = flatPane_->GetClientSize();
                        if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
                            return;
                        platform::Canvas canvas(size.GetWidth(), size.GetHeight());
                        // Without a view nothing is drawn, and the canvas is shown as it was
                        // created.
                        if (place_.view != nullptr)
                            draw(canvas, *place_.view);
                        const std::vector<std::uint8_t> pixels = canvas.GetRgbPixels();
                        // False skips clearing the image, since the copy below fills it. wxImage
                        // keeps three bytes per pixel in rows without padding, so a client area of
                        // 200 by 100 takes 60000 bytes; the canvas must deliver exactly that
                        // layout and size, because the copy takes its length from the source.
                        wxImage image(size.GetWidth(), size.GetHeight(), false);
                        std::memcpy(image.GetData(), pixels.data(), pixels.size());
                        dc.DrawBitmap(wxBitmap(image), 0, 0);
                    });
    AddPane(flatPane_);
    rows_->Add(new wxButton(this, changeId, "Change"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    Bind(
        wxEVT_BUTTON,
        [this, &direction](wxCommandEvent&)
        {
            direction = direction != 0 ? 0 : 1;
            RepaintPreview();
        },
        changeId);
}

void dFeaturePageBase::AddSignControls(bool& showSign, std::string& signType)
{
    // 1022 and 1041 are also IdSeconds and IdUpDirection, so a page with sign controls must not
    // use those two as well.
    enum
    {
        IdSignType = 1022,
        IdChooseSign = 1036,
        IdShowSign = 1041,
    };
    AddCheck(IdShowSign, "Sign", showSign);
    AddText(IdSignType, "", signType);
    // The picked name is written to the variable only; the refill that AddButton does after a
    // click brings it into the text field. Leaving the picker without OK keeps the old name.
    AddButton(IdChooseSign, "Type",
              [this, &signType]
              {
                  dStockModal picker(this, LibraryKind::Scenery, place_.view);
                  if (platform::RunModal(picker) == wxID_OK)
                      signType = picker.currentName;
              });
}

void dFeaturePageBase::AddRemove(int id)
{
    rows_->Add(new wxButton(this, id, "Remove"), 0, wxALL, 6);
    // Bound directly rather than through AddButton, so that an entry that cannot be read does not
    // keep the feature from being removed.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveFeature(); }, id);
}

void dFeaturePageBase::Finish()
{
    // From here the window owns the sizer and takes its smallest size from it, so rows added later
    // would not be counted in that size.
    SetSizerAndFit(rows_);
}

void dFeaturePageBase::RemoveFeature()
{
    // Set before the sheet closes, because the page's closer reads it when the sheet ends. If the
    // top-level window is not a dialog, the flag is set and nothing closes.
    remove = 1;
    // The sheet ends as Cancel ends it: no other page is applied.
    if (auto* sheet = dynamic_cast<wxDialog*>(wxGetTopLevelParent(this)))
        sheet->Close();
}

// Serves both kinds of preview, and does nothing on a page that has neither.
void dFeaturePageBase::RepaintPreview()
{
    if (preview_)
        preview_->Repaint();
    // False leaves the background unerased, which avoids flicker, as the bitmap covers the whole
    // client area.
    if (flatPane_ != nullptr)
        flatPane_->Refresh(false);
}

bool dFeaturePageBase::TransferDataToWindow()
{
    if (!PropertyPage::TransferDataToWindow())
        return false;
    for (const Exchange& exchange : exchanges_)
        exchange.toWindow();
    // Runs last, because this work may depend on values and controls that are already filled, such
    // as enabling a field.
    for (const auto& work : filled_)
        work();
    return true;
}

bool dFeaturePageBase::TransferDataFromWindow()
{
    // If the base class cannot read its controls, the pairs in exchanges_ do not run and their
    // variables keep their former values.
    if (!PropertyPage::TransferDataFromWindow())
        return false;
    for (const Exchange& exchange : exchanges_)
        exchange.fromWindow();
    return true;
}
