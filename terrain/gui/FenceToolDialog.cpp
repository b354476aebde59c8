/*
 * Lets the user pick a fence kind, sides and distances, and keeps them in one options record that
 * is refreshed from the controls whenever it is asked for. The view holds the pointer to the
 * window: RunCreateFence registers it there and the destructor takes it out again. Since closing
 * only hides the window, its settings survive until the command shows it again. The three lay
 * buttons work at once on the followed train.
 */
#include "terrain/gui/FenceToolDialog.h"

#include "platform/gui/ScreenFit.h"
#include "render/TrackView.h"
#include "terrain/gui/QuarterStepSpin.h"
#include "ui/draw/ToolCommands.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>
#include <utility>

namespace
{

// The fence kinds in order of their numbers. "Road Barrier" has no kind
// of its own: choosing it keeps the kind chosen before.
constexpr std::array<std::pair<int, const char*>, 8> FenceKinds = {{
    {dFenceTool::IdFourWire, "Four wire fence"},
    {dFenceTool::IdThreeRail, "Three rail wooden"},
    {dFenceTool::IdHedge, "Hedge"},
    {dFenceTool::IdDryStone, "Dry Stone wall"},
    {dFenceTool::IdChainLink, "Chain Link Fence"},
    {dFenceTool::IdSmallPalings, "Small wood palings"},
    {dFenceTool::IdLargePaling, "Large wood paling"},
    {dFenceTool::IdTelegraphWires, "Telegraph wires"},
}};

} // namespace

dFenceTool::dFenceTool(wxWindow* parent, CTrackView& view)
    : ExchangeWindow(parent, wxID_ANY, "Fence Type", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, text] : FenceKinds)
    {
        // The group style on the first button starts the radio group. The later buttons, "Road
        // Barrier" among them, join it, so choosing one clears the others.
        const long style = id == IdFourWire ? wxRB_GROUP : 0;
        layout->Add(new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, style), 0,
                    wxLEFT | wxRIGHT | wxTOP, 6);
    }
    layout->Add(new wxRadioButton(this, IdRoadBarrier, "Road Barrier"), 0, wxLEFT | wxRIGHT | wxTOP, 6);

    auto* sides = new wxFlexGridSizer(4, 4, 4);
    // Each call adds four cells, one full row of the four-column grid; another control per side
    // would need a wider grid too.
    const auto side = [&](const char* label, int checkId, int editId, int spinId, int buttonId)
    {
        sides->Add(new wxCheckBox(this, checkId, label), 0, wxALIGN_CENTRE_VERTICAL);
        sides->Add(new wxTextCtrl(this, editId, wxEmptyString, wxDefaultPosition, wxSize(60, -1)));
        sides->Add(MakeQuarterStepSpin(*this, editId, spinId));
        sides->Add(new wxButton(this, buttonId, label));
    };
    side("Left", IdLeftOn, IdLeftDistance, IdLeftSpin, IdLayLeft);
    side("Right", IdRightOn, IdRightDistance, IdRightSpin, IdLayRight);
    layout->Add(sides, 0, wxALL, 6);
    layout->Add(new wxButton(this, IdLayBoth, "Both"), 0, wxALL, 6);
    SetSizerAndFit(layout);

    // The bindings refer to the members of options_, so the transfer below has to follow them to
    // show the starting values. The radio buttons are not bound, which is why the first is checked
    // by hand.
    Bind(IdLeftOn, options_.left);
    Bind(IdRightOn, options_.right);
    Bind(IdLeftDistance, options_.leftDistance);
    Bind(IdRightDistance, options_.rightDistance);
    TransferDataToWindow();
    static_cast<wxRadioButton*>(FindWindow(IdFourWire))->SetValue(true);

    // The lay buttons name their sides themselves and pay no heed to the check boxes.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LayFromButton(true, false); }, IdLayLeft);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LayFromButton(true, true); }, IdLayBoth);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LayFromButton(false, true); }, IdLayRight);
    // Toggling a side's box restarts the run of that side alone, at the train followed at that
    // moment.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { RestartRun(view_.GetFollowedTrain(), Left); }, IdLeftOn);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { RestartRun(view_.GetFollowedTrain(), Right); }, IdRightOn);
    // The window stays for the view's life; closing only hides it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

dFenceTool::~dFenceTool()
{
    // Only this window's own registration is removed; another window registered in the meantime
    // keeps its place.
    if (view_.GetFenceToolWindow() == this)
        view_.SetFenceToolWindow(nullptr);
}

FenceToolOptions dFenceTool::ReadOptions()
{
    // Read at every fence laid: an entry that does not read keeps its value
    // quietly instead of raising a message each time.
    for (std::size_t kind = 0; kind < FenceKinds.size(); ++kind)
    {
        // The kind is the position in the table, not the control id: "Hedge" is third and gives 2.
        // Reordering the table would therefore change which fence is laid.
        if (static_cast<wxRadioButton*>(FindWindow(FenceKinds[kind].first))->GetValue())
            options_.kind = static_cast<int>(kind);
    }
    options_.left = static_cast<wxCheckBox*>(FindWindow(IdLeftOn))->GetValue();
    options_.right = static_cast<wxCheckBox*>(FindWindow(IdRightOn))->GetValue();
    const auto number = [this](int id, double& value)
    {
        // A failed conversion may still store the digits it could read, so it goes into a local
        // first. The conversion expects a decimal point whatever the locale: "2.5" is taken, while
        // "2,5" leaves the old distance.
        double read = 0.0;
        if (static_cast<wxTextCtrl*>(FindWindow(id))->GetValue().ToCDouble(&read))
            value = read;
    };
    number(IdLeftDistance, options_.leftDistance);
    number(IdRightDistance, options_.rightDistance);
    return options_;
}

void dFenceTool::LayFromButton(bool left, bool right)
{
    if (cTrackDoc* document = view_.GetDocument())
        FenceToolWindow::LayBesideTrain(*document, view_.GetFollowedTrain(), left, right);
    view_.Redraw();
}

void RunCreateFence(wxWindow* parent, CTrackView& view)
{
    // The tool is switched before the window is looked up, and the window is shown whichever way
    // the switch went.
    ToolCommands::CreateFence(view);
    // The cast gives null both for no window and for one of another type; either way a new one is
    // made and registered.
    auto* window = dynamic_cast<dFenceTool*>(view.GetFenceToolWindow());
    if (window == nullptr)
    {
        window = new dFenceTool(parent, view);
        view.SetFenceToolWindow(window);
    }
    platform::FitToDisplay(*window);
    window->Show();
}
