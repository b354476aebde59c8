/*
 * Shows and edits how trains entering a node by one connection are sent on. The caller sets the
 * public fields after construction; the transfer to the window then describes the default way and
 * fills the bound edits. "Change Default" steps selectedConnection through the connections at the
 * opposite end, and the label and the preview both read that one field, so each has to be
 * refreshed after a step.
 */
#include "network/gui/FeatPointPage.h"

#include "network/Node.h"
#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"
#include "render/NodePreview.h"
#include "render/gui/PreviewPane.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

dFeatPoint::dFeatPoint(wxWindow* parent, cNode& node, int end, int slot, CTrackView* view)
    : PropertyPage(parent, "Switch"), node_(node), end_(end), slot_(slot)
{
    // Trains come in over this page's connection and leave by the default
    // way at the other end, which the picture marks.
    preview_ = std::make_unique<PreviewPane>(
        this, IdPreview, view,
        [this](CTrackView& shown) { RenderPreviewAhead(node_, shown, slot_, end_, selectedConnection); });
    // Two columns with gaps of 6; column 1, counted from 0, holds the edits and takes the spare
    // width.
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    const std::pair<const char*, int> conditions[] = {
        {"Other Route", IdOtherRoute},
        {"Alternate", IdAlternate},
        {"Free Route", IdFreeRoute},
        {"To Stock", IdToStock},
    };
    for (const auto& [caption, id] : conditions)
    {
        fields->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
        fields->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(240, -1)), 1, wxEXPAND);
    }
    auto* defaultRow = new wxBoxSizer(wxHORIZONTAL);
    defaultRoute_ = new wxStaticText(this, wxID_ANY, "");
    defaultRow->Add(defaultRoute_, 1, wxALIGN_CENTRE_VERTICAL);
    defaultRow->Add(new wxButton(this, IdChangeDefault, "Change Default"), 0, wxLEFT, 8);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(preview_->Window(), 0, wxALL, 8);
    layout->Add(defaultRow, 0, wxEXPAND | wxALL, 8);
    layout->Add(fields, 0, wxEXPAND | wxALL, 8);
    layout->Add(new wxCheckBox(this, IdSpring, "Spring Point"), 0, wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdOtherRoute, otherRoute);
    Bind(IdAlternate, alternate);
    Bind(IdFreeRoute, freeRoute);
    Bind(IdToStock, toStock);
    Bind(IdSpring, spring);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeDefault(); }, IdChangeDefault);
}

// Defined here because the header only declares PreviewPane, and the unique_ptr needs the complete
// type to delete it.
dFeatPoint::~dFeatPoint() = default;

bool dFeatPoint::TransferDataToWindow()
{
    // The constructor leaves the label empty, as selectedConnection is not yet the caller's value
    // at that time.
    ShowDefault();
    return PropertyPage::TransferDataToWindow();
}

void dFeatPoint::ShowDefault()
{
    // The default way on, described by where its link leads as well.
    float x = 0.0f;
    float y = 0.0f;
    // Slots count from 0 and the label from 1: slot 0 reads "way 1". The position is added if the
    // node can give one for that slot.
    std::string text = platform::Format("Default: way %d", selectedConnection + 1);
    if (node_.GetFarNodePosition(x, y, 1 - end_, selectedConnection))
    {
        text += platform::Format(", toward %.1f, %.1f", x, y);
    }
    defaultRoute_->SetLabel(platform::ToWx(text));
}

void dFeatPoint::OnChangeDefault()
{
    int ways = 0;
    for (int slot = 0; slot < cNode::SlotCount; ++slot)
    {
        // The ends are numbered 0 and 1, so 1 - end_ is the end that trains leave by.
        if (node_.GetConnection(1 - end_, slot) != nullptr)
        {
            ++ways;
        }
    }
    // With three ways the choice runs 0, 1, 2 and back to 0; with none it stays 0. An index is
    // compared with a count here, which relies on connections filling the slots from 0 up.
    if (++selectedConnection >= ways)
    {
        selectedConnection = 0;
    }
    // Only the description and the preview change: the edits keep what was
    // typed.
    ShowDefault();
    preview_->Repaint();
}
