/*
 * Offers the hedgerow settings in a window and hands out their current values each time
 * ReadOptions is called. A table of check boxes and a map from control id to member tie the
 * controls to the options, both for the first fill and for later reading. The view holds the
 * pointer to the open window, which the toggle command sets and clears. Closing destroys the
 * window, so the next one begins with the starting values again.
 */
#include "terrain/gui/HedgeToolDialog.h"

#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "terrain/gui/QuarterStepSpin.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <limits>
#include <type_traits>

dHedgeTool::dHedgeTool(wxWindow* parent, CTrackView& view)
    : ExchangeWindow(parent, wxID_ANY, "Hedgerow Creator", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    using K = HedgerowOptions;
    struct Box
    {
        int id;
        const char* text;
        bool* value;
    };
    // One table serves both the layout and the bindings, so a new kind needs just one row here
    // besides its control id. The pointers lead into this object and stay good as long as the
    // window lives.
    const Box kinds[] = {
        {IdType1, "Type 1", &type1_},
        {IdDeciduous, "Deciduous", &options_.kinds[K::Deciduous]},
        {IdBeech, "Beech", &options_.kinds[K::Beech]},
        {IdChestnut, "Chestnut", &options_.kinds[K::Chestnut]},
        {IdPoplar, "Poplar", &options_.kinds[K::Poplar]},
        {IdConifer1, "Conifer 1", &options_.kinds[K::Conifer1]},
        {IdConifer2, "Conifer 2", &options_.kinds[K::Conifer2]},
        {IdConifer3, "Conifer 3", &options_.kinds[K::Conifer3]},
        {IdFerns, "Ferns", &options_.kinds[K::Ferns]},
        {IdBush, "Bush", &options_.kinds[K::Bush]},
        {IdGorse, "Gorse", &options_.kinds[K::Gorse]},
    };
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdOn, "On"), 0, wxALL, 6);
    auto* boxes = new wxGridSizer(2, 2, 8);
    for (const Box& box : kinds)
        boxes->Add(new wxCheckBox(this, box.id, box.text));
    layout->Add(boxes, 0, wxLEFT | wxRIGHT, 6);

    auto* values = new wxFlexGridSizer(3, 4, 4);
    const auto row = [&](const char* caption, int id, int spinId)
    {
        values->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
        values->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
        if (spinId == 0)
        {
            // A row without a spin button still has to fill its third cell, or the next caption
            // would slide up into this row.
            values->AddSpacer(0);
            return;
        }
        values->Add(MakeQuarterStepSpin(*this, id, spinId));
    };
    row("Hgt", IdHeight, 1161);
    row("Wdth", IdWidth, 1162);
    row("Left", IdLeftOffset, 1163);
    row("Right", IdRightOffset, 1164);
    row("Density %", IdDensity, 0);
    layout->Add(values, 0, wxALL, 6);
    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    sides->Add(new wxCheckBox(this, IdLeft, "Left"), 0, wxRIGHT, 8);
    sides->Add(new wxCheckBox(this, IdRight, "Right"));
    layout->Add(sides, 0, wxALL, 6);
    SetSizerAndFit(layout);

    // The map has to be complete before the loop that binds its entries, and all bindings have to
    // exist before the transfer that fills the controls.
    checkBoxes_ = {{IdOn, &options_.on}, {IdLeft, &options_.left}, {IdRight, &options_.right}};
    for (const Box& box : kinds)
        checkBoxes_[box.id] = box.value;
    for (const auto& [id, value] : checkBoxes_)
        Bind(id, *value);
    Bind(IdHeight, options_.height);
    Bind(IdWidth, options_.width);
    Bind(IdLeftOffset, options_.leftOffset);
    Bind(IdRightOffset, options_.rightOffset);
    Bind(IdDensity, options_.density);
    TransferDataToWindow();

    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

dHedgeTool::~dHedgeTool()
{
    // Destruction can come later than the command that asked for it, and a new window may be
    // registered by then. The comparison keeps this destructor from clearing the newer one.
    if (view_.GetHedgerowWindow() == this)
        view_.SetHedgerowWindow(nullptr);
}

HedgerowOptions dHedgeTool::ReadOptions()
{
    // Read on every step of the train: an entry that does not read keeps
    // its value quietly instead of raising a message each time.
    for (wxWindow* child : GetChildren())
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(child))
        {
            // Check boxes are matched by id; one that is not in the map is passed over.
            if (const auto found = checkBoxes_.find(box->GetId()); found != checkBoxes_.end())
                *found->second = box->GetValue();
        }
    }
    const auto number = [this](int id, auto& value)
    {
        using Value = std::remove_reference_t<decltype(value)>;
        const auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        double read = 0.0;
        // A missing field or text that is not wholly a number leaves the member as it was. The
        // number is read with a decimal point in any locale.
        if (edit == nullptr || !edit->GetValue().ToCDouble(&read))
            return;
        // A whole number beyond the member's reach, or none, has no value
        // to take either.
        if constexpr (std::is_integral_v<Value>)
        {
            // The test is negated so that a NaN, for which both comparisons are false, is turned
            // away as well. Converting such a value or one out of range to an integer would be
            // undefined.
            if (!(read >= static_cast<double>(std::numeric_limits<Value>::min()) &&
                  read <= static_cast<double>(std::numeric_limits<Value>::max())))
                return;
        }
        // For an integral member the fraction is cut off, not rounded: 12.7 becomes 12.
        value = static_cast<Value>(read);
    };
    number(IdHeight, options_.height);
    number(IdWidth, options_.width);
    number(IdLeftOffset, options_.leftOffset);
    number(IdRightOffset, options_.rightOffset);
    number(IdDensity, options_.density);
    return options_;
}

void ToggleHedgeToolWindow(wxWindow* parent, CTrackView& view)
{
    if (auto* open = dynamic_cast<dHedgeTool*>(view.GetHedgerowWindow()))
    {
        // Unregistered before it is destroyed, so the view no longer reaches the closing window
        // and choosing the command again at once opens a new one.
        view.SetHedgerowWindow(nullptr);
        open->Destroy();
        return;
    }
    auto* window = new dHedgeTool(parent, view);
    view.SetHedgerowWindow(window);
    platform::FitToDisplay(*window);
    window->Show();
}
